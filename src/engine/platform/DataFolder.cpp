/*
 * Chooses the folder for written data and checks the names of files meant to go inside it. Both
 * folder functions return an empty string on failure, which WriteFileAtomic refuses as a path. The
 * name check works on the text alone and does not touch the disk.
 */
#include "engine/platform/DataFolder.h"

#include <SDL.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/Log.h"
#include "engine/platform/Files.h"

namespace engine::platform {

std::string PlatformDataFolder(const std::string& organisation, const std::string& application, common::Log& log) {
  if (application.empty()) {
    log.Error("No persistent data folder: the game settings name no application");
    return {};
  }
  // SDL_GetPrefPath creates the folder and needs no SDL_Init.
  char* raw = SDL_GetPrefPath(organisation.c_str(), application.c_str());
  if (!raw) {
    log.Error(std::string("No persistent data folder: ") + SDL_GetError());
    return {};
  }
  std::string folder = raw;
  SDL_free(raw);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!EnsureFolder(folder, log)) return {};
  // The player's saves are theirs alone: no other user of the machine reads or replaces them.
  struct stat st {};
  // Mode 0755 has the bits 055 for group and others, so it is narrowed to 0700; a folder already
  // at 0700 is left alone. A failed chmod only warns, and the folder is still used.
  if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    log.Warning("Could not make the data folder \"" + folder + "\" private: " + std::strerror(errno));
  return folder;
}

std::string MakeTemporaryFolder(common::Log& log) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    log.Error("No temporary folder: " + ec.message());
    return {};
  }
  std::string pattern = (base / "sandbox-data-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the string afterwards holds the real path.
  if (!::mkdtemp(pattern.data())) {
    log.Error("Could not create a temporary data folder under \"" + base.string() + "\"");
    return {};
  }
  return pattern;
}

std::optional<std::string> RefuseDataFileName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.front() == '/') return "the name is an absolute path";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL character";
  std::size_t start = 0;
  // The bound is inclusive so that the empty part after a final slash is seen: for "a/" the second
  // round starts at 2, the size, and refuses the name. Only whole parts count, so "a/../b" is
  // refused while "..a" passes.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") return "the name leaves the data folder";
    if (part.empty() && end == name.size()) return "the name ends with a slash";
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace engine::platform
