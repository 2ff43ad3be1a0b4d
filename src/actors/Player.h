#pragma once
// The player's time keys: Q stops time and turns the picture grey, E continues it while it is
// stopped and brings the colours back. On touch screens two on-screen buttons call the same
// steps as the keys.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Effects.h"
#include "time/TimeManager.h"

namespace actors {

class Player : public engine::Component {
 public:
  engine::Handle<engine::render::GreyscaleEffect> Grayscale;

  static void Describe(engine::TypeBuilder<Player>& t) {
    t.Field("Grayscale", &Player::Grayscale)
        .Operation("StopTimeKey", &Player::StopTimeKey)
        .Operation("ContinueTimeKey", &Player::ContinueTimeKey);
  }

  // What Q and E do, for on-screen buttons.
  void StopTimeKey();
  void ContinueTimeKey();

  void OnCreate() override;
  void OnFrame() override;

 private:
  void SetGrey(bool on);

  engine::Handle<timecontrol::TimeManager> timemanager;
};

}  // namespace actors
