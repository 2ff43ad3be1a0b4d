/*
 * Each test gets a fresh Runtime with its services installed by the fixture's constructor, and
 * simulated time moves only when the test ticks it. Input is queued first and takes effect in the
 * frames run after it. The usual path is to build a ground and camera, turn box templates into
 * items, hand those to a placer, run frames, then check the recorded notifications, the live
 * objects and the error log. Objects are handed out as plain pointers, with the runtime keeping
 * ownership.
 */
#pragma once
// A headless runtime with replayed input, physics, the null renderer, the UI service and the
// animator, plus the small builder set-ups the component tests share: a ground, a camera that
// looks straight down on the origin, and items made from code-built templates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "building/BuildItem.h"
#include "building/BuildingTypes.h"
#include "building/ObjectPlacer.h"
#include "common/TestRuntime.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiService.h"
#include "engine/ui/UiTypes.h"

namespace building_test {

using common::Quaternion;
using common::Vector3;
using engine::SceneObject;
using engine::input::InputEvent;
using engine::input::Key;

constexpr int kGroundLayer = 9;
constexpr int kPlacedLayer = 11;

class BuildFixture : public ::testing::Test {
 protected:
  // A derived fixture can pass another content folder; the default is the shipped content.
  explicit BuildFixture(std::string contentDir = test_support::ShippedContent())
      : rt(test_support::CapturedLog(std::move(contentDir))) {
    engine::physics::RegisterPhysicsTypes(rt.types());
    engine::render::RegisterRenderTypes(rt.types());
    engine::ui::RegisterUiTypes(rt.types());
    engine::anim::RegisterAnimTypes(rt.types());
    BuildSystem::RegisterBuildingTypes(rt.types());
    input = &engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    world = &engine::physics::InstallPhysics(rt);
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
    rt.AddService(std::make_unique<engine::ui::UiService>(rt));
    engine::anim::InstallAnim(rt);
  }

  // At the default step, 50 frames make one simulated second.
  void Frames(int n, float dt = 1.0f / 50.0f) {
    for (int i = 0; i < n; ++i) rt.Tick(dt);
  }
  // Press and release go into separate frames, so a frame runs with the key down before it comes
  // up; one call therefore advances the simulation by two frames, 0.04 s. The parameter type is
  // spelled out because this method's name hides the imported Key inside the class.
  void Key(engine::input::Key k) {
    input->Queue(InputEvent::KeyDown(k));
    Frames(1);
    input->Queue(InputEvent::KeyUp(k));
    Frames(1);
  }

  void Click(int button) {
    input->Queue(InputEvent::ButtonDown(button));
    Frames(1);
    input->Queue(InputEvent::ButtonUp(button));
    Frames(1);
  }

  // Has a collider but no mesh, so it can be hit but has nothing to draw. The size is set after
  // the component is added, hence the ApplyChanges call.
  SceneObject* Box(Vector3 pos, Vector3 size, int layer, std::string name = "Box") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->SetLayer(layer);
    o->transform().SetPosition(pos);
    auto* c = o->AddComponent<engine::physics::BoxCollider>();
    c->size = size;
    c->ApplyChanges();
    return o;
  }
  // The centre at y = -0.5 plus half the thickness of 1 puts the top face at y = 0, so heights in
  // the tests are measured from the ground.
  SceneObject* Ground() { return Box({0, -0.5f, 0}, {100, 1, 100}, kGroundLayer, "Ground"); }

  // A camera at `pos` looking straight down, tagged as the main camera.
  engine::render::Camera* DownCamera(Vector3 pos = {0, 8, 0}) {
    SceneObject* o = rt.CreateObject("Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(pos);
    o->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    return o->AddComponent<engine::render::Camera>();
  }

  // A template whose only mesh is a cube of `size` whose centre lies at `meshCentre` from the
  // template's origin (its pivot), on a child object.
  SceneObject* BoxTemplate(const std::string& name, Vector3 size, Vector3 meshCentre) {
    SceneObject* root = rt.CreateStaged(name, true);
    SceneObject* mesh = rt.CreateStaged(name + " mesh", true);
    // Parented first, so that the position and scale below are relative to the root. For size {1,
    // 2, 1}, a centre of {0, 1, 0} puts the underside at 1 - 2/2 = 0, a pivot at the base, while
    // {0, 0, 0} puts the pivot in the middle.
    mesh->transform().SetParent(&root->transform(), false);
    mesh->transform().SetLocalPosition(meshCentre);
    mesh->transform().SetLocalScale(size);
    mesh->AddComponent<engine::render::MeshFilter>()->SetMesh(
        engine::render::Mesh::CreatePrimitive(engine::render::PrimitiveType::Cube));
    mesh->AddComponent<engine::render::MeshRenderer>();
    rt.templates().Add(name, root);
    return root;
  }

  // Passing false for the picture leaves UiPicture as BuildItem sets it up.
  std::shared_ptr<BuildSystem::BuildItem> Item(const std::string& name, SceneObject* prefab, SceneObject* ghost,
                                               bool picture = true) {
    auto item = std::make_shared<BuildSystem::BuildItem>();
    item->Name = name;
    item->objectName = name;
    item->Prefab = prefab;
    item->ghostCache = ghost;
    if (picture) item->UiPicture = std::make_shared<engine::render::Texture>();
    return item;
  }
  // Prefab and ghost are separate templates of the same shape and pivot, the ghost registered
  // under the name with "Ghost" appended.
  std::shared_ptr<BuildSystem::BuildItem> BoxItem(const std::string& name, Vector3 size, Vector3 meshCentre) {
    return Item(name, BoxTemplate(name, size, meshCentre), BoxTemplate(name + "Ghost", size, meshCentre));
  }

  // The builder object with a placer on it, at `pos`.
  BuildSystem::ObjectPlacer* Placer(Vector3 pos = {0, 0, -3}) {
    builder = rt.CreateObject("Builder");
    builder->transform().SetPosition(pos);
    auto* p = builder->AddComponent<BuildSystem::ObjectPlacer>();
    // Placed pieces count as ground too, so the mask covers both layers.
    p->groundLayer = common::LayerMask::Of(kGroundLayer) | common::LayerMask::Of(kPlacedLayer);
    p->placeInScreenCenter = true;
    return p;
  }

  // Records the notifications of a placer as text, in order.
  void Record(BuildSystem::ObjectPlacer& p) {
    p.OnGhostObjectCreation.AddListener([this] { events.push_back("create"); });
    p.OnGhostObjectDestroy.AddListener([this] { events.push_back("destroy"); });
    p.OnGhostObjectPlace.AddListener([this] { events.push_back("place"); });
  }

  // Templates carry the same name as their item, so prototypes are left out, as are objects
  // already marked for removal but still listed.
  int CountLive(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype() && !o->markedForRemoval()) ++n;
    return n;
  }
  // Uses the same filter as CountLive and gives null when nothing matches.
  SceneObject* FirstLive(const std::string& name) const {
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype() && !o->markedForRemoval()) return o;
    return nullptr;
  }
  std::vector<std::string> Errors() { return test_support::LogLines(rt.log(), common::LogLevel::Error); }

  // Declared before the other members, so it is built first and destroyed last; the pointers below
  // do not own what they point to.
  engine::Runtime rt;
  engine::input::Input* input = nullptr;
  engine::physics::PhysicsWorld* world = nullptr;
  SceneObject* builder = nullptr;
  std::vector<std::string> events;
};

}  // namespace building_test
