#include "app/DemoComponents.h"

#include "engine/core/Runtime.h"

namespace app {

void Spinner::OnFrame() {
  transform().Rotate(common::Vector3::Up(), degreesPerSecond * runtime().time().deltaTime(), engine::Space::World);
}

void TickLogger::OnStart() { InvokeRepeating("Tick", interval, interval); }

void TickLogger::Tick() {
  log().Info(message + " at " + common::FormatFloat(static_cast<float>(runtime().time().time()), 2) + " s");
}

void RegisterDemoTypes(engine::TypeRegistry& registry) {
  registry.Register<Spinner>("Spinner");
  registry.Register<TickLogger>("TickLogger");
}

}  // namespace app
