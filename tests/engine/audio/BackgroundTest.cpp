// On the way to the background the sound device stops where it is, and goes on from there when
// the game comes back: the same SDL application events a phone sends.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

namespace engine::audio {
namespace {

// How far a looping source has played, in samples.
ALint Offset(ALuint source) {
  ALint at = -1;
  alGetSourcei(source, AL_SAMPLE_OFFSET, &at);
  return at;
}

void Send(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

TEST(AudioBackground, TheDeviceStopsInTheBackgroundAndGoesOnAfter) {
  engine::Runtime rt(test_support::CapturedLog(""));
  AudioSystem& audio = InstallAudio(rt, AudioMode::Null);
  ASSERT_TRUE(audio.mixing());
  ASSERT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0) << "the null device can pause";

  // A long looping tone straight on the service's context.
  std::vector<ALshort> tone(44100 * 4, 1000);
  ALuint buffer = 0, source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * sizeof(ALshort)), 44100);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, AL_TRUE);
  alSourcePlay(source);
  auto waitFor = [&](auto done) {
    for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  waitFor([&] { return Offset(source) > 0; });
  ASSERT_GT(Offset(source), 0) << "the null device mixes in real time";

  Send(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(audio.inBackground());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a mix already under way ends
  const ALint held = Offset(source);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Offset(source), held);

  Send(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(audio.inBackground());
  waitFor([&] { return Offset(source) != held; });
  EXPECT_NE(Offset(source), held);

  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);
}

}  // namespace
}  // namespace engine::audio
