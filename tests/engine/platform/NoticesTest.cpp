// Notices a player sees: a fault once per run, the answer to an action every time, and a quick
// run of the same action never queues a backlog.
#include <gtest/gtest.h>

#include "engine/platform/Notices.h"

namespace engine::platform {
namespace {

using Repeat = Notices::Repeat;

TEST(Notices, AFaultShowsOnceAndAnActionsAnswerEveryTime) {
  Notices n;
  n.Post("save-failed", "Could not save");
  n.Post("save-failed", "Could not save");
  n.Post("shot", "Kept A", Repeat::Every);
  EXPECT_EQ(n.Current(0.0), "Could not save");
  EXPECT_EQ(n.Current(Notices::kShowSeconds), "Kept A");
  EXPECT_EQ(n.Current(2 * Notices::kShowSeconds), std::nullopt);
  // Gone from the screen, the same kind comes back; the once-only kind stays away.
  n.Post("shot", "Kept B", Repeat::Every);
  n.Post("save-failed", "Could not save");
  EXPECT_EQ(n.Current(100.0), "Kept B");
  EXPECT_EQ(n.Current(100.0 + Notices::kShowSeconds), std::nullopt);
  EXPECT_EQ(n.Posted(), (std::vector<std::string>{"Could not save", "Kept A", "Kept B"}));
}

TEST(Notices, ARepeatedActionReplacesItsWaitingOrShownNoticeAndRestartsItsTime) {
  Notices n;
  n.Post("other", "First");
  n.Post("shot", "Kept 1", Repeat::Every);
  n.Post("shot", "Kept 2", Repeat::Every);  // still waiting behind "First": takes its place
  EXPECT_EQ(n.Current(0.0), "First");
  EXPECT_EQ(n.Current(Notices::kShowSeconds), "Kept 2");
  n.Post("shot", "Kept 3", Repeat::Every);  // on screen: new text, full time again
  EXPECT_EQ(n.Current(Notices::kShowSeconds + 1.0), "Kept 3");
  EXPECT_EQ(n.Current(2 * Notices::kShowSeconds + 0.5), "Kept 3");
  EXPECT_EQ(n.Current(2 * Notices::kShowSeconds + 1.0), std::nullopt);
}

}  // namespace
}  // namespace engine::platform
