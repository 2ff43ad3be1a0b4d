/*
 * Turns touch positions into camera motion by comparing each frame with the one before. OnFrame
 * passes at most two positions, with the real touch count, to Step, which moves the object through
 * MoveByLocal and then stores the new touches for the next frame. Pixels become world units
 * through the orthographic size, half the view's height.
 */
#include "camera/TouchCamera.h"

#include <algorithm>
#include <cmath>

#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace camera {

using common::Vector2;
using common::Vector3;

void TouchCamera::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  Vector2 touches[2];
  const int n = input->touchCount();
  for (int i = 0; i < std::min(n, 2); ++i) touches[i] = input->touch(i).position;
  Step(touches, n);
}

void TouchCamera::MoveByLocal(Vector2 by) {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + t.TransformDirection(Vector3{by.x, by.y, 0.0f}));
}

void TouchCamera::Step(const Vector2* touches, int n) {
  auto& o0 = oldTouchPositions[0];
  auto& o1 = oldTouchPositions[1];
  if (n <= 0) {
    o0.Reset();
    o1.Reset();
    return;
  }
  auto* cam = GetComponent<engine::render::Camera>();
  if (n == 1) {
    const Vector2 p = touches[0];
    // After a second finger lifts, o1 is still set, so that frame only records and the view does
    // not jump. With size 5 and height 1000, a 100 pixel drag moves 100 * 5 / 1000 * 2 = 1 unit.
    if (o0 && !o1 && cam) {
      const float S = cam->orthographicSize;
      const float H = static_cast<float>(cam->pixelHeight());
      if (H > 0.0f) MoveByLocal((o0.value - p) * S / H * 2.0f);
    }
    o0 = p;
    o1.Reset();
    return;
  }

  const Vector2 p0 = touches[0], p1 = touches[1];
  const Vector2 v = p0 - p1;
  const float d = v.Magnitude();
  auto anchor = [&] {
    o0 = p0;
    o1 = p1;
    oldTouchVector = v;
    oldTouchDistance = d;
  };
  if (!o1 || !cam) {
    anchor();
    return;
  }
  const float W = static_cast<float>(cam->pixelWidth());
  const float H = static_cast<float>(cam->pixelHeight());
  const float S = cam->orthographicSize;
  const float od = oldTouchDistance;
  const Vector2 ov = oldTouchVector;
  // Two touches on one pixel (now or last frame) leave the turn and the zoom ratio undefined;
  // such a frame only records positions, so the camera stays finite.
  const float newSize = d > 0.0f ? S * od / d : 0.0f;
  if (!(d > 0.0f) || !(od > 0.0f) || !(H > 0.0f) || !std::isfinite(newSize) || !(newSize > 0.0f)) {
    anchor();
    return;
  }
  const Vector2 screen{W, H};
  // Centres the camera on the point midway between the old touches, at the old size and rotation,
  // so the turn and zoom pivot there; the second move puts that point under the new midpoint.
  MoveByLocal((o0.value + o1.value - screen) * S / H);
  // Negated cross product: fingers turning anticlockwise turn the camera clockwise, so the scene
  // follows them.
  const float sine = std::clamp((ov.y * v.x - ov.x * v.y) / od / d, -1.0f, 1.0f);
  const float degrees = std::asin(sine) / 0.0174532924f;
  engine::Transform& t = transform();
  t.SetLocalRotation(t.localRotation() * common::Quaternion::Euler({0.0f, 0.0f, degrees}));
  cam->orthographicSize = newSize;
  MoveByLocal(-(p0 + p1 - screen) * newSize / H);
  anchor();
}

}  // namespace camera
