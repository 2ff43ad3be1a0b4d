/*
 * Plays a click when a control is pressed and starts a scene's looping music at the saved volume.
 * The click listener captures its component, so it lives only between enabling and disabling. The
 * music volume is read from the settings file once, at start, and falls back to firstStartVolume
 * when the file can't be read or parsed.
 */
#include "menus/GameAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/UiService.h"
#include "menus/GameSettings.h"
#include "menus/SettingsManager.h"

namespace menus {

using engine::platform::PlatformServices;
using engine::platform::ReadStatus;

void ButtonClickSound::OnEnable() {
  auto* ui = runtime().Service<engine::ui::UiService>();
  // A non-zero id means a listener is already registered; a second one would click twice per
  // press.
  if (!ui || listener_) return;
  // Removed in OnDisable, which every removal of the object runs first.
  listener_ = ui->AddPressListener([this](engine::SceneObject&) { Click(); });
}

void ButtonClickSound::OnDisable() {
  auto* ui = runtime().Service<engine::ui::UiService>();
  if (ui && listener_) ui->RemovePressListener(listener_);
  listener_ = 0;
}

void ButtonClickSound::Click() {
  // Counted even when no source or clip is there to sound.
  ++clicks_;
  auto* source = GetComponent<engine::audio::AudioSource>();
  if (source && clip) source->PlayOneShot(clip, volume);
}

float SceneMusic::SavedVolume() const {
  const auto* platform = runtime().Service<PlatformServices>();
  if (!platform || platform->dataFolder().empty()) return firstStartVolume;
  auto file = platform->ReadDataFile(SettingsManager::kFileName, engine::FileKind::Settings);
  if (file.status != ReadStatus::Ok) return firstStartVolume;  // a first start; a bad file is reported at start
  std::string why;
  const auto saved = ParseGameSettings(file.bytes, why);
  return saved ? saved->musicVolume : firstStartVolume;
}

void SceneMusic::OnStart() {
  auto* source = GetComponent<engine::audio::AudioSource>();
  if (!source) {
    log().Warning("SceneMusic on \"" + object().name() + "\" has no AudioSource to play");
    return;
  }
  const float volume = SavedVolume();
  source->SetVolume(volume);
  source->SetLoop(true);
  // At volume 0 the source is set up but left stopped, and one already playing is not restarted.
  if (volume > 0.0f && !source->isPlaying()) source->Play();
}

}  // namespace menus
