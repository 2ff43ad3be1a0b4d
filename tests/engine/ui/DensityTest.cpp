// The UI's scale against the display's density: a control of the standard height is between
// 7 and 15 mm on the glass, and the density comes from the platform (Android through the
// bridge's Java calls, the desktop from SDL or a preview setting).
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>

#include "UiFixture.h"
#include "common/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingAndroidBridge.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

using namespace uitest;
using engine::ui::Canvas;

namespace {

// A standard control's height on the glass, in millimetres.
// The log's warnings about densities, one a line (the fixture's runtime warns of other things).
std::string Warnings(const common::Log& log) {
  std::string all;
  for (const auto& e : log.Entries())
    if (e.level == common::LogLevel::Warning && e.text.find("pixels per inch") != std::string::npos) all += e.text + "\n";
  return all;
}

float ControlMm(float scale, float dpi) { return Canvas::kControlHeight * scale / dpi * 25.4f; }

const char* kCanvasOnly = R"({"name": "Canvas", "components": [{"type": "Canvas"}]})";

}  // namespace

TEST(DensityRule, AStandardControlIsHeldBetweenSevenAndFifteenMillimetresAndOtherwiseScalesWithTheScreen) {
  enum Held { kNo, kFloor, kCeiling };
  struct Case {
    const char* what;
    common::Vector2 screen;
    float match;
    float dpi;
    Held held;  // to a bound; otherwise the screen's own scale
  };
  const Case cases[] = {
      {"unknown density", {2400, 1080}, 0.5f, 0.0f, kNo},
      {"a common phone", {2400, 1080}, 0.5f, 420.0f, kNo},
      {"a small dense 20:9 phone", {2400, 1080}, 0.5f, 460.0f, kFloor},
      {"a dense phone matched by height", {2400, 1080}, 1.0f, 560.0f, kFloor},
      {"a 4:3 phone in landscape", {1080, 810}, 0.5f, 420.0f, kFloor},
      {"a 10-inch tablet", {2048, 1536}, 0.5f, 264.0f, kNo},
      {"a large low-density tablet", {1600, 1200}, 0.5f, 130.0f, kCeiling},
      {"a low-density 4:3 screen matched by height", {1024, 768}, 1.0f, 60.0f, kCeiling},
      {"a desktop monitor with a touch screen", {1920, 1080}, 0.5f, 96.0f, kCeiling},
      {"a density no display has (too low)", {1280, 720}, 0.5f, 20.0f, kNo},
      {"a density no display has (too high)", {1280, 720}, 0.5f, 20000.0f, kNo},
      {"not a number", {1280, 720}, 0.5f, std::nanf(""), kNo},
  };
  const common::Vector2 reference{1280, 720};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float plain = Canvas::ScaleFor(c.screen, reference, c.match);
    const float scale = Canvas::ScaleFor(c.screen, reference, c.match, c.dpi);
    switch (c.held) {
      case kNo:
        EXPECT_FLOAT_EQ(scale, plain);
        break;
      case kFloor:
        EXPECT_NEAR(ControlMm(scale, c.dpi), Canvas::kMinControlMm, 1e-3f);
        EXPECT_GT(scale, plain);
        break;
      case kCeiling:
        EXPECT_NEAR(ControlMm(scale, c.dpi), Canvas::kMaxControlMm, 1e-3f);
        EXPECT_LT(scale, plain);
        break;
    }
  }
}

TEST(DensityRule, AControlOfAnotherHeightIsHeldToTheSameMillimetres) {
  // A 36-pixel control on a dense phone: the floor that holds the standard control at 7 mm
  // holds this one at 7 mm too, so its scale is twice as large.
  const float scale = Canvas::ScaleForControl({2400, 1080}, {1280, 720}, 0.5f, 460.0f, 36.0f);
  EXPECT_NEAR(36.0f * scale / 460.0f * 25.4f, Canvas::kMinControlMm, 1e-3f);
  EXPECT_FLOAT_EQ(Canvas::ScaleForControl({2400, 1080}, {1280, 720}, 0.5f, 0.0f, 36.0f),
                  Canvas::ScaleFor({2400, 1080}, {1280, 720}, 0.5f));
}

class DensityTest : public UiTest {
 protected:
  engine::platform::RecordingAndroidBridge* Install(common::Vector2 screen, float density) {
    engine::platform::PlatformOptions po;
    po.temporaryDataFolder = true;
    po.watchAppEvents = false;
    auto bridge = std::make_unique<engine::platform::RecordingAndroidBridge>(rt().log());
    auto* raw = bridge.get();
    raw->SetResult("applyDimension", density);
    po.androidBridge = std::move(bridge);
    engine::platform::InstallPlatform(rt(), std::move(po));
    engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
    engine::ui::UiOptions o;
    o.headlessScreen = screen;
    ui = rt().AddService(std::make_unique<engine::ui::UiService>(rt(), o));
    EXPECT_TRUE(LoadScene(kCanvasOnly)) << LastError();
    return raw;
  }
  void Frame() { rt().Tick(1.0f / 60.0f); }
  float Scale() { return rt().Find("Canvas")->GetComponent<Canvas>()->scaleFactor(); }
  engine::ui::UiService* ui = nullptr;
};

TEST_F(DensityTest, TheDensityComesThroughTheBridgeOnceAndBoundsTheScale) {
  // DisplayMetrics.density 0.8125: a 130 dpi tablet of 1600 x 1200, 15 inches across.
  auto* bridge = Install({1600, 1200}, 0.8125f);
  Frame();
  EXPECT_FLOAT_EQ(ui->displayDpi(), 130.0f);
  EXPECT_NEAR(ControlMm(Scale(), 130.0f), Canvas::kMaxControlMm, 1e-3f);
  int asked = 0;
  for (const std::string& call : bridge->calls()) asked += call.find("applyDimension(1, ") != std::string::npos;
  EXPECT_EQ(asked, 1);
  const std::size_t calls = bridge->calls().size();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(bridge->calls().size(), calls) << "the density was asked for again on an unchanged screen";
  EXPECT_EQ(Warnings(rt().log()), "");
}

TEST_F(DensityTest, ADensityNoDisplayHasIsLoggedAndTheScreenAloneScales) {
  Install({2400, 1080}, 100.0f);  // 16,000 dpi
  Frame();
  Frame();
  EXPECT_EQ(ui->displayDpi(), 0.0f);
  EXPECT_FLOAT_EQ(Scale(), Canvas::ScaleFor({2400, 1080}, {1280, 720}, 0.5f));
  EXPECT_EQ(Warnings(rt().log()),
            "UI: the display reports 16000 pixels per inch, which no screen has; the UI scales with the screen's size "
            "alone\n");
}

TEST_F(DensityTest, TheDesktopTakesThePreviewSettingAndRefusesOneThatIsNoNumber) {
  common::Log& log = rt().log();
  engine::platform::DesktopAndroidBridge desktop(log);
  ::setenv("SANDBOX_DISPLAY_DPI", "480", 1);
  EXPECT_EQ(desktop.DisplayDpi(), std::optional<float>(480.0f));
  ::setenv("SANDBOX_DISPLAY_DPI", "48O", 1);
  EXPECT_EQ(desktop.DisplayDpi(), std::nullopt);
  EXPECT_EQ(Warnings(log), "SANDBOX_DISPLAY_DPI is \"48O\", not a number of pixels per inch; ignored\n");
  ::unsetenv("SANDBOX_DISPLAY_DPI");
  // No window and no touch screen: a mouse-driven desktop reports nothing.
  EXPECT_EQ(desktop.DisplayDpi(), std::nullopt);
}
