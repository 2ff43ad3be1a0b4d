#include "services/Loading.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "services/Adverts.h"

namespace services {

void ConsentQuestion::OnStart() {
  // Both count game time, so while the question stops time the move on waits too.
  Invoke("CheckForGDPR", 1.0f);
  Invoke("StartGame", loadingDelay);
}

bool ConsentQuestion::ShowPopup(bool on) {
  if (engine::SceneObject* popup = GDPR_Popup.get()) {
    popup->SetActive(on);
    return true;
  }
  log().Error(typeName() + " on \"" + object().name() + "\": GDPR_Popup is not set");
  return false;
}

void ConsentQuestion::CheckForGDPR() {
  auto* p = PlatformOf(*this);
  if (!p || p->preferences().GetInt(kKey, kNotAsked) != kNotAsked) return;
  // Without a pop-up nobody could answer, and stopped time would hold the game there for good.
  if (!ShowPopup(true)) return;
  runtime().time().SetTimeScale(0.0f);
}

void ConsentQuestion::Answer(int value) {
  if (auto* p = PlatformOf(*this)) p->preferences().SetInt(kKey, value);
  ShowPopup(false);
  runtime().time().SetTimeScale(1.0f);
}

void ConsentQuestion::OnUserClickPrivacyPolicy() {
  if (auto* p = PlatformOf(*this)) p->OpenURL(p->config().privacyPolicyPage);
}

void Loading::StartGame() { runtime().scenes().LoadScene(1); }

}  // namespace services
