/*
 * Simulates particle effects and turns their living particles into camera-facing quads, one mesh
 * per material. An effect seeds its generator and emits its burst on first enable, registers with
 * the runtime's shared batch, then ages, moves and emits particles in each frame step. In the late
 * frame step the batch drops effects that are gone or disabled, counts the particles per group,
 * writes their quads by index and trades the filled streams with the group's mesh. The batch only
 * reads particles; Emit() and Simulate() are what change them.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

using common::Colour;
using common::Vector3;

namespace {
constexpr float kGravity = 9.81f;
constexpr int kMaxParticlesPerEffect = 10000;

// Replaces NaN and infinity, so that one bad field does not spread into every position computed
// from it.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Colour Lerp(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& t) {
  t.Field("material", &ParticleEffect::material)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("burst", &ParticleEffect::burst)
      .Field("rate", &ParticleEffect::rate)
      .Field("duration", &ParticleEffect::duration)
      .Field("loop", &ParticleEffect::loop)
      .Field("lifetime", &ParticleEffect::lifetime)
      .Field("speed", &ParticleEffect::speed)
      .Field("speedSpread", &ParticleEffect::speedSpread)
      .Field("direction", &ParticleEffect::direction)
      .Field("spreadAngle", &ParticleEffect::spreadAngle)
      .Field("startSize", &ParticleEffect::startSize)
      .Field("endSize", &ParticleEffect::endSize)
      .Field("startColour", &ParticleEffect::startColour)
      .Field("endColour", &ParticleEffect::endColour)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("drag", &ParticleEffect::drag)
      .Field("worldSpace", &ParticleEffect::worldSpace)
      .Field("removeWhenDone", &ParticleEffect::removeWhenDone)
      .Field("seed", &ParticleEffect::seed);
}

// Seeding and the burst happen on the first enable only; a later enable carries on with the same
// particles and random sequence. Registering is repeated each time because the batch forgets
// disabled effects.
void ParticleEffect::OnEnable() {
  if (!started_) {
    rng_.seed(seed != 0 ? static_cast<unsigned>(seed) : std::random_device{}());
    started_ = true;
    Emit(burst);
  }
  ParticleBatch::Of(runtime()).Register(this);
}

void ParticleEffect::OnFrame() { Simulate(runtime().time().deltaTime()); }

bool ParticleEffect::finished() const { return !loop && time_ >= duration && particles_.empty(); }

void ParticleEffect::Emit(int count) {
  const int cap = std::clamp(maxParticles, 0, kMaxParticlesPerEffect);
  // Living particles count against the cap: with a cap of 100 and 95 alive, a request for 20 emits
  // 5. If the cap was lowered below the number alive, the result is negative and nothing is
  // emitted.
  count = std::min(count, cap - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Vector3 axis = direction.IsFinite() && direction.Magnitude() > 1e-6f ? direction.Normalized() : Vector3{0, 1, 0};
  // Two directions across the axis, for turning away from it.
  Vector3 side = std::fabs(axis.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
  // `side` is chosen so that it is never parallel to the axis, which keeps this cross product away
  // from zero length. `v` needs no normalizing, being the product of two perpendicular unit
  // vectors.
  Vector3 u = Vector3::Cross(axis, side).Normalized();
  Vector3 v = Vector3::Cross(axis, u);
  // An angle of 180 gives cosMax = -1, so c below runs from 1 to -1 and covers the whole sphere;
  // an angle of 0 gives cosMax = 1 and every particle leaves along the axis.
  const float cosMax = std::cos(std::clamp(Finite(spreadAngle, 180.0f), 0.0f, 180.0f) * 3.14159265f / 180.0f);
  const Vector3 origin = worldSpace ? transform().position() : Vector3{};
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap around the axis.
    const float c = 1.0f - unit(rng_) * (1.0f - cosMax);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    const float phi = unit(rng_) * 6.2831853f;
    Vector3 d = axis * c + u * (s * std::cos(phi)) + v * (s * std::sin(phi));
    // World-space particles take the object's rotation once, at birth, so turning the object later
    // does not bend their paths. Local ones stay untransformed here and get the transform when
    // drawn.
    if (worldSpace) d = transform().TransformDirection(d);
    // The spread only slows particles down: speed 3 with spread 0.5 gives between 1.5 and 3.
    const float sp = Finite(speed, 0.0f) * (1.0f - Finite(speedSpread, 0.0f) * unit(rng_));
    particles_.push_back({origin, d * sp, 0.0f});
  }
}

void ParticleEffect::Simulate(float dt) {
  // Written as a negated comparison so that NaN is refused along with zero and negative steps.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  const float life = std::max(1e-3f, Finite(lifetime, 1.0f));
  // Age, move, and drop the dead (order of the living is kept: older first).
  const float damping = std::exp(-std::max(0.0f, Finite(drag, 0.0f)) * dt);
  Vector3 pull{0, -kGravity * Finite(gravity, 0.0f) * dt, 0};
  // Gravity pulls down in the world, so for local particles it is turned into the object's space
  // first.
  if (!worldSpace) pull = transform().InverseTransformDirection(pull);
  std::size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= life) continue;
    p.velocity = p.velocity * damping + pull;
    p.position = p.position + p.velocity * dt;
    // Compacts in place: `kept` never runs ahead of the particle being read, so no unread particle
    // is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  // Emission.
  const bool emitting = loop || time_ < duration;
  time_ += dt;
  if (emitting && rate > 0.0f && std::isfinite(rate)) {
    // Only the part of the step inside the duration emits. With duration 1, time 0.95 and a step
    // of 0.1, the span is 1 - 0.95 = 0.05 s, which at a rate of 20 owes one particle. This is why
    // `emitting` is taken before time_ advances.
    const float span = loop ? dt : std::max(0.0f, std::min(time_, duration) - (time_ - dt));
    owed_ += rate * span;
    // A hair over, so that 20 a second at 0.1 s frames makes 2 each frame despite rounding.
    const int n = static_cast<int>(owed_ + 1e-4f);
    // The hair added above can round up to one particle more than was owed, leaving a tiny
    // negative rest; it is cut to zero. What the cap refuses in Emit() is not owed again.
    owed_ = std::max(0.0f, owed_ - static_cast<float>(n));
    Emit(n);
  }
  // Tested after emission, so particles born in the final step still keep the object alive.
  if (removeWhenDone && finished()) runtime().Destroy(&object());
}

void ParticleEffect::Restart() {
  if (!started_) return;  // not enabled yet: its first enable emits the burst
  time_ = 0.0f;
  owed_ = 0.0f;
  // Particles still alive count against the cap, so this burst can come out smaller than the
  // first.
  Emit(burst);
}

Vector3 ParticleEffect::WorldPosition(const Particle& p) const {
  return worldSpace ? p.position : transform().TransformPoint(p.position);
}

float ParticleEffect::SizeOf(const Particle& p) const {
  // Share of the lifetime passed: age 0.5 of lifetime 2 gives 0.25, so a size going from 0.5 to 1
  // is 0.625.
  const float t = std::clamp(p.age / std::max(1e-3f, lifetime), 0.0f, 1.0f);
  return startSize + (endSize - startSize) * t;
}

Colour ParticleEffect::ColourOf(const Particle& p) const {
  return Lerp(startColour, endColour, std::clamp(p.age / std::max(1e-3f, lifetime), 0.0f, 1.0f));
}

// --- batch ----------------------------------------------------------------------------------

ParticleBatch& ParticleBatch::Of(engine::Runtime& rt) {
  if (auto* b = rt.FindObjectOfType<ParticleBatch>()) return *b;
  return *rt.CreateObject("Particles")->AddComponent<ParticleBatch>();
}

// Groups are matched by material pointer, so two equal copies of a material get a group each, and
// null has one of its own. Adding a group can move the others in memory, so references returned
// earlier must not be kept across a call that may add one.
ParticleBatch::Group& ParticleBatch::GroupFor(const std::shared_ptr<Material>& m) {
  for (Group& g : groups_)
    if (g.material == m) return g;
  SceneObject* o = runtime().CreateObject("Particles " + (m ? m->name : std::string("plain")), &object());
  Group g;
  g.material = m;
  g.mesh = std::make_shared<Mesh>("Particles");
  o->AddComponent<MeshFilter>()->SetMesh(g.mesh);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(m);
  r->castShadows = false;
  g.renderer = r;
  groups_.push_back(std::move(g));
  return groups_.back();
}

void ParticleBatch::Register(ParticleEffect* e) {
  for (const Handle<ParticleEffect>& h : effects_)
    if (h.get() == e) return;
  effects_.push_back(e);
}

void ParticleBatch::OnLateFrame() { Rebuild(); }

void ParticleBatch::Rebuild() {
  // A disabled effect keeps its particles but is no longer drawn; its next OnEnable() registers it
  // again.
  effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                [](const Handle<ParticleEffect>& e) { return !e || !e->isActiveAndEnabled(); }),
                 effects_.end());
  Vector3 right{1, 0, 0}, up{0, 1, 0};
  if (Camera* cam = Camera::main(runtime())) {
    right = cam->transform().right();
    up = cam->transform().up();
  }
  // Sizes first, so that each stream is filled by index in one pass.
  for (Group& g : groups_) g.count = 0;
  // Any group needed this frame is made in this pass, so the GroupFor() call in the filling loop
  // only finds existing ones and the streams sized below stay in place.
  for (const Handle<ParticleEffect>& h : effects_)
    if (!h->particles().empty()) GroupFor(h->material).count += h->aliveCount();
  for (Group& g : groups_) {
    g.v.resize(static_cast<std::size_t>(g.count) * 4);
    g.n.resize(g.v.size());
    g.uv.resize(g.v.size());
    // From here the count serves as a write position: after an effect with 3 particles, the next
    // one in the group starts at vertex 12.
    g.count = 0;
    // Inverted on purpose, so that the first quad replaces both corners.
    g.lo = {1e30f, 1e30f, 1e30f};
    g.hi = {-1e30f, -1e30f, -1e30f};
  }
  particles_ = 0;
  for (const Handle<ParticleEffect>& h : effects_) {
    ParticleEffect* e = h.get();
    if (e->particles().empty()) continue;
    Group& g = GroupFor(e->material);
    const float invLife = 1.0f / std::max(1e-3f, e->lifetime);
    const float size0 = e->startSize, sizeSpan = e->endSize - e->startSize;
    const Colour c0 = e->startColour, c1 = e->endColour;
    const bool local = !e->worldSpace;
    Vector3 lo = g.lo, hi = g.hi;
    Vector3* v = g.v.data() + static_cast<std::size_t>(g.count) * 4;
    Vector3* n = g.n.data() + static_cast<std::size_t>(g.count) * 4;
    common::Vector2* uv = g.uv.data() + static_cast<std::size_t>(g.count) * 4;
    for (const ParticleEffect::Particle& p : e->particles()) {
      const Vector3 c = local ? e->transform().TransformPoint(p.position) : p.position;
      const float t = std::min(p.age * invLife, 1.0f);
      const float half = (size0 + sizeSpan * t) * 0.5f;
      const float alpha = std::clamp(c0.a + (c1.a - c0.a) * t, 0.0f, 1.0f);
      // Alpha rides in u above the corner's 0 or 1: u = corner + 2 * round(alpha * 255).
      const float k = 2.0f * static_cast<float>(static_cast<int>(alpha * 255.0f + 0.5f));
      const Vector3 rgb{c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t};
      const Vector3 rx = right * half, uy = up * half;
      // A quad lies within half its size (times the square root of two) of its centre.
      const float r = half * 1.4143f;
      lo.x = c.x - r < lo.x ? c.x - r : lo.x;
      lo.y = c.y - r < lo.y ? c.y - r : lo.y;
      lo.z = c.z - r < lo.z ? c.z - r : lo.z;
      hi.x = c.x + r > hi.x ? c.x + r : hi.x;
      hi.y = c.y + r > hi.y ? c.y + r : hi.y;
      hi.z = c.z + r > hi.z ? c.z + r : hi.z;
      v[0] = c - rx - uy;
      v[1] = c + rx - uy;
      v[2] = c + rx + uy;
      v[3] = c - rx + uy;
      n[0] = n[1] = n[2] = n[3] = rgb;
      uv[0] = {k, 0};
      uv[1] = {k + 1, 0};
      uv[2] = {k + 1, 1};
      uv[3] = {k, 1};
      v += 4;
      n += 4;
      uv += 4;
    }
    g.count += e->aliveCount();
    g.lo = lo;
    g.hi = hi;
    particles_ += e->aliveCount();
  }
  for (Group& g : groups_) {
    const std::size_t quads = static_cast<std::size_t>(g.count);
    // The index pattern depends only on the number of quads: rebuilt when that changes.
    if (g.mesh->triangles().size() != quads * 6) g.mesh->Clear();
    g.mesh->SwapStreams(g.v, g.n, g.uv);
    if (g.mesh->triangles().size() != quads * 6) {
      std::vector<int> t(quads * 6);
      for (std::size_t q = 0; q < quads; ++q) {
        const int b = static_cast<int>(q * 4);
        int* o = &t[q * 6];
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad (b = 4) gets
        // 4, 6, 5 and 4, 7, 6.
        o[0] = b, o[1] = b + 2, o[2] = b + 1, o[3] = b, o[4] = b + 3, o[5] = b + 2;
      }
      // Comes after the swap because the indices are checked against the mesh's current vertex
      // count.
      g.mesh->SetTriangles(std::move(t));
    }
    // With no quads, lo and hi still hold their inverted start values, so a default box is set
    // instead.
    g.mesh->SetBounds(quads ? common::Bounds::FromMinMax(g.lo, g.hi) : common::Bounds{});
    // An empty group is kept with its renderer switched off, ready for the next effect that uses
    // its material.
    if (g.renderer) g.renderer->SetEnabled(quads > 0);
  }
}

}  // namespace engine::render
