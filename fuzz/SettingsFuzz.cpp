// Any bytes as the settings file: the reader refuses bad ones with a short reason and never
// crashes; whatever it accepts is within range and survives a write and a read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "menus/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::vector<std::string> warnings;
  auto s = menus::ParseGameSettings(text, error, &warnings);
  if (!s) {
    if (error.empty() || error.size() > 400) std::abort();
    return 0;
  }
  menus::GameSettings copy = *s;
  if (!menus::ValidateGameSettings(copy).empty()) std::abort();  // accepted means valid
  std::string again;
  auto back = menus::ParseGameSettings(menus::ToJsonText(*s), again);
  if (!back || !(*back == *s)) std::abort();
  return 0;
}
