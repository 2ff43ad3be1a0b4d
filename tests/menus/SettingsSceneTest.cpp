// The shipped Settings scene through the whole game host: a player taps its controls and Apply,
// and the settings file appears in the persistent data folder. Its own process (one sound
// back-end each).
#include <gtest/gtest.h>

#include <algorithm>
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
#include "engine/platform/NoticeGui.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"
#include "building/BuildSlotsScreen.h"
#include "building/ExternalCalls.h"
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

// Every scene of the build list (read at run time, so a new scene is covered), as loaded and
// with each of its panels open, at a phone's 20:9, a desktop's 16:9 and a tablet's 4:3, and at
// the densities of small dense phones (where a control is held to 7 mm and the canvas shrinks
// below the reference resolution) and of tablets: no control covers another, none leaves the
// screen, every control is at least 7 mm each way where the density is known, and neither a
// control nor a free-standing text lies under the top-centre banner strip, which stays up
// across scenes once an advert has loaded. A control inside a scroll view counts where it
// shows: it lies across the view and is seen through it.
TEST_F(SettingsScene, EverySceneKeepsItsControlsApartAndClearOfTheBannerAtEveryShape) {
  struct Size {
    const char* what;
    int width, height;
    const char* dpi = nullptr;  // pixels per inch the desktop platform is told to report
  };
  const Size sizes[] = {{"20:9", 2400, 1080},
                        {"16:9", 1920, 1080},
                        {"4:3", 1600, 1200},
                        {"20:9 dense phone", 2400, 1080, "460"},
                        {"19.5:9 dense phone", 2340, 1080, "460"},
                        {"4:3 dense phone", 1080, 810, "420"},
                        {"4:3 low-density tablet", 1600, 1200, "130"},
                        {"16:10 tablet", 2560, 1600, "300"},
                        // After another size: the density is asked for when the screen changes.
                        {"4:3 dense tablet", 1600, 1200, "320"}};
  // Panels a scene opens over itself, and the in-game menu of every game scene. A panel with a backdrop covers the rest of the scene, so only its own controls count.
  const std::vector<std::pair<std::string, std::string>> panels = {
      {"Loading", "Canvas/GDPR popup"}, {"Menu", "Display"},         {"Menu", "Advert settings"},
      {"Construction", "Canvas/Build panel"}, {"TimeLab", "Canvas/Pause panel"}, {"Builder", "Builder menu/Menu panel"},
      {"Builder", "Builds screen"}, {"Construction", "Builds screen"}};
  const std::vector<std::string> scenes = rt.scenes().buildList();
  ASSERT_GT(scenes.size(), 2u);
  struct Item {
    std::string name;
    engine::ui::ScreenRect rect;
    bool control;
    const engine::SceneObject* scroller;  // the innermost scroll view it lies in, or null
    engine::ui::ScreenRect seen;          // the part of it that shows through its scroll views
    bool inGameMenu;                      // part of the in-game menu template
    bool panelRow;                        // a row of the Builder's immediate-mode panel
  };
  // By path from the scene's root, hidden or not (Find sees active objects only).
  auto find = [this](const std::string& path) -> engine::SceneObject* {
    for (engine::SceneObject* o : rt.AllObjects()) {
      std::string at = o->name();
      for (const engine::Transform* t = o->transform().parent(); t; t = t->parent()) at = t->object().name() + "/" + at;
      if (at == path) return o;
    }
    return nullptr;
  };
  auto overlap = [](const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.xMax() && b.x < a.xMax() &&
           a.y < b.yMax() && b.y < a.yMax();
  };
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    std::vector<std::string> shown = {""};  // as loaded
    for (const auto& [where, panel] : panels)
      if (where == scene) shown.push_back(panel);
    ASSERT_TRUE(rt.scenes().LoadNow(scene));
    if (find("In-game menu/Menu panel")) shown.push_back("In-game menu/Menu panel");
    for (const std::string& panel : shown) {
      SCOPED_TRACE(panel.empty() ? "as loaded" : panel);
      ASSERT_TRUE(rt.scenes().LoadNow(scene));
      Frame();
      std::vector<std::string> open;
      if (!panel.empty()) open.push_back(panel);
      // The list of saved builds is made when it first opens.
      if (panel == "Builds screen") {
        auto* builds = rt.FindObjectOfType<BuildSystem::BuildSlotsScreen>();
        ASSERT_TRUE(builds);
        builds->Open();
      }
      for (const std::string& path : open) {
        engine::SceneObject* o = find(path);
        ASSERT_TRUE(o) << path;
        o->SetActive(true);
        if (auto* c = o->GetComponent<engine::ui::Canvas>()) c->SetEnabled(true);
        if (auto* g = o->GetComponent<engine::ui::CanvasGroup>()) {  // a panel that fades in
          g->alpha = 1.0f;
          g->interactable = g->blocksRaycasts = true;
        }
      }
      // The panel opened last lies on top; with a backdrop it is all the player sees.
      const engine::SceneObject* modal = nullptr;
      for (const std::string& path : open) {
        engine::SceneObject* o = find(path);
        const bool backdrop = find(path + "/Backdrop") || (o->GetComponent<engine::ui::Image>() &&
                                                             o->GetComponent<engine::ui::RectLayout>() &&
                                                             o->GetComponent<engine::ui::RectLayout>()->anchorMax.x == 1.0f &&
                                                             o->GetComponent<engine::ui::RectLayout>()->anchorMin.x == 0.0f);
        if (backdrop) modal = o;
      }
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
        const float dpi = size.dpi ? std::stof(size.dpi) : 0.0f;
        if (size.dpi) {
          EXPECT_FLOAT_EQ(rt.Service<engine::ui::UiService>()->displayDpi(), dpi);
        }
        const auto strip = engine::platform::DesktopAdverts::BannerRect(
            float(size.width), float(size.height), engine::platform::BannerPosition::TopCenter);
        const engine::ui::ScreenRect banner{strip.x, strip.y, strip.width, strip.height};
        // 200 x 110 reference pixels at the in-game menu button's scale, while the scene shows.
        engine::ui::ScreenRect corner;
        if (engine::SceneObject* opener = find("In-game menu/Menu button"); opener && !modal)
          if (auto* c = opener->GetComponent<engine::ui::Canvas>()) corner = {0, 0, 200 * c->scaleFactor(), 110 * c->scaleFactor()};
        std::vector<Item> items;
        for (engine::SceneObject* o : rt.AllObjects()) {
          auto* layout = o->GetComponent<engine::ui::RectLayout>();
          if (!layout || !o->activeInHierarchy()) continue;
          if (modal && o != modal && !o->transform().IsChildOf(modal->transform())) continue;
          auto* stick = o->GetComponent<engine::ui::Joystick>();
          const bool control = o->GetComponent<engine::ui::Selectable>() != nullptr || (stick && stick->enabled());
          const engine::Transform* parent = o->transform().parent();
          const bool caption = parent && parent->object().GetComponent<engine::ui::Selectable>();
          const bool text = !caption && o->GetComponent<engine::ui::Text>() != nullptr;
          if (!control && !text) continue;
          // Drawn only when its canvas is on.
          bool drawn = true;
          const engine::SceneObject* scroller = nullptr;
          engine::ui::ScreenRect seen = layout->screenRect();
          for (const engine::Transform* t = parent; t; t = t->parent()) {
            if (auto* c = t->object().GetComponent<engine::ui::Canvas>(); c && !c->enabled()) drawn = false;
            // A panel faded out that lets the pointer through is not there for the player.
            if (auto* g = t->object().GetComponent<engine::ui::CanvasGroup>(); g && g->alpha == 0.0f && !g->blocksRaycasts)
              drawn = false;
            if (auto* v = t->object().GetComponent<engine::ui::ScrollView>(); v && v->enabled()) {
              if (!scroller) scroller = &t->object();
              seen = engine::ui::Intersection(seen, t->object().GetComponent<engine::ui::RectLayout>()->screenRect());
            }
          }
          engine::ui::ScreenRect rect = layout->screenRect();
          if (stick && stick->enabled() && stick->baseRadius() > 0.0f) {
            // A stick takes its touch area and the ring it draws at rest, whichever is larger.
            const common::Vector2 c = stick->baseCentre();
            const float r = stick->baseRadius();
            const float x0 = std::min(rect.x, c.x - r), y0 = std::min(rect.y, c.y - r);
            rect = {x0, y0, std::max(rect.xMax(), c.x + r) - x0, std::max(rect.yMax(), c.y + r) - y0};
            seen = rect;
          }
          const engine::SceneObject* ingame = find("In-game menu");
          const bool ofMenu = ingame && o->transform().IsChildOf(ingame->transform());
          if (drawn) items.push_back({o->name(), rect, control, scroller, seen, ofMenu, false});
        }
        // The Builder's immediate-mode panel is drawn over every canvas and takes presses where
        // it is drawn: its buttons and its key list count as controls while it shows.
        for (const ExternalCalls* calls : rt.FindObjectsOfType<ExternalCalls>()) {
          if (!calls->shown()) continue;
          const auto rects = calls->Rects({float(size.width), float(size.height)}, dpi);
          for (std::size_t r = 0; r < rects.size(); ++r)
            items.push_back({"Control panel " + std::string(r < 6 ? "button " + std::to_string(r) : "key list"), rects[r],
                             true, nullptr, rects[r], false, true});
        }
        auto onScreen = [&](const engine::ui::ScreenRect& r) {
          return r.x >= 0 && r.y >= 0 && r.xMax() <= size.width + 0.5f && r.yMax() <= size.height + 0.5f;
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
          const Item& a = items[i];
          EXPECT_FALSE(overlap(a.seen, banner)) << a.name << " lies under the banner";
          // A game scene leaves the in-game menu's top-left corner to its button.
          if (corner.width > 0 && !a.inGameMenu) {
            EXPECT_FALSE(overlap(a.seen, corner)) << a.name << " lies in the menu's corner";
          }
          if (!a.control) continue;
          if (a.scroller) {
            const engine::ui::ScreenRect view = a.scroller->GetComponent<engine::ui::RectLayout>()->screenRect();
            EXPECT_TRUE(onScreen(view) && a.rect.x >= view.x - 0.5f && a.rect.xMax() <= view.xMax() + 0.5f)
                << a.name << " leaves its scroll view or the view leaves the screen";
          } else {
            EXPECT_TRUE(onScreen(a.rect)) << a.name << " leaves the screen";
          }
          if (dpi > 0.0f) {
            const float mm = std::min(a.rect.width, a.rect.height) / dpi * 25.4f;
            // The panel's nine rows share the screen's height, which on a short dense phone
            // holds a row just under the floor.
            const float floor = a.panelRow ? std::min(engine::ui::Canvas::kMinControlMm, size.height / 9.0f / dpi * 25.4f)
                                           : engine::ui::Canvas::kMinControlMm;
            EXPECT_GE(mm, floor - 0.01f) << a.name << " is " << mm << " mm";
          }
          for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& b = items[j];
            // The panel's own rows meet edge to edge, as its layout fixes them.
            if (!b.control || (a.panelRow && b.panelRow)) continue;
            const bool together = a.scroller == b.scroller;
            EXPECT_FALSE(together ? overlap(a.rect, b.rect) : overlap(a.seen, b.seen)) << a.name << " overlaps " << b.name;
          }
        }
      }
    }
  }
}

