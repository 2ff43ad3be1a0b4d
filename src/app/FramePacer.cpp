/*
 * Reads the pacing settings once into a plain struct and turns them into a minimum frame time on
 * request. Reading starts from the defaults and overwrites single values that pass their checks,
 * so MinFrameTime can divide by the rates without testing them again.
 */
#include "app/FramePacer.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Runtime.h"

namespace app {

namespace {
constexpr const char* kConfigFile = "config/frames.json";
constexpr std::uintmax_t kMaxBytes = 64 * 1024;
constexpr int kMaxRate = 1000;

// The rate must be at least 1. The division drops the fraction: 60 gives 16666 microseconds.
std::chrono::microseconds Period(int rate) { return std::chrono::microseconds(1000000 / rate); }
}  // namespace

FramePacing ReadFramePacing(engine::Runtime& rt) {
  FramePacing p;
  if (rt.contentDir().empty()) return p;
  const std::string path = rt.ContentPath(kConfigFile);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return p;
  const std::string label = kConfigFile;
  // A failed file_size returns the largest value and sets `ec`, so either test refuses the file.
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMaxBytes || ec) {
    rt.log().Error(label + ": /: not a regular file of at most 64 KiB; the default frame pacing stays");
    return p;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The `false` turns exceptions off: malformed text comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    rt.log().Error(label + ": /: expected a JSON object; the default frame pacing stays");
    return p;
  }
  if (j.contains("capToRefreshRate")) {
    if (j["capToRefreshRate"].is_boolean()) p.capToRefreshRate = j["capToRefreshRate"].get<bool>();
    else rt.log().Error(label + ": /capToRefreshRate: expected true or false; it stays on");
  }
  auto rate = [&](const char* key, int& out) {
    if (!j.contains(key)) return;
    const auto& v = j[key];
    // The range is checked as `long long` before narrowing, so a number too big for `int` cannot
    // wrap into the range.
    if (v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= kMaxRate) out = v.get<int>();
    else
      rt.log().Error(label + ": /" + key + ": expected a whole number of frames a second from 1 to " +
                     std::to_string(kMaxRate) + "; it stays " + std::to_string(out));
  };
  rate("fallbackRate", p.fallbackRate);
  rate("backgroundRate", p.backgroundRate);
  return p;
}

std::chrono::microseconds MinFrameTime(const FramePacing& p, int vSyncCount, int refreshHz, bool inBackground) {
  // Tested before vertical sync, so the background rate holds with it on too: 5 a second gives
  // 200000 microseconds.
  if (inBackground) return Period(p.backgroundRate);
  if (vSyncCount > 0 || !p.capToRefreshRate) return std::chrono::microseconds(0);
  // A refresh rate of 0 or above 1000 counts as unknown and takes the fallback.
  return Period(refreshHz > 0 && refreshHz <= kMaxRate ? refreshHz : p.fallbackRate);
}

}  // namespace app
