/*
 * Checks sound playback from the source component down to the mixer's voices, mostly with
 * generated tones and a mixer that advances with the ticked frames. Types are registered before
 * the audio service is installed, sources then get clips, and Tick moves time on so that voices
 * end and play-on-awake takes effect. Further tests cover the cutoff and decibel conversions,
 * loading from content and scene files, and what is logged for files or values that cannot be
 * used. One test leaves the service out, and the last runs on the null driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <unistd.h>

#include "common/TestRuntime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::audio {
namespace {

// Builds a mono sine in memory, so these tests need no sound file. The length is seconds times
// rate: 0.1 s at 22050 gives 2205 samples.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050) {
  std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
  return AudioClip::FromSamples("tone", s, 1, rate);
}

// Silent mode mixes in step with the frames we tick, so playback ends exactly on game time.
struct AudioFixture : ::testing::Test {
  // The mode is a parameter so that a derived fixture can run the same setup on another driver.
  // The service is reached through the stored pointer, which the constructor sets before any test
  // body runs.
  explicit AudioFixture(AudioMode mode = AudioMode::Silent) : rt(test_support::CapturedLog()) {
    RegisterAudioTypes(rt.types());
    audio = &InstallAudio(rt, mode);
  }
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    SceneObject* o = rt.CreateObject("Speaker");
    auto* s = o->AddComponent<AudioSource>();
    // Set before the first frame, because a source that plays on awake starts during a Tick and
    // not when it is created.
    s->SetPlayOnAwake(playOnAwake);
    s->SetClip(std::move(clip));
    return s;
  }
  engine::Runtime rt;
  AudioSystem* audio = nullptr;
};

TEST_F(AudioFixture, PlayStopAndOneShotsOnTopOfTheClip) {
  ASSERT_TRUE(audio->mixing());
  AudioSource* s = MakeSource(Tone(2.0f));
  rt.Tick(0.02f);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->PlayOneShot(Tone(1.0f), 0.5f);
  s->PlayOneShot(Tone(1.0f), 0.5f);
  // The clip itself and two one-shots make three voices: one-shots add to what is playing instead
  // of replacing it, and Stop below ends them all.
  EXPECT_EQ(s->playingCount(), 3);
  rt.Tick(0.02f);
  EXPECT_EQ(s->playingCount(), 3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(AudioFixture, AClipEndsAfterItsLengthUnlessItLoops) {
  AudioSource* once = MakeSource(Tone(0.1f));
  AudioSource* looped = MakeSource(Tone(0.1f));
  looped->SetLoop(true);
  once->Play();
  looped->Play();
  // One 0.05 s frame leaves the 0.1 s clip half played. The five that follow bring the total to
  // 0.3 s, well past its end, so only the looped voice remains.
  rt.Tick(0.05f);
  EXPECT_TRUE(once->isPlaying());
  for (int i = 0; i < 5; ++i) rt.Tick(0.05f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 1);
}

TEST_F(AudioFixture, PlayOnAwakeStartsAfterCreationAndCanBeTurnedOffThere) {
  AudioSource* a = MakeSource(Tone(1.0f), true);
  AudioSource* b = MakeSource(Tone(1.0f), true);
  b->SetPlayOnAwake(false);  // as a component created beside it would, in the same frame
  EXPECT_FALSE(a->isPlaying());
  rt.Tick(0.02f);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
}

TEST_F(AudioFixture, DisablingOrDestroyingASourceStopsIt) {
  AudioSource* a = MakeSource(Tone(1.0f));
  AudioSource* b = MakeSource(Tone(1.0f));
  a->Play();
  // One source plays its clip and the other a one-shot, so both kinds of voice are shown to stop
  // with their owner.
  b->PlayOneShot(b->clip());
  a->SetEnabled(false);
  EXPECT_FALSE(a->isPlaying());
  rt.Destroy(&b->object());
  // Voices are counted after a frame has run, which gives the destruction requested above time to
  // take effect.
  rt.Tick(0.02f);
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(AudioFixture, NothingToPlayDoesNothing) {
  AudioSource* s = MakeSource(nullptr);
  s->Play();
  s->PlayOneShot(nullptr);
  // A silent clip is a real object without samples, so it passes a null check and still must not
  // take up a voice.
  s->PlayOneShot(AudioClip::Silent("lost"));
  AudioSource::PlayClipAtPoint(rt, nullptr, {1, 2, 3});
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0);
  // Clearing the clip stops what played it.
  s->SetClip(Tone(1.0f));
  s->Play();
  s->SetClip(nullptr);
  EXPECT_FALSE(s->isPlaying());
}

// No source component is involved, so the system's own voice count is the only way to watch this
// sound. Ten frames make 0.5 s, five times its length.
TEST_F(AudioFixture, PositionalOneShotPlaysWithoutASourceAndEnds) {
  AudioSource::PlayClipAtPoint(rt, Tone(0.1f), {5, 0, 0}, 0.8f);
  EXPECT_EQ(audio->voiceCount(), 1);
  for (int i = 0; i < 10; ++i) rt.Tick(0.05f);
  EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(AudioFixture, VolumeAndBlendAreClamped) {
  AudioSource* s = MakeSource(Tone(1.0f));
  s->SetVolume(-0.05f);
  EXPECT_EQ(s->volume(), 0.0f);
  s->SetVolume(3.0f);
  EXPECT_EQ(s->volume(), 1.0f);
  // spatial() follows the clamped blend: 0.7 counts as positional, while -1 becomes 0 and does
  // not.
  s->SetSpatialBlend(0.7f);
  EXPECT_TRUE(s->spatial());
  s->SetSpatialBlend(-1.0f);
  EXPECT_FALSE(s->spatial());
}

TEST_F(AudioFixture, TheFirstEnabledListenerIsTheScenes) {
  EXPECT_EQ(AudioListener::Find(rt), nullptr);
  auto* first = rt.CreateObject("A")->AddComponent<AudioListener>();
  auto* second = rt.CreateObject("B")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Find(rt), first);
  // Disabling the first listener hands the role to the next enabled one; the lookup doesn't keep
  // returning its earlier answer.
  first->SetEnabled(false);
  EXPECT_EQ(AudioListener::Find(rt), second);
  rt.Tick(0.02f);  // the mixer follows it without complaint
}

// InstallAudio is deliberately not called here, so the source finds no service and each call has
// to do nothing, leaving the source not playing.
TEST(AudioWithoutService, EveryCallIsHarmless) {
  engine::Runtime rt(test_support::CapturedLog());
  RegisterAudioTypes(rt.types());
  auto* s = rt.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->SetClip(Tone(0.5f));
  s->Play();
  s->PlayOneShot(s->clip(), 1.0f);
  AudioSource::PlayClipAtPoint(rt, s->clip(), {});
  rt.Tick(0.02f);
  EXPECT_FALSE(s->isPlaying());
}

// The expected gains follow cutoff / sqrt(cutoff² + 5000²). At 5000 that is 1 / sqrt(2) = 0.70711,
// and at 1000 it is 1000 / 5099 = 0.19612. Zero and negative cutoffs give 0, and a huge one
// approaches 1.
TEST(LowPassMapping, GainAtTheFiveKilohertzReferenceOfAOnePoleFilter) {
  struct Case {
    float cutoff, gain;
  };
  const Case cases[] = {{5000.0f, 0.70711f}, {22000.0f, 0.97514f}, {1000.0f, 0.19612f}, {10.0f, 0.002f},
                        {0.0f, 0.0f},        {-50.0f, 0.0f},       {1e9f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(AudioLowPassFilter::GainHfForCutoff(c.cutoff), c.gain, 1e-4f) << c.cutoff;
}

TEST(Mixer, MasterVolumeIsInDecibels) {
  AudioMixer m;
  // Starts at 1 so that reading 0 afterwards proves GetFloat wrote the value.
  float v = 1.0f;
  ASSERT_TRUE(m.GetFloat("MasterVolume", v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(m.masterGain(), 1.0f);
  EXPECT_TRUE(m.SetFloat("MasterVolume", -20.0f));
  // Gain is 10^(dB / 20), so -20 dB gives 0.1.
  EXPECT_NEAR(m.masterGain(), 0.1f, 1e-6f);
  m.SetFloat("MasterVolume", -80.0f);
  // The formula alone would give 0.0001 at -80 dB; the mixer treats that level as full silence, so
  // the comparison is exact.
  EXPECT_EQ(m.masterGain(), 0.0f);
  m.SetFloat("MasterVolume", 60.0f);
  EXPECT_NEAR(m.masterGain(), 10.0f, 1e-4f);  // +20 dB at most
  // Clearing drops the set value and returns the parameter to 0 dB, a gain of 1.
  EXPECT_TRUE(m.ClearFloat("MasterVolume"));
  EXPECT_FLOAT_EQ(m.masterGain(), 1.0f);
  EXPECT_FALSE(m.SetFloat("mastervolume", 0.0f));  // names are exact
}

TEST_F(AudioFixture, ClipsAndTheMixerLoadFromContent) {
  ReadContext ctx = ReadContext::Detached(rt);
  auto clip = rt.assets().Load<AudioClip>("sounds/impact.wav", ctx);
  ASSERT_TRUE(clip) << ctx.error;
  EXPECT_FALSE(clip->empty());
  auto mixer = rt.assets().Load<AudioMixer>("sounds/Master.mixer", ctx);
  ASSERT_TRUE(mixer) << ctx.error;
  // Loading the mixer asset yields the very object the service uses, so a volume set through the
  // asset acts on what is heard.
  EXPECT_EQ(mixer.get(), &audio->mixer());
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
}

// A missing or corrupt sound: one error naming the file, a silent clip, and the game carries on.
TEST(BadSoundFiles, GiveAnErrorAndASilentClip) {
  test_support::TempFolder dir;
  // The header starts like a wave file but no format chunk follows, so the parser, not the file
  // opening, must report the error.
  dir.Write("sounds/broken.wav", "RIFF....WAVEjunk");
  engine::Runtime rt(test_support::CapturedLog(dir.path()));
  RegisterAudioTypes(rt.types());
  InstallAudio(rt, AudioMode::Silent);
  ReadContext ctx = ReadContext::Detached(rt);
  for (const char* path : {"sounds/broken.wav", "sounds/missing.wav"}) {
    SCOPED_TRACE(path);
    auto clip = rt.assets().Load<AudioClip>(path, ctx);
    // Even a failed load returns a clip, an empty one, so callers can assign and play it without a
    // null check.
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->empty());
    auto* s = rt.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_FALSE(s->isPlaying());
  }
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Cannot load sound \"sounds/broken.wav\": no format chunk"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Cannot load sound \"sounds/missing.wav\": cannot open the file"));
  rt.Tick(0.02f);
}

// Scene files set every field by name; a sound file that is missing only silences that source.
TEST(AudioInScenes, FieldsComeFromTheSceneFile) {
  test_support::TempFolder dir;
  dir.CopyShipped("sounds/impact.wav");
  dir.Write("scenes/build.json", R"({"scenes": ["Sound"]})");
  dir.Write("scenes/Sound.json", R"({"objects": [
      {"id": "ears", "name": "Ears", "components": [{"type": "AudioListener"}]},
      {"id": "a", "name": "Speaker", "position": [0, 0, 4], "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/impact.wav", "volume": 0.5, "pitch": 1.5,
          "loop": true, "playOnAwake": true, "minDistance": 2, "maxDistance": 40, "spatialBlend": 1}},
        {"type": "AudioLowPassFilter", "fields": {"cutoffFrequency": 1500}}]},
      {"id": "b", "name": "Lost", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/gone.wav"}}]}
    ]})");
  {
    engine::Runtime rt(test_support::CapturedLog(dir.path()));
    RegisterAudioTypes(rt.types());
    InstallAudio(rt, AudioMode::Silent);
    ASSERT_TRUE(rt.scenes().LoadNow("Sound"));
    // Loading only creates the objects; this frame is what starts the source marked playOnAwake.
    rt.Tick(0.02f);
    auto* a = rt.Find("Speaker")->GetComponent<AudioSource>();
    auto* b = rt.Find("Lost")->GetComponent<AudioSource>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->volume(), 0.5f);
    EXPECT_EQ(a->pitch(), 1.5f);
    EXPECT_TRUE(a->loop());
    EXPECT_EQ(a->minDistance(), 2.0f);
    EXPECT_EQ(a->maxDistance(), 40.0f);
    EXPECT_TRUE(a->spatial());
    EXPECT_EQ(a->clip()->path, "sounds/impact.wav");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(rt.Find("Speaker")->GetComponent<AudioLowPassFilter>()->cutoffFrequency, 1500.0f);
    EXPECT_FALSE(b->isPlaying());
    // The one error belongs to the missing file of "Lost"; the fields and clip of "Speaker" must
    // load without adding another.
    EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 1);
    EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Cannot load sound \"sounds/gone.wav\": cannot open the file"));
  }
}

// Values the setters would never allow can only come from a file: each is said once, with the
// value the source plays with instead.
TEST(AudioInScenes, OutOfRangeValuesAreSaidAndReplaced) {
  test_support::TempFolder dir;
  dir.Write("scenes/build.json", R"({"scenes": ["Odd"]})");
  // "Odd" breaks four ranges, while its pitch of 3 is accepted. "Fine" sits on the limits, with
  // volume 0, blend 1 and distances of 0, plus a negative pitch, none of which may warn.
  dir.Write("scenes/Odd.json", R"({"objects": [
      {"id": "a", "name": "Odd", "components": [
        {"type": "AudioSource", "fields": {"volume": 3, "spatialBlend": -1, "pitch": 3,
          "minDistance": -2, "maxDistance": -5}}]},
      {"id": "b", "name": "Fine", "components": [
        {"type": "AudioSource", "fields": {"volume": 0, "spatialBlend": 1, "pitch": -1, "minDistance": 0,
          "maxDistance": 0}}]}
    ]})");
  {
    engine::Runtime rt(test_support::CapturedLog(dir.path()));
    RegisterAudioTypes(rt.types());
    InstallAudio(rt, AudioMode::Silent);
    ASSERT_TRUE(rt.scenes().LoadNow("Odd"));
    rt.Tick(0.02f);
    auto* odd = rt.Find("Odd")->GetComponent<AudioSource>();
    EXPECT_EQ(odd->volume(), 1.0f);
    EXPECT_FALSE(odd->spatial());
    EXPECT_EQ(odd->pitch(), 3.0f);
    // Volume and blend go to the nearest limit, but a negative distance is not raised to 0: the
    // minimum becomes 1 and the maximum 500.
    EXPECT_EQ(odd->minDistance(), 1.0f);
    EXPECT_EQ(odd->maxDistance(), 500.0f);
    for (const char* line : {"AudioSource on 'Odd': volume 3 is not in 0..1; using 1",
                             "AudioSource on 'Odd': spatialBlend -1 is not in 0..1; using 0",
                             "AudioSource on 'Odd': minDistance -2 is not 0 or more; using 1",
                             "AudioSource on 'Odd': maxDistance -5 is not 0 or more; using 500"})
      EXPECT_EQ(rt.log().Count(line), 1) << line;
    EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 4);  // nothing about "Fine"
    // Switching the object off and on takes the source through being enabled again, which must not
    // repeat the four warnings.
    odd->object().SetActive(false);
    odd->object().SetActive(true);
    EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 4);  // said once
  }
}

// Same setup as the base fixture with only the mode changed, so these tests go through the null
// output driver instead of the silent mixer.
struct NullDriverFixture : AudioFixture {
  NullDriverFixture() : AudioFixture(AudioMode::Null) {}
};

TEST_F(NullDriverFixture, OpensAndPlaysWithoutASoundCard) {
  ASSERT_TRUE(audio->mixing());
  EXPECT_TRUE(audio->hasFilters());
  AudioSource* s = MakeSource(Tone(2.0f));
  // The filter is on the object before Play, so the voice starts with a low-pass in place; a
  // driver unable to apply it should show up in the warning count below.
  s->object().AddComponent<AudioLowPassFilter>()->cutoffFrequency = 800.0f;
  s->Play();
  rt.Tick(0.02f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace engine::audio
