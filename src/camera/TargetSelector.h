#pragma once
// A click (or a tap) on an object tagged `targetsTag` makes the strategy camera on this object
// follow it; a click on any other object ends the following; a click on empty sky changes
// nothing. Clicks on on-screen controls are the controls' and are not looked through. The
// object must carry a camera and a strategy camera: whichever is missing is added at creation.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/rig/StrategyCamera.h"

namespace camera {

class TargetSelector : public engine::Component {
 public:
  engine::Handle<engine::rig::StrategyCamera> cam;  // taken at start
  engine::Handle<engine::render::Camera> camera;    // taken at start
  std::string targetsTag;

  static void Describe(engine::TypeBuilder<TargetSelector>& t) {
    t.Field("cam", &TargetSelector::cam).Field("camera", &TargetSelector::camera).Field("targetsTag", &TargetSelector::targetsTag);
  }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // What a press at `screenPoint` (pixels, bottom left) does.
  void Select(common::Vector2 screenPoint);
};

}  // namespace camera
