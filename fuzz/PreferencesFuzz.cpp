// Any bytes as the preferences file: opening it never crashes, logs short lines, and a store
// that opened it saves a file that opens again with the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Log.h"
#include "engine/platform/Preferences.h"

namespace {

// Removed when the fuzzer exits.
struct FuzzFolder {
  std::string path;
  ~FuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::string Folder() {
  static FuzzFolder dir{[] {
    // Memory-backed where there is one: every round saves, and a save flushes to disk.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    auto d = base / ("fuzz_prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }()};
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Folder() + "/preferences.json";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Folder(), ec)) std::filesystem::remove_all(e.path(), ec);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  common::Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  engine::platform::Preferences prefs(log);
  prefs.Open(file);
  for (const auto& e : log.Entries())
    if (e.text.size() > 1200) std::abort();
  const nlohmann::json before = prefs.ToJson();
  prefs.SetInt("fuzz", 1);  // something to save
  if (!prefs.Save()) return 0;  // a file it must not write over
  engine::platform::Preferences again(log);
  again.Open(file);
  nlohmann::json after = again.ToJson();
  after["values"].erase("fuzz");
  nlohmann::json expected = before;
  expected["values"].erase("fuzz");
  if (after != expected) std::abort();
  return 0;
}