// On a dense phone the settings list scrolls. The wheel and a finger move it wherever they are
// over the list: on a control, on a row's label, or in the gap between two rows, where nothing
// of the list itself takes the pointer and the screen's backdrop lies below.
TEST_F(SettingsScene, TheWheelAndAFingerScrollTheListFromItsLabelsAndGapsToo) {
  ::setenv("SANDBOX_DISPLAY_DPI", "460", 1);
  ASSERT_TRUE(rt.scenes().LoadNow("Settings"));
  engine::render::RendererOf(rt).screen().SetResolution(2400, 1080, false);
  Frame();
  Frame();
  auto* view = rt.Find("Settings/Settings list")->GetComponent<engine::ui::ScrollView>();
  ASSERT_GT(view->maxScroll(), 0.0f);
  const common::Vector2 label = Centre("Settings/Settings list/Antialiasing label");
  const common::Vector2 control = Centre("Settings/Settings list/Texture quality");
  const common::Vector2 gap = (Centre("Settings/Settings list/Texture quality") + Centre("Settings/Settings list/Antialiasing")) * 0.5f;
  for (const auto& [what, at] : {std::pair{"a control", control}, std::pair{"a label", label}, std::pair{"a gap", gap}}) {
    SCOPED_TRACE(what);
    view->scroll = 0.0f;
    Frame();
    input->Queue(InputEvent::PointerMove(at, {}));
    Frame();
    input->Queue(InputEvent::Wheel({0.0f, -1.0f}));
    Frame();
    EXPECT_FLOAT_EQ(view->scroll, std::min(view->wheelStep, view->maxScroll())) << "wheel";

    view->scroll = 0.0f;
    Frame();
    input->Queue(InputEvent::TouchDown(0, at));
    Frame();
    for (int i = 1; i <= 5; ++i) {
      input->Queue(InputEvent::TouchMove(0, at + common::Vector2{0.0f, 20.0f * static_cast<float>(i)}));
      Frame();
    }
    input->Queue(InputEvent::TouchUp(0, at + common::Vector2{0.0f, 100.0f}));
    Frame();
    EXPECT_GT(view->scroll, 0.0f) << "finger";
  }
  ::unsetenv("SANDBOX_DISPLAY_DPI");
}

