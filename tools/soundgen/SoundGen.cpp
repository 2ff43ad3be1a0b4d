// Writes the game's synthesised sounds into a content folder:  sandbox_soundgen <content dir>
// Run it after changing src/engine/audio/GameSounds.cpp and commit the files it writes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/GameSounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content dir>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path content = argv[1];
  int failures = 0;
  for (const auto& sound : engine::audio::GameSounds()) {
    const std::filesystem::path file = content / sound.file;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string bytes = engine::audio::EncodeWav(*sound.make());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %zu bytes\n", file.string().c_str(), bytes.size());
  }
  return failures == 0 ? 0 : 1;
}
