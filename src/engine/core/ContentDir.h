#pragma once
#include <string>

namespace engine {

// The content folder: the one a test run names in SANDBOX_CONTENT_DIR, else the first
// "content" folder (holding scenes/build.json) found walking up from the executable's folder.
// Empty when there is none.
std::string FindContentDir();
// Folder of the running executable.
std::string ExecutableDir();

}  // namespace engine