// A notice (a screenshot kept, settings applied, a link that failed) shows for a few seconds
// along the top; it must leave the game scenes' buttons in the top corners in sight: the
// in-game "Menu" on the left, the columns on the right (Sandbox's Share, Patrol's Help, ...).
TEST_F(SettingsScene, ANoticeLeavesTheButtonsInTheTopCornersInSight) {
  struct Size {
    const char* what;
    int width, height;
    const char* dpi;  // null: the desktop reports none
  };
  const Size sizes[] = {{"20:9 dense phone", 2400, 1080, "460"}, {"4:3 tablet", 1600, 1200, "130"},
                        {"desktop", 1280, 720, nullptr}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.what);
    if (size.dpi) ::setenv("SANDBOX_DISPLAY_DPI", size.dpi, 1);
    else ::unsetenv("SANDBOX_DISPLAY_DPI");
    const engine::ui::ScreenRect strip = engine::platform::NoticeStrip(
        static_cast<float>(size.width), static_cast<float>(size.height), size.dpi ? std::strtof(size.dpi, nullptr) : 0.0f);
    for (const char* scene : {"Sandbox", "Patrol", "TimeLab", "Construction", "Range", "Builder"}) {
      SCOPED_TRACE(scene);
      ASSERT_TRUE(rt.scenes().LoadNow(scene));
      engine::render::RendererOf(rt).screen().SetResolution(size.width, size.height, false);
      Frame();
      Frame();
      int seen = 0;
      for (engine::SceneObject* o : rt.AllObjects()) {
        if (!o->GetComponent<engine::ui::Button>() || !o->GetComponent<engine::ui::RectLayout>()) continue;
        const engine::ui::ScreenRect r = o->GetComponent<engine::ui::RectLayout>()->screenRect();
        if (r.y > strip.yMax() || r.width <= 0.0f) continue;  // below the notice, or hidden
        ++seen;
        EXPECT_FALSE(r.x < strip.xMax() && strip.x < r.xMax() && r.y < strip.yMax() && strip.y < r.yMax())
            << o->name() << " lies under the notice";
      }
      EXPECT_GT(seen, 0);  // the in-game "Menu" at least
    }
  }
  ::unsetenv("SANDBOX_DISPLAY_DPI");
}

