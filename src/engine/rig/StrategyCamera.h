#pragma once
// A strategy-style camera: it looks down at a focus point on the ground from `distance` units
// away, turned by `yaw` about the vertical and tilted down by `pitch`, and eases towards the
// values the player asks for. A follow target, when set, carries the focus with it.
//
// Touch: one finger orbits; two fingers pinch to zoom and move together to pan.
// Desktop: the left or right button dragged orbits, the middle button dragged pans, the wheel
// zooms; W A S D or the arrows pan, Q and E turn.
// A gesture that starts on an on-screen control is the control's, not the camera's. Panning
// by hand ends the following; orbiting and zooming keep it. It runs on unscaled time, so it
// still answers while the game's time is slowed or stopped.
#include <vector>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::rig {

class StrategyCamera : public Component {
 public:
  Handle<SceneObject> target;      // the follow target; none: the focus stays where it is put
  common::Vector3 focus;           // the ground point looked at
  float yaw = 0.0f;                // degrees about the vertical
  float pitch = 50.0f;             // degrees down from the horizontal
  float distance = 25.0f;          // units from the focus
  float minPitch = 15.0f;
  float maxPitch = 85.0f;
  float minDistance = 5.0f;
  float maxDistance = 80.0f;
  float orbitDegreesPerPixel = 0.3f;
  float zoomPerNotch = 0.12f;      // the share of the distance one wheel notch takes off or adds
  float keyPanSpeed = 0.8f;        // distances per second
  float keyTurnSpeed = 90.0f;      // degrees per second
  float sharpness = 12.0f;         // how fast the view eases to what was asked, per second; 0 snaps

  static void Describe(TypeBuilder<StrategyCamera>& t) {
    t.Field("target", &StrategyCamera::target)
        .Field("focus", &StrategyCamera::focus)
        .Field("yaw", &StrategyCamera::yaw)
        .Field("pitch", &StrategyCamera::pitch)
        .Field("distance", &StrategyCamera::distance)
        .Field("minPitch", &StrategyCamera::minPitch)
        .Field("maxPitch", &StrategyCamera::maxPitch)
        .Field("minDistance", &StrategyCamera::minDistance)
        .Field("maxDistance", &StrategyCamera::maxDistance)
        .Field("orbitDegreesPerPixel", &StrategyCamera::orbitDegreesPerPixel)
        .Field("zoomPerNotch", &StrategyCamera::zoomPerNotch)
        .Field("keyPanSpeed", &StrategyCamera::keyPanSpeed)
        .Field("keyTurnSpeed", &StrategyCamera::keyTurnSpeed)
        .Field("sharpness", &StrategyCamera::sharpness)
        .Operation("ResetTarget", &StrategyCamera::ResetTarget);
  }

  void OnStart() override;
  void OnEnable() override;
  void OnLateFrame() override;

  // Follows `object` (null: as ResetTarget).
  void SetTarget(SceneObject* object);
  // Ends the following; the focus stays where the target last was.
  void ResetTarget();

  // What the player asks for, in the rig's own terms (tests and other input drive these too).
  void Orbit(common::Vector2 pixels);
  void Zoom(float factor);             // distance times factor
  void Pan(common::Vector2 pixels);    // the ground under the pointer moves by these pixels
  // Eases the view by `seconds` towards what was asked and places the object.
  void Settle(float seconds);

  // Where the view is now, eased.
  common::Vector3 currentFocus() const { return focusNow_; }
  float currentDistance() const { return distanceNow_; }
  float currentPitch() const { return pitchNow_; }

 private:
  void ReadInput();
  void ClampWishes();
  void Place();
  float UnitsPerPixel() const;

  common::Vector3 focusNow_;
  float yawNow_ = 0.0f, pitchNow_ = 0.0f, distanceNow_ = 0.0f;
  bool placed_ = false;
  std::vector<int> controlFingers_;  // fingers that went down on an on-screen control
  bool mouseOnControl_ = false;
  float lastPinch_ = 0.0f;
  common::Vector2 lastMid_;
  int lastTouchCount_ = 0;
  bool reportedBadLimits_ = false;
};

}  // namespace engine::rig
