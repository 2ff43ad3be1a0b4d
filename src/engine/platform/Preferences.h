#pragma once
// The key-value preferences store: 32-bit integers, floats and strings under string keys.
// Values live in memory and go to disk when Save is called (the game asks for it after some
// choices; the platform service also saves on focus loss, on the way to the background and at
// quit). A value read under another type than it was stored with reads as the default.
//
// Save may be called from SDL's event watch on another thread (Android sends the
// will-enter-background event from its UI thread), so every call takes the store's lock.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace common { class Log; }

namespace engine::platform {

class Preferences {
 public:
  explicit Preferences(common::Log& log) : log_(&log) {}

  // Reads the file at `path` (empty: memory only, Save refuses). A missing file is a first
  // start; a corrupt one is reported and set aside and the store starts empty.
  void Open(std::string path);
  const std::string& path() const { return path_; }

  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, std::string defaultValue = {}) const;
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the store when it changed since the last write. False (with an error line) when the
  // write failed; memory keeps every value and the next Save tries again.
  bool Save();
  // Called (with the file) when a write to disk failed, for the player's notice.
  void SetOnWriteFailed(std::function<void(const std::string&)> f) { onWriteFailed_ = std::move(f); }
  bool unsavedChanges() const;

  // The file's form, for tests and tools.
  nlohmann::json ToJson() const;

 private:
  using Value = std::variant<int32_t, float, std::string>;
  nlohmann::json ToJsonLocked() const;
  bool FromJson(const nlohmann::json& doc, std::string& why);
  void Put(const std::string& key, Value value);

  common::Log* log_;
  std::function<void(const std::string&)> onWriteFailed_;
  std::string path_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  // The file on disk could neither be read nor moved aside: never write over it this run.
  bool blocked_ = false;
  bool newer_ = false;    // the file is of a newer format: kept, never written over
};

}  // namespace engine::platform
