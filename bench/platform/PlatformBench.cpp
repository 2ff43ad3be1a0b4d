// Platform costs against baselines from the same run: what the atomic preferences write (the
// file built, written to a temporary file, flushed to disk, renamed over the old one, the folder
// flushed) costs next to overwriting the same bytes in place and flushing them; what reading a
// profile back (length and checksum tests, parsing) costs next to parsing the same items as
// JSON; and what the platform service adds to a frame.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SaveStore.h"

namespace {

using namespace engine::platform;

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-platform-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

common::Log Quiet() {
  common::Log log;
  log.SetEcho(false);
  return log;
}

// The game's preference keys and a few more, as after a while of play.
void Fill(Preferences& p) {
  for (const char* k : {"npa", "HiddenButton", "Button", "red", "yel", "gre", "blu", "bla", "li", "vSync", "aliasing",
                        "texRes", "aniso"})
    p.SetInt(k, 1);
  p.SetString("shadowRes", "High");
  p.SetString("shadowQuality", "All");
  for (int i = 0; i < 25; ++i) p.SetFloat("extra" + std::to_string(i), 0.5f);
}

void BM_PreferencesSave(benchmark::State& state) {
  Folder dir;
  common::Log log = Quiet();
  Preferences p(log);
  p.Open(dir.path + "/preferences.json");
  Fill(p);
  int n = 0;
  for (auto _ : state) {
    p.SetInt("npa", ++n % 2);  // a change, so that there is something to write
    benchmark::DoNotOptimize(p.Save());
  }
}

// Durable too, but not atomic: a crash mid-write would leave half a file.
void BM_FlushedOverwrite(benchmark::State& state) {
  Folder dir;
  common::Log log = Quiet();
  Preferences p(log);
  Fill(p);
  const std::string bytes = p.ToJson().dump(4);
  const std::string path = dir.path + "/plain.json";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
  }
}

std::string ProfileBytes() {
  DataState s;
  for (int i = 0; i < 1000; ++i) s.AddItem(SaveData("key" + std::to_string(i), std::string(40, 'v')));
  return EncodeDataState(s);
}

void BM_ProfileDecode(benchmark::State& state) {
  const std::string bytes = ProfileBytes();
  std::string why;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDataState(bytes, why));
}

// The same items as a JSON list of {"Key", "Value"} records.
void BM_ProfileItemsAsJson(benchmark::State& state) {
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) items.push_back({{"Key", "key" + std::to_string(i)}, {"Value", std::string(40, 'v')}});
  const std::string text = nlohmann::json{{"items", items}}.dump();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void Frames(benchmark::State& state, bool withPlatform) {
  Folder dir;
  const char* content = std::getenv("SANDBOX_CONTENT_DIR");
  engine::Runtime rt({.contentDir = content ? content : "", .echoLog = false});
  if (withPlatform) {
    PlatformOptions o;
    o.dataFolder = dir.path;
    InstallPlatform(rt, std::move(o));
  }
  for (int i = 0; i < 100; ++i) rt.CreateObject("Object");
  rt.Tick(1.0f / 60.0f);
  for (auto _ : state) rt.Tick(1.0f / 60.0f);
}
void BM_FrameWithPlatform(benchmark::State& state) { Frames(state, true); }
void BM_FrameWithoutPlatform(benchmark::State& state) { Frames(state, false); }

BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushedOverwrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileItemsAsJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithPlatform);
BENCHMARK(BM_FrameWithoutPlatform);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {{"preferences_atomic_save_vs_flushed_overwrite", "BM_PreferencesSave", "BM_FlushedOverwrite", 4.0},
       {"profile_decode_1000_items_vs_same_items_as_json", "BM_ProfileDecode", "BM_ProfileItemsAsJson", 1.0},
       {"frame_with_platform_vs_without", "BM_FrameWithPlatform", "BM_FrameWithoutPlatform", 1.5}}, /*repetitions=*/5);
}
