/*
 * Locates the content folder by checking the environment, then the executable's folder and its
 * parents, then the working directory.
 */
#include "engine/core/ContentDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

std::string FindContentDir() {
  if (const char* env = std::getenv("SANDBOX_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  // From /opt/game/bin this tries /opt/game/bin/content, then /opt/game/content, and so on
  // upwards.
  for (fs::path dir = ExecutableDir(); !dir.empty(); dir = dir.parent_path()) {
    fs::path candidate = dir / "content";
    if (fs::exists(candidate / "scenes" / "build.json", ec)) return candidate.string();
    // The parent of "/" is "/" itself, so without this test the loop would never end.
    if (dir == dir.parent_path()) break;
  }
  fs::path cwd = fs::current_path(ec) / "content";
  if (fs::exists(cwd / "scenes" / "build.json", ec)) return cwd.string();
  return {};
}

}  // namespace engine
