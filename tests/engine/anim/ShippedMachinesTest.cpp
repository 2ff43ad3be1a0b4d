// The state machines that ship under content/anim: every one loads, and the crossbow's "Shoot"
// and the enemy's "Attack" move their figure and give it back its pose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TestRuntime.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiTypes.h"

namespace {

using common::Vector3;
using engine::anim::Animator;

// Each test gets a new fixture from gtest, so the runtime, its objects and its log start afresh.
// UI, render and animation types are all registered before the animation service is installed.
class ShippedMachinesTest : public testing::Test {
 protected:
  ShippedMachinesTest() : rt(test_support::CapturedLog()) {
    engine::ui::RegisterUiTypes(rt.types());
    engine::render::RegisterRenderTypes(rt.types());
    engine::anim::RegisterAnimTypes(rt.types());
    engine::anim::InstallAnim(rt);
  }
  // Names the machine by its content path, such as "anim/Enemy.json". The position is set before
  // any frame runs, so it is the resting pose that the tests later expect back.
  Animator* Figure(const std::string& machine, Vector3 at) {
    engine::SceneObject* o = rt.CreateObject("Figure");
    o->transform().SetLocalPosition(at);
    auto* a = o->AddComponent<Animator>();
    a->controller = machine;
    return a;
  }
  // Each frame advances 0.02 s of game time, so Frames(5) is 0.1 s; the expected times below
  // depend on this step.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(0.02f);
  }
  engine::Runtime rt;
};

TEST_F(ShippedMachinesTest, EveryStateMachineLoads) {
  const std::filesystem::path dir = std::filesystem::path(rt.ContentPath("anim"));
  int machines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Clip files share the folder and the .json extension, so only the ".clip." part of the name
    // keeps them from being loaded as machines.
    if (entry.path().extension() != ".json" || name.find(".clip.") != std::string::npos) continue;
    SCOPED_TRACE(name);
    Animator* a = Figure("anim/" + name, {});
    EXPECT_FALSE(a->isIdle());
    ++machines;
  }
  // Without this minimum, a folder with no machines in it would pass, since the loop would check
  // nothing.
  EXPECT_GE(machines, 4);
  // The streamed text is evaluated only when the check fails, and then the log holds at least one
  // entry, so front() is valid.
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0) << rt.log().Entries().front().text;
}

TEST_F(ShippedMachinesTest, CrossbowShootRecoilsFromWhereItIsHeldAndReturnsToIdle) {
  Animator* bow = Figure("anim/Crossbow.json", {0.3f, -0.2f, 0.5f});
  Frames(2);
  EXPECT_EQ(bow->currentStateName(), "Idle");
  bow->Play("Shoot");
  Frames(2);
  // The figure is held at z 0.5, so after 0.04 s it must have moved back past 0.45.
  EXPECT_LT(bow->transform().localPosition().z, 0.5f - 0.05f);
  Frames(20);
  EXPECT_EQ(bow->currentStateName(), "Idle");
  EXPECT_NEAR(bow->transform().localPosition().z, 0.5f, 1e-4f);
  EXPECT_NEAR(bow->transform().localPosition().x, 0.3f, 1e-6f);
  // A second shot plays again from the start.
  bow->Play("Shoot");
  Frames(2);
  EXPECT_EQ(bow->currentStateName(), "Shoot");
  EXPECT_LT(bow->transform().localPosition().z, 0.5f - 0.05f);
}

TEST_F(ShippedMachinesTest, EnemyAttackKeepsPlayingWhenPlayedEveryFrameAndHoldsAtSpeedZero) {
  Animator* enemy = Figure("anim/Enemy.json", {2, 0, 2});
  Frames(5);
  EXPECT_EQ(enemy->currentStateName(), "Walk");
  for (int i = 0; i < 5; ++i) {
    enemy->Play("Attack");
    Frames(1);
  }
  EXPECT_EQ(enemy->currentStateName(), "Attack");
  // Five frames make 0.1 s of a 0.8 s attack, which is 0.125. Had each Play restarted the state,
  // the time could not have passed a single frame's worth, 0.025.
  EXPECT_NEAR(enemy->normalizedTime(), 0.1f / 0.8f, 1e-4f);
  EXPECT_GT(enemy->transform().localScale().x, 1.0f);
  enemy->speed = 0.0f;
  const Vector3 held = enemy->transform().localScale();
  Frames(10);
  EXPECT_EQ(enemy->transform().localScale(), held);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0);
}

}  // namespace
