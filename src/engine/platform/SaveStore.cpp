/*
 * Keeps the profile's entries in memory and turns them into a checksummed binary file and back.
 * Initialise reads the file and passes it through DecodeDataState into state_; setters change only
 * that state, and Save encodes all of it again. What Initialise finds on disk decides, through
 * blocked_ and newer_, whether Save may write for the rest of the run. No lock is taken here, so
 * callers must keep calls from overlapping.
 */
#include "engine/platform/SaveStore.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace engine::platform {
namespace {

constexpr char kMagic[4] = {'S', 'B', 'S', 'V'};
constexpr uint32_t kVersion = 1;
// Four magic bytes plus three 32-bit fields; the payload starts here.
constexpr std::size_t kHeaderSize = 16;

// Entry i is what remains of byte i after eight shifts, low bit first, which lets Crc32 take a
// whole byte per step.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t {};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

// CRC-32 (the one of zip and PNG). A dozen lines here spare a library for one checksum.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Shifting fixes the byte order whatever the machine: 258 is written as 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Does no bounds check: the caller must know that four bytes exist at `at`. The cast through
// uint8_t keeps a byte of 0x80 or more from spreading its sign into the higher bits.
uint32_t GetU32(std::string_view in, std::size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
  return v;
}

// Null and empty text stay distinct: null takes one byte, empty text five. The length must fit 32
// bits, which Save checks before encoding.
void PutText(std::string& out, const std::optional<std::string>& s) {
  if (!s) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  PutU32(out, static_cast<uint32_t>(s->size()));
  out += *s;
}

// Walks the payload with at_ never past the end, so size minus at_ cannot wrap. A failed read may
// already have moved at_, so decoding has to stop there.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view p) : p_(p) {}
  bool U32(uint32_t& v) {
    if (p_.size() - at_ < 4) return false;
    v = GetU32(p_, at_);
    at_ += 4;
    return true;
  }
  bool Text(std::optional<std::string>& s) {
    if (at_ >= p_.size()) return false;
    char present = p_[at_++];
    if (present == '\0') {
      s.reset();
      return true;
    }
    if (present != '\1') return false;
    uint32_t n = 0;
    // The length is compared with what is left rather than added to at_, so a huge damaged value
    // cannot overflow the sum.
    if (!U32(n) || p_.size() - at_ < n) return false;
    s = std::string(p_.substr(at_, n));
    at_ += n;
    return true;
  }
  std::size_t left() const { return p_.size() - at_; }

 private:
  std::string_view p_;
  std::size_t at_ = 0;
};

}  // namespace

// Looks at the header alone, since a later format may lay out the rest differently.
bool IsNewerFormat(std::string_view bytes) {
  return bytes.size() >= kHeaderSize && bytes.substr(0, 4) == std::string_view(kMagic, 4) && GetU32(bytes, 4) > kVersion;
}

std::string EncodeDataState(const DataState& state) {
  std::string payload;
  PutU32(payload, static_cast<uint32_t>(state.items.size()));
  for (const SaveData& item : state.items) {
    PutText(payload, item.Key());
    PutText(payload, item.Value());
  }
  std::string out(kMagic, sizeof kMagic);
  // Version, length and checksum must keep this order: decoding reads them at offsets 4, 8 and 12.
  PutU32(out, kVersion);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  PutU32(out, Crc32(payload));
  out += payload;
  return out;
}

