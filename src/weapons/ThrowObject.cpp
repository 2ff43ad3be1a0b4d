#include "weapons/ThrowObject.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "menus/ColourShop.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/ImpactEffect.h"

namespace weapons {

using common::Vector3;

namespace {

constexpr float kBallLifeSeconds = 3.0f;
constexpr const char* kThrowSound = "sounds/throw.wav";
constexpr const char* kDustTemplate = "Dust";
// A ball slower than this against a brick is a nudge, not a blow: no dust.
constexpr float kDustMinSpeed = 4.0f;

// Every ball draws the same unit sphere; meshes hold no GL state, so one copy serves all.
const std::shared_ptr<engine::render::Mesh>& BallMesh() {
  static const std::shared_ptr<engine::render::Mesh> mesh =
      engine::render::Mesh::CreatePrimitive(engine::render::PrimitiveType::Sphere);
  return mesh;
}

// The platform's default material (the plain lit one), shared by every ball; a renderer
// without one draws in the error colour.
const std::shared_ptr<engine::render::Material>& BallMaterial() {
  static const std::shared_ptr<engine::render::Material> material = [] {
    auto m = std::make_shared<engine::render::Material>();
    m->name = "Default";
    return m;
  }();
  return material;
}

// The colours taken in the colour shop take turns on the balls thrown; one material per colour.
std::shared_ptr<engine::render::Material> ShopMaterial(engine::Runtime& rt) {
  static std::vector<std::pair<common::Colour, std::shared_ptr<engine::render::Material>>> painted;
  static std::size_t next = 0;
  const std::vector<common::Colour> colours = menus::TakenColours(rt);
  if (colours.empty()) return BallMaterial();
  const common::Colour colour = colours[next++ % colours.size()];
  for (const auto& [c, m] : painted)
    if (c == colour) return m;
  auto m = std::make_shared<engine::render::Material>(*BallMaterial());
  m->SetColour(colour);
  painted.emplace_back(colour, m);
  return m;
}

// The whoosh of a throw, from the content folder once per runtime; a missing clip is reported
// once and the ball still flies.
void PlayThrowSound(engine::Runtime& rt, const Vector3& at, float scale) {
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto clip = engine::detail::AssetsOf(rt).Load<engine::audio::AudioClip>(kThrowSound, ctx);
  if (!clip) {
    static bool reported = false;
    if (!reported) rt.log().Warning(std::string("Throw sound ") + kThrowSound + ": " + ctx.error);
    reported = true;
    return;
  }
  // The big ball is the louder throw.
  engine::audio::AudioSource::PlayClipAtPoint(rt, clip, at, scale > 1.0f ? 1.0f : 0.7f);
}

// Dust where the ball strikes a brick ("Destructible") or a pre-cut piece ("Fragment") hard.
// The ball carries the check, so a wall of bricks needs nothing of its own; a content folder
// without the dust template is reported once and its balls fly without dust.
void AddDust(engine::Runtime& rt, engine::SceneObject& ball) {
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  engine::SceneObject* dust = rt.templates().Get(kDustTemplate, ctx);
  if (!dust) {
    static bool reported = false;
    if (!reported) rt.log().Warning(std::string("Thrown ball dust template ") + kDustTemplate + ": " + ctx.error);
    reported = true;
    return;
  }
  auto* impact = ball.AddComponent<ImpactEffect>();
  impact->effect = dust;
  impact->minSpeed = kDustMinSpeed;
  const int fragment = rt.layers().NameToLayer("Fragment");
  if (fragment >= 0) impact->layers = common::LayerMask::Of(fragment);
}

}  // namespace

engine::SceneObject* ThrowBall(engine::Component& thrower, float scale, float force) {
  engine::Runtime& rt = thrower.runtime();
  const engine::Transform& from = thrower.transform();
  const Vector3 forward = from.forward();

  engine::SceneObject* ball = rt.CreateObject("Sphere");
  ball->AddComponent<engine::render::MeshFilter>()->SetMesh(BallMesh());
  ball->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(ShopMaterial(rt));
  ball->AddComponent<engine::physics::SphereCollider>()->radius = 0.5f;
  ball->transform().SetLocalScale({scale, scale, scale});
  ball->transform().SetPosition(from.position() + forward);
  auto* body = ball->AddComponent<engine::physics::RigidBody>();
  // A force for one step: the ball leaves at force x step / mass (26 or 34 at 0.02 s).
  body->AddForce(forward * force, engine::physics::ForceMode::Force);
  ball->AddComponent<DWGDestroyer>();
  AddDust(rt, *ball);
  rt.Destroy(ball, kBallLifeSeconds);
  PlayThrowSound(rt, from.position() + forward, scale);
  return ball;
}

void ThrowObject::FireBall() {
  if (PrimaryPointerPressed(runtime())) Throw();
}

void ThrowObject::Throw() { ThrowBall(*this, kScale, kForce); }

void ThrowObjectBallbig::FireBallBIg() {
  if (PrimaryPointerPressed(runtime())) Throw();
}

void ThrowObjectBallbig::Throw() { ThrowBall(*this, kScale, kForce); }

}  // namespace weapons
