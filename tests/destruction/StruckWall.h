#pragma once
// A brick wall as the Sandbox builds it (bricks resting on the ground, each with the rest check
// and the impact-sound kit of the brick template), a listener in front of it, and a column of
// held pre-cut pieces behind it whose backward axes look at the wall; a screen between the
// listener and the left half of the wall. `Strike` throws a ball at
// the wall and bursts the bricks around the point struck, as a thrown ball's burst does.
// Freezing takes a little over 100 steps of 0.02 s.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "destruction/BodyActivation.h"
#include "destruction/DWGPhysicsCheck.h"
#include "destruction/DistanceEqualizer.h"
#include "destruction/FragmentSplit.h"
#include "destruction/SoundCollision.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace destruction::test {

struct StruckWall {
  static constexpr int kRows = 14, kColumns = 8, kPieces = 6;
  static constexpr int kBallLayer = 1;

  engine::Runtime rt{engine::RuntimeOptions{.contentDir = "/nonexistent", .echoLog = false}};
  std::vector<engine::SceneObject*> bricks;
  std::vector<FragmentSplit*> pieces;

  StruckWall() {
    engine::physics::InstallPhysics(rt);
    engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
    std::vector<float> samples(11025);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.3f);
    auto impact = engine::audio::AudioClip::FromSamples("impact", samples, 1, 22050);

    engine::SceneObject* ground = rt.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* floor = ground->AddComponent<engine::physics::BoxCollider>();
    floor->size = {60, 1, 60};
    floor->ApplyChanges();

    // Half the wall is heard through a screen.
    engine::SceneObject* screen = rt.CreateObject("Screen");
    screen->transform().SetPosition({-2.0f, 3.0f, 0.0f});
    auto* pane = screen->AddComponent<engine::physics::BoxCollider>();
    pane->size = {4, 8, 0.1f};
    pane->ApplyChanges();

    engine::SceneObject* ears = rt.CreateObject("Listener");
    ears->transform().SetPosition({0, 3, -8});
    ears->AddComponent<engine::audio::AudioListener>();

    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        engine::SceneObject* b = rt.CreateObject("Brick " + std::to_string(row) + "." + std::to_string(column));
        b->transform().SetPosition({static_cast<float>(column) * 1.002f - 3.5f, 0.25f + static_cast<float>(row) * 0.5f, 4});
        auto* box = b->AddComponent<engine::physics::BoxCollider>();
        box->size = {1, 0.5f, 0.5f};
        box->ApplyChanges();
        b->AddComponent<engine::physics::RigidBody>()->SetMass(0.1f);
        b->AddComponent<DWGPhysicsCheck>();
        auto* source = b->AddComponent<engine::audio::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatialBlend(1.0f);
        source->SetMinDistance(5.0f);
        source->SetMaxDistance(80.0f);
        b->AddComponent<engine::audio::AudioLowPassFilter>();
        b->AddComponent<SoundCollision>()->impact = impact;
        b->AddComponent<DistanceEqualizer>()->Debugging = false;
        bricks.push_back(b);
      }

  }

  // Facing away from the wall, so the backward ray meets it. Placed once the wall has frozen:
  // a free brick behind, even resting, breaks a piece at once.
  void PlacePieces() {
    for (int i = 0; i < kPieces; ++i) {
      engine::SceneObject* p = rt.CreateObject("Piece " + std::to_string(i));
      // The third column stands clear of the wall: its rays meet nothing.
      const float x = i % 3 == 2 ? 6.0f : static_cast<float>(i % 3) - 1.0f;
      p->transform().SetPosition({x, 0.75f + static_cast<float>(i / 3) * 1.5f, 6});
      auto* box = p->AddComponent<engine::physics::BoxCollider>();
      box->size = {0.6f, 0.6f, 0.6f};
      box->ApplyChanges();
      p->AddComponent<engine::physics::RigidBody>();
      pieces.push_back(p->AddComponent<FragmentSplit>());
    }
  }

  void Step() { rt.Tick(rt.time().fixedDeltaTime()); }

  void Strike(float x) {
    engine::SceneObject* ball = rt.CreateObject("Ball");
    ball->SetLayer(kBallLayer);  // the burst moves the wall, not the ball
    ball->transform().SetPosition({x, 2.3f, 1.0f});
    ball->AddComponent<engine::physics::SphereCollider>()->radius = 0.3f;
    auto* body = ball->AddComponent<engine::physics::RigidBody>();
    body->SetMass(2.0f);
    body->SetVelocity({0, 0, 22});
  }

  // Five steps after `Strike(x)`, as the ball meets the wall.
  void Burst(float x) {
    engine::SceneObject* burst = rt.CreateObject("Burst");
    burst->transform().SetPosition({x, 2.3f, 3.6f});
    auto* apart = burst->AddComponent<BreakApart>();
    apart->layers = common::LayerMask::Of(0);
    apart->radius = 2.0f;
    apart->speed = 25.0f;
  }
};

}  // namespace destruction::test
