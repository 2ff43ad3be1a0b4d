// Teleports, the scare, the animation and sound triggers, and the delayed gunshot, in small
// scenes of trigger volumes and bodies that are put inside them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "actors/ActorsTypes.h"
#include "actors/Screamer.h"
#include "actors/SoundTriggers.h"
#include "actors/Teleport.h"
#include "common/TestRuntime.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimService.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

namespace actors_test {
namespace {

using common::Vector3;
using engine::SceneObject;
using engine::audio::AudioClip;
using engine::audio::AudioSource;

// Puts bodies into trigger volumes and checks what the components on those volumes do to
// positions, sounds, pictures and animation. The fixture supplies the runtime and its services;
// Volume and Walker build the two sides of an encounter, and Enter moves a body and runs the
// frames in which the trigger responds. Bodies start at y = 50, clear of the volumes near the
// ground, and going back up there lets them enter a second time. Sounds are generated tones of a
// chosen length, so a test knows whether one should still be playing when it counts voices. A
// derived fixture prepares the scare for its own tests.
std::shared_ptr<AudioClip> Tone(float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * 22050.0f), 0.25f);
  return AudioClip::FromSamples("tone", s, 1, 22050);
}

class TriggersTest : public ::testing::Test {
 protected:
  // Component types are registered before the services are installed and before a test creates
  // objects. The audio system is kept by address so that tests can count its voices.
  TriggersTest() : rt(test_support::CapturedLog()) {
    engine::physics::RegisterPhysicsTypes(rt.types());
    engine::render::RegisterRenderTypes(rt.types());
    engine::audio::RegisterAudioTypes(rt.types());
    engine::anim::RegisterAnimTypes(rt.types());
    actors::RegisterActorsTypes(rt.types());
    engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    engine::physics::InstallPhysics(rt);
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
    audio = &engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
    engine::anim::InstallAnim(rt);
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) rt.Tick(dt);
  }
  // A trigger volume, 2 units wide, at `at`.
  SceneObject* Volume(std::string name, Vector3 at) {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<engine::physics::BoxCollider>();
    c->size = {2, 2, 2};
    c->isTrigger = true;
    // The size and the trigger flag are set first, then put into effect together by this call.
    c->ApplyChanges();
    return o;
  }
  // A weightless ball body; with `childTag` its collider sits on a child tagged so, one unit up.
  SceneObject* Walker(std::string tag, Vector3 at, bool colliderOnChild = false) {
    SceneObject* o = rt.CreateObject("Walker");
    o->transform().SetPosition(at);
    SceneObject* holder = o;
    // With a child collider only the child gets the tag and the body's own object stays untagged,
    // so a trigger has to go by the collider that entered and not by the body it belongs to.
    if (colliderOnChild) {
      holder = rt.CreateObject("Feet", o);
      holder->transform().SetLocalPosition({0, 1, 0});
      holder->SetTag(tag);
    } else {
      o->SetTag(tag);
    }
    auto* c = holder->AddComponent<engine::physics::SphereCollider>();
    c->radius = 0.3f;
    c->ApplyChanges();
    auto* b = o->AddComponent<engine::physics::RigidBody>();
    // Without gravity a body stays where a test puts it, which the position checks with their
    // tolerance of 0.01 units depend on.
    b->useGravity = false;
    return o;
  }
  // Setting the position alone triggers nothing; the two frames let physics notice the overlap and
  // the components act on it. The same call with a height of 50 takes a body out again.
  void Enter(SceneObject* body, Vector3 at) {
    body->transform().SetPosition(at);
    Frames(2);
  }

  engine::Runtime rt;
  engine::audio::AudioSystem* audio = nullptr;
};