// The checks build on each other: the size test makes the fixed header reads valid, and the
// version is settled before length or checksum are interpreted. A file of 20 bytes must state a
// payload of 4; stating 10 makes it truncated, 2 too long.
std::optional<DataState> DecodeDataState(std::string_view bytes, std::string& why) {
  if (bytes.size() < kHeaderSize) {
    why = "shorter than its header";
    return std::nullopt;
  }
  if (bytes.substr(0, 4) != std::string_view(kMagic, 4)) {
    why = "not a profile file";
    return std::nullopt;
  }
  uint32_t version = GetU32(bytes, 4);
  if (version != kVersion) {
    why = (version > kVersion ? "of a newer format (version " : "of an unknown format (version ") +
          std::to_string(version) + ")";
    return std::nullopt;
  }
  uint64_t length = GetU32(bytes, 8);
  if (bytes.size() - kHeaderSize < length) {
    why = "truncated";
    return std::nullopt;
  }
  if (bytes.size() - kHeaderSize > length) {
    why = "longer than it should be";
    return std::nullopt;
  }
  std::string_view payload = bytes.substr(kHeaderSize);
  if (Crc32(payload) != GetU32(bytes, 12)) {
    why = "checksum mismatch";
    return std::nullopt;
  }
  PayloadReader r(payload);
  uint32_t count = 0;
  // Each item takes at least two bytes, so a count beyond that is damage, not a huge profile.
  if (!r.U32(count) || count > r.left() / 2) {
    why = "bad item count";
    return std::nullopt;
  }
  DataState state;
  // The count was bounded by the payload size above, so a damaged one cannot ask for a huge
  // reservation.
  state.items.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::optional<std::string> key, value;
    if (!r.Text(key) || !r.Text(value)) {
      why = "item " + std::to_string(i) + " is damaged";
      return std::nullopt;
    }
    SaveData item;
    item.SetKey(std::move(key));
    item.SetValue(std::move(value));
    state.AddItem(std::move(item));
  }
  // A count smaller than the items present would otherwise drop the rest silently.
  if (r.left() != 0) {
    why = "bytes after the last item";
    return std::nullopt;
  }
  return state;
}

// A refused name leaves the store uninitialised, so a later call may try another. True does not
// mean a profile was loaded: it is also returned for a missing, damaged or newer file.
bool SaveStore::Initialise(const std::string& fileName) {
  if (initialised_) return false;
  if (auto why = RefuseDataFileName(fileName)) {
    log_->Error("Save store: refused the file name \"" + fileName + "\": " + *why);
    return false;
  }
  if (folder_.empty()) {
    log_->Error("Save store: no persistent data folder; \"" + fileName + "\" is kept in memory only");
  }
  initialised_ = true;
  path_ = folder_.empty() ? std::string() : folder_ + "/" + fileName;
  state_ = DataState();
  if (path_.empty()) return true;

  RemoveLeftoverTemporaries(path_);
  ReadResult file = ReadWholeFile(path_, FileKind::Profile);
  if (file.status == ReadStatus::Missing) return true;
  std::string why;
  if (file.status == ReadStatus::Ok) {
    if (auto loaded = DecodeDataState(file.bytes, why)) {
      state_ = std::move(*loaded);
      return true;
    }
    // A newer game's profile is the player's progress there: keep it untouched and run on a
    // fresh profile in memory.
    if (IsNewerFormat(file.bytes)) {
      // Both flags are set, but newer_ is the one Save tests first, which keeps its refusal
      // silent.
      blocked_ = true;
      newer_ = true;
      log_->Warning("Profile \"" + path_ + "\" was saved by a newer version of the game (" + why +
                    "); it is kept as it is, and this run uses a fresh profile that is not saved");
      return true;
    }
  } else {
    why = "unreadable: " + file.error;
  }
  // Only a successful move frees the path for the next Save; otherwise the store is blocked to
  // preserve the file.
  auto kept = SetAside(path_, *log_);
  if (!kept) {
    blocked_ = true;
    log_->Error("Profile \"" + path_ + "\" cannot be loaded (" + why +
                "); it stays where it is and will not be written over in this run");
    return true;
  }
  log_->Error("Profile \"" + path_ + "\" cannot be loaded (" + why + "); kept it as \"" + *kept +
              "\" and started empty");
  return true;
}

