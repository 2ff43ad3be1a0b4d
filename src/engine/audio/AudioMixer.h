#pragma once
// The game's mixer and its exposed parameters. "MasterVolume" is in decibels (0 = unchanged,
// -80 = silent, at most +20) and scales everything the game plays. Scenes refer to the mixer by
// its file ("sounds/Master.mixer"), which lists the exposed parameters and their defaults.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace engine::audio {

class AudioMixer : public engine::Asset {
 public:
  AudioMixer();

  // False when the mixer exposes no parameter of that name.
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  // Back to the default value.
  bool ClearFloat(std::string_view name);
  void Expose(const std::string& name, float defaultValue);

  // Linear gain of "MasterVolume".
  float masterGain() const;
  static float DecibelsToGain(float db);

  static constexpr const char* kMasterVolume = "MasterVolume";

 private:
  struct Parameter {
    float value;
    float defaultValue;
  };
  std::map<std::string, Parameter, std::less<>> params_;
};

}  // namespace engine::audio
