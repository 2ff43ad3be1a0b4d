#pragma once
// What nearly every test starts from: a runtime whose log is kept for the test to search (and
// not echoed, so a passing run stays quiet), on the shipped content or on a content folder of the
// test's own, and temporary folders that go away with everything in them when the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "engine/core/Runtime.h"

namespace test_support {

// The content folder the build hands every test (the game's own, as it ships).
inline std::string ShippedContent() {
  const char* d = std::getenv("SANDBOX_CONTENT_DIR");
  return d ? d : "";
}

// Options for a test's runtime on `contentDir`: its log is captured, not echoed.
inline engine::RuntimeOptions CapturedLog(std::string contentDir = ShippedContent()) {
  return {.contentDir = std::move(contentDir), .echoLog = false, .captureLog = true};
}

// A log on its own (for code that takes one without a runtime), captured and quiet likewise.
inline common::Log QuietLog() {
  common::Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  return log;
}

// The texts of the entries of one level, in order, so a test can compare or print them.
inline std::vector<std::string> LogLines(const common::Log& log, common::LogLevel level) {
  std::vector<std::string> out;
  for (const auto& e : log.Entries())
    if (e.level == level) out.push_back(e.text);
  return out;
}

// How many entries of `level` hold `part` somewhere in their text (a file name, a field's path),
// for messages whose exact wording a test should not pin down.
inline int CountWith(const common::Log& log, common::LogLevel level, std::string_view part) {
  int n = 0;
  for (const auto& e : log.Entries())
    if (e.level == level && e.text.find(part) != std::string::npos) ++n;
  return n;
}

// Everything the log said, on stderr: what a failed case needs to be understood.
inline void PrintLog(const common::Log& log) {
  for (const auto& e : log.Entries()) std::fprintf(stderr, "  log: %s\n", e.text.c_str());
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh folder of its own (mkdtemp, so parallel test processes never share one), removed with
// everything in it when the test is done.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sandbox-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    // Without a folder every later step would write somewhere unexpected; stop here instead.
    if (path_.empty()) ADD_FAILURE() << "no temporary folder could be made in " << pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  // Writes `text` to `rel`, making the folders on the way.
  void Write(const std::string& rel, const std::string& text) const {
    const std::filesystem::path p(*this / rel);
    std::filesystem::create_directories(p.parent_path());
    Spit(p.string(), text);
  }
  std::string Read(const std::string& rel) const { return Slurp(*this / rel); }
  // A file of the shipped content copied here (to `to`, or to the same place), for a small
  // content folder that needs the game's real configuration or assets beside its own scenes.
  void CopyShipped(const std::string& rel, const std::string& toRel = {}) const {
    const std::filesystem::path to(*this / (toRel.empty() ? rel : toRel));
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ShippedContent()) / rel, to,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Names in the folder that start with `prefix`, sorted.
  std::vector<std::string> Names(const std::string& prefix = {}) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

// Whether a temporary of a write of `file` ("<file>.tmp-XXXXXX", or the old "<file>.tmp") is there.
inline bool HasTemporary(const std::string& file) {
  const std::filesystem::path p(file);
  const std::string prefix = p.filename().string() + ".tmp";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace test_support
