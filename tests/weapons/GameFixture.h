/*
 * Sets up the engine once per test and lets the test step it by hand. Component types are
 * registered and the services installed in the constructor, so a derived SetUp can already create
 * objects. Press and Release only queue an event, which has no effect until Frames or Seconds
 * ticks the runtime. The lookup helpers pass over prototypes, which may share a name with their
 * copies.
 */
#pragma once
// A headless runtime with replayed input, a physics world and the null renderer, plus helpers
// for the small scenes the game's component tests build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/CameraTypes.h"
#include "common/TestRuntime.h"
#include "destruction/DestructionTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "weapons/WeaponsTypes.h"

namespace game_test {

using common::Vector3;
using engine::SceneObject;
using namespace engine::physics;

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() : rt(test_support::CapturedLog()) {
    RegisterPhysicsTypes(rt.types());
    engine::render::RegisterRenderTypes(rt.types());
    weapons::RegisterWeaponsTypes(rt.types());
    destruction::RegisterDestructionTypes(rt.types());
    camera::RegisterCameraTypes(rt.types());
    input = &engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    world = &InstallPhysics(rt);
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
  }

  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) rt.Tick(dt);
  }
  // Runs frames until `seconds` of real frame time have passed.
  void Seconds(double seconds, float dt = 1.0f / 60.0f) {
    // Adding 0.5 rounds to the nearest frame. The float 1/60 is slightly too large, so 0.2 s
    // divides to just under 12 and plain truncation would run 11 frames.
    int n = static_cast<int>(seconds / static_cast<double>(dt) + 0.5);
    Frames(n, dt);
  }
  void Press() { input->Queue(engine::input::InputEvent::ButtonDown(0)); }
  void Release() { input->Queue(engine::input::InputEvent::ButtonUp(0)); }

  // Without `body` the box is a fixed collider and `kinematic` is ignored. A changed size or
  // trigger flag is followed by ApplyChanges.
  SceneObject* Box(Vector3 pos, Vector3 size, bool body, bool kinematic = false, std::string name = "Box") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->ApplyChanges();
    if (body) {
      auto* b = o->AddComponent<RigidBody>();
      b->SetKinematic(kinematic);
    }
    return o;
  }
  // Centre -0.5 and height 1 put the top surface at y = 0.
  SceneObject* Ground() { return Box({0, -0.5f, 0}, {200, 1, 200}, false, false, "Ground"); }

  int CountNamed(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype()) ++n;
    return n;
  }
  SceneObject* FirstNamed(const std::string& name) const {
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype()) return o;
    return nullptr;
  }

  engine::Runtime rt;
  engine::input::Input* input = nullptr;
  PhysicsWorld* world = nullptr;
};

}  // namespace game_test
