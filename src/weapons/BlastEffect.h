#pragma once
// The life of an explosion effect template: it plays its sound as it starts, and in its second
// frame pushes what stands near (frozen bodies it may release are let go first), then over
// `lifetime` seconds of scaled time its fireball grows and its flash fades, and at the end it
// removes its own object.
#include <string>

#include "common/LayerMask.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class BlastEffect : public engine::Component {
 public:
  float lifetime = 1.5f;  // seconds of scaled time; 0 or less: stays
  float pushRadius = 0.0f;
  float pushForce = 0.0f;  // explosion force for one step
  engine::Handle<engine::SceneObject> fireball;  // scaled from startSize to endSize
  float startSize = 1.0f;
  float endSize = 6.0f;
  engine::Handle<engine::SceneObject> flash;  // a light whose intensity falls to 0
  // Frozen bodies in reach that the blast lets go before it pushes: those tagged releaseTag or
  // on one of releaseLayers (pre-cut pieces live on "Fragment").
  std::string releaseTag = "Destructible";
  common::LayerMask releaseLayers = common::LayerMask::Nothing();

  static void Describe(engine::TypeBuilder<BlastEffect>& t) {
    t.Field("lifetime", &BlastEffect::lifetime)
        .Field("pushRadius", &BlastEffect::pushRadius)
        .Field("pushForce", &BlastEffect::pushForce)
        .Field("fireball", &BlastEffect::fireball)
        .Field("startSize", &BlastEffect::startSize)
        .Field("endSize", &BlastEffect::endSize)
        .Field("flash", &BlastEffect::flash)
        .Field("releaseTag", &BlastEffect::releaseTag)
        .Field("releaseLayers", &BlastEffect::releaseLayers);
  }

  void OnStart() override;
  void OnFrame() override;

 private:
  // One frame after it appears, so that what a blast zone put in place this frame is pushed too.
  void Push();
  bool pushed_ = false;
  float age_ = 0.0f;
  float flashIntensity_ = 0.0f;
};

}  // namespace weapons