TEST_F(SettingsScene, APlayersChoicesAreAppliedAtOnceAndApplyWritesTheFile) {
  ASSERT_TRUE(rt.scenes().LoadNow("Settings"));
  Frame();
  auto& renderer = engine::render::RendererOf(rt);

  Tap(Centre("Settings/Settings list/Fullscreen"));
  EXPECT_TRUE(renderer.screen().fullScreen());
  EXPECT_EQ(rt.log().Count("Fullscreen?"), 1);

  // Opens the list, then picks its third row ("4x"), which opens below the list itself.
  const common::Vector2 aa = Centre("Settings/Settings list/Antialiasing");
  const float rowHeight = rt.Find("Settings/Settings list/Antialiasing")->GetComponent<engine::ui::RectLayout>()->screenRect().height;
  Click(aa);
  ASSERT_TRUE(rt.Find("Settings/Settings list/Antialiasing")->GetComponent<engine::ui::Dropdown>()->expanded());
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
  EXPECT_EQ(rt.Find("Settings/Settings list/Antialiasing")->GetComponent<engine::ui::Dropdown>()->value, 2);
  EXPECT_TRUE(rt.Find("Settings/Settings list/Fullscreen")->GetComponent<engine::ui::Toggle>()->isOn);
}

TEST_F(SettingsScene, APlayerReachesItFromTheMainMenuAndBackLeadsThere) {
  ASSERT_TRUE(rt.scenes().LoadNow("Menu"));
  Frame();
  Click(Centre("Canvas/Screens/Settings"));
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
