#pragma once
// The loading screen (build index 0): one second after it starts it asks, once, for consent to
// personalised adverts and stops game time until the player answers; after `loadingDelay`
// seconds of game time it moves on to the scene with build index 1. The answer is kept in the
// preferences store under "npa": missing or -1 not asked yet, 0 accepted, 1 declined.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace services {

// What the loading screen and its asking-only twin share.
class ConsentQuestion : public engine::Component {
 public:
  static constexpr const char* kKey = "npa";
  static constexpr int kNotAsked = -1;
  static constexpr int kAccepted = 0;
  static constexpr int kDeclined = 1;

  // Seconds of game time; the scene editor offers 2 to 8.
  float loadingDelay = 2.0f;
  engine::Handle<engine::SceneObject> GDPR_Popup;

  static void Describe(engine::TypeBuilder<ConsentQuestion>& t) {
    t.Field("loadingDelay", &ConsentQuestion::loadingDelay)
        .Field("GDPR_Popup", &ConsentQuestion::GDPR_Popup)
        .Operation("CheckForGDPR", &ConsentQuestion::CheckForGDPR)
        .Operation("OnUserClickAccept", &ConsentQuestion::OnUserClickAccept)
        .Operation("OnUserClickCancel", &ConsentQuestion::OnUserClickCancel)
        .Operation("OnUserClickPrivacyPolicy", &ConsentQuestion::OnUserClickPrivacyPolicy);
  }

  void OnStart() override;

  void CheckForGDPR();
  void OnUserClickAccept() { Answer(kAccepted); }
  void OnUserClickCancel() { Answer(kDeclined); }
  // Opens the privacy-policy page; the question stays and time stays stopped.
  void OnUserClickPrivacyPolicy();

 private:
  void Answer(int value);
  bool ShowPopup(bool on);
};

class Loading : public ConsentQuestion {
 public:
  static void Describe(engine::TypeBuilder<Loading>& t) {
    t.Inherit<ConsentQuestion>().Operation("StartGame", &Loading::StartGame);
  }
  void StartGame();
};

// For scenes that only ask. It schedules "StartGame" like the loading screen but has no such
// operation, so nothing happens then apart from the engine's line about the unknown operation.
class Loading123 : public ConsentQuestion {
 public:
  static void Describe(engine::TypeBuilder<Loading123>& t) { t.Inherit<ConsentQuestion>(); }
};

}  // namespace services
