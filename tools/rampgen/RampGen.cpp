// Bakes every colour ramp of a content folder into its texture:  sandbox_rampgen <content dir>
// ramps/<name>.json becomes textures/ramps/<name>.png. Run it after changing a ramp and commit
// the textures it writes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/RampAsset.h"

// Lists the ramp files, loads each one and writes its PNG, carrying on past a ramp that fails so
// that one run reports them all. The exit status is 2 for wrong arguments, 1 when the folder
// cannot be listed or a ramp failed, and 0 otherwise, even for an empty folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content dir>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path content = argv[1];
  std::error_code ec;
  std::vector<std::filesystem::path> ramps;
  // With ec given, a folder that cannot be opened yields no entries instead of an exception, so ec
  // is tested after the loop.
  for (const auto& e : std::filesystem::directory_iterator(content / "ramps", ec))
    if (e.is_regular_file() && e.path().extension() == ".json") ramps.push_back(e.path());
  if (ec) {
    std::fprintf(stderr, "%s: no ramps folder (%s)\n", (content / "ramps").string().c_str(), ec.message().c_str());
    return 1;
  }
  // Directory order is unspecified; sorting keeps the log in a stable order.
  std::sort(ramps.begin(), ramps.end());
  int failures = 0;
  for (const auto& path : ramps) {
    const std::string name = path.stem().string();
    std::string error;
    auto ramp = camera::RampAsset::Load(path.string(), "ramps/" + name + ".json", error);
    if (!ramp) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
      continue;
    }
    const std::filesystem::path png = content / "textures" / "ramps" / (name + ".png");
    // A kept texture does not count as a failure.
    switch (camera::WriteRampTexture(*ramp, png.string(), error)) {
      case camera::RampWrite::Written: std::printf("%s  %d texels\n", png.string().c_str(), ramp->size); break;
      case camera::RampWrite::KeptExisting: std::printf("%s  kept (the ramp does not overwrite)\n", png.string().c_str()); break;
      case camera::RampWrite::Failed:
        std::fprintf(stderr, "%s\n", error.c_str());
        ++failures;
        break;
    }
  }
  return failures == 0 ? 0 : 1;
}
