// The shipped Settings scene through the whole game host: a player taps its controls and Apply,
// and the settings file appears in the persistent data folder. Its own process (one sound
// back-end each).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/GameHost.h"
#include "app/GameHostFixture.h"
#include "app/GameTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Adverts.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"
#include "menus/SettingsManager.h"

namespace menus {
namespace {

using engine::input::InputEvent;

struct SettingsScene : game_host_test::GameHostTest {
  SettingsScene() { input = rt.Service<engine::input::Input>(); }
  std::string FilePath() const { return rt.Service<engine::platform::PlatformServices>()->DataPath("gamesettings.json"); }
  std::string FileText() const {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Frame() { rt.Tick(1.0f / 60.0f); }
  // The middle of a laid-out object, in input pixels (origin bottom left).
  common::Vector2 Centre(const std::string& path) {
    engine::SceneObject* o = rt.Find(path);
    EXPECT_TRUE(o) << path;
    if (!o) return {};
    const engine::ui::ScreenRect r = o->GetComponent<engine::ui::RectLayout>()->screenRect();
    return {r.centre().x, rt.Service<engine::ui::UiService>()->screenSize().y - r.centre().y};
  }
  void Click(common::Vector2 at) {
    input->Queue(InputEvent::PointerMove(at, {}));
    input->Queue(InputEvent::ButtonDown(0));
    Frame();
    input->Queue(InputEvent::ButtonUp(0));
    Frame();
  }
  void Tap(common::Vector2 at) {
    input->Queue(InputEvent::TouchDown(0, at));
    input->Queue(InputEvent::TouchUp(0, at));
    Frame();
    Frame();
  }
  int Errors() { return rt.log().CountLevel(common::LogLevel::Error); }

  engine::input::Input* input = nullptr;
};

TEST_F(SettingsScene, EverySettingIsWiredToItsControl) {
  ASSERT_TRUE(rt.scenes().LoadNow("Settings"));
  Frame();
  auto* manager = rt.FindObjectOfType<SettingsManager>();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->fullscreenToggle && manager->resolutionDropdown && manager->TextureQualityDropdown &&
              manager->antialiasingDropdown && manager->vSyncDropdown && manager->OnMusicVolumeSlider &&
              manager->applyButton && manager->musicSource);
  EXPECT_EQ(manager->resolutionDropdown->options.size(), engine::render::RendererOf(rt).screen().resolutions().size());
  EXPECT_EQ(manager->antialiasingDropdown->options.size(), 4u);  // 1, 2, 4 and 8 samples
  // The mouse points with the screen's own cursor picture.
  const auto& cursor = rt.Service<engine::ui::UiService>()->cursor();
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->path, "textures/cursor.png");
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Info, "Settings file " + FilePath() + " not found; the default settings stay"));
  EXPECT_EQ(Errors(), 0);

  // Large enough for a finger: on a phone held sideways a tenth of the screen's height is
  // about 7 mm.
  const float screenHeight = rt.Service<engine::ui::UiService>()->screenSize().y;
  int controls = 0;
  for (engine::ui::Selectable* s : rt.FindObjectsOfType<engine::ui::Selectable>()) {
    SCOPED_TRACE(s->object().name());
    const engine::ui::ScreenRect r = s->GetComponent<engine::ui::RectLayout>()->screenRect();
    EXPECT_GE(r.height, 0.1f * screenHeight);
    EXPECT_GE(r.width, 0.1f * screenHeight);
    ++controls;
  }
  EXPECT_EQ(controls, 8);  // six settings, Apply and Back
}

TEST_F(SettingsScene, TheLayoutFitsPhonesTabletsAndDesktopsWithoutOverlaps) {
  ASSERT_TRUE(rt.scenes().LoadNow("Settings"));
  Frame();
  struct Size {
    const char* what;
    int width, height;
  };
  const Size sizes[] = {{"wide phone", 2400, 1080}, {"tablet", 2048, 1536}, {"small phone", 960, 540},
                        {"desktop", 1920, 1080}, {"old tablet", 1024, 768}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.what);
    engine::render::RendererOf(rt).screen().SetResolution(size.width, size.height, false);
    Frame();
    // Every control and every free-standing text (not a control's own caption).
    std::vector<std::pair<std::string, engine::ui::ScreenRect>> items;
    for (engine::SceneObject* o : rt.AllObjects()) {
      if (!o->GetComponent<engine::ui::RectLayout>() || o->name() == "Backdrop") continue;
      const bool control = o->GetComponent<engine::ui::Selectable>() != nullptr;
      const bool caption = o->transform().parent() && o->transform().parent()->object().GetComponent<engine::ui::Selectable>();
      if (!control && (caption || !o->GetComponent<engine::ui::Text>())) continue;
      items.push_back({o->name(), o->GetComponent<engine::ui::RectLayout>()->screenRect()});
    }
    ASSERT_EQ(items.size(), 15u);  // the title, six labels, six controls, Back and Apply
    for (std::size_t i = 0; i < items.size(); ++i) {
      const engine::ui::ScreenRect& a = items[i].second;
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.xMax() <= size.width && a.yMax() <= size.height) << items[i].first << " leaves the screen";
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        const engine::ui::ScreenRect& b = items[j].second;
        const bool overlap = a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
        EXPECT_FALSE(overlap) << items[i].first << " overlaps " << items[j].first;
      }
    }
  }
}

