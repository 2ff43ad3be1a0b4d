// The shipped Haunted scene played by the game's own host from a replay that walks straight on:
// onto the first pad (to the corridor, with its shimmer), through the scare (the picture shows,
// the scream plays, then both go), over the mat (the door swings open, creaking), through the
// doorway onto the second pad (back to the hall) and under the bell, which rings once; the
// distant gun fires a few seconds in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "actors/Screamer.h"
#include "actors/SoundTriggers.h"
#include "app/GameHost.h"
#include "app/GameHostFixture.h"
#include "app/GameTypes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace actors_test {
namespace {

using common::Vector3;
using engine::SceneObject;

using HauntedSceneTest = game_host_test::GameHostTest;

TEST_F(HauntedSceneTest, AWalkThroughBothPadsTheScareAndTheDoor) {
  ASSERT_TRUE(rt.scenes().LoadNow("Haunted"));
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(std::string(HAUNTED_REPLAY)));
  // Nothing here looks at the picture; not drawing keeps the walk cheap.
  engine::render::Camera::main(rt)->SetEnabled(false);

  SceneObject* player = rt.FindWithTag("Player");
  SceneObject* scare = rt.Find("Scare");
  engine::Handle<SceneObject> picture;
  for (SceneObject* o : rt.AllObjects())
    if (o->name() == "Scare picture") picture = o;  // hidden, so not found by name
  auto* hinge = rt.Find("Door hinge")->GetComponent<engine::anim::Animator>();
  auto* bell = rt.Find("Bell")->GetComponent<actors::PlaySound>();
  auto* gun = rt.Find("Distant gun")->GetComponent<actors::AudioTimer>();
  auto* padSound = rt.Find("Pad one")->GetComponent<engine::audio::AudioSource>();
  ASSERT_TRUE(player && scare && picture && hinge && bell && gun && padSound);
  rt.Tick(1.0f / 60.0f);
  EXPECT_FALSE(picture->activeSelf()) << "the picture waits hidden";
  EXPECT_FALSE(hinge->enabled()) << "the door waits shut";

  int padOne = -1, scared = -1, screamed = -1, doorOpens = -1, padTwo = -1, rang = -1, shot = -1, pictureGone = -1;
  float doorAngle = 0.0f;
  for (int frame = 0; frame < 740; ++frame) {
    rt.Tick(1.0f / 60.0f);
    const Vector3 p = player->transform().position();
    if (padOne < 0 && p.x > 15.0f) padOne = frame;
    if (frame == padOne) {
      EXPECT_TRUE(padSound->isPlaying()) << "the pad shimmers on arrival";
    }
    if (scared < 0 && picture && picture->activeSelf()) scared = frame;
    if (screamed < 0 && scare->GetComponent<actors::Screamer>() && scare->GetComponent<actors::Screamer>()->source()->isPlaying()) screamed = frame;
    if (scared >= 0 && pictureGone < 0 && !picture) pictureGone = frame;
    if (doorOpens < 0 && hinge->enabled()) doorOpens = frame;
    if (padTwo < 0 && padOne >= 0 && p.x < 0.0f) padTwo = frame;
    if (rang < 0 && bell->alreadyPlayed) rang = frame;
    if (shot < 0 && gun->playedVolume() >= 0.0f) shot = frame;
    if (doorOpens >= 0 && frame == doorOpens + 120) doorAngle = hinge->transform().localEulerAngles().y;
  }
  std::printf("pad one %d, scare %d (scream %d, gone %d), door %d, pad two %d, bell %d, gun %d\n", padOne, scared, screamed,
              pictureGone, doorOpens, padTwo, rang, shot);
  EXPECT_GE(padOne, 0) << "the first pad carried the player to the corridor";
  EXPECT_GT(scared, padOne) << "the scare showed in the corridor";
  EXPECT_EQ(screamed, scared) << "with its scream";
  EXPECT_NEAR(pictureGone - scared, 4 * 60, 3) << "for four seconds in all";
  EXPECT_EQ(scare->GetComponent<actors::Screamer>(), nullptr);
  EXPECT_NE(scare->GetComponent<engine::physics::BoxCollider>(), nullptr);
  EXPECT_GT(doorOpens, scared) << "the door opened as the player came";
  EXPECT_NEAR(doorAngle, 100.0f, 1.0f) << "swung wide open";
  EXPECT_GT(padTwo, doorOpens) << "through the doorway onto the second pad";
  EXPECT_LT(Vector3::Distance(player->transform().position(), {-8, 1, -24}), 3.0f) << "back in the hall, under the bell";
  EXPECT_GE(rang, padTwo);
  EXPECT_NEAR(shot, 4 * 60, 3) << "the distant gun, four seconds in";
  for (const auto& e : rt.log().Entries()) EXPECT_NE(e.level, common::LogLevel::Error) << e.text;
  for (const auto& e : rt.log().Entries()) EXPECT_NE(e.level, common::LogLevel::Warning) << e.text;
}

}  // namespace
}  // namespace actors_test
