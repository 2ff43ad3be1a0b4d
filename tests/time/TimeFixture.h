/*
 * Builds a complete runtime for a test and offers short helpers to move it forward and put bodies
 * in it. The constructor registers component types before it installs the services, and keeps the
 * input and physics objects for later use. Queue hands events to the replayed input, and a
 * following call to Frames or Step lets components react to them. Time passes when a test calls
 * Tick, directly or through these helpers, so results don't depend on the speed of the machine.
 */
#pragma once
// A headless runtime with replayed input, physics, navigation, animation and the null
// renderer, for the time components and the figures that use stop time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "actors/ActorsTypes.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/anim/AnimTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "time/NewBehaviourScript1.h"
#include "time/TimeTypes.h"

namespace time_test {

using common::Quaternion;
using common::Vector3;
using engine::SceneObject;
using engine::input::InputEvent;
using engine::input::Key;

class TimeFixture : public ::testing::Test {
 protected:
  TimeFixture() : rt(test_support::CapturedLog()) {
    engine::physics::RegisterPhysicsTypes(rt.types());
    engine::render::RegisterRenderTypes(rt.types());
    engine::nav::RegisterNavTypes(rt.types());
    engine::anim::RegisterAnimTypes(rt.types());
    timecontrol::RegisterTimeTypes(rt.types());
    actors::RegisterActorsTypes(rt.types());
    input = &engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    world = &engine::physics::InstallPhysics(rt);
    engine::nav::InstallNav(rt);
    engine::anim::InstallAnim(rt);
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
    // LocalTimeScale is static and outlives the runtime, so it is reset here and again in the
    // destructor; otherwise a value left by one test would leak into the next.
    timecontrol::NewBehaviourScript1::LocalTimeScale = 1.0f;
  }
  ~TimeFixture() override { timecontrol::NewBehaviourScript1::LocalTimeScale = 1.0f; }

  engine::Time& clock() { return rt.time(); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) rt.Tick(dt);
  }
  // One frame of exactly one fixed step at the step in force.
  void Step() { rt.Tick(clock().fixedDeltaTime()); }
  void Queue(const InputEvent& e) { input->Queue(e); }

  // Returns the object rather than the body, so callers can add components or fetch the collider
  // or RigidBody from it.
  SceneObject* Body(Vector3 at, bool gravity = true, std::string name = "Body") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(at);
    o->AddComponent<engine::physics::BoxCollider>();
    auto* b = o->AddComponent<engine::physics::RigidBody>();
    b->SetUseGravity(gravity);
    return o;
  }

  engine::Runtime rt;
  engine::input::Input* input = nullptr;
  engine::physics::PhysicsWorld* world = nullptr;
};

}  // namespace time_test
