/*
 * Converts keys to names and back through one table expanded from the same list as the enum, so a
 * key's index is also its row. Lookup by name scans the canonical names first, then the short
 * arrow aliases.
 */
#include "engine/input/Keys.h"

#include <array>
#include <cctype>

namespace engine::input {

namespace {

constexpr std::array<std::string_view, kKeyCount> kNames = {
#define SANDBOX_INPUT_KEY_NAME(id, name) name,
    SANDBOX_INPUT_KEYS(SANDBOX_INPUT_KEY_NAME)
#undef SANDBOX_INPUT_KEY_NAME
};

struct Alias {
  std::string_view name;
  Key key;
};
constexpr Alias kAliases[] = {
    {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow}};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because std::tolower is undefined for negative values, which a plain char
  // can hold.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view KeyName(Key k) {
  std::size_t i = KeyIndex(k);
  // An index past the table, Key::Count included, gives an empty name.
  return i < kKeyCount ? kNames[i] : std::string_view{};
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKeyCount; ++i)
    if (EqualsNoCase(kNames[i], name)) return static_cast<Key>(i);
  for (const Alias& a : kAliases)
    if (EqualsNoCase(a.name, name)) return a.key;
  return std::nullopt;
}

}  // namespace engine::input
