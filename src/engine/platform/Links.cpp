#include "engine/platform/Links.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "engine/platform/AndroidBridge.h"

extern char** environ;

namespace engine::platform {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Field names of a mail link may be %-escaped; compare them as a mail program reads them.
std::string PercentDecoded(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The files execvp would try for `program`, in its order: the name itself when it holds a
// slash, else the name in each folder of PATH (an empty entry is the working folder).
std::vector<std::string> ProgramCandidates(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::string_view folders = path && *path ? path : "/bin:/usr/bin";
  std::vector<std::string> out;
  for (;;) {
    std::size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    out.push_back((folder.empty() ? std::string(".") : std::string(folder)) + "/" + program);
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return out;
}

// Runs in the child between fork and exec, so it makes only async-signal-safe calls (the game
// has other threads, whose locks the child may have inherited held). Returns only on failure,
// with the error execvp would give.
int ExecHandler(const std::vector<char*>& candidates, char* const argv[]) {
  // The handler gets no input of ours; its output still goes to the game's terminal.
  int in = ::open("/dev/null", O_RDONLY);
  if (in < 0) return errno;
  if (in != 0) {
    if (::dup2(in, 0) < 0) return errno;
    ::close(in);
  }
  int err = ENOENT;
  bool denied = false;
  for (char* candidate : candidates) {
    ::execve(candidate, argv, environ);
    err = errno;
    if (err == EACCES) denied = true;
    else if (err != ENOENT && err != ENOTDIR && err != ESTALE) return err;
  }
  return denied ? EACCES : err;
}

}  // namespace

std::optional<std::string> RefuseAddress(std::string_view address) {
  if (address.empty()) return "the address is empty";
  for (char c : address) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == ' ') return "the address holds spaces or control characters";
  }
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
  std::string_view scheme = address.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return "the address has no scheme";
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return "the address has no scheme";
  std::string s = Lower(scheme);
  std::string_view rest = address.substr(colon + 1);
  if (s == "http" || s == "https") {
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/' || rest[2] == '?' || rest[2] == '#')
      return "the web address names no host";
    return std::nullopt;
  }
  if (s == "mailto") {
    if (rest.empty()) return "the mail link names no address";
    // A mail link may fill in a subject and a body, nothing else: fields such as "attach",
    // "cc" or "bcc" would let a content file send the player's files or mail elsewhere.
    std::size_t q = rest.find('?');
    if (q == 0) return "the mail link names no address";
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view query = rest.substr(q + 1);
    while (!query.empty()) {
      std::size_t amp = query.find('&');
      std::string_view field = query.substr(0, amp);
      std::string name = Lower(PercentDecoded(field.substr(0, field.find('='))));
      if (name != "subject" && name != "body")
        return "the mail link may carry only a subject and a body, not \"" + AddressForLog(name) + "\"";
      if (amp == std::string_view::npos) break;
      query = query.substr(amp + 1);
    }
    return std::nullopt;
  }
  return "the scheme \"" + std::string(scheme) + "\" is not one of http, https, mailto";
}

std::string AddressForLog(std::string_view address) {
  constexpr std::size_t kMax = 200;
  std::string out;
  for (char c : address.substr(0, kMax)) {
    auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  if (address.size() > kMax) out += "...";
  return out;
}

// --- desktop -------------------------------------------------------------------

DesktopLinkOpener::DesktopLinkOpener(common::Log& log, std::string program)
    : log_(&log), program_(std::move(program)) {}

DesktopLinkOpener::~DesktopLinkOpener() { Poll(); }

bool DesktopLinkOpener::Open(const std::string& address) {
  auto failed = [&](int err) {
    log_->Error("Could not open \"" + AddressForLog(address) + "\": " + program_ + ": " + std::strerror(err));
    return false;
  };
  // fork and exec with a close-on-exec pipe, rather than posix_spawnp: a child whose exec fails
  // writes the error into the pipe, and one whose exec succeeds closes it unwritten. That report
  // reaches the parent under every libc and emulator; posix_spawnp's travels through memory that
  // only a vfork-style child shares, which qemu-user does not give it.
  std::vector<std::string> candidates = ProgramCandidates(program_);
  if (candidates.empty()) return failed(ENOENT);
  std::vector<char*> paths;
  for (std::string& c : candidates) paths.push_back(c.data());
  std::string program = program_;
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return failed(errno);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    int err = ExecHandler(paths, argv);
    ssize_t written = ::write(report[1], &err, sizeof err);
    (void)written;
    ::_exit(127);
  }
  const int forkErr = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return failed(forkErr);
  }
  int childErr = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof childErr)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return failed(childErr);
  }
  running_.push_back({pid, address});
  return true;
}

std::size_t DesktopLinkOpener::Poll() {
  std::size_t failed = 0;
  for (auto it = running_.begin(); it != running_.end();) {
    int status = 0;
    pid_t done = ::waitpid(it->pid, &status, WNOHANG);
    if (done == 0) {
      ++it;
      continue;
    }
    if (done == it->pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        ++failed;
        log_->Warning(program_ + " could not open \"" + AddressForLog(it->address) + "\" (exit status " +
                      std::to_string(WEXITSTATUS(status)) + ")");
      } else if (WIFSIGNALED(status)) {
        ++failed;
        log_->Warning(program_ + " ended by signal " + std::to_string(WTERMSIG(status)) + " while opening \"" +
                      AddressForLog(it->address) + "\"");
      }
    }
    it = running_.erase(it);
  }
  return failed;
}

// --- Android ---------------------------------------------------------------------

bool AndroidLinkOpener::Open(const std::string& address) {
  auto action = bridge_->GetStaticString("android.content.Intent", "ACTION_VIEW", *log_);
  if (!action) return false;
  auto uri = bridge_->CallStatic("android.net.Uri", "parse", {address});
  if (!uri) return false;
  JavaRef intent = bridge_->Construct("android.content.Intent", {*action, *uri});
  if (!intent) return false;
  JavaRef activity = bridge_->CurrentActivity();
  if (!activity) return false;
  return bridge_->Call(activity, "startActivity", {intent}).has_value();
}

}  // namespace engine::platform
