#pragma once
// Small components for the demo scene the scenario runner plays before the game's own scenes
// exist: a spinner that turns its object, and a clock that logs once a second.
#include "engine/core/Component.h"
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

class TickLogger : public engine::Component {
 public:
  float interval = 1.0f;
  std::string message = "tick";

  static void Describe(engine::TypeBuilder<TickLogger>& t) {
    t.Field("interval", &TickLogger::interval).Field("message", &TickLogger::message).Operation("Tick", &TickLogger::Tick);
  }
  void OnStart() override;
  void Tick();
};

void RegisterDemoTypes(engine::TypeRegistry& registry);

}  // namespace app
