// Every writer of the time scale and the fixed step, one after the other: each writes what it
// writes and the last one wins; and the game-wide speed factor.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "time/NewBehaviourScript1.h"
#include "time/Pause.h"
#include "time/PauseController.h"
#include "time/SlowMotion.h"
#include "time/TimeFixture.h"
#include "time/TimeManager1.h"
#include "time/TimeScale.h"

namespace time_test {
namespace {

using namespace timecontrol;

// Runs the components that write the time scale or the fixed step against one shared clock and
// checks what is left after each. Nothing arbitrates between them, so a value stands until another
// component writes over it. The first test walks through a table whose rows build on one another;
// the others look at TimeManager1's formula and at the separate factor in NewBehaviourScript1,
// which is multiplied in on reading and leaves the clock alone.
class TimeWritersTest : public TimeFixture {};

TEST_F(TimeWritersTest, EachWriterSetsItsValuesAndTheLastWriterWins) {
  auto* slow = rt.CreateObject("Slow")->AddComponent<SlowMotion>();
  auto* toggle = rt.CreateObject("Toggle")->AddComponent<TimeScale>();
  auto* manager1 = rt.CreateObject("Manager1")->AddComponent<TimeManager1>();
  auto* pause = rt.CreateObject("Zone")->AddComponent<Pause>();
  SceneObject* panel = rt.CreateObject("Panel");
  auto* controller = rt.CreateObject("Controller")->AddComponent<PauseController>();
  controller->pausePanel = panel;
  SceneObject* player = Body({0, 50, 0}, false, "Walker");
  player->SetTag("Player");
  auto* playerCollider = player->GetComponent<engine::physics::Collider>();
  // SlowMotion and TimeScale act on their own in each frame, so both are switched off until a row
  // needs them.
  slow->enableSloMo = false;
  toggle->SetEnabled(false);
  Frames(1);

  struct Row {
    std::string writer;
    std::function<void()> act;
    float scale, step;
  };
  const float frame = 1.0f / 60.0f;
  // The order of the rows matters, as each starts from the scale, step and button state left by
  // the one before. The button pressed for "TimeScale at exactly 1" is never released, which is
  // why SlowMotion gives 0.25 in the last row. The step stays at 0.014 through the TimeManager1
  // and pause rows because those calls write the scale alone.
  const std::vector<Row> rows = {
      {"SlowMotion, button up", [&] { slow->enableSloMo = true; Frames(1); }, 1.0f, 0.01f},
      {"SlowMotion, button held", [&] { Queue(InputEvent::ButtonDown(0)); Frames(1); }, 0.25f, 0.0025f},
      {"SlowMotion held, then TimeScale at 0.25",
       [&] { slow->enableSloMo = false; toggle->SetEnabled(true); Queue(InputEvent::ButtonUp(0)); Frames(1);
             // The release had a frame of its own, so this is a new press. TimeScale finds 0.25,
             // which is not 1, and sets 1; the next press finds 1 and sets 0.7 with a step of 0.7
             // * 0.02 = 0.014.
             Queue(InputEvent::ButtonDown(0)); Frames(1); },
       1.0f, 0.02f},
      {"TimeScale at exactly 1", [&] { Queue(InputEvent::ButtonUp(0)); Frames(1); Queue(InputEvent::ButtonDown(0)); Frames(1); },
       0.7f, 0.014f},
      {"TimeScale held without a new press", [&] { Frames(3); }, 0.7f, 0.014f},
      {"TimeManager1.Slowmotion", [&] { toggle->SetEnabled(false); Frames(1); manager1->Slowmotion(); },
       0.2f + frame / 2.0f, 0.014f},
      {"TimeManager1.DoSlowmotion", [&] { manager1->DoSlowmotion(); }, 1.0f, 0.014f},
      {"Pause, player enters", [&] { pause->OnTriggerEnter(*playerCollider); }, 0.0f, 0.014f},
      {"PauseController.PauseGame", [&] { controller->PauseGame(); }, 1.0f, 0.014f},
      {"Pause again, then PauseController.ResumeGame",
       [&] { pause->OnTriggerEnter(*playerCollider); controller->ResumeGame(); }, 1.0f, 0.014f},
      {"Pause, then SlowMotion's next frame", [&] { pause->OnTriggerEnter(*playerCollider); slow->enableSloMo = true; Frames(1); },
       0.25f, 0.0025f},
  };
  for (const Row& r : rows) {
    r.act();
    EXPECT_NEAR(clock().timeScale(), r.scale, 1e-6f) << r.writer;
    EXPECT_NEAR(clock().fixedDeltaTime(), r.step, 1e-7f) << r.writer;
  }
}

TEST_F(TimeWritersTest, TimeManager1SlowmotionAddsThisFramesRealTimeOverTheLengthAndClamps) {
  auto* manager1 = rt.CreateObject("Manager1")->AddComponent<TimeManager1>();
  struct Case {
    float length, frame, scale;
  };
  // The result is 0.2 + frame / length, at most 1: 0.2 + (1/60) / 2 is about 0.2083, 0.2 + 0.2 /
  // 0.1 = 2.2 is cut to 1, and a frame of no length gives 0.2.
  for (const Case& c : {Case{2.0f, 1.0f / 60.0f, 0.2f + 1.0f / 120.0f}, Case{0.1f, 0.2f, 1.0f}, Case{2.0f, 0.0f, 0.2f}}) {
    manager1->slowdownLength = c.length;
    // Half speed shows that the real frame time is used: scaled time would add 1/240 in the first
    // case instead of 1/120.
    clock().SetTimeScale(0.5f);
    rt.Tick(c.frame);
    manager1->Slowmotion();
    EXPECT_NEAR(clock().timeScale(), c.scale, 1e-6f) << c.length << " " << c.frame;
  }
  // The last case left the scale at 0.2, and a length of zero, which would mean dividing by zero,
  // must leave it there.
  manager1->slowdownLength = 0.0f;
  manager1->Slowmotion();
  EXPECT_EQ(clock().timeScale(), 0.2f) << "a bad length changes nothing";
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning, "TimeManager1 on Manager1: slowdownLength must be positive; the time scale is left as it is"));
}

TEST_F(TimeWritersTest, LocalTimeScaleMultipliesTheEnginesValuesAndOnlyItsZeroIsPaused) {
  clock().SetTimeScale(0.5f);
  // The engine's delta is 0.1 * 0.5 = 0.05 s; the local factor of 0.5 halves it again to 0.025.
  rt.Tick(0.1f);
  NewBehaviourScript1::LocalTimeScale = 0.5f;
  EXPECT_FLOAT_EQ(NewBehaviourScript1::TimeScale(rt), 0.25f);
  EXPECT_FLOAT_EQ(NewBehaviourScript1::deltaTime(rt), 0.025f);
  EXPECT_FALSE(NewBehaviourScript1::IsPaused());
  clock().SetTimeScale(0.0f);
  EXPECT_FALSE(NewBehaviourScript1::IsPaused()) << "the engine's own scale plays no part";
  NewBehaviourScript1::LocalTimeScale = 0.0f;
  EXPECT_TRUE(NewBehaviourScript1::IsPaused());
  // IsPaused tests for exactly zero, without a tolerance, so even this tiny factor counts as
  // running.
  NewBehaviourScript1::LocalTimeScale = 1e-9f;
  EXPECT_FALSE(NewBehaviourScript1::IsPaused());
}

}  // namespace
}  // namespace time_test
