#include "weapons/Fire.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

namespace {
engine::render::Light* LightOf(const engine::Handle<engine::SceneObject>& o) {
  return o ? o->GetComponent<engine::render::Light>() : nullptr;
}
}  // namespace

void Fire::OnCreate() {
  AudioSource = GetComponent<engine::audio::AudioSource>();
  Flash1 = runtime().Find("Fire1");
  Flash2 = runtime().Find("Fire2");
}

void Fire::OnStart() {
  // While a scene loads, objects made after this one cannot be found yet; by the first step
  // they all can.
  if (!Flash1) Flash1 = runtime().Find("Fire1");
  if (!Flash2) Flash2 = runtime().Find("Fire2");
  Require(*this, AudioSource, "AudioSource");
  if (Require(*this, Flash1, "Flash1")) Require(*this, LightOf(Flash1), "Flash1 light");
  if (Require(*this, Flash2, "Flash2")) Require(*this, LightOf(Flash2), "Flash2 light");
}

void Fire::OnFixedStep() {
  random = static_cast<float>(std::uniform_int_distribution<int>(0, 99)(rng_));
  if (!AudioSource) return;
  if (random >= kStartAt && !AudioSource->isPlaying()) AudioSource->Play();
  if (!AudioSource->isPlaying()) {
    LightsOff();
    return;
  }
  curTime += runtime().time().deltaTime();
  if (curTime > kSwitchSeconds) {
    engine::render::Light* l1 = LightOf(Flash1);
    engine::render::Light* l2 = LightOf(Flash2);
    if (l1) l1->SetEnabled(!l1->enabled());
    // Always the opposite of the first, so both are never lit at once after a switch.
    if (l2) l2->SetEnabled(!(l1 && l1->enabled()));
    curTime = 0.0f;
  }
}

void Fire::LightsOff() {
  if (auto* l = LightOf(Flash1)) l->SetEnabled(false);
  if (auto* l = LightOf(Flash2)) l->SetEnabled(false);
}

}  // namespace weapons
