#pragma once
// One finger dragged over the screen turns this object (normally a camera) in yaw and pitch,
// relative to the angles it had when the finger went down: a drag across the whole width turns
// it by 180 degrees, one over the whole height tilts it by 90. Pitch has no limit; once the view
// has tipped over the top, horizontal drags reverse their yaw so they keep their on-screen sense.
// On a desktop without touches, the left mouse button held and moved is the finger.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

class touchCam : public engine::Component {
 public:
  common::Vector3 firstpoint;   // pixels where the current touch began (z is 0)
  common::Vector3 secondpoint;  // pixels of the touch's latest moved frame (z is 0)
  float xAngle = 0.0f;          // yaw, degrees
  float yAngle = 0.0f;          // pitch, degrees
  float xAngTemp = 0.0f;        // xAngle when the current touch began
  float yAngTemp = 0.0f;        // yAngle when the current touch began

  static void Describe(engine::TypeBuilder<touchCam>& t) {
    t.Field("firstpoint", &touchCam::firstpoint)
        .Field("secondpoint", &touchCam::secondpoint)
        .Field("xAngle", &touchCam::xAngle)
        .Field("yAngle", &touchCam::yAngle)
        .Field("xAngTemp", &touchCam::xAngTemp)
        .Field("yAngTemp", &touchCam::yAngTemp);
  }

  void OnCreate() override;
  void OnFrame() override;

  // One frame of the first touch: whether it began this frame and whether it moved, where it
  // is, and the screen's size in pixels. What OnFrame feeds from input; tests feed it too.
  void Step(bool began, bool moved, common::Vector2 position, float screenWidth, float screenHeight);
};

}  // namespace camera
