#pragma once
// A camera draws the scene from its object's position along its forward (z) axis.
//
// Coordinates: screen points are pixels with the origin at the bottom left of the screen;
// viewport points run 0..1 across the camera's own rectangle; in both, z is the distance in
// world units in front of the camera (along its forward axis).
//
// The main camera: the first camera, in creation order of the objects, that is enabled, whose
// object is active and tagged "MainCamera". There is none when no such camera exists.
#include <vector>

#include "common/Colour.h"
#include "common/Matrix4.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

class Camera : public engine::Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;        // vertical, degrees (perspective)
  float orthographicSize = 5.0f;    // half the visible height in world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0, 0, 1, 1};            // part of the screen, in screen fractions
  common::Colour backgroundColour{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;               // cameras draw in increasing depth
  // With `sky` on, the background is a sky: `backgroundColour` overhead, fading to
  // `horizonColour` at the horizon and below it (a haze where the ground ends).
  bool sky = false;
  common::Colour horizonColour{0.78f, 0.85f, 0.92f, 1.0f};

  static void Describe(engine::TypeBuilder<Camera>& t);
  void OnEnable() override;
  void OnDisable() override;

  // The camera's rectangle in pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  common::Matrix4 projectionMatrix() const;
  common::Matrix4 worldToCameraMatrix() const;
  common::Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Ray ScreenPointToRay(common::Vector3 screenPoint) const;
  Ray ScreenPointToRay(common::Vector2 screenPoint) const { return ScreenPointToRay({screenPoint.x, screenPoint.y, 0}); }
  Ray ViewportPointToRay(common::Vector3 viewportPoint) const;
  common::Vector3 ViewportToWorldPoint(common::Vector3 viewportPoint) const;
  common::Vector3 ScreenToWorldPoint(common::Vector3 screenPoint) const;
  common::Vector3 WorldToViewportPoint(common::Vector3 worldPoint) const;
  common::Vector3 WorldToScreenPoint(common::Vector3 worldPoint) const;
  common::Vector3 ScreenToViewportPoint(common::Vector3 screenPoint) const;
  common::Vector3 ViewportToScreenPoint(common::Vector3 viewportPoint) const;

  static Camera* main(engine::Runtime& rt);
  // Enabled cameras of active objects in drawing order (depth, then creation order).
  static std::vector<Camera*> allCameras(engine::Runtime& rt);

 private:
  // The point at view-space depth z under viewport point (vx, vy), in the camera's own axes.
  common::Vector3 ViewportToLocal(float vx, float vy, float z) const;
};

}  // namespace engine::render
