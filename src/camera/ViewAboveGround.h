#pragma once
// Keeps a tilted orthographic view out of the ground. A drag moves the camera in its own plane;
// tilted down, that plane dips into the ground, and the lower part of the view then starts
// beneath the ground's surface, sees the inside of the ground (not drawn) and shows the sky's
// haze in a band along the bottom edge. An orthographic view does not change when its camera
// slides along the viewing axis (only what the near and far planes cut does), so after every
// drag this slides the camera back along that axis until the lowest corner of the near plane is
// no lower than the ground: the scene stays under the finger and the ground reaches the edge.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

class ViewAboveGround : public engine::Component {
 public:
  float groundHeight = 0.0f;  // world height of the ground's top surface

  static void Describe(engine::TypeBuilder<ViewAboveGround>& t) {
    t.Field("groundHeight", &ViewAboveGround::groundHeight);
  }

  // After the frame's drags, pinches and turns.
  void OnLateFrame() override { Apply(); }
  void Apply();
};

}  // namespace camera
