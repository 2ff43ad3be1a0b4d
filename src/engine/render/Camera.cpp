/*
 * Converts points between screen pixels, viewport fractions and world space, and builds the
 * projection and view matrices, from the transform and fields as they are at the time of the call.
 * Conversions from and to the screen pass through viewport space. Both they and the aspect rest on
 * pixelRect, which reads the renderer's screen size. Enabling a camera adds it to the renderer's
 * list, which main and allCameras search.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "common/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

namespace engine::render {

using common::Matrix4;
using common::Vector3;

void Camera::Describe(engine::TypeBuilder<Camera>& t) {
  t.Field("orthographic", &Camera::orthographic)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("rect", &Camera::rect)
      .Field("backgroundColour", &Camera::backgroundColour)
      .Field("depth", &Camera::depth)
      .Field("sky", &Camera::sky)
      .Field("horizonColour", &Camera::horizonColour);
}

void Camera::OnEnable() { RendererOf(runtime()).Add(this); }
void Camera::OnDisable() { RendererOf(runtime()).Remove(this); }

Rect Camera::pixelRect() const {
  Screen& s = RendererOf(runtime()).screen();
  float w = static_cast<float>(s.width()), h = static_cast<float>(s.height());
  float x0 = common::Clamp01(rect.x), y0 = common::Clamp01(rect.y);
  // The far edges are clamped rather than the size, so a rectangle that hangs off the screen is
  // cut: x = 0.75 with width 0.5 covers 0.75 to 1, a quarter of the screen.
  float x1 = common::Clamp01(rect.x + rect.width), y1 = common::Clamp01(rect.y + rect.height);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  // A rectangle without height gives 1 instead of a division by zero.
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4 Camera::projectionMatrix() const {
  // A far plane that is not beyond the near one is put 0.01 past it, so the depth range is not
  // empty.
  float n = nearClipPlane, f = farClipPlane > nearClipPlane ? farClipPlane : nearClipPlane + 0.01f;
  if (orthographic) return Matrix4::Orthographic(orthographicSize, aspect(), n, f);
  return Matrix4::Perspective(fieldOfView, aspect(), n, f);
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The inverse of the camera's pose: first move the eye to the origin, then undo its rotation.
  // The object's scale has no part in it.
  return Matrix4::Rotation(t.rotation().Inverse()) * Matrix4::Translation(-t.position());
}

// Each viewport coordinate goes from 0..1 to -1..1 and is multiplied by half the visible extent,
// which in perspective grows with z. With a field of view of 90 degrees, aspect 2 and z = 10,
// viewport (1, 1) gives (20, 10, 10).
Vector3 Camera::ViewportToLocal(float vx, float vy, float z) const {
  float a = aspect();
  if (orthographic) return {(2.0f * vx - 1.0f) * orthographicSize * a, (2.0f * vy - 1.0f) * orthographicSize, z};
  float t = std::tan(fieldOfView * common::kDegToRad * 0.5f);
  return {(2.0f * vx - 1.0f) * t * a * z, (2.0f * vy - 1.0f) * t * z, z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * ViewportToLocal(v.x, v.y, v.z);
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  const Transform& t = transform();
  Ray r;
  // The ray starts on the near plane, not at the eye.
  r.origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) {
    r.direction = t.forward().Normalized();
  } else {
    // Through the eye: the direction does not depend on the near plane.
    r.direction = (t.rotation() * ViewportToLocal(v.x, v.y, 1.0f)).Normalized();
  }
  return r;
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  const Transform& t = transform();
  Vector3 local = t.rotation().Inverse() * (w - t.position());
  float a = aspect();
  if (orthographic) {
    float size = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
    return {local.x / (size * a) * 0.5f + 0.5f, local.y / size * 0.5f + 0.5f, local.z};
  }
  float tanHalf = std::tan(fieldOfView * common::kDegToRad * 0.5f);
  // Only the divisor is kept away from zero; the z returned is the real depth, negative for a
  // point behind the camera.
  float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
  return {local.x / (z * tanHalf * a) * 0.5f + 0.5f, local.y / (z * tanHalf) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  // An empty rectangle divides by 1, so the result stays finite.
  float w = r.width > 0.0f ? r.width : 1.0f, h = r.height > 0.0f ? r.height : 1.0f;
  return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Camera* Camera::main(engine::Runtime& rt) {
  Camera* best = nullptr;
  for (Camera* c : RendererOf(rt).cameras()) {
    if (!c->isActiveAndEnabled() || !c->object().CompareTag("MainCamera")) continue;
    if (!best || c->object().creationOrder() < best->object().creationOrder()) best = c;
  }
  return best;
}

std::vector<Camera*> Camera::allCameras(engine::Runtime& rt) {
  std::vector<Camera*> out;
  for (Camera* c : RendererOf(rt).cameras())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // std::sort is not stable, so creation order settles equal depths and keeps the drawing order
  // the same from call to call.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->object().creationOrder() < b->object().creationOrder();
  });
  return out;
}

}  // namespace engine::render
