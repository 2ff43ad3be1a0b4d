// The loading screen's consent question and its move on to the next scene.
#include "services/Loading.h"

#include "services/ServicesFixture.h"

namespace services_test {
namespace {

using services::Loading;
using services::Loading123;

class LoadingTest : public ServicesTest {
 protected:
  // The loading screen as its scene sets it up: the hidden pop-up and the component.
  template <class T = Loading>
  T* Screen(float delay = 2.0f) {
    popup = rt().CreateObject("GDPR popup");
    popup->SetActive(false);
    T* screen = Add<T>("Loading");
    screen->loadingDelay = delay;
    screen->GDPR_Popup = popup;
    return screen;
  }
  engine::platform::Preferences& prefs() { return platform().preferences(); }
  bool moved() const { return rt_->Find("Next scene") != nullptr; }
  bool popupShown() const { return popup.get() && popup->activeSelf(); }

  engine::Handle<engine::SceneObject> popup;
};

TEST_F(LoadingTest, FirstStartAsksAfterOneSecondAndStopsTimeUntilAnswered) {
  Start();
  Loading* screen = Screen();
  Seconds(0.9);
  EXPECT_FALSE(popupShown());
  Seconds(0.2);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(rt().time().timeScale(), 0.0f);

  // However long the player takes, the next scene waits.
  Seconds(30.0);
  EXPECT_FALSE(moved());
  EXPECT_TRUE(popupShown());

  screen->OnUserClickAccept();
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(rt().time().timeScale(), 1.0f);
  EXPECT_EQ(prefs().GetInt("npa", -1), 0);
  // One more second of game time: 2 seconds in all.
  Seconds(0.8);
  EXPECT_FALSE(moved());
  Seconds(0.3);
  EXPECT_TRUE(moved());
  EXPECT_EQ(rt().scenes().activeSceneBuildIndex(), 1);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(LoadingTest, AStoredAnswerIsNeverAskedAgain) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    Start();
    prefs().SetInt("npa", stored);
    Screen(3.0f);
    rt().time().SetTimeScale(0.5f);  // set by something else: left alone
    Seconds(5.9);                    // 2.95 s of game time
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(rt().time().timeScale(), 0.5f);
    EXPECT_FALSE(moved());
    Seconds(0.2);
    EXPECT_TRUE(moved());
    EXPECT_EQ(prefs().GetInt("npa", -1), stored);
  }
}

TEST_F(LoadingTest, TheAnswerSurvivesARestartAndAdvertSettingsAskAgain) {
  Start();
  Loading* screen = Screen();
  Seconds(1.1);
  ASSERT_TRUE(popupShown());
  screen->OnUserClickCancel();
  EXPECT_EQ(rt().time().timeScale(), 1.0f);
  rt().Quit();

  Start();
  EXPECT_EQ(prefs().GetInt("npa", -1), 1);
  Screen();
  Seconds(1.5);
  EXPECT_FALSE(popupShown());

  // The advert-settings button stores -1: the next check asks again.
  Start();
  prefs().SetInt("npa", -1);
  Screen();
  Seconds(1.1);
  EXPECT_TRUE(popupShown());
}

TEST_F(LoadingTest, ThePolicyLinkOpensTheSettingsPageAndKeepsTheQuestion) {
  // The desktop handler is a script that writes down the address it was given.
  const std::string script = Path("handler.sh"), out = Path("handler.out");
  Write("handler.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out + ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
  ::chmod(script.c_str(), 0755);
  Start(script);
  Loading* screen = Screen();
  Seconds(1.1);
  ASSERT_TRUE(popupShown());
  screen->OnUserClickPrivacyPolicy();
  for (int i = 0; i < 300 && !fs::exists(out); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Read("handler.out"), "https://example.org/privacy");
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(rt().time().timeScale(), 0.0f);

  screen->OnUserClickCancel();
  EXPECT_EQ(prefs().GetInt("npa", -1), 1);
  EXPECT_EQ(rt().time().timeScale(), 1.0f);
  Seconds(1.1);
  EXPECT_TRUE(moved());
}

TEST_F(LoadingTest, ADelayBelowOneSecondLeavesBeforeTheQuestion) {
  Start();
  Screen(0.5f);
  Seconds(0.6);
  EXPECT_TRUE(moved());
  Seconds(1.0);
  EXPECT_EQ(rt().time().timeScale(), 1.0f);
  EXPECT_FALSE(prefs().HasKey("npa"));
}

TEST_F(LoadingTest, TheAskingOnlyTwinAsksButDoesNotMoveOn) {
  Start();
  Loading123* screen = Screen<Loading123>();
  Frames(1);
  // It schedules an operation it does not have; the engine says so.
  EXPECT_TRUE(rt().log().Contains(common::LogLevel::Error,
                                  "Delayed call of unknown operation \"StartGame\" on Loading123 of object \"Loading\""));
  Seconds(1.1);
  EXPECT_TRUE(popupShown());
  screen->OnUserClickAccept();
  Seconds(5.0);
  EXPECT_FALSE(moved());
  EXPECT_EQ(prefs().GetInt("npa", -1), 0);
}

TEST_F(LoadingTest, AMissingPopupIsReportedAndTimeIsNotStoppedForIt) {
  Start();
  Add<Loading>("Loading");
  Seconds(1.1);
  EXPECT_TRUE(rt().log().Contains(common::LogLevel::Error, "Loading on \"Loading\": GDPR_Popup is not set"));
  EXPECT_EQ(rt().time().timeScale(), 1.0f);
  Seconds(1.0);
  EXPECT_TRUE(moved());
  EXPECT_FALSE(prefs().HasKey("npa"));
}

}  // namespace
}  // namespace services_test
