#include "destruction/PropSwaps.h"

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace destruction {

namespace {

std::string Missing(const engine::Component& c, const char* field) {
  return c.typeName() + " on '" + c.object().name() + "': " + field + " is not set";
}

}  // namespace

void DestroyGameO::OnFrame() {
  if (Health > 0) return;
  if (!ObjectNew || !ObjectOld) {
    if (!reported_) log().Error(Missing(*this, !ObjectNew ? "ObjectNew" : "ObjectOld"));
    reported_ = true;
    return;
  }
  ObjectNew->SetActive(true);
  ObjectOld->SetActive(false);
}

void DestroyGameO::OnContactBegin(const engine::physics::Collision& collision) {
  // The tag of the collider that struck, not of the body it belongs to; speed plays no part.
  if (collision.collider && collision.collider->object().CompareTag(kHitTag)) --Health;
}

bool SwapForBroken(engine::Component& self, const engine::Handle<engine::SceneObject>& broken, const char* field) {
  if (!broken) {
    self.log().Error(Missing(self, field));
    return false;
  }
  const engine::Transform& t = self.transform();
  self.runtime().Instantiate(*broken, t.position(), t.rotation());
  self.runtime().Destroy(&self.object());
  return true;
}

void ChatterOnCollision::OnContactBegin(const engine::physics::Collision&) {
  if (done_) return;
  done_ = true;  // a missing template is reported once, not at every touch
  SwapForBroken(*this, replacement, "replacement");
}

void TestDestructor::OnPointerPress() {
  if (done_) return;
  done_ = true;
  SwapForBroken(*this, destroy, "destroy");
}

}  // namespace destruction
