/*
 * Lifts a downward-tilted orthographic camera by sliding it backwards along its view axis, and
 * leaves it alone when its near plane already clears the ground.
 */
#include "camera/ViewAboveGround.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace camera {

using common::Vector3;

void ViewAboveGround::Apply() {
  auto* cam = GetComponent<engine::render::Camera>();
  if (!cam || !cam->orthographic) return;
  engine::Transform& t = transform();
  const Vector3 forward = t.forward(), right = t.right(), up = t.up();
  // Level or looking up, sliding along the view cannot lift its lower edge.
  if (!(forward.y < -1e-3f)) return;
  const float halfHeight = cam->orthographicSize;
  const float halfWidth = halfHeight * cam->aspect();
  const Vector3 position = t.position();
  // Centre of the near plane, less the most that its half width and half height can reach
  // downwards.
  const float lowest = position.y + forward.y * cam->nearClipPlane - std::fabs(right.y) * halfWidth -
                       std::fabs(up.y) * halfHeight;
  if (!std::isfinite(lowest) || lowest >= groundHeight) return;
  // With forward.y -0.5 and a corner 1 below ground, sliding back 1 / 0.5 = 2 raises it by exactly
  // 1.
  const float back = (groundHeight - lowest) / -forward.y;
  t.SetPosition(position - forward * back);
}

}  // namespace camera
