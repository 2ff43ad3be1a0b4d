#pragma once
// The one way the game reads a file: only a regular file (a folder, a FIFO or a device in its
// place is refused instead of hanging or filling memory), at most a size that suits its kind,
// and JSON parsed with a nesting limit so that nothing later (reader recursion, the writer that
// quotes a value in an error line, the destructor) can be driven arbitrarily deep by a file.
// Also the small helpers every writer of player files shares: an exclusive temporary file beside
// the target and the clean-up of temporaries a killed write left behind.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FileKind {
  Scene,
  Template,
  StateMachine,
  Config,
  Settings,
  Preferences,
  Profile,
  Replay,
  Mesh,
  Material,
  Shader,
  Font,
  Image,
  Sound,
};

// Largest file of a kind that is read at all; a bigger one is refused before any of it is kept.
std::size_t FileSizeLimit(FileKind kind);

enum class FileReadStatus { Ok, Missing, Failed };

struct FileBytes {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;
  std::string error;  // why it was refused or failed, without the file's name
};

// Missing when nothing is there (first start is normal); Failed for anything that is not a
// regular file of at most FileSizeLimit(kind) bytes, or a read error.
FileBytes ReadBoundedFile(const std::string& path, FileKind kind);

// Nesting of arrays and objects that any of our files may use. Scene trees (object, children
// list, object, ...) use two levels per generation, so this still allows deep hierarchies.
constexpr int kJsonDepthLimit = 128;

enum class JsonFault { None, Syntax, TooDeep, NumberRange };

struct JsonParse {
  JsonFault fault = JsonFault::None;
  std::string reason;  // short, never quoting more than an excerpt of the text
  bool ok() const { return fault == JsonFault::None; }
};

// Parses `text` into `out`. Nesting beyond `depthLimit` is refused before the parser builds
// anything; a number too large for a double is named as such.
JsonParse ParseBoundedJson(std::string_view text, nlohmann::json& out, int depthLimit = kJsonDepthLimit);

// A short quotation of a value or a text for error lines: at most about `maxChars` characters,
// cut at a character boundary and marked with "...". Never walks more than a few levels deep.
std::string Excerpt(const nlohmann::json& value, std::size_t maxChars = 40);
std::string Excerpt(std::string_view text, std::size_t maxChars = 40);

// A content path ("meshes/brick.json") must stay inside the content folder: relative, no ".."
// part, no backslash or NUL. The reason when it does not.
std::optional<std::string> RefuseContentPath(std::string_view relative);

// Creates a new temporary file beside `target` ("<target>.tmp-XXXXXX"), exclusively and
// without following links, readable and writable by the owner only. Returns the open
// descriptor and its path, or -1 with errno set.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath);

// Removes what killed writes of `target` left behind ("<target>.tmp" and "<target>.tmp-*").
// Only regular files and links are removed, never what they point to. Returns how many.
int RemoveLeftoverTemporaries(const std::string& target);

}  // namespace engine
