#pragma once
// Particle effects: fireballs, smoke, sparks and dust. Each effect simulates its own particles
// (emission at a rate and/or in one burst, a lifetime, a start speed in a cone, gravity, drag,
// size and colour from birth to death, in world or local space); drawing is shared: a
// ParticleBatch gathers the particles of every effect that uses the same material into one
// mesh of camera-facing quads, so any number of effects cost one draw per material.
//
// A particle's colour travels in the quad's normal and its alpha in the upper part of its u
// coordinate (see content/shaders/Particle.shader), as meshes carry no colours of their own.
#include <memory>
#include <random>
#include <vector>

#include "common/Colour.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace engine::render {

class Mesh;
class MeshRenderer;

class ParticleEffect : public engine::Component {
 public:
  std::shared_ptr<Material> material;
  int maxParticles = 100;
  int burst = 0;             // particles at the start
  float rate = 20.0f;        // particles per second while emitting
  float duration = 1.0f;     // seconds of emission
  bool loop = false;         // emit for ever
  float lifetime = 1.0f;     // seconds each particle lives
  float speed = 3.0f;        // units per second at birth
  float speedSpread = 0.5f;  // share of the speed drawn at random
  common::Vector3 direction{0, 1, 0};  // in the effect's own space
  float spreadAngle = 180.0f;          // cone half-angle in degrees; 180 sends them every way
  float startSize = 0.5f;
  float endSize = 1.0f;
  common::Colour startColour = common::Colour::White();
  common::Colour endColour{1, 1, 1, 0};
  float gravity = 0.0f;  // share of the world's 9.81 pulling down
  float drag = 0.0f;     // per second
  bool worldSpace = true;
  bool removeWhenDone = true;  // the object goes once emission has ended and the last particle died
  int seed = 0;                // 0: a fresh sequence each run

  static void Describe(TypeBuilder<ParticleEffect>& t);

  void OnEnable() override;
  void OnFrame() override;

  struct Particle {
    common::Vector3 position, velocity;  // world or local, as worldSpace says
    float age = 0.0f;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  bool finished() const;
  // Advances by `dt` seconds (the frame step uses the scaled frame time).
  void Simulate(float dt);
  // Emission starts over (burst and rate) from where the object stands now; particles already
  // out live on, so an effect reused at a new place does not blink out at the old one.
  void Restart();
  // Where a particle is in the world, its size and its colour at its age.
  common::Vector3 WorldPosition(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  common::Colour ColourOf(const Particle& p) const;

 private:
  void Emit(int count);
  std::vector<Particle> particles_;
  float time_ = 0.0f;
  float owed_ = 0.0f;  // part of a particle the rate has built up
  bool started_ = false;
  std::mt19937 rng_;
};

// One per runtime, made by the first effect that needs it; rebuilds its meshes after every
// frame step.
class ParticleBatch : public engine::Component {
 public:
  static void Describe(TypeBuilder<ParticleBatch>&) {}
  static ParticleBatch& Of(engine::Runtime& rt);

  void Register(ParticleEffect* e);
  void OnLateFrame() override;
  // Rebuilds now (benchmarks and tests that do not run a frame).
  void Rebuild();
  int groupCount() const { return static_cast<int>(groups_.size()); }
  int particleCount() const { return particles_; }

 private:
  struct Group {
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    Handle<MeshRenderer> renderer;
    // Last frame's streams, traded back by the mesh: refilled without allocating.
    std::vector<common::Vector3> v, n;
    std::vector<common::Vector2> uv;
    int count = 0;  // particles written this frame
    common::Vector3 lo, hi;  // extent of this frame's quads
  };
  Group& GroupFor(const std::shared_ptr<Material>& m);
  std::vector<Handle<ParticleEffect>> effects_;
  std::vector<Group> groups_;
  int particles_ = 0;
};

}  // namespace engine::render
