/*
 * Reads and writes whole files and keeps unusable ones from being overwritten. Reading goes
 * through the bounded reader, and JSON records are then parsed with a bounded parser. A record
 * that does not parse is renamed before the caller is told to use defaults, so the next write
 * cannot destroy it. Writing builds the new content in a temporary file and swaps it in with a
 * rename as the last step that can fail the write. Failures are logged with the system's reason
 * and reported through the return value.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "common/Log.h"

namespace engine::platform {
namespace {

std::string Reason(int err) { return std::strerror(err); }

// "/data/a.json" gives "/data", "/a.json" gives "/", and a bare "a.json" gives "." for the current
// folder.
std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// lstat does not follow links, so a link whose target is gone still counts as a name in use.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// write may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the other 6.
// An interrupted call is repeated. `err` is set only when the result is false.
bool WriteAll(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Every status other than Ok and Missing becomes Failed. Corrupt is not decided here but in
// ReadJsonFile, after parsing.
ReadResult ReadWholeFile(const std::string& path, FileKind kind) {
  FileBytes f = ReadBoundedFile(path, kind);
  ReadResult r;
  r.status = f.status == FileReadStatus::Ok ? ReadStatus::Ok
             : f.status == FileReadStatus::Missing ? ReadStatus::Missing
                                                    : ReadStatus::Failed;
  r.bytes = std::move(f.bytes);
  r.error = std::move(f.error);
  return r;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, common::Log& log) {
  if (path.empty()) {
    log.Error("Could not write a file: no persistent data folder");
    return false;
  }
  // A fresh name made exclusively: whatever stands at a fixed name (a link planted there, a
  // leftover of a killed write) is never opened, so the write cannot land anywhere else.
  std::string temp;
  // Takes the error number by value, because the close and unlink here may change errno before it
  // is logged. A descriptor of -1 means there is none left to close.
  auto fail = [&](const char* step, int err, int fd) {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    log.Error("Could not write \"" + path + "\" (" + step + "): " + Reason(err) + "; the previous file is kept");
    return false;
  };

  int fd = CreateTemporaryBeside(path, temp);
  if (fd < 0) return fail("create", errno, -1);
  int err = 0;
  if (!WriteAll(fd, bytes, err)) return fail("write", err, fd);
  // Player files are the player's own: never writable by others, whatever the umask says.
  if (::fchmod(fd, 0600) != 0) return fail("permissions", errno, fd);
  // Must come before the rename; otherwise a power loss could leave the final name on a file whose
  // bytes never reached the disk.
  if (::fsync(fd) != 0) return fail("flush", errno, fd);
  // Passes -1 on failure, as the descriptor must not be closed a second time.
  if (::close(fd) != 0) return fail("close", errno, -1);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("replace", errno, -1);

  // The rename is only durable once the folder's entry is on disk too.
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place, so trouble from here on does not turn the result into a
  // failure. EINVAL is how a file system says it cannot flush a folder.
  if (dir >= 0) {
    if (::fsync(dir) != 0 && errno != EINVAL)
      log.Warning("Wrote \"" + path + "\" but could not flush its folder: " + Reason(errno));
    ::close(dir);
  }
  return true;
}

std::optional<std::string> SetAside(const std::string& path, common::Log& log) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".corrupt-" + stamp;
  std::string target = base;
  // The stamp is only exact to the second, so a second file set aside within it gets "-2", the
  // next "-3".
  for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) {
    log.Error("Could not move the unreadable file \"" + path + "\" aside: " + Reason(errno));
    return std::nullopt;
  }
  return target;
}

bool EnsureFolder(const std::string& path, common::Log& log) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    log.Error("\"" + path + "\" is not a folder");
    return false;
  }
  // Create each missing level in turn.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    // For "/a/b" this stops at position 2 to make "/a" and at 4, the end, to make "/a/b". Starting
    // at 1 skips the root slash.
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    // EEXIST is expected for the parents that are already there.
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      log.Error("Could not create the folder \"" + part + "\": " + Reason(errno));
      return false;
    }
  }
  return true;
}

ReadStatus ReadJsonFile(const std::string& path, nlohmann::json& out, common::Log& log, FileKind kind) {
  ReadResult r = ReadWholeFile(path, kind);
  if (r.status == ReadStatus::Missing) return ReadStatus::Missing;
  if (r.status == ReadStatus::Failed) {
    log.Error("Could not read \"" + path + "\": " + r.error);
    return ReadStatus::Failed;
  }
  JsonParse parsed = ParseBoundedJson(r.bytes, out);
  if (parsed.ok()) return ReadStatus::Ok;
  // The parser can also refuse a text for reasons other than syntax, so the wording differs. The
  // file is set aside in both cases.
  const std::string what = parsed.fault == JsonFault::Syntax ? "is not valid JSON (" + parsed.reason + ")"
                                                              : "cannot be used: " + parsed.reason;
  auto kept = SetAside(path, log);
  if (!kept) {
    log.Error("\"" + path + "\" " + what + " and could not be moved aside");
    return ReadStatus::Failed;
  }
  log.Error("\"" + path + "\" " + what + "; kept it as \"" + *kept + "\"; using defaults");
  return ReadStatus::Corrupt;
}

bool WriteJsonFile(const std::string& path, const nlohmann::json& value, common::Log& log, int indent) {
  // Text that is not valid UTF-8 would make the writer throw; it is written with replacement
  // characters instead, so one bad string never costs the rest of the file.
  return WriteFileAtomic(path, value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace), log);
}

}  // namespace engine::platform
