/*
 * Builds a small world for construction tests and offers helpers to drive it. The constructor
 * registers component types, installs the services, then creates camera, floor, panel, UI and
 * manager, and ticks once, so a derived SetUp finds everything ready. Tests queue touches or
 * invoke button clicks, advance time with Frames, and read the outcome from the ghost, the shared
 * material or the object list. The static constructionMode flag outlives each runtime, so it is
 * cleared on both construction and destruction.
 */
#pragma once
// A headless runtime with replayed input, physics, the null renderer and the UI service, a
// straight-down orthographic main camera over a 40 x 40 floor tagged "Floor", and a panel with
// Build, Rotate and Cancel buttons wired to a construction manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "actors/ActorsTypes.h"
#include "common/TestRuntime.h"
#include "construction/ConstructionManager.h"
#include "construction/ConstructionObject.h"
#include "construction/ConstructionTypes.h"
#include "construction/ConstructionUI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"
#include "engine/ui/UiTypes.h"

namespace construction_test {

using common::Vector2;
using common::Vector3;
using construction::ConstructionManager;
using construction::ConstructionObject;
using construction::ConstructionUI;
using engine::SceneObject;
using engine::input::InputEvent;

class ConstructionFixture : public ::testing::Test {
 protected:
  ConstructionFixture() : rt(test_support::CapturedLog()) {
    // Types are registered before any object is created, since the components added below belong
    // to them.
    engine::physics::RegisterPhysicsTypes(rt.types());
    engine::render::RegisterRenderTypes(rt.types());
    engine::ui::RegisterUiTypes(rt.types());
    engine::nav::RegisterNavTypes(rt.types());
    actors::RegisterActorsTypes(rt.types());
    construction::RegisterConstructionTypes(rt.types());
    input = &engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    engine::physics::InstallPhysics(rt);
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
    rt.AddService(std::make_unique<engine::ui::UiService>(rt));
    ConstructionManager::constructionMode = false;

    SceneObject* cam = rt.CreateObject("Camera");
    cam->SetTag("MainCamera");
    // Pitched by 90 degrees at height 20, the camera looks along -y, so the centre of the screen
    // falls on the floor's origin.
    cam->transform().SetPosition({0, 20, 0});
    cam->transform().SetEulerAngles({90, 0, 0});
    camera = cam->AddComponent<engine::render::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 10.0f;
    // Centred at -0.5 and 1 high, so the walkable top lies exactly at y = 0.
    floor = Box("Floor", "Floor", {0, -0.5f, 0}, {40, 1, 40});
    events = rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();

    panel = rt.CreateObject("Panel");
    for (const char* name : {"Build", "Rotate", "Cancel"}) {
      SceneObject* b = rt.CreateObject(name, panel);
      b->AddComponent<engine::ui::Button>();
    }
    panel->SetActive(false);
    SceneObject* uiObject = rt.CreateObject("Construction UI");
    ui = uiObject->AddComponent<ConstructionUI>();
    ui->buildPanel = panel;
    // The panel and its three buttons must exist by now.
    ui->OnCreate();  // wired after its fields, as a scene load does

    // The test keeps its own reference to the material the manager puts on ghosts, so it can read
    // the tint directly.
    material = std::make_shared<engine::render::Material>();
    manager = rt.CreateObject("Construction manager")->AddComponent<ConstructionManager>();
    manager->uiManager = ui;
    manager->transParentMaterial = material;
    // Two templates with different surface tags, so the same spot can be right for one and wrong
    // for the other.
    manager->constructionItems.push_back(Template("table1", "Floor"));
    manager->constructionItems.push_back(Template("crown", "Table"));
    Frames(1);
  }
  // Left true, the flag would make touch panning and zooming stand still in the next test of this
  // process.
  ~ConstructionFixture() override { ConstructionManager::constructionMode = false; }

  // Time moves only through these fixed steps: 30 frames are half a second, in which a held W key
  // moves the camera 6 units.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(1.0f / 60.0f);
  }
  SceneObject* Box(const std::string& name, const std::string& tag, Vector3 at, Vector3 size) {
    SceneObject* o = rt.CreateObject(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<engine::physics::BoxCollider>();
    c->size = size;
    // Must follow the size, which is set after the collider was added.
    c->ApplyChanges();
    return o;
  }
  // A buildable template: a one-unit box drawn with a mesh, asking for surfaces tagged `area`.
  SceneObject* Template(const std::string& name, const std::string& area) {
    SceneObject* root = rt.CreateStaged(name, /*prototype=*/true);
    root->AddComponent<ConstructionObject>()->ConstructionAreaTagName = area;
    root->AddComponent<engine::physics::BoxCollider>();
    root->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::render::Material>());
    // Adds the template to the runtime's store only. The manager offers it once the caller also
    // appends it to constructionItems.
    rt.templates().Add(name, root);
    return root;
  }
  // Screen pixel above a point of the floor plane (the camera looks straight down).
  Vector2 Pixel(Vector3 world) const {
    // Depth is dropped. In this view height does not shift the pixel, so {6, 1, 0} and {6, 0, 0}
    // give the same one; that ends when a test turns the camera.
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Invokes the click handlers directly, without a pointer or the event system, so it also works
  // while the panel is hidden. The name must be that of a button under the panel.
  void Press(const char* button) {
    panel->transform().Find(button)->object().GetComponent<engine::ui::Button>()->onClick.Invoke();
  }
  // Press and release get a frame each, and the finger is up at the end, so the next tap counts as
  // a new touch.
  void Tap(Vector2 at) {
    input->Queue(InputEvent::TouchDown(0, at));
    Frames(1);
    input->Queue(InputEvent::TouchUp(0, at));
    Frames(1);
  }
  // Null when no ghost was made, for example when the centre ray hits nothing.
  SceneObject* Ghost() const { return manager->ghostObject.get(); }
  // Templates carry the same name as their copies, so prototypes are skipped: after one build of
  // table1 the count is 1, not 2.
  int CountNamed(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype()) ++n;
    return n;
  }
  bool Logged(const std::string& text) { return rt.log().Contains(text); }

  // Declared first and so destroyed last; the raw pointers below refer to things that live in it.
  engine::Runtime rt;
  engine::input::Input* input = nullptr;
  engine::render::Camera* camera = nullptr;
  engine::ui::EventSystem* events = nullptr;
  SceneObject* floor = nullptr;
  SceneObject* panel = nullptr;
  ConstructionUI* ui = nullptr;
  ConstructionManager* manager = nullptr;
  std::shared_ptr<engine::render::Material> material;
};

}  // namespace construction_test
