// End to end through the wave writer: the same clip sounds duller behind two walls than in the
// open. OpenAL Soft picks its back-end once per process, so this runs on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/TestRuntime.h"
#include "destruction/DestructionAudioTypes.h"
#include "destruction/DistanceEqualizer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WaveAnalysis.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace destruction {
namespace {

using engine::audio::AudioClip;

// The seed is fixed, so both plays and all runs use identical samples. At 0.5 s and 44100 Hz the
// buffer holds 22050 values in one channel.
std::shared_ptr<AudioClip> WhiteNoise(float seconds, int rate) {
  std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  uint32_t x = 987654321u;
  for (float& v : s) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, which the recurrence relies on; a
    // signed type would overflow.
    x = x * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give 0 up to just under 2; subtracting 1 and halving puts
    // samples between -0.5 and 0.5, leaving headroom below full scale.
    v = 0.5f * (static_cast<float>(x >> 8) / static_cast<float>(1u << 23) - 1.0f);
  }
  return AudioClip::FromSamples("noise", s, 1, rate);
}

TEST(SoundOcclusionByEar, TwoWallsTakeHighFrequenciesAway) {
  std::string file;
  float openCutoff = 0, walledCutoff = 0;
  {
    // The runtime lives only in this block, so it is gone before LoadWavFile opens the file. The
    // path and both cut-offs are declared outside because they are needed afterwards.
    engine::Runtime rt(test_support::CapturedLog());
    engine::audio::RegisterAudioTypes(rt.types());
    engine::physics::RegisterPhysicsTypes(rt.types());
    RegisterDestructionAudioTypes(rt.types());
    engine::physics::InstallPhysics(rt);
    auto& audio = engine::audio::InstallAudio(rt, engine::audio::AudioMode::Wave);
    file = audio.waveFile();
    ASSERT_TRUE(audio.mixing());
    ASSERT_TRUE(audio.hasFilters());

    rt.CreateObject("Listener")->AddComponent<engine::audio::AudioListener>();
    engine::SceneObject* speaker = rt.CreateObject("Speaker");
    speaker->transform().SetPosition({0, 0, 10});
    auto* source = speaker->AddComponent<engine::audio::AudioSource>();
    // The two Play calls below must be the only sounds, since the test later expects exactly two
    // bursts.
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(10.0f);  // full volume at the listener, so only the walls change it
    source->SetClip(WhiteNoise(0.5f, 44100));
    auto* filter = speaker->AddComponent<engine::audio::AudioLowPassFilter>();
    auto* eq = speaker->AddComponent<DistanceEqualizer>();
    eq->Debugging = false;

    rt.Tick(0.02f);
    openCutoff = filter->cutoffFrequency;
    source->Play();
    // Real time has to pass here, not just ticks. The clip lasts 0.5 s, so 0.7 s lets it end and
    // leaves about 0.2 s of silence between the bursts.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    // Both walls stand across the line from the listener to the speaker at z = 10, and each is 6
    // by 6 and centred on it.
    for (float z : {3.0f, 6.0f}) {
      engine::SceneObject* wall = rt.CreateObject("Wall");
      wall->transform().SetPosition({0, 0, z});
      auto* box = wall->AddComponent<engine::physics::BoxCollider>();
      box->size = {6, 6, 0.3f};
      box->ApplyChanges();
    }
    rt.Tick(0.02f);
    walledCutoff = filter->cutoffFrequency;
    ASSERT_EQ(eq->walls().size(), 2u);
    source->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  EXPECT_EQ(openCutoff, 22000.0f);
  EXPECT_LT(walledCutoff, 6000.0f);

  std::string error;
  auto mix = engine::audio::LoadWavFile(file, "mix", error);
  ASSERT_TRUE(mix) << error;
  // The samples are already in memory, so the whole folder around the wave file can go.
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
  const auto s = testaudio::FirstChannel(*mix);
  const auto bursts = testaudio::FindBursts(s, mix->frequency());
  ASSERT_EQ(bursts.size(), 2u);
  // A twentieth of a second is cut from both ends of each burst, so onset and decay stay out of
  // the measurement. At 44100 Hz that is 2205 frames, leaving about 0.4 s of a 0.5 s burst.
  const std::size_t margin = static_cast<std::size_t>(mix->frequency() / 20);
  const auto open = testaudio::Measure(s, bursts[0].begin + margin, bursts[0].end - margin, mix->frequency(), 8000.0);
  const auto walled = testaudio::Measure(s, bursts[1].begin + margin, bursts[1].end - margin, mix->frequency(), 8000.0);
  RecordProperty("open_high_share", std::to_string(open.highShare));
  RecordProperty("walled_high_share", std::to_string(walled.highShare));
  RecordProperty("walled_power_ratio", std::to_string(walled.power / open.power));
  // Two walls: cut-off about 5.6 kHz, so the shelf keeps about 0.75 of the amplitude above 5 kHz.
  EXPECT_LT(walled.highShare, open.highShare * 0.85);
  EXPECT_LT(walled.power, open.power);
}

}  // namespace
}  // namespace destruction
