#include "engine/platform/Preferences.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "common/Log.h"
#include "engine/platform/Files.h"

namespace engine::platform {
namespace {

constexpr const char* kFormat = "preferences";
constexpr int kVersion = 1;

// value() would throw on a "format" that is not a string: ask for its type first.
bool IsPreferencesDocument(const nlohmann::json& doc) {
  if (!doc.is_object()) return false;
  auto it = doc.find("format");
  return it != doc.end() && it->is_string() && it->get_ref<const std::string&>() == kFormat;
}

}  // namespace

void Preferences::Open(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
  values_.clear();
  dirty_ = false;
  blocked_ = false;
  newer_ = false;
  if (path_.empty()) return;
  RemoveLeftoverTemporaries(path_);
  nlohmann::json doc;
  ReadStatus status = ReadJsonFile(path_, doc, *log_, FileKind::Preferences);
  if (status == ReadStatus::Failed) {
    blocked_ = true;
    log_->Error("Preferences start empty and will not be written over \"" + path_ + "\" in this run");
    return;
  }
  if (status != ReadStatus::Ok) return;
  // A file from a newer game is kept for that game: read nothing from it, write nothing over it.
  if (IsPreferencesDocument(doc) && doc.contains("version") &&
      doc["version"].is_number_integer() && doc["version"].get<int64_t>() > kVersion) {
    blocked_ = true;
    newer_ = true;
    log_->Warning("Preferences file \"" + path_ + "\" was written by a newer version of the game (format " +
                  std::to_string(doc["version"].get<int64_t>()) +
                  "); it is kept as it is, and this run uses defaults and saves no preferences");
    return;
  }
  std::string why;
  if (FromJson(doc, why)) return;
  values_.clear();
  auto kept = SetAside(path_, *log_);
  if (!kept) {
    blocked_ = true;
    log_->Error("Preferences file \"" + path_ + "\" is corrupt (" + why +
                "); preferences start empty and will not be written over it in this run");
    return;
  }
  log_->Error("Preferences file \"" + path_ + "\" is corrupt (" + why + "); kept it as \"" + *kept +
              "\"; using defaults");
}

bool Preferences::FromJson(const nlohmann::json& doc, std::string& why) {
  if (!IsPreferencesDocument(doc)) {
    why = "not a preferences file";
    return false;
  }
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int64_t>() != kVersion) {
    why = "unknown version";
    return false;
  }
  auto it = doc.find("values");
  if (it == doc.end() || !it->is_object()) {
    why = "no values";
    return false;
  }
  // The whole file is rejected on the first malformed entry: we never write one, so it means the
  // file was damaged, and the damage may reach further than what we can see. A well-formed number
  // that is out of range (edited by hand) only costs its own entry: it reads as its default.
  for (const auto& [key, entry] : it->items()) {
    if (!entry.is_object() || entry.size() != 1) {
      why = "entry \"" + Excerpt(std::string_view(key)) + "\" is malformed";
      return false;
    }
    auto only = entry.begin();
    const std::string& type = only.key();
    const nlohmann::json& v = only.value();
    if (type == "int" && v.is_number_integer()) {
      int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                         : v.get<int64_t>();
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        log_->Warning("Preference \"" + Excerpt(std::string_view(key)) + "\" holds " + Excerpt(v) + ", out of range; it reads as its default");
        dirty_ = true;  // the next save writes the file without it
        continue;
      }
      values_[key] = static_cast<int32_t>(n);
    } else if (type == "float" && v.is_number()) {
      double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        log_->Warning("Preference \"" + Excerpt(std::string_view(key)) + "\" holds " + Excerpt(v) + ", out of range; it reads as its default");
        dirty_ = true;
        continue;
      }
      values_[key] = static_cast<float>(d);
    } else if (type == "string" && v.is_string()) {
      values_[key] = v.get<std::string>();
    } else {
      why = "entry \"" + Excerpt(std::string_view(key)) + "\" has a bad type or value";
      return false;
    }
  }
  return true;
}

nlohmann::json Preferences::ToJson() const {
  std::lock_guard lock(mutex_);
  return ToJsonLocked();
}

nlohmann::json Preferences::ToJsonLocked() const {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, v] : values_) {
    if (auto* i = std::get_if<int32_t>(&v)) values[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) values[key] = {{"float", *f}};
    else values[key] = {{"string", std::get<std::string>(v)}};
  }
  return {{"format", kFormat}, {"version", kVersion}, {"values", std::move(values)}};
}

bool Preferences::Save() {
  // The file is made under the same lock that clears the dirty flag: a value set from the game
  // thread while the event watch saves is either in this file or still marked unsaved.
  std::lock_guard lock(mutex_);
  if (!dirty_) return true;
  if (path_.empty()) {
    log_->Error("Preferences could not be saved: no persistent data folder");
    if (onWriteFailed_) onWriteFailed_(path_);
    return false;
  }
  if (blocked_) {
    // A newer game's file was announced once at start; saying it again at every save is noise.
    if (!newer_)
      log_->Error("Preferences were not saved: \"" + path_ + "\" could not be read and is kept as it is");
    return false;
  }
  if (!WriteJsonFile(path_, ToJsonLocked(), *log_)) {
    if (onWriteFailed_) onWriteFailed_(path_);
    return false;
  }
  dirty_ = false;
  return true;
}

bool Preferences::unsavedChanges() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

void Preferences::Put(const std::string& key, Value value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void Preferences::SetInt(const std::string& key, int32_t value) { Put(key, value); }

void Preferences::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    log_->Warning("Preference \"" + key + "\" not set: the value is not a finite number");
    return;
  }
  Put(key, value);
}

void Preferences::SetString(const std::string& key, std::string value) { Put(key, std::move(value)); }

int32_t Preferences::GetInt(const std::string& key, int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Preferences::GetString(const std::string& key, std::string defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

bool Preferences::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (values_.erase(key) != 0) dirty_ = true;
}

void Preferences::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

}  // namespace engine::platform
