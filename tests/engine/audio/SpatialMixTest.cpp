// What the listener hears, read from the silent mixer frame by frame: 3D sources are placed
// relative to the listener's position and rotation, fade with distance from minDistance on,
// 2D sources ignore both, and pitch shortens a clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/TestRuntime.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::audio {
namespace {

using common::Vector3;

std::shared_ptr<AudioClip> Hum(float seconds) {
  constexpr int kRate = 22050;
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  return AudioClip::FromSamples("hum", s, 1, kRate);
}

struct Loudness {
  double left = 0, right = 0;
  double both() const { return std::sqrt((left * left + right * right) / 2); }
};

struct SpatialMix : ::testing::Test {
  SpatialMix() : rt(test_support::CapturedLog("")) {
    RegisterAudioTypes(rt.types());
    AudioOptions keep;
    keep.keepMix = true;
    audio = &InstallAudio(rt, AudioMode::Silent, keep);
    ears = rt.CreateObject("Ears");
    ears->AddComponent<AudioListener>();
    SceneObject* o = rt.CreateObject("Speaker");
    speaker = o->AddComponent<AudioSource>();
    speaker->SetPlayOnAwake(false);
    speaker->SetClip(Hum(1.0f));
    speaker->SetLoop(true);
    speaker->SetSpatialBlend(1.0f);
    speaker->SetMinDistance(1.0f);
    speaker->SetMaxDistance(500.0f);
    speaker->Play();
  }
  // Settles a change for a few frames, then measures the RMS of each channel over a few more.
  Loudness Listen() {
    for (int i = 0; i < 3; ++i) rt.Tick(0.02f);
    audio->TakeMix();
    for (int i = 0; i < 10; ++i) rt.Tick(0.02f);
    const auto mix = audio->TakeMix();
    Loudness l;
    const auto& pcm = mix->pcm();
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
      l.left += static_cast<double>(pcm[i]) * pcm[i];
      l.right += static_cast<double>(pcm[i + 1]) * pcm[i + 1];
    }
    const double frames = static_cast<double>(mix->frames());
    l.left = std::sqrt(l.left / frames) / 32768.0;
    l.right = std::sqrt(l.right / frames) / 32768.0;
    return l;
  }

  engine::Runtime rt;
  AudioSystem* audio = nullptr;
  SceneObject* ears = nullptr;
  AudioSource* speaker = nullptr;
};

TEST_F(SpatialMix, TheMixIsKeptOnlyWhenAskedFor) {
  EXPECT_GT(Listen().both(), 0.05);
  engine::Runtime other(test_support::CapturedLog(""));
  AudioSystem& plain = InstallAudio(other, AudioMode::Silent);
  other.Tick(0.1f);
  EXPECT_TRUE(plain.TakeMix()->empty());
}

TEST_F(SpatialMix, ASourceOnTheListenersRightIsLouderOnTheRightAndFollowsItsTurns) {
  speaker->transform().SetPosition({3, 0, 0});
  const Loudness facingForward = Listen();
  EXPECT_GT(facingForward.right, facingForward.left * 1.5);

  ears->transform().SetRotation(common::Quaternion::Euler(0, 180, 0));  // now the speaker is on its left
  const Loudness turnedAround = Listen();
  EXPECT_GT(turnedAround.left, turnedAround.right * 1.5);

  ears->transform().SetRotation(common::Quaternion::Euler(0, 90, 0));  // facing the speaker
  const Loudness facingIt = Listen();
  EXPECT_NEAR(facingIt.left, facingIt.right, 0.1 * facingIt.both());
}

TEST_F(SpatialMix, LoudnessFallsWithTheListenersDistanceBeyondMinDistance) {
  // Inverse distance from minDistance on: at 2 and 20 units the gains are 1/2 and 1/20.
  speaker->transform().SetPosition({0, 0, 2});
  const double near = Listen().both();
  ears->transform().SetPosition({0, 0, -18});
  const double far = Listen().both();
  EXPECT_NEAR(near / far, 10.0, 1.0);

  // Inside minDistance there is no fading at all.
  speaker->SetMinDistance(25.0f);
  const double inside = Listen().both();
  ears->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(Listen().both(), inside, 0.05 * inside);
}

TEST_F(SpatialMix, ATwoDimensionalSourceIgnoresWhereTheListenerIs) {
  speaker->SetSpatialBlend(0.0f);
  speaker->transform().SetPosition({3, 0, 0});
  const Loudness here = Listen();
  EXPECT_NEAR(here.left, here.right, 0.05 * here.both());
  ears->transform().SetPosition({0, 0, -40});
  EXPECT_NEAR(Listen().both(), here.both(), 0.05 * here.both());
}

// A playing voice is only sent what changed since the last frame: every change must still
// reach it, and going back to an earlier setting must too.
TEST_F(SpatialMix, SettingsChangedWhilePlayingAreHeardEvenWhenTheyReturn) {
  speaker->transform().SetPosition({3, 0, 0});
  const Loudness right = Listen();
  speaker->SetVolume(0.25f);
  EXPECT_NEAR(Listen().both() / right.both(), 0.25, 0.03);
  speaker->SetVolume(1.0f);
  EXPECT_NEAR(Listen().both(), right.both(), 0.05 * right.both());

  speaker->SetSpatialBlend(0.0f);
  const Loudness flat = Listen();
  EXPECT_NEAR(flat.left, flat.right, 0.05 * flat.both());
  speaker->SetSpatialBlend(1.0f);
  const Loudness back = Listen();
  EXPECT_GT(back.right, back.left * 1.5);
}

TEST_F(SpatialMix, PitchShortensAClip) {
  struct Case {
    float pitch;
    bool playingAfter150ms;
  };
  for (const Case c : {Case{1.0f, true}, Case{2.0f, false}}) {
    SCOPED_TRACE(c.pitch);
    AudioSource* s = rt.CreateObject("Short")->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(Hum(0.2f));
    s->SetPitch(c.pitch);
    s->Play();
    for (int i = 0; i < 3; ++i) rt.Tick(0.05f);
    EXPECT_EQ(s->isPlaying(), c.playingAfter150ms);
  }
}

}  // namespace
}  // namespace engine::audio
