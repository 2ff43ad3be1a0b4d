#pragma once
// The key-value save store behind the profile file: one state and one file for the whole run.
// The first Initialise names the file (inside the data folder) and loads it; later calls are
// ignored whatever name they give. The state is written only when asked (Save).
//
// The file is our own binary form, made so that damage is always noticed:
//   bytes 0..3   magic "SBSV"
//   bytes 4..7   format version (little-endian 32-bit), 1
//   bytes 8..11  payload length in bytes
//   bytes 12..15 CRC-32 of the payload
//   payload      item count, then per item its key and its value; each string is a presence
//                byte (0: null, 1: text) followed, for text, by a 32-bit length and the bytes.
// A truncated, lengthened or altered file fails the length or checksum test; it is reported,
// set aside, and the store starts empty.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common { class Log; }

namespace engine::platform {

// One stored entry. Either both parts are null (made empty) or made from a key and a value.
class SaveData {
 public:
  SaveData() = default;
  SaveData(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}

  const std::optional<std::string>& Key() const { return key_; }
  void SetKey(std::optional<std::string> key) { key_ = std::move(key); }
  const std::optional<std::string>& Value() const { return value_; }
  void SetValue(std::optional<std::string> value) { value_ = std::move(value); }

  bool operator==(const SaveData&) const = default;

 private:
  std::optional<std::string> key_;
  std::optional<std::string> value_;
};

// The whole stored state.
class DataState {
 public:
  DataState() = default;
  std::vector<SaveData> items;
  void AddItem(SaveData item) { items.push_back(std::move(item)); }
  bool operator==(const DataState&) const = default;
};

// The file form of a state, and back. Decode returns nothing and the reason when the bytes are
// not a whole, undamaged file of a version we read.
std::string EncodeDataState(const DataState& state);
std::optional<DataState> DecodeDataState(std::string_view bytes, std::string& why);
// True for a profile header of a format version later than the one this game writes.
bool IsNewerFormat(std::string_view bytes);

class SaveStore {
 public:
  // `folder`: the persistent data folder (empty: the store cannot keep a file).
  SaveStore(common::Log& log, std::string folder) : log_(&log), folder_(std::move(folder)) {}

  // Only the first call that names a usable file has an effect. True when that call was this one.
  bool Initialise(const std::string& fileName);
  bool initialised() const { return initialised_; }
  // The store's file: the data folder, "/", and the first name.
  const std::string& path() const { return path_; }

  DataState& state() { return state_; }
  const DataState& state() const { return state_; }

  // Typed values under string keys, kept as text in the state's items (the last item with a
  // key wins when a file holds several).
  void SetString(const std::string& key, std::string value);
  void SetInt(const std::string& key, int64_t value);
  void SetFloat(const std::string& key, double value);
  std::optional<std::string> GetString(const std::string& key) const;
  std::optional<int64_t> GetInt(const std::string& key) const;
  std::optional<double> GetFloat(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);

  // Writes the current state to the store's file, replacing it atomically. False, with an error
  // line, when the store is not initialised or the write failed (the old file is then intact).
  bool Save();
  // Called (with the file) when a write to disk failed, for the player's notice.
  void SetOnWriteFailed(std::function<void(const std::string&)> f) { onWriteFailed_ = std::move(f); }

 private:
  SaveData* Find(const std::string& key);
  const SaveData* Find(const std::string& key) const;

  common::Log* log_;
  std::function<void(const std::string&)> onWriteFailed_;
  std::string folder_;
  std::string path_;
  DataState state_;
  bool initialised_ = false;
  bool blocked_ = false;  // the file could not be read nor moved aside: never write over it
  bool newer_ = false;    // the file is a newer game's profile: kept, never written over
};

}  // namespace engine::platform