TEST_F(TriggersTest, TeleportsCarryThePlayerAndLetOthersThrough) {
  SceneObject* dest = rt.CreateObject("Far pad");
  dest->transform().SetPosition({20, 1, 5});
  SceneObject* pad = Volume("Pad", {0, 1, 0});
  auto* padSource = pad->AddComponent<AudioSource>();
  padSource->SetPlayOnAwake(false);
  auto* teleport = pad->AddComponent<actors::Teleport>();
  teleport->tl = dest;
  teleport->clip = Tone(1.0f);

  SceneObject* hall = rt.CreateObject("Hall");
  hall->transform().SetPosition({-30, 2, 0});
  SceneObject* door = Volume("Door", {10, 1, 0});
  auto* tp = door->AddComponent<actors::TeleportPlayer>();
  tp->TeleportTarget = hall;
  Frames(1);

  struct Case {
    const char* name;
    const char* tag;
    bool childCollider;
    Vector3 volume;
    bool moves;
  };
  const Case cases[] = {
      {"the player on the pad", "Player", false, {0, 1, 0}, true},
      {"a ball on the pad", "Untagged", false, {0, 1, 0}, false},
      {"a \"player\" tagged in lower case", "player", false, {0, 1, 0}, false},
      {"the player's tagged feet, a child of its body, on the pad", "Player", true, {0, 1, 0}, true},
      {"the player's tagged feet through the door", "Player", true, {10, 1, 0}, true},
      {"a ball through the door", "Untagged", false, {10, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pad stands at x = 0 and the door at x = 10, so 5 separates the two kinds of case.
    const bool isDoor = c.volume.x > 5;
    SceneObject* w = Walker(c.tag, {0, 50, 0}, c.childCollider);
    // The ball is named as Player too, so when it stays put at the door the reason is its tag and
    // not an unset field.
    tp->Player = w;
    // The turn is about the vertical axis, on which the feet sit, so it leaves their offset of one
    // unit up unchanged.
    const common::Quaternion turned = common::Quaternion::Euler({0, 30, 0});
    w->transform().SetRotation(turned);
    Frames(1);
    // A case lasts only a few frames while the tone lasts a second, so earlier tones may still
    // sound. The check below therefore compares the count before and after.
    const int sounding = padSource->playingCount();
    // The collider enters: for a child collider, the body is placed so the feet are inside.
    Enter(w, c.volume - (c.childCollider ? Vector3{0, 1, 0} : Vector3{}));
    SceneObject* feet = c.childCollider ? &w->transform().GetChild(0)->object() : w;
    if (!c.moves) {
      EXPECT_LT(Vector3::Distance(feet->transform().position(), c.volume), 0.01f);
    } else if (isDoor) {
      // Here the body itself is placed on the target, so tagged feet end up one unit above it; on
      // the pad it is the feet that land on the destination.
      EXPECT_LT(Vector3::Distance(w->transform().position(), {-30, 2, 0}), 0.01f) << "the named Player object lands on the target";
    } else {
      EXPECT_LT(Vector3::Distance(feet->transform().position(), {20, 1, 5}), 0.01f) << "the entering collider lands on tl";
      if (c.childCollider) {
        EXPECT_LT(Vector3::Distance(feet->transform().localPosition(), {0, 1, 0}), 1e-4f) << "the body came along";
      }
    }
    EXPECT_GT(common::Quaternion::Dot(w->transform().rotation(), turned), 0.9999f) << "the rotation is kept";
    EXPECT_EQ(padSource->playingCount() - sounding, c.moves && !isDoor ? 1 : 0) << "the pad sounds on arrival only";
    rt.Destroy(w);
    Frames(1);
  }
}

TEST_F(TriggersTest, MissingPiecesAreNamedOnceAndTheTriggerDoesNothing) {
  SceneObject* pad = Volume("Pad", {0, 1, 0});
  pad->AddComponent<AudioSource>();
  pad->AddComponent<actors::Teleport>();
  SceneObject* door = Volume("Door", {5, 1, 0});
  door->AddComponent<actors::TeleportPlayer>();
  SceneObject* scare = Volume("Scare", {10, 1, 0});
  scare->AddComponent<AudioSource>();
  // The tag is filled in so that the walker counts as the player here, leaving the picture and the
  // sound as the missing pieces.
  scare->AddComponent<actors::Screamer>()->PlayerTag = "Player";
  SceneObject* gate = Volume("Gate", {15, 1, 0});
  gate->AddComponent<actors::PlayAnimOnTrigger>();
  SceneObject* bell = Volume("Bell", {20, 1, 0});
  bell->AddComponent<AudioSource>();
  auto* ring = bell->AddComponent<actors::PlaySound>();
  Frames(1);
  SceneObject* w = Walker("Player", {0, 50, 0});
  // The volumes are 2 wide and 5 apart, so the ball touches one at a time. The second round shows
  // that a repeated entry does not log its message again.
  for (int round = 0; round < 2; ++round)
    for (float x : {0.0f, 5.0f, 10.0f, 15.0f, 20.0f}) {
      Enter(w, {x, 1, 0});
      EXPECT_LT(Vector3::Distance(w->transform().position(), {x, 1, 0}), 0.01f);
      Enter(w, {x, 50, 0});
    }
  const char* messages[] = {
      "Teleport on 'Pad': no destination set in \"tl\"; the teleport does nothing",
      "Teleport on 'Pad': no sound set in \"clip\"; the teleport is silent",
      "TeleportPlayer on 'Door': no destination set in \"TeleportTarget\"; the teleport does nothing",
      "Screamer on 'Scare': no picture set in \"ScreamerImage\"; the scare does nothing",
      "Screamer on 'Scare': no sound set in \"ScreamerSound\"; the scare is silent",
      "PlayAnimOnTrigger on 'Gate': no animator set in \"anim\"; the trigger does nothing",
      "PlaySound on 'Bell': no sound set in \"SoundToPlay\"; the trigger does nothing",
  };
  for (const char* m : messages) EXPECT_EQ(rt.log().Count(m), 1) << m;
  // An entry without a sound must not use up the single ring.
  EXPECT_FALSE(ring->alreadyPlayed);
  EXPECT_EQ(audio->voiceCount(), 0);
}

// Adds a complete scare to the trigger scene: a picture, a volume with its sound, and a player
// waiting outside. The base constructor has already installed the services when this one builds
// its objects.
class ScreamerTest : public TriggersTest {
 protected:
  ScreamerTest() {
    picture = rt.CreateObject("Picture");
    // Made inactive and switched on once set up, as a scene file builds it: the fields are in
    // place when the creation hooks run.
    volume = Volume("Corridor", {0, 1, 0});
    volume->SetActive(false);
    source = volume->AddComponent<AudioSource>();  // before the scare, so it is enabled first
    // At ten seconds the tone outlasts the whole scare, so when it stops the scare has cut it and
    // it has not simply run out.
    scream = Tone(10.0f);
    screamer = volume->AddComponent<actors::Screamer>();
    screamer->ScreamerImage = picture;
    screamer->ScreamerSound = scream;
    // A tag other than the usual "Player" shows that the field decides who sets off the scare.
    screamer->PlayerTag = "Hero";
    volume->SetActive(true);
    player = Walker("Hero", {0, 50, 0});
    Frames(1);
  }
  // The picture and the screamer are removed while a test runs, so they are held by handles that
  // then read as null. The volume and its source stay, and plain pointers are enough for them.
  engine::Handle<SceneObject> picture;
  SceneObject* volume = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> scream;
  engine::Handle<actors::Screamer> screamer;
  SceneObject* player = nullptr;
};

TEST_F(ScreamerTest, ThePictureShowsForTheSoundAndThenItsOwnTimeAndThenGoes) {
  EXPECT_FALSE(picture->activeSelf()) << "hidden at creation";
  EXPECT_EQ(source->clip(), scream);
  EXPECT_FALSE(source->playOnAwake());
  EXPECT_FALSE(source->isPlaying()) << "no scream at start";
  Enter(Walker("Untagged", {0, 50, 0}), {0, 1, 0});
  EXPECT_FALSE(picture->activeSelf()) << "only the tag sets it off";

  Enter(player, {0, 1, 0});
  ASSERT_TRUE(picture->activeSelf());
  EXPECT_TRUE(source->isPlaying());
  // 0.1 s: frames of 0.1 s from here; the sound is cut after 1 s and everything goes 3 s later.
  struct Step {
    double at;
    bool clip, picture, component;
  };
  // The steps lie 0.2 s either side of the cut at 1 s and of the removal at 4 s, which leaves room
  // for the two short frames already spent in Enter.
  const Step steps[] = {{0.8, true, true, true}, {1.2, false, true, true}, {3.8, false, true, true}, {4.2, false, false, false}};
  double t = 0.0;
  for (const Step& s : steps) {
    // Eight additions of 0.1 give slightly less than 0.8 in floating point; without the tolerance
    // the loop would run a ninth frame.
    while (t < s.at - 1e-6) {
      rt.Tick(0.1f);
      t += 0.1;
    }
    SCOPED_TRACE(testing::Message() << "at " << t << " s");
    EXPECT_EQ(source->clip() != nullptr, s.clip);
    // Having a clip must mean that it is playing; once the clip is cut, this line asks nothing.
    EXPECT_FALSE(s.clip && !source->isPlaying());
    EXPECT_EQ(picture.get() != nullptr, s.picture);
    EXPECT_EQ(screamer.get() != nullptr, s.component);
  }
  EXPECT_NE(volume->GetComponent<engine::physics::BoxCollider>(), nullptr) << "the volume stays";
}

TEST_F(ScreamerTest, ReEntryWhileItShowsPlaysAgainAndTheFirstRemovalEndsIt) {
  Enter(player, {0, 1, 0});
  for (int i = 0; i < 12; ++i) rt.Tick(0.1f);  // past the cut: the source has no clip now
  ASSERT_EQ(source->clip(), nullptr);
  Enter(player, {0, 50, 0});
  // The second entry comes about 1.3 s after the first, so its own routine would end near 5.3 s.
  // The 30 frames below reach about 4.3 s, by which time only the first can have ended.
  Enter(player, {0, 1, 0});
  EXPECT_TRUE(picture->activeSelf());
  EXPECT_FALSE(source->isPlaying()) << "played again, without a clip";
  // The first routine ends 4 s after the first entry, well before the second would.
  for (int i = 0; i < 30; ++i) rt.Tick(0.1f);
  EXPECT_EQ(picture.get(), nullptr);
  EXPECT_EQ(screamer.get(), nullptr);
}

TEST_F(ScreamerTest, WaitsStandStillWhileTimeDoes) {
  Enter(player, {0, 1, 0});
  rt.time().SetTimeScale(0.0f);
  // These frames add up to 10 s, well past both the cut at 1 s and the removal at 4 s.
  for (int i = 0; i < 100; ++i) rt.Tick(0.1f);
  EXPECT_EQ(source->clip(), scream) << "10 s of frames at time scale 0 cut nothing";
  EXPECT_TRUE(picture->activeSelf());
  rt.time().SetTimeScale(1.0f);
  for (int i = 0; i < 45; ++i) rt.Tick(0.1f);
  EXPECT_EQ(picture.get(), nullptr);
}

TEST_F(TriggersTest, TheDoorStaysShutUntilThePlayerComesThenSwingsWithItsSound) {
  // The shipped door: it swings 100 degrees open about its hinge in 1.6 s.
  auto machine = rt.Service<engine::anim::AnimService>()->LoadController("anim/Door.json");
  ASSERT_TRUE(machine);
  SceneObject* hinge = rt.CreateObject("Hinge");
  auto* animator = hinge->AddComponent<engine::anim::Animator>();
  animator->SetController(machine);
  SceneObject* mat = Volume("Doormat", {0, 1, 0});
  auto* trigger = mat->AddComponent<actors::PlayAnimOnTrigger>();
  trigger->anim = animator;
  trigger->sound = Tone(2.0f);
  // Half a second passes with nobody on the mat, enough for a running swing to show in the hinge
  // angle.
  Frames(30);
  EXPECT_FALSE(animator->enabled());
  EXPECT_NEAR(hinge->transform().localEulerAngles().y, 0.0f, 1e-3f);
  Enter(Walker("Untagged", {0, 50, 0}), {0, 1, 0});
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(audio->voiceCount(), 0);
  Enter(Walker("Player", {0, 50, 0}), {0, 1, 0});
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(audio->voiceCount(), 1) << "the sound plays at the doormat";
  // Two seconds cover the swing of 1.6 s; the next two would reveal a door that loops or falls
  // shut.
  Frames(120);
  EXPECT_NEAR(hinge->transform().localEulerAngles().y, 100.0f, 0.5f);
  Frames(120);
  EXPECT_NEAR(hinge->transform().localEulerAngles().y, 100.0f, 0.5f) << "and stays open";
}

TEST_F(TriggersTest, ABellRingsOnceForAnythingAndASilentRingStillCounts) {
  struct Case {
    const char* name;
    float volume;
    bool preset;
    int voices;
  };
  // A volume of 0 must still start a voice and count as played, while a bell preset as played
  // stays silent from the first entry.
  const Case cases[] = {{"at full volume", 1.0f, false, 1}, {"at volume 0, unset in the scene", 0.0f, false, 1}, {"preset as played", 1.0f, true, 0}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* bell = Volume("Bell", {x, 1, 0});
    auto* src = bell->AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    auto* ring = bell->AddComponent<actors::PlaySound>();
    // Five seconds keep the first ring sounding through the second entry, so a repeated ring would
    // raise the count to 2.
    ring->SoundToPlay = Tone(5.0f);
    ring->Volume = c.volume;
    ring->alreadyPlayed = c.preset;
    Frames(1);
    SceneObject* ball = Walker("Untagged", {x, 50, 0});
    Enter(ball, {x, 1, 0});
    EXPECT_TRUE(ring->alreadyPlayed);
    EXPECT_EQ(src->playingCount(), c.voices);
    Enter(ball, {x, 50, 0});
    Enter(ball, {x, 1, 0});
    EXPECT_EQ(src->playingCount(), c.voices) << "later entries do nothing";
    // Moving on by 10 units keeps the next bell clear of this one and of the ball left inside it.
    x += 10;
  }
}

TEST_F(TriggersTest, TheGunshotComesAfterItsDelayOnASourceItAddsItself) {
  // As a scene file builds it: fields first, then the creation hooks.
  SceneObject* gun = rt.CreateObject("Distant gun");
  gun->SetActive(false);
  auto* timer = gun->AddComponent<actors::AudioTimer>();
  timer->Gun = Tone(1.0f);
  timer->timeLeft = 2.0f;
  gun->SetActive(true);
  // No frame has run since the object was switched on, so the source is added and the warning
  // logged during activation itself.
  EXPECT_EQ(rt.log().Count(actors::AudioTimer::kMissingSourceWarning), 1);
  ASSERT_NE(timer->audioSource(), nullptr);
  EXPECT_EQ(timer->audioSource(), gun->GetComponent<AudioSource>());

  rt.time().SetTimeScale(0.0f);
  // Five seconds of frames exceed the delay of 2 s, so a timer that ignored the time scale would
  // have fired.
  for (int i = 0; i < 50; ++i) rt.Tick(0.1f);
  EXPECT_LT(timer->playedVolume(), 0.0f) << "the wait stands still at time scale 0";
  rt.time().SetTimeScale(1.0f);
  // The wait resumes from its full length: 19 frames make 1.9 s, just short of the delay, and two
  // more bring it to 2.1 s. Until the shot, playedVolume is negative.
  for (int i = 0; i < 19; ++i) rt.Tick(0.1f);
  EXPECT_LT(timer->playedVolume(), 0.0f) << "not before its time";
  for (int i = 0; i < 2; ++i) rt.Tick(0.1f);
  EXPECT_GE(timer->playedVolume(), 0.5f);
  EXPECT_LE(timer->playedVolume(), 1.0f);
  EXPECT_EQ(timer->audioSource()->playingCount(), 1);
  for (int i = 0; i < 100; ++i) rt.Tick(0.1f);
  EXPECT_EQ(rt.log().Count(actors::AudioTimer::kMissingSourceWarning), 1) << "warned once";
}

}  // namespace
}  // namespace actors_test
