// With no sound card and no driver chosen, the default device cannot open: the game warns once
// and carries on with a silent mixer. Runs on its own: it must be the first audio of the process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/TestRuntime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::audio {
namespace {

TEST(DeviceMode, WithoutASoundCardWarnsOnceAndStaysSilent) {
  ::unsetenv("ALSOFT_DRIVERS");
  engine::Runtime rt(test_support::CapturedLog());
  RegisterAudioTypes(rt.types());
  AudioSystem& audio = InstallAudio(rt, AudioMode::Device);
  const char* warning = "Audio: no sound device could be opened; the game carries on without sound";
  if (!rt.log().Contains(common::LogLevel::Warning, warning)) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 1);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
  ASSERT_TRUE(audio.mixing());

  auto* s = rt.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->SetClip(AudioClip::FromSamples("click", std::vector<float>(2205, 0.3f), 1, 22050));
  rt.Tick(0.02f);  // plays on awake
  EXPECT_TRUE(s->isPlaying());
  for (int i = 0; i < 10; ++i) rt.Tick(0.02f);
  EXPECT_FALSE(s->isPlaying());  // the silent mixer still keeps time
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine::audio
