#pragma once
// Reading a stored integer choice that may have been damaged: a value of another type, or one
// the reader does not know, gets one warning naming the key and reads as the default; the
// stored value itself is left alone until the player chooses again.
#include <optional>
#include <string>

#include "common/Log.h"
#include "engine/platform/Preferences.h"

namespace menus {

// The stored value under `key`; none when it is missing, or (with the warning) of another type
// or refused by `valid`. `expected` completes "... holds 7, not <expected>".
template <class Valid>
std::optional<int> StoredChoice(const engine::platform::Preferences& prefs, common::Log& log, const std::string& key,
                                Valid valid, const std::string& expected, const std::string& consequence) {
  if (!prefs.HasKey(key)) return std::nullopt;
  // The store reads a value of another type as the default it is given: two defaults tell.
  const int a = prefs.GetInt(key, 0), b = prefs.GetInt(key, 1);
  if (a != b) {
    log.Warning("Stored preference \"" + key + "\" is not a whole number; " + consequence);
    return std::nullopt;
  }
  if (!valid(a)) {
    log.Warning("Stored preference \"" + key + "\" holds " + std::to_string(a) + ", not " + expected + "; " +
                consequence);
    return std::nullopt;
  }
  return a;
}

}  // namespace menus
