#pragma once
// Names of the 32 physics layers, from content/config/layers.json.
#include <array>
#include <string>
#include <string_view>

namespace common { class Log; }

namespace engine {

class LayerTable {
 public:
  LayerTable();
  // -1 when no layer has this name.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  // Reads {"layers": {"8": "Fragment", ...}}; bad entries are logged and skipped.
  void Load(const std::string& file, common::Log& log);

 private:
  std::array<std::string, 32> names_;
};

}  // namespace engine
