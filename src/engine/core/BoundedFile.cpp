/*
 * Reads files under a size cap, parses JSON under a nesting cap and makes short quotations for
 * error lines. A caller passes the bytes from ReadBoundedFile to ParseBoundedJson, and both report
 * failure through a status and a reason instead of a JSON exception. The excerpt helpers keep
 * those reasons short however large the input is. The path check and the temporary-file helpers
 * work on their own, and nothing here keeps state between calls.
 */
#include "engine/core/BoundedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

std::size_t FileSizeLimit(FileKind kind) {
  constexpr std::size_t kMiB = 1024 * 1024;
  switch (kind) {
    case FileKind::Scene: return 16 * kMiB;
    case FileKind::Template: return 8 * kMiB;
    case FileKind::StateMachine: return 4 * kMiB;
    case FileKind::Config: return 1 * kMiB;
    case FileKind::Settings: return 64 * 1024;
    case FileKind::Preferences: return 4 * kMiB;
    case FileKind::Profile: return 16 * kMiB;
    case FileKind::Replay: return 64 * kMiB;
    case FileKind::Mesh: return 32 * kMiB;
    case FileKind::Material: return 1 * kMiB;
    case FileKind::Shader: return 1 * kMiB;
    case FileKind::Font: return 32 * kMiB;
    case FileKind::Image: return 32 * kMiB;
    case FileKind::Sound: return 64 * kMiB;
  }
  // Reached only for a value outside the enumerators; having no default case lets the compiler
  // warn when a new kind lacks a limit.
  return 1 * kMiB;
}

FileBytes ReadBoundedFile(const std::string& path, FileKind kind) {
  FileBytes r;
  // Non-blocking so that a FIFO in the file's place cannot stall the open; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // The status starts as Missing, so an absent file returns without an error text.
    if (errno == ENOENT) return r;
    r.status = FileReadStatus::Failed;
    r.error = std::strerror(errno);
    return r;
  }
  // Each exit after a successful open must close the descriptor. The strerror text is built as the
  // argument, before close() can change errno.
  auto fail = [&](std::string why) {
    ::close(fd);
    r.status = FileReadStatus::Failed;
    r.bytes.clear();
    r.error = std::move(why);
    return r;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  // Opening a folder read-only succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const std::size_t limit = FileSizeLimit(kind);
  if (static_cast<unsigned long long>(st.st_size) > limit)
    return fail("larger than " + std::to_string(limit / 1024) + " KiB");
  // The size may change while it is read; never keep more than the limit.
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    // Checked before appending, so a file that grew after fstat cannot push the result past the
    // limit.
    if (r.bytes.size() + static_cast<std::size_t>(n) > limit)
      return fail("larger than " + std::to_string(limit / 1024) + " KiB");
    r.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  r.status = FileReadStatus::Ok;
  return r;
}

namespace {

struct Position {
  std::size_t line = 1;
  std::size_t column = 1;
};

Position PositionOf(std::string_view text, std::size_t offset) {
  Position p;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string At(std::string_view text, std::size_t offset) {
  Position p = PositionOf(text, offset);
  return " at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// Offset of the first bracket that opens level depthLimit + 1, or npos. Strings are skipped
// with their escapes so that brackets inside them do not count.
std::size_t FindTooDeep(std::string_view text, int depthLimit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so the quote in \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > depthLimit) return i;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets stop at zero; a negative count would let later nesting go deeper
      // than the limit. The parser reports them as syntax errors.
      if (depth > 0) --depth;
    }
  }
  return std::string_view::npos;
}

// nlohmann's text starts with "[json.exception.kind.id] "; what follows can quote a whole
// token, so it is cut to an excerpt.
std::string ShortReason(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
  return Excerpt(std::string_view(what), 160);
}

}  // namespace

JsonParse ParseBoundedJson(std::string_view text, nlohmann::json& out, int depthLimit) {
  JsonParse r;
  // This scan runs before parsing, so no deep tree is ever built. On this return `out` keeps the
  // caller's value, while a parser failure sets it to null.
  if (std::size_t deep = FindTooDeep(text, depthLimit); deep != std::string_view::npos) {
    r.fault = JsonFault::TooDeep;
    r.reason = "nested deeper than " + std::to_string(depthLimit) + " levels" + At(text, deep);
    return r;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::out_of_range& e) {
    r.fault = JsonFault::NumberRange;
    // Error 406 is number overflow. Its text is cut from the first quote, so the result reads: a
    // number is out of range: '1e400'.
    r.reason = ShortReason(e);
    // "number overflow parsing '1e400'": say it in plain words, keep the excerpt of the number.
    if (auto q = r.reason.find('\''); e.id == 406 && q != std::string::npos)
      r.reason = "a number is out of range: " + r.reason.substr(q);
  } catch (const nlohmann::json::exception& e) {
    r.fault = JsonFault::Syntax;
    r.reason = ShortReason(e);
  }
  if (!r.ok()) out = nullptr;
  return r;
}

