#pragma once
// Small components for the demo scenes played before the game's own scenes exist: a spinner
// that turns its object, and the figures of the patrol scene that walk over the navigation mesh
// with their animators.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace app {

class Spinner : public engine::Component {
 public:
  float degreesPerSecond = 90.0f;

  static void Describe(engine::TypeBuilder<Spinner>& t) {
    t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
  }
  void OnFrame() override;
};

// Walks its object's navigation agent round the children of `route`, in order and without end,
// standing `pause` seconds at each, and tells the object's animator whether it is walking
// (bool parameter "isWalking").
class RouteWalker : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> route;
  float pause = 1.0f;

  static void Describe(engine::TypeBuilder<RouteWalker>& t) {
    t.Field("route", &RouteWalker::route).Field("pause", &RouteWalker::pause);
  }
  void OnStart() override;
  void OnFrame() override;

 private:
  void GoTo(int point);
  int point_ = 0;
  float stood_ = 0.0f;
};

// Walks after the object tagged "Player"; within its agent's stopping distance it turns to the
// player and plays the state "Attack", otherwise "Walk". Frozen (the `freezeKey`, or
// ToggleFreeze from a button), its agent is held by a zero velocity every frame and its
// animation stands still at speed 0.
class Chaser : public engine::Component {
 public:
  std::string freezeKey = "F";
  bool frozen = false;

  static void Describe(engine::TypeBuilder<Chaser>& t) {
    t.Field("freezeKey", &Chaser::freezeKey).Field("frozen", &Chaser::frozen).Operation("ToggleFreeze", &Chaser::ToggleFreeze);
  }
  void ToggleFreeze() { frozen = !frozen; }
  void OnFrame() override;

 private:
  engine::Handle<engine::SceneObject> player_;
};

void RegisterDemoTypes(engine::TypeRegistry& registry);

}  // namespace app