// Writes the whole state on every call, changed or not. The failure callback runs for a missing
// folder (with an empty path) and for a failed write, but not for the other refusals.
bool SaveStore::Save() {
  if (!initialised_) {
    log_->Error("Save store: written before it was initialised; nothing saved");
    return false;
  }
  if (path_.empty()) {
    log_->Error("Save store: no persistent data folder; nothing saved");
    if (onWriteFailed_) onWriteFailed_(path_);
    return false;
  }
  if (newer_) return false;  // announced once at start; nothing is written over a newer profile
  if (blocked_) {
    log_->Error("Save store: \"" + path_ + "\" could not be read and is kept as it is; nothing saved");
    return false;
  }
  for (const SaveData& item : state_.items) {
    // A longer string would have its length cut to 32 bits in PutText, and the file could not be
    // read back.
    if ((item.Key() && item.Key()->size() > std::numeric_limits<uint32_t>::max()) ||
        (item.Value() && item.Value()->size() > std::numeric_limits<uint32_t>::max())) {
      log_->Error("Save store: an entry is too large to save; nothing saved");
      return false;
    }
  }
  if (WriteFileAtomic(path_, EncodeDataState(state_), *log_)) return true;
  if (onWriteFailed_) onWriteFailed_(path_);
  return false;
}

// Searches from the back so that the last duplicate wins; entries with a null key never match. The
// pointer goes into the items vector, so adding or deleting entries can invalidate it.
SaveData* SaveStore::Find(const std::string& key) {
  for (auto it = state_.items.rbegin(); it != state_.items.rend(); ++it)
    if (it->Key() && *it->Key() == key) return &*it;
  return nullptr;
}

const SaveData* SaveStore::Find(const std::string& key) const {
  return const_cast<SaveStore*>(this)->Find(key);
}

// Changes the entry that reads would find, so the new value shows even when older duplicates
// exist.
void SaveStore::SetString(const std::string& key, std::string value) {
  if (SaveData* item = Find(key)) item->SetValue(std::move(value));
  else state_.AddItem(SaveData(key, std::move(value)));
}

void SaveStore::SetInt(const std::string& key, int64_t value) { SetString(key, std::to_string(value)); }

void SaveStore::SetFloat(const std::string& key, double value) {
  if (!std::isfinite(value)) {
    log_->Warning("Save store: \"" + key + "\" not set: the value is not a finite number");
    return;
  }
  char buffer[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double,
  // independent of locale: 0.1 becomes "0.1". That form fits well within 64 characters.
  auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  SetString(key, std::string(buffer, res.ptr));
}

// A null value reads like a missing key, although HasKey reports true for it.
std::optional<std::string> SaveStore::GetString(const std::string& key) const {
  const SaveData* item = Find(key);
  if (!item || !item->Value()) return std::nullopt;
  return *item->Value();
}

std::optional<int64_t> SaveStore::GetInt(const std::string& key) const {
  auto text = GetString(key);
  if (!text) return std::nullopt;
  int64_t v = 0;
  auto res = std::from_chars(text->data(), text->data() + text->size(), v);
  // The whole text must be a number in range: "12" gives 12, while "12a", "12.5" and empty text
  // give nothing.
  if (res.ec != std::errc() || res.ptr != text->data() + text->size()) return std::nullopt;
  return v;
}

std::optional<double> SaveStore::GetFloat(const std::string& key) const {
  auto text = GetString(key);
  if (!text) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(text->data(), text->data() + text->size(), v);
  // from_chars also accepts "inf" and "nan", hence the finite test. Text stored by SetInt reads
  // here too.
  if (res.ec != std::errc() || res.ptr != text->data() + text->size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool SaveStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

// Removes every entry with the key; dropping just the last would bring an older duplicate back
// into view.
void SaveStore::DeleteKey(const std::string& key) {
  auto& items = state_.items;
  std::erase_if(items, [&](const SaveData& d) { return d.Key() && *d.Key() == key; });
}

}  // namespace engine::platform
