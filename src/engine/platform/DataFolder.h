#pragma once
// Where the game keeps what it writes: SDL's per-user preference folder on desktop (internal
// storage on Android, which SDL also answers for), or a fresh temporary folder for test runs.
#include <optional>
#include <string>
#include <string_view>

namespace common { class Log; }

namespace engine::platform {

// The platform's folder for this organisation and application, created if needed, without a
// trailing slash. Empty (with an error line) when the platform has none.
std::string PlatformDataFolder(const std::string& organisation, const std::string& application, common::Log& log);

// A new, empty folder under the system's temporary folder. Empty on failure (logged).
std::string MakeTemporaryFolder(common::Log& log);

// A file name inside the data folder must stay inside it: not empty, not absolute, no ".."
// part. Subfolders are allowed. Returns the reason when the name is refused.
std::optional<std::string> RefuseDataFileName(std::string_view name);

}  // namespace engine::platform
