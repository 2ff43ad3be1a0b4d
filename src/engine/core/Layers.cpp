/*
 * Maps 32 layer indices to names and back. The table starts with built-in names and Load writes
 * the entries of a JSON file over them, so an index the file does not mention keeps its name.
 * Lookups read the same array and see whatever has been loaded by then.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include "common/Log.h"
#include "engine/core/BoundedFile.h"

namespace engine {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "IgnoreRaycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this test an empty name would match the first
  // gap, index 3 in the built-in table.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
  static const std::string empty;
  if (layer < 0 || layer >= 32) return empty;
  return names_[static_cast<size_t>(layer)];
}

void LayerTable::Load(const std::string& file, common::Log& log) {
  FileBytes bytes = ReadBoundedFile(file, FileKind::Config);
  if (bytes.status == FileReadStatus::Missing) return;  // no table: the built-in names stand
  nlohmann::json j;
  if (bytes.status != FileReadStatus::Ok || !ParseBoundedJson(bytes.bytes, j).ok() || !j.is_object() || !j.contains("layers") || !j["layers"].is_object()) {
    log.Error(file + ": expected {\"layers\": {\"<index>\": \"<name>\"}}; built-in layer names kept");
    return;
  }
  for (auto& [key, value] : j["layers"].items()) {
    int index = -1;
    try {
      size_t used = 0;
      index = std::stoi(key, &used);
      // stoi stops at the first character that is no digit: "8x" gives 8 with used = 1, not the
      // key's length of 2, so the entry is refused.
      if (used != key.size()) index = -1;
    } catch (...) {
      index = -1;
    }
    if (index < 0 || index >= 32 || !value.is_string()) {
      log.Error(file + ": /layers/" + Excerpt(std::string_view(key)) + ": layer index must be 0..31 and name a string; entry skipped");
      continue;
    }
    names_[static_cast<size_t>(index)] = value.get<std::string>();
  }
}

}  // namespace engine
