#pragma once
// A figure that walks over the navigation mesh after the player, turns to face them and
// attacks once it has arrived, and stands frozen while time is stopped.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "time/TimeManager.h"

namespace actors {

class Enemy : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Enemy>&) {}

  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Handle<engine::nav::NavAgent> agent;
  engine::Handle<engine::SceneObject> player;
  engine::Handle<engine::anim::Animator> anim;
  engine::Handle<timecontrol::TimeManager> timemanager;
};

}  // namespace actors