// Every scene of the build list (read at run time, so a new scene is covered) at a phone's 20:9,
// a desktop's 16:9 and a tablet's 4:3: no control covers another, none leaves the screen, and
// neither a control nor a free-standing text lies under the top-centre banner strip, which
// stays up across scenes once an advert has loaded.
TEST_F(SettingsScene, EverySceneKeepsItsControlsApartAndClearOfTheBannerAtEveryShape) {
  struct Size {
    const char* what;
    int width, height;
    const char* dpi = nullptr;  // pixels per inch the desktop platform is told to report
  };
  // The last two as the platform reports a density: a small dense phone (drawn as at 20:9) and
  // a large tablet of low density, whose controls are held to a finger's size.
  const Size sizes[] = {{"20:9", 2400, 1080}, {"16:9", 1920, 1080}, {"4:3", 1600, 1200},
                        {"20:9 dense phone", 2400, 1080, "460"}, {"4:3 low-density tablet", 1600, 1200, "130"}};
  const std::vector<std::string> scenes = rt.scenes().buildList();
  ASSERT_GT(scenes.size(), 2u);
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(rt.scenes().LoadNow(scene));
    Frame();
    for (const Size& size : sizes) {
      SCOPED_TRACE(size.what);
      if (size.dpi) {
        ::setenv("SANDBOX_DISPLAY_DPI", size.dpi, 1);
      } else {
        ::unsetenv("SANDBOX_DISPLAY_DPI");
      }
      engine::render::RendererOf(rt).screen().SetResolution(size.width, size.height, false);
      Frame();
      ::unsetenv("SANDBOX_DISPLAY_DPI");
      if (size.dpi) EXPECT_FLOAT_EQ(rt.Service<engine::ui::UiService>()->displayDpi(), std::stof(size.dpi));
      const auto strip = engine::platform::DesktopAdverts::BannerRect(
          float(size.width), float(size.height), engine::platform::BannerPosition::TopCenter);
      const engine::ui::ScreenRect banner{strip.x, strip.y, strip.width, strip.height};
      struct Item {
        std::string name;
        engine::ui::ScreenRect rect;
        bool control;
      };
      std::vector<Item> items;
      for (engine::SceneObject* o : rt.AllObjects()) {
        auto* layout = o->GetComponent<engine::ui::RectLayout>();
        if (!layout || !o->activeInHierarchy()) continue;
        const bool control = o->GetComponent<engine::ui::Selectable>() != nullptr;
        const bool caption = o->transform().parent() && o->transform().parent()->object().GetComponent<engine::ui::Selectable>();
        const bool text = !caption && o->GetComponent<engine::ui::Text>() != nullptr;
        if (control || text) items.push_back({o->name(), layout->screenRect(), control});
      }
      auto overlap = [](const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
      };
      for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        EXPECT_FALSE(overlap(a.rect, banner)) << a.name << " lies under the banner";
        if (!a.control) continue;
        EXPECT_TRUE(a.rect.x >= 0 && a.rect.y >= 0 && a.rect.xMax() <= size.width + 0.5f && a.rect.yMax() <= size.height + 0.5f)
            << a.name << " leaves the screen";
        for (std::size_t j = i + 1; j < items.size(); ++j) {
          if (items[j].control) {
            EXPECT_FALSE(overlap(a.rect, items[j].rect)) << a.name << " overlaps " << items[j].name;
          }
        }
      }
    }
  }
}

TEST_F(SettingsScene, APlayersChoicesAreAppliedAtOnceAndApplyWritesTheFile) {
  ASSERT_TRUE(rt.scenes().LoadNow("Settings"));
  Frame();
  auto& renderer = engine::render::RendererOf(rt);

  Tap(Centre("Settings/Fullscreen"));
  EXPECT_TRUE(renderer.screen().fullScreen());
  EXPECT_EQ(rt.log().Count("Fullscreen?"), 1);

  // Opens the list, then picks its third row ("4x"), which opens below the list itself.
  const common::Vector2 aa = Centre("Settings/Antialiasing");
  const float rowHeight = rt.Find("Settings/Antialiasing")->GetComponent<engine::ui::RectLayout>()->screenRect().height;
  Click(aa);
  ASSERT_TRUE(rt.Find("Settings/Antialiasing")->GetComponent<engine::ui::Dropdown>()->expanded());
  Click({aa.x, aa.y - 2.5f * rowHeight});
  EXPECT_EQ(renderer.quality().antiAliasing(), 4);
  EXPECT_FALSE(std::filesystem::exists(FilePath()));

  Click(Centre("Settings/Apply"));
  EXPECT_EQ(FileText(),
            "{\n"
            "    \"fullscreen\": true,\n"
            "    \"textureQuality\": 0,\n"
            "    \"antialiasing\": 4,\n"
            "    \"vSync\": 0,\n"
            "    \"resolutionIndex\": 0,\n"
            "    \"musicVolume\": 0.0\n"
            "}");
  EXPECT_EQ(rt.Service<engine::platform::PlatformServices>()->notices().Posted(),
            std::vector<std::string>{"Settings applied"});
  EXPECT_EQ(Errors(), 0);

  // Coming back to the screen reads the file again.
  ASSERT_TRUE(rt.scenes().LoadNow("Settings"));
  Frame();
  EXPECT_EQ(rt.Find("Settings/Antialiasing")->GetComponent<engine::ui::Dropdown>()->value, 2);
  EXPECT_TRUE(rt.Find("Settings/Fullscreen")->GetComponent<engine::ui::Toggle>()->isOn);
}

TEST_F(SettingsScene, APlayerReachesItFromTheMainMenuAndBackLeadsThere) {
  ASSERT_TRUE(rt.scenes().LoadNow("Menu"));
  Frame();
  Click(Centre("Canvas/Settings"));
  Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Settings");
  EXPECT_TRUE(rt.FindObjectOfType<SettingsManager>());

  Tap(Centre("Settings/Back"));
  Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
  EXPECT_FALSE(rt.FindObjectOfType<SettingsManager>());
  // Leaving without Apply writes nothing.
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace menus
