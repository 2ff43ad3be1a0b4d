/*
 * Adds the audio service to the runtime and registers the loaders that turn content paths into
 * sounds and mixers. The service is created first because the mixer loader keeps a pointer to it
 * and fills its mixer. Both loaders log a bad file and still hand back an asset, so a scene field
 * naming that file does not fail to load.
 */
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"

namespace engine::audio {

namespace {

// A mixer file: {"exposedParameters": {"MasterVolume": 0}} (defaults in dB). The game has one
// mixer; every mixer file names the same one and adds the parameters it lists.
std::string ReadMixerFile(const std::string& file, AudioMixer& mixer) {
  FileBytes bytes = ReadBoundedFile(file, FileKind::Config);
  if (bytes.status == FileReadStatus::Missing) return "cannot open the file";
  if (bytes.status != FileReadStatus::Ok) return "cannot read the file: " + bytes.error;
  nlohmann::json j;
  if (!ParseBoundedJson(bytes.bytes, j).ok() || !j.is_object()) return "not a JSON object";
  auto it = j.find("exposedParameters");
  if (it == j.end() || !it->is_object()) return "no \"exposedParameters\" object";
  for (const auto& [name, value] : it->items()) {
    // The type test must come first, because get<double>() throws on a value that is not a number.
    // The range is checked as a double before narrowing to float: -80 passes, 1000.5 is refused.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || std::fabs(value.get<double>()) > 1000.0)
      return "parameter \"" + Excerpt(std::string_view(name)) + "\" needs a number of decibels";
    mixer.Expose(name, value.get<float>());
  }
  return {};
}

}  // namespace

AudioSystem& InstallAudio(engine::Runtime& rt, AudioMode mode, AudioOptions options) {
  AudioSystem* audio = rt.AddService(std::make_unique<AudioSystem>(rt, mode, std::move(options)));

  rt.assets().RegisterLoader<AudioClip>(
      [&rt](const std::string& path, engine::ReadContext&) -> std::shared_ptr<AudioClip> {
        std::string error;
        if (auto clip = LoadWavFile(rt.ContentPath(path), path, error)) return clip;
        // The scene still loads; this sound just stays quiet.
        rt.log().Error("Cannot load sound \"" + path + "\": " + error);
        return AudioClip::Silent(path);
      });

  rt.assets().RegisterLoader<AudioMixer>(
      [&rt, audio](const std::string& path, engine::ReadContext&) -> std::shared_ptr<AudioMixer> {
        std::string error = ReadMixerFile(rt.ContentPath(path), audio->mixer());
        if (!error.empty()) rt.log().Error("Cannot load audio mixer \"" + path + "\": " + error);
        // Returned even after an error, since a null here would make the asset cache fail the
        // field. Different mixer paths all yield this one object.
        return audio->sharedMixer();
      });
  return *audio;
}

}  // namespace engine::audio
