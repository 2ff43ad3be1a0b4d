#pragma once
// Whole-file reading and writing for everything the game keeps between runs. Writes replace the
// file atomically so a crash or a killed process never leaves half a file behind: the bytes go
// to a temporary file next to the target, which is flushed to disk and then renamed over it.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/BoundedFile.h"

namespace common { class Log; }

namespace engine::platform {

// Missing is normal (first start). Failed: the file is there but could not be read. Corrupt: it
// was read but its content is not what was written (it has been set aside already).
enum class ReadStatus { Ok, Missing, Failed, Corrupt };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
  std::string error;  // why a read failed (the system's reason)
};

// Reads the whole file, a regular file of at most the size its kind allows. A file that is not
// there is Missing, not an error.
ReadResult ReadWholeFile(const std::string& path, FileKind kind = FileKind::Preferences);

// Writes `bytes` as the new content of `path`: a fresh temporary file made exclusively beside
// it (mode 0600), fsync, rename, fsync of the folder. On failure the previous file is left as it was, the temporary file is removed, one
// error line naming the file and the reason is logged, and false is returned.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, common::Log& log);

// Moves an unreadable file out of the way under a name that is not in use yet
// ("<name>.corrupt-<date>-<time>", with a counter when needed). Returns the new path, or
// nothing (with an error line) when the rename failed.
std::optional<std::string> SetAside(const std::string& path, common::Log& log);

// True when `path` names an existing folder; creates it (and missing parents) otherwise.
bool EnsureFolder(const std::string& path, common::Log& log);

// JSON records. Missing when there is no file; a file that does not parse is reported (file and
// reason) and set aside, and the result is Corrupt so that the caller uses its defaults. When it
// cannot be moved aside the result is Failed: the caller must not write over it.
ReadStatus ReadJsonFile(const std::string& path, nlohmann::json& out, common::Log& log,
                        FileKind kind = FileKind::Preferences);
// Writes the indented form (4 spaces), atomically.
bool WriteJsonFile(const std::string& path, const nlohmann::json& value, common::Log& log, int indent = 4);

}  // namespace engine::platform
