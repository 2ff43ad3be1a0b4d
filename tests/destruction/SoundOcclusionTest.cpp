/*
 * Checks how colliders between a speaker and the listener lower the speaker's volume and low-pass
 * cutoff, and how hard impacts start sounds. OcclusionScene sets up a runtime with physics and
 * silent audio, and its helpers place one speaker and a row of walls on the z axis. A step then
 * lets the equalizer measure the distance and count the walls, and the results are compared with a
 * separately written formula. The impact tests reuse the same scene but mostly call the contact
 * handler directly, with one test firing real bodies. Types must be registered and both systems
 * installed before components are added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "common/TestRuntime.h"
#include "destruction/DestructionAudioTypes.h"
#include "destruction/DistanceEqualizer.h"
#include "destruction/SoundCollision.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace destruction {
namespace {

using common::Vector3;
using engine::SceneObject;
using engine::audio::AudioClip;
using engine::audio::AudioListener;
using engine::audio::AudioLowPassFilter;
using engine::audio::AudioSource;

// Mono samples at 22050 per second, so two seconds make 44,100 of them. The tests depend on the
// length, which decides whether a sound is still playing when it is counted.
std::shared_ptr<AudioClip> Tone(float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * 22050.0f));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * std::sin(static_cast<float>(i) * 0.2f);
  return AudioClip::FromSamples("tone", s, 1, 22050);
}

// The formula of the occlusion step, written out on its own, in 32-bit floats.
float ExpectedCutoff(float d, int walls, float start = 10.0f, float wallCutoff = 0.5f, float distanceCutoff = 0.3f) {
  // With the defaults the exponent is (d - 10) * 27 / 1000. At 10 units it is 0 and the term is
  // exactly 22000, at 20 units about 19,166, and at 2 units about 24,566. Several tests compare
  // for exact equality, so reordering these operations could change the last bit and fail them.
  const float distcut = 22000.0f * std::pow(0.6f, (d - start) * std::pow(distanceCutoff * 10.0f, 3.0f) / 1000.0f);
  // With no wall the arctangent is 0 and nothing is cut. One wall gives atan(6) * 0.5, about 0.70
  // of the distance term, and leaves roughly 6,538 of 22000. The arctangent stays below pi / 2, so
  // at the default the cut stays under 79 percent however many walls there are.
  const float wallcut = std::atan((1.0f + wallCutoff * 10.0f) * static_cast<float>(walls)) * distcut * wallCutoff;
  return distcut - wallcut;
}

// A listener at the origin and a speaker on the z axis; walls are thin static boxes between.
struct OcclusionScene {
  OcclusionScene() : rt(test_support::CapturedLog()) {
    engine::audio::RegisterAudioTypes(rt.types());
    engine::physics::RegisterPhysicsTypes(rt.types());
    RegisterDestructionAudioTypes(rt.types());
    world = &engine::physics::InstallPhysics(rt);
    engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
    listener = rt.CreateObject("Listener")->AddComponent<AudioListener>();
  }

  // Speaker at distance d with its source, an initially disabled filter and the equalizer.
  DistanceEqualizer* Speaker(float d, float maxDistance = 500.0f) {
    SceneObject* o = rt.CreateObject("Speaker");
    o->transform().SetPosition({0, 0, d});
    source = o->AddComponent<AudioSource>();
    // Nothing should sound by itself: whether a source is playing, or could start, affects whether
    // its walls are counted.
    source->SetPlayOnAwake(false);
    source->SetMaxDistance(maxDistance);
    filter = o->AddComponent<AudioLowPassFilter>();
    // Switched off on purpose, so that a test can see the equalizer switch it on. The equalizer is
    // added last, when the source and the filter it works with already exist.
    filter->SetEnabled(false);
    return o->AddComponent<DistanceEqualizer>();
  }
  // `count` walls spread evenly over z in (from, to).
  void Walls(int count, float from = 0.5f, float to = 9.5f) {
    for (int i = 0; i < count; ++i) {
      // Each wall sits in the middle of its own equal slice. Two walls over 0.5 to 9.5 land at
      // 2.75 and 7.25. Twenty are 0.45 apart, still well over their thickness of 0.05, so they
      // stay separate colliders.
      const float z = from + (to - from) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      SceneObject* w = rt.CreateObject("Wall" + std::to_string(i));
      w->transform().SetPosition({0, 0, z});
      auto* box = w->AddComponent<engine::physics::BoxCollider>();
      box->size = {4, 4, 0.05f};
      box->ApplyChanges();
    }
  }
  // One frame holding exactly one physics step.
  void Step() { rt.Tick(rt.time().fixedDeltaTime()); }

  engine::Runtime rt;
  engine::physics::PhysicsWorld* world = nullptr;
  AudioListener* listener = nullptr;
  // Points to the source made last: a further call to Speaker, or to Target in the impact tests,
  // replaces it. The runtime owns the object.
  AudioSource* source = nullptr;
  AudioLowPassFilter* filter = nullptr;
};

class SoundOcclusion : public ::testing::Test, public OcclusionScene {};

TEST_F(SoundOcclusion, TheFilterIsSwitchedOnAtCreation) {
  Speaker(10.0f);
  // No step has run yet, so the filter must have been enabled while the equalizer was being added.
  EXPECT_TRUE(filter->enabled());
}

TEST_F(SoundOcclusion, WallsLowerVolumeAndCutoffByTheFormula) {
  struct Case {
    int walls;
    float volume;
  };
  for (const Case c : {Case{0, 1.0f}, Case{1, 0.95f}, Case{2, 0.9f}, Case{3, 0.85f}, Case{20, 0.0f}}) {
    SCOPED_TRACE(c.walls);
    // A fresh scene for each case, because walls stay in the world and would add up from one case
    // to the next.
    OcclusionScene scene;
    DistanceEqualizer* eq = scene.Speaker(10.0f);
    scene.Walls(c.walls);
    scene.Step();
    EXPECT_EQ(static_cast<int>(eq->walls().size()), c.walls);
    EXPECT_FLOAT_EQ(eq->lastDistance(), 10.0f);
    EXPECT_EQ(eq->distanceTerm(), 22000.0f);
    // Each wall takes 0.05 off the volume, so three leave 0.85 and twenty bring it down to 0.
    EXPECT_FLOAT_EQ(scene.source->volume(), c.volume);
    EXPECT_EQ(scene.filter->cutoffFrequency, ExpectedCutoff(10.0f, c.walls));
    if (c.walls == 0) {
      EXPECT_EQ(scene.filter->cutoffFrequency, 22000.0f);
    }
  }
}

TEST_F(SoundOcclusion, EachAddedWallLowersTheCutoffFurther) {
  DistanceEqualizer* eq = Speaker(10.0f);
  // Starts far above any cutoff expected here, so the pass without walls also satisfies the "lower
  // than before" check.
  float last = 1e9f;
  for (int walls = 0; walls <= 5; ++walls) {
    if (walls > 0) {
      SceneObject* w = rt.CreateObject("Wall");
      w->transform().SetPosition({0, 0, 1.5f * static_cast<float>(walls)});
      w->AddComponent<engine::physics::BoxCollider>()->size = {4, 4, 0.05f};
      w->GetComponent<engine::physics::BoxCollider>()->ApplyChanges();
    }
    Step();
    ASSERT_EQ(static_cast<int>(eq->walls().size()), walls);
    EXPECT_LT(filter->cutoffFrequency, last);
    last = filter->cutoffFrequency;
  }
}

TEST_F(SoundOcclusion, DistanceTermIsAboveOrBelow22000WithoutAClamp) {
  // The default start of the distance term is 10 units. The speaker is placed beyond it first and
  // then nearer, where the term goes above 22000 and is passed to the filter as it is.
  DistanceEqualizer* eq = Speaker(20.0f);
  Step();
  EXPECT_LT(eq->distanceTerm(), 22000.0f);
  EXPECT_EQ(eq->distanceTerm(), ExpectedCutoff(20.0f, 0));
  eq->transform().SetPosition({0, 0, 2.0f});
  Step();
  EXPECT_GT(eq->distanceTerm(), 22000.0f);
  EXPECT_EQ(filter->cutoffFrequency, ExpectedCutoff(2.0f, 0));
}

TEST_F(SoundOcclusion, AtOrBeyondMaximumDistanceNothingIsUpdated) {
  // The maximum is 10, so the first case sits exactly on the limit and shows that the limit itself
  // counts as out of range.
  for (float d : {10.0f, 12.0f}) {
    SCOPED_TRACE(d);
    rt.log().Clear();
    DistanceEqualizer* eq = Speaker(d, 10.0f);
    // Marker values that the formula would not give here. Finding them unchanged after the step
    // shows that neither was written.
    source->SetVolume(0.3f);
    filter->cutoffFrequency = 1234.0f;
    Walls(2);
    Step();
    EXPECT_FLOAT_EQ(eq->lastDistance(), d);  // measured, then stopped
    EXPECT_TRUE(eq->walls().empty());
    EXPECT_EQ(source->volume(), 0.3f);
    EXPECT_EQ(filter->cutoffFrequency, 1234.0f);
    EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Info), 0);
    // The speaker is removed and a step is run before the next case, so that it cannot log or be
    // measured alongside the new one.
    rt.Destroy(&eq->object());
    Step();
  }
}

TEST_F(SoundOcclusion, DebugLineText) {
  Speaker(10.0f);
  Step();
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Info,
                                "Gameobject 'Speaker' :: Walls: 0; current volume: 1; current cutoff: 22000"));
  Walls(2);
  // Cleared so that the single entry expected below can only come from the step that follows.
  rt.log().Clear();
  Step();
  ASSERT_EQ(rt.log().Entries().size(), 1u);
  EXPECT_EQ(rt.log().Entries()[0].text,
            "Gameobject 'Speaker' :: Walls: 2; current volume: 0.9; current cutoff: " +
                DistanceEqualizer::FloatText(ExpectedCutoff(10.0f, 2)));
  // Fixes the text to a literal as well, since the line above builds its expectation with the same
  // formatter. The next check works the value out again in double precision: atan(12) * 11000 is
  // about 16,364, which leaves about 5,636.
  EXPECT_EQ(DistanceEqualizer::FloatText(ExpectedCutoff(10.0f, 2)), "5635.795");
  EXPECT_NEAR(22000.0 - std::atan(12.0) * 22000.0 * 0.5, 5635.795, 2e-3);
}

TEST(FloatText, ShortestFormThatReadsBack) {
  struct Case {
    float v;
    const char* text;
  };
  // The cases cover the fewest digits that give the same float back, and both exponent forms:
  // 1E+15 for large values, and at least two exponent digits for small ones, as in 1.5E-07.
  const Case cases[] = {{22000.0f, "22000"}, {0.95f, "0.95"},   {1.0f, "1"},         {0.0f, "0"},
                        {-0.05f, "-0.05"},   {0.1f, "0.1"},     {5635.7886f, "5635.7886"},
                        {1e15f, "1E+15"},    {1.5e-7f, "1.5E-07"}, {123456.79f, "123456.79"}};
  for (const auto& c : cases) EXPECT_EQ(DistanceEqualizer::FloatText(c.v), c.text);
  EXPECT_EQ(DistanceEqualizer::FloatText(std::nanf("")), "NaN");
}

TEST_F(SoundOcclusion, SwitchedOffPartsAreLeftAlone) {
  DistanceEqualizer* eq = Speaker(10.0f);
  eq->Cutoff = false;
  eq->VolumeDecrease = false;
  eq->Debugging = false;
  source->SetVolume(0.4f);
  filter->cutoffFrequency = 777.0f;
  source->SetClip(Tone(2.0f));  // a source with no clip and nothing playing would not be counted
  Walls(3);
  Step();
  // The walls are still counted with every output switched off. The three switches govern what is
  // done with the count, not the counting.
  EXPECT_EQ(eq->walls().size(), 3u);
  EXPECT_EQ(source->volume(), 0.4f);
  EXPECT_EQ(filter->cutoffFrequency, 777.0f);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Info), 0);
}

TEST_F(SoundOcclusion, AnyColliderOnTheLineCountsButNotTheSpeakersOwn) {
  DistanceEqualizer* eq = Speaker(10.0f);
  // The speaker's own collider: the ray starts inside it.
  eq->object().AddComponent<engine::physics::SphereCollider>()->radius = 1.0f;
  Step();
  // A hit on the speaker's own sphere would make this 1.
  EXPECT_EQ(eq->walls().size(), 0u);
  // The listener's own collider is met by the line.
  listener->object().AddComponent<engine::physics::SphereCollider>()->radius = 0.5f;
  Step();
  EXPECT_EQ(eq->walls().size(), 1u);
  EXPECT_FLOAT_EQ(source->volume(), 0.95f);
}

TEST_F(SoundOcclusion, ASilentSourceWithoutAClipIsCountedOnlyWhenASoundIsDue) {
  DistanceEqualizer* eq = Speaker(10.0f, 20.0f);
  eq->Debugging = false;
  Walls(2);
  Step();
  EXPECT_FLOAT_EQ(eq->lastDistance(), 10.0f);  // the distance is always measured
  EXPECT_TRUE(eq->walls().empty());
  EXPECT_EQ(source->volume(), 1.0f);
  // Does the counting that the silent step left out, using the distance that step measured. Until
  // this call the volume stays at 1.
  eq->BeforePlay();
  EXPECT_EQ(eq->walls().size(), 2u);
  EXPECT_FLOAT_EQ(source->volume(), 0.9f);
  EXPECT_EQ(filter->cutoffFrequency, ExpectedCutoff(10.0f, 2));
  eq->BeforePlay();  // nothing left uncounted: the same
  EXPECT_EQ(eq->walls().size(), 2u);

  // Out of range keeps the last in-range step's values, even when that step went uncounted.
  eq->transform().SetPosition({0, 0, 12.0f});
  // This step at 12 units is in range but stays uncounted because the source is silent. It is the
  // one BeforePlay must catch up on later, after the speaker has moved out of range.
  Step();
  eq->transform().SetPosition({0, 0, 30.0f});
  Step();
  EXPECT_FLOAT_EQ(eq->lastDistance(), 30.0f);
  eq->BeforePlay();
  EXPECT_EQ(filter->cutoffFrequency, ExpectedCutoff(12.0f, 2));

  // A clip of its own may start at any moment (Play, play-on-awake): every step is counted.
  eq->transform().SetPosition({0, 0, 10.0f});
  source->SetClip(Tone(2.0f));
  // One wall over 4 to 5 lands at 4.5, between the two already at 2.75 and 7.25. That makes three,
  // and a volume of 1 - 3 * 0.05 = 0.85.
  Walls(1, 4.0f, 5.0f);
  Step();
  EXPECT_EQ(eq->walls().size(), 3u);
  EXPECT_FLOAT_EQ(source->volume(), 0.85f);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Info), 0);
}

TEST_F(SoundOcclusion, WithoutFilterOrListenerTheStepIsSkipped) {
  SceneObject* o = rt.CreateObject("Bare");
  o->AddComponent<AudioSource>();
  o->AddComponent<DistanceEqualizer>();
  // Two steps with the parts missing must give one message between them.
  Step();
  Step();
  EXPECT_EQ(rt.log().Count("DistanceEqualizer on 'Bare' needs an AudioSource and an AudioLowPassFilter"), 1);
  // Without an enabled listener there is nothing to measure to, so the distance stays at its
  // initial 0. Enabling the listener again is enough to resume, with no need to recreate the
  // speaker.
  listener->SetEnabled(false);
  DistanceEqualizer* eq = Speaker(10.0f);
  Step();
  EXPECT_EQ(eq->lastDistance(), 0.0f);
  listener->SetEnabled(true);
  Step();
  EXPECT_FLOAT_EQ(eq->lastDistance(), 10.0f);
}

// Tuning outside its range is scene data like any other: used as it is, and said once.
TEST(SoundOcclusionTuning, OutOfRangeValuesAreSaidAndKept) {
  namespace fs = std::filesystem;
  test_support::TempFolder tmp;
  const fs::path dir{tmp.path()};
  fs::create_directories(dir / "scenes");
  { std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Odd"]})"; }
  {
    // The stream is a temporary that closes at the end of the statement, so the scene is fully on
    // disk before the runtime loads it. There are no walls in it, which leaves the distance term
    // as the thing to look at.
    std::ofstream(dir / "scenes" / "Odd.json") << R"({"objects": [
      {"id": "l", "name": "Ears", "components": [{"type": "AudioListener"}]},
      {"id": "s", "name": "Speaker", "position": [0, 0, 10], "components": [
        {"type": "AudioSource"}, {"type": "AudioLowPassFilter"},
        {"type": "DistanceEqualizer", "fields": {"Debugging": false, "StartCutoffFrom": -4, "WallCutoff": 5,
          "DistanceCutoff": 0, "VolDecPerWall": 0.05}}]}
    ]})";
  }
  {
    engine::Runtime rt(test_support::CapturedLog(dir.string()));
    engine::audio::RegisterAudioTypes(rt.types());
    RegisterDestructionAudioTypes(rt.types());
    engine::physics::InstallPhysics(rt);
    engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
    ASSERT_TRUE(rt.scenes().LoadNow("Odd"));
    rt.Tick(rt.time().fixedDeltaTime());
    auto* eq = rt.Find("Speaker")->GetComponent<DistanceEqualizer>();
    eq->BeforePlay();  // the speaker is silent: its step is counted when a sound is due
    EXPECT_EQ(eq->WallCutoff, 5.0f);
    EXPECT_EQ(eq->DistanceCutoff, 0.0f);
    for (const char* line : {"DistanceEqualizer on 'Speaker': WallCutoff 5 is outside 0..1",
                             "DistanceEqualizer on 'Speaker': DistanceCutoff 0 is outside 0.01..1"})
      EXPECT_EQ(rt.log().Count(line), 1) << line;
    EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 2);  // StartCutoffFrom has no range
    // The step used them as they are: 14 units past the start, no distance muffling at all.
    EXPECT_EQ(eq->distanceTerm(), 22000.0f);
  }
}

// --- impacts -----------------------------------------------------------------------

class ImpactSounds : public SoundOcclusion {
 protected:
  // Gives an object a source and an impact sound, and points the shared source field at it, so
  // later counts refer to the latest target.
  SoundCollision* Target(SceneObject* o) {
    auto* s = o->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    source = s;
    auto* sc = o->AddComponent<SoundCollision>();
    sc->impact = Tone(0.5f);
    return sc;
  }
  // Sets the velocity and a speed computed from it, so the two always agree whichever one the
  // handler reads.
  static engine::physics::Collision Strike(Vector3 v) {
    engine::physics::Collision c;
    c.relativeVelocity = v;
    c.relativeSpeed = v.Magnitude();
    return c;
  }
};

TEST_F(ImpactSounds, TwentyUnitsPerSecondIsTheThreshold) {
  struct Case {
    Vector3 v;
    int playing;
  };
  // The limit is inclusive and applies to the length of the velocity, not to one axis or its sign:
  // (12, 16, 0) has length 20 and sounds, while (11.9, 16, 0) has about 19.94 and stays silent.
  const Case cases[] = {{{0, 0, 19.9f}, 0}, {{0, 0, -20.0f}, 1}, {{12, 16, 0}, 1}, {{11.9f, 16, 0}, 0}, {{0, 0, 300}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.Magnitude());
    SoundCollision* sc = Target(rt.CreateObject("Crate"));
    sc->OnContactBegin(Strike(c.v));
    EXPECT_EQ(source->playingCount(), c.playing);
  }
}

TEST_F(ImpactSounds, TwoHardStrikesOverlapOnTopOfWhatPlays) {
  SoundCollision* sc = Target(rt.CreateObject("Crate"));
  source->SetClip(Tone(2.0f));
  source->Play();
  sc->OnContactBegin(Strike({0, 25, 0}));
  rt.Tick(0.02f);
  sc->OnContactBegin(Strike({0, 30, 0}));
  // The two-second clip plus two impacts of half a second each. Only 0.02 seconds pass between the
  // strikes, so the first impact is still playing and must not be cut off by the second.
  EXPECT_EQ(source->playingCount(), 3);
}

TEST_F(ImpactSounds, ARealBodyStrikingHardIsHeardAndASoftOneIsNot) {
  SceneObject* wall = rt.CreateObject("Wall");
  wall->transform().SetPosition({0, 0, 5});
  wall->AddComponent<engine::physics::BoxCollider>()->size = {10, 10, 1};
  Target(wall)->impact = Tone(5.0f);  // still sounding when we look
  struct Shot {
    float speed;
    int heard;
  };
  // The ball's front starts at 2.25 and the wall's face is at 4.5, so the slow shot needs 0.45
  // seconds to arrive and the fast one under 0.06. The five-second tone is still playing after all
  // the steps, whichever shot started it.
  for (const Shot shot : {Shot{5.0f, 0}, Shot{40.0f, 1}}) {
    SCOPED_TRACE(shot.speed);
    SceneObject* ball = rt.CreateObject("Ball");
    ball->transform().SetPosition({0, 0, 2});
    ball->AddComponent<engine::physics::SphereCollider>()->radius = 0.25f;
    auto* body = ball->AddComponent<engine::physics::RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, shot.speed});
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_LT(ball->transform().position().z, 4.5f) << "the ball met the wall";
    EXPECT_EQ(source->playingCount(), shot.heard);
    rt.Destroy(ball);
    // Both shots use the same wall, so its sound is stopped and the ball removed before the next
    // one. A tone left over would otherwise count as heard.
    source->Stop();
    Step();
  }
}

}  // namespace
}  // namespace destruction
