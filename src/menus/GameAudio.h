#pragma once
// The sounds every screen shares: a click for each press on a control, and the game scenes'
// quiet music loop. Both ride on objects every scene already holds (the in-game menu template,
// the menu screens' basics), so no scene wires a sound to each of its buttons.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace menus {

// Plays `clip` through the object's AudioSource whenever a press lands on a control of the
// screen (buttons, toggles, lists, sliders; not the walking stick). Touch and mouse alike.
class ButtonClickSound : public engine::Component {
 public:
  std::shared_ptr<engine::audio::AudioClip> clip;
  float volume = 0.5f;

  static void Describe(engine::TypeBuilder<ButtonClickSound>& t) {
    t.Field("clip", &ButtonClickSound::clip).Field("volume", &ButtonClickSound::volume);
  }

  void OnEnable() override;
  void OnDisable() override;
  int clicks() const { return clicks_; }

 private:
  void Click();
  int listener_ = 0;
  int clicks_ = 0;
};

// Starts the object's AudioSource (a looping clip) at the music volume of the settings file
// "gamesettings.json" (the settings screen's slider). A first start, with no file yet, plays at
// `firstStartVolume`; a saved volume of 0 keeps the music off.
class SceneMusic : public engine::Component {
 public:
  float firstStartVolume = 0.3f;

  static void Describe(engine::TypeBuilder<SceneMusic>& t) {
    t.Field("firstStartVolume", &SceneMusic::firstStartVolume);
  }

  void OnStart() override;
  // The volume the saved settings ask for, as OnStart applies it.
  float SavedVolume() const;
};

}  // namespace menus