namespace {

// The limit is in bytes, and the dots come on top of it. With a limit of 40 and a two-byte
// character at bytes 39 and 40, the cut moves back to 39 and the result has 42 bytes.
void CutAtCharacter(std::string& s, std::size_t maxChars) {
  if (s.size() <= maxChars) return;
  std::size_t n = maxChars;
  // Do not split a UTF-8 sequence: back up over continuation bytes.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  s += "...";
}

void AppendExcerpt(const nlohmann::json& j, std::string& out, std::size_t budget, int depth) {
  constexpr int kLevels = 3;
  if (j.is_array() || j.is_object()) {
    const bool array = j.is_array();
    // Containers at depth 3 are abbreviated, so [[[[1]]]] becomes [[[[...]]]]. Empty ones are
    // still written as they are, since they cost nothing.
    if (depth >= kLevels && !j.empty()) {
      out += array ? "[...]" : "{...}";
      return;
    }
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      // The budget is tested between elements, so one element can overshoot it; Excerpt makes the
      // final cut.
      if (out.size() > budget) {
        out += "...";
        break;
      }
      if (!first) out += ", ";
      first = false;
      if (!array) {
        // Wrapping the key as a JSON string gives it the same quoting, escaping and shortening as
        // a string value.
        AppendExcerpt(nlohmann::json(it.key()), out, budget, depth + 1);
        out += ": ";
      }
      AppendExcerpt(*it, out, budget, depth + 1);
    }
    out += array ? ']' : '}';
    return;
  }
  if (j.is_string()) {
    std::string s = j.get_ref<const std::string&>();
    CutAtCharacter(s, budget);
    // The replace handler matters: by default dump() throws on invalid UTF-8, which would turn
    // writing an error line into a new error.
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += j.dump();
}

}  // namespace

std::string Excerpt(const nlohmann::json& value, std::size_t maxChars) {
  std::string out;
  AppendExcerpt(value, out, maxChars, 0);
  CutAtCharacter(out, maxChars);
  return out;
}

std::string Excerpt(std::string_view text, std::size_t maxChars) {
  // Copies just enough to show that the text is too long: 1000 bytes with a limit of 40 become 44,
  // then 40 plus the dots.
  std::string out(text.substr(0, maxChars + 4));
  CutAtCharacter(out, maxChars);
  return out;
}

std::optional<std::string> RefuseContentPath(std::string_view relative) {
  if (relative.empty()) return "the path is empty";
  if (relative.front() == '/') return "the path is absolute";
  // A C string ends at NUL, so the file opened could differ from the path checked.
  if (relative.find('\0') != std::string_view::npos) return "the path holds a NUL character";
  if (relative.find('\\') != std::string_view::npos) return "the path holds a backslash";
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    // Only a whole part equal to ".." is refused: "a/../b" fails, "a..b" passes.
    if (relative.substr(start, end - start) == "..") return "the path leaves the content folder";
    start = end + 1;
  }
  return std::nullopt;
}

int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  tempPath = target + ".tmp-XXXXXX";
  // mkostemp opens with O_CREAT|O_EXCL, so a link or a file already there is never used.
  int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
  // After a failure the caller gets no path that it might open or delete by mistake.
  if (fd < 0) tempPath.clear();
  return fd;
}

int RemoveLeftoverTemporaries(const std::string& target) {
  auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string fixed = name + ".tmp";
  const std::string prefix = name + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string_view entry = e->d_name;
    // The six extra characters are the ones mkostemp fills in, so "save.json.tmp-a1B2c3" matches
    // and "save.json.tmp-old" stays.
    bool ours = entry == fixed || (entry.size() == prefix.size() + 6 && entry.substr(0, prefix.size()) == prefix);
    if (!ours) continue;
    const std::string path = folder + "/" + std::string(entry);
    struct stat st {};
    // lstat looks at the link itself, so even a dangling link is found and removed.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    // unlink removes a link itself, never its target.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace engine
