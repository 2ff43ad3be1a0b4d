/*
 * Sets world gravity on request and steps physics by hand; without a physics world both do
 * nothing.
 */
#include "destruction/WorldPhysics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace destruction {

namespace {

void SetGravity(engine::Component& c, common::Vector3 g) {
  if (auto* world = c.runtime().Service<engine::physics::PhysicsWorld>()) world->SetGravity(g);
}

}  // namespace

void Gravity::Example() { SetGravity(*this, kUp); }

void Gravity::Exampleoff() { SetGravity(*this, kDown); }

void BasicSimulation::OnFrame() {
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!world || world->autoSimulation()) return;
  timer += runtime().time().deltaTime();
  const float step = runtime().time().fixedDeltaTime();
  // A step of zero would keep the loop below from ending.
  if (!(step > 0.0f)) return;
  // A 0.05 second frame with a 0.02 second step runs two steps and leaves about 0.01 in `timer`
  // for the next frame.
  while (timer >= step) {
    timer -= step;
    world->Simulate(step);
  }
}

}  // namespace destruction
