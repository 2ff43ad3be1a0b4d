/*
 * Builds a fresh runtime and physics world for each test and offers helpers that fill it with
 * ready-made colliders. A test places objects, advances the simulation tick by tick, then reads
 * transforms, world queries or the lists that a Recorder filled as events arrived. The box, ball
 * and trigger helpers set fields on a component that is already added, so they call ApplyChanges
 * afterwards to make the new values count.
 */
#pragma once
// A runtime with a physics world and helpers to build small scenes of boxes, balls and
// triggers. Components record the events they hear.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace physics_test {

using common::Vector3;
using engine::SceneObject;
using namespace engine::physics;

// Counts every physics event its object hears.
class Recorder : public engine::Component {
 public:
  std::vector<Collision> contacts;
  std::vector<Collider*> entered, stayed, left;
  int presses = 0;
  std::function<void(const Collision&)> onContact;

  void OnContactBegin(const Collision& c) override {
    // Stored before the callback runs, so onContact already finds this contact in the list. The
    // callback is optional: calling an empty std::function would throw.
    contacts.push_back(c);
    if (onContact) onContact(c);
  }
  void OnTriggerEnter(Collider& c) override { entered.push_back(&c); }
  void OnTriggerStay(Collider& c) override { stayed.push_back(&c); }
  void OnTriggerExit(Collider& c) override { left.push_back(&c); }
  void OnPointerPress() override { ++presses; }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : rt(test_support::CapturedLog()) {
    // The component types are registered before the physics world is installed and before a helper
    // adds a component.
    RegisterPhysicsTypes(rt.types());
    world = &InstallPhysics(rt);
  }

  SceneObject* Box(Vector3 pos, Vector3 size, bool body, float mass = 1.0f, std::string name = "Box") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->size = size;
    o->GetComponent<BoxCollider>()->ApplyChanges();
    // The mass matters only when a body is asked for; without one the box is a static collider.
    if (body) o->AddComponent<RigidBody>()->SetMass(mass);
    return o;
  }
  // The box is 1 thick and centred at y = -0.5, so its top lies at y = 0.
  SceneObject* Ground() { return Box({0, -0.5f, 0}, {200, 1, 200}, false, 1.0f, "Ground"); }
  SceneObject* Ball(Vector3 pos, float radius = 0.5f, std::string name = "Ball") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(pos);
    o->AddComponent<SphereCollider>()->radius = radius;
    o->GetComponent<SphereCollider>()->ApplyChanges();
    o->AddComponent<RigidBody>();
    return o;
  }
  SceneObject* Trigger(Vector3 pos, Vector3 size, std::string name = "Trigger") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    c->ApplyChanges();
    return o;
  }
  // Runs whole fixed steps of the current fixed step length.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(rt.time().fixedDeltaTime());
  }
  int Warnings(const std::string& fragment) const {
    return test_support::CountWith(const_cast<engine::Runtime&>(rt).log(), common::LogLevel::Warning, fragment);
  }

  engine::Runtime rt;
  PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
