// The wave writer records the real mix: filtering and the master volume must be audible in it.
// OpenAL Soft fixes its back-end at the first device of a process, so this runs on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/TestRuntime.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WaveAnalysis.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::audio {
namespace {

std::shared_ptr<AudioClip> WhiteNoise(float seconds, int rate) {
  std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  uint32_t x = 12345;
  for (float& v : s) {
    x = x * 1664525u + 1013904223u;
    v = 0.5f * (static_cast<float>(x >> 8) / static_cast<float>(1u << 23) - 1.0f);
  }
  return AudioClip::FromSamples("noise", s, 1, rate);
}

void Wait(float seconds) { std::this_thread::sleep_for(std::chrono::duration<float>(seconds)); }

TEST(WaveWriter, HearsTheLowPassFilterAndTheMasterVolume) {
  std::string file;
  {
    engine::Runtime rt(test_support::CapturedLog());
    RegisterAudioTypes(rt.types());
    AudioSystem& audio = InstallAudio(rt, AudioMode::Wave);
    file = audio.waveFile();
    ASSERT_TRUE(audio.mixing());
    ASSERT_TRUE(audio.hasFilters());
    ASSERT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0);

    auto* source = rt.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(WhiteNoise(0.5f, 44100));
    rt.Tick(0.02f);

    source->Play();  // open
    Wait(0.7f);
    auto* filter = source->object().AddComponent<AudioLowPassFilter>();
    filter->cutoffFrequency = 1000.0f;
    source->Play();  // muffled
    Wait(0.7f);
    filter->SetEnabled(false);
    audio.mixer().SetFloat("MasterVolume", -20.0f);
    rt.Tick(0.02f);
    source->Play();  // open, 20 dB down
    Wait(0.7f);
  }
  std::string error;
  auto mix = LoadWavFile(file, "mix", error);
  ASSERT_TRUE(mix) << error;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
  const auto s = testaudio::FirstChannel(*mix);
  const auto bursts = testaudio::FindBursts(s, mix->frequency());
  ASSERT_EQ(bursts.size(), 3u);
  auto measure = [&](const testaudio::Burst& b) {
    const std::size_t margin = static_cast<std::size_t>(mix->frequency() / 20);
    return testaudio::Measure(s, b.begin + margin, b.end - margin, mix->frequency(), 8000.0);
  };
  const auto open = measure(bursts[0]), muffled = measure(bursts[1]), quiet = measure(bursts[2]);
  // White noise has about 64 % of its energy above 8 kHz at 44.1 kHz; the shelf at 5 kHz with a
  // 1 kHz cut-off keeps 0.196 of the amplitude up there.
  RecordProperty("open_high_share", std::to_string(open.highShare));
  RecordProperty("muffled_high_share", std::to_string(muffled.highShare));
  RecordProperty("quiet_power_ratio", std::to_string(quiet.power / open.power));
  EXPECT_GT(open.highShare, 0.5);
  EXPECT_LT(muffled.highShare, open.highShare * 0.25);
  EXPECT_NEAR(quiet.highShare, open.highShare, 0.05);
  EXPECT_NEAR(quiet.power / open.power, 0.01, 0.004);
}

// Loud sounds on top of each other (a big ball striking a wall of bricks) must not clip: the
// mix keeps headroom, and the device's limiter holds what goes past it. Two near-full-scale
// tones at once would reach about 1.8.
TEST(WaveWriter, ManyLoudSoundsAtOnceAreLimitedInsteadOfClipped) {
  std::string file;
  {
    engine::Runtime rt(test_support::CapturedLog(""));
    AudioSystem& audio = InstallAudio(rt, AudioMode::Wave);
    file = audio.waveFile();
    ASSERT_TRUE(audio.mixing());
    const int rate = 44100;
    std::vector<float> tone(static_cast<std::size_t>(rate / 2));
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = 0.9f * std::sin(2.0f * 3.14159265f * 220.0f * static_cast<float>(i) / static_cast<float>(rate));
    auto clip = AudioClip::FromSamples("tone", tone, 1, rate);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 2; ++i) {
      auto* source = rt.CreateObject("Speaker " + std::to_string(i))->AddComponent<AudioSource>();
      source->SetPlayOnAwake(false);
      source->SetClip(clip);
      sources.push_back(source);
    }
    rt.Tick(0.02f);
    for (AudioSource* s : sources) s->Play();
    Wait(0.8f);
  }
  std::string error;
  auto mix = LoadWavFile(file, "mix", error);
  ASSERT_TRUE(mix) << error;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
  const auto s = testaudio::FirstChannel(*mix);
  std::size_t loud = 0, clipped = 0;
  for (float v : s) {
    loud += std::fabs(v) > 0.3f;
    clipped += std::fabs(v) >= 0.999f;
  }
  ASSERT_GT(loud, s.size() / 20) << "the tones were heard";
  RecordProperty("clipped_share", std::to_string(static_cast<double>(clipped) / static_cast<double>(loud)));
  EXPECT_LT(clipped, loud / 100) << clipped << " of " << loud << " loud samples sit at full scale";
}

}  // namespace
}  // namespace engine::audio
