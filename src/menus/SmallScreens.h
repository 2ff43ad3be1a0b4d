#pragma once
// The small components behind the menus' buttons: the full-screen confirmation panel, the
// quality-level list, buttons hidden by a stored choice, the advert-settings panel, and
// one-line operations that quit or move to another scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"

namespace menus {

// A panel (with its own canvas) that asks before switching full-screen mode.
class Settings : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> saveButton;
  engine::Handle<engine::SceneObject> cancelButton;
  bool isFullScreen = false;

  static void Describe(engine::TypeBuilder<Settings>& t) {
    t.Field("saveButton", &Settings::saveButton)
        .Field("cancelButton", &Settings::cancelButton)
        .Field("isFullScreen", &Settings::isFullScreen)
        .Operation("Show", &Settings::Show)
        .Operation("SetFullScreen", &Settings::SetFullScreen);
  }

  void OnStart() override;
  // The way into the panel from a menu button, and the panel's own toggle.
  void Show();
  void SetFullScreen(bool on) { isFullScreen = on; }

 private:
  void Save();
  void Hide();
};

// Fills a drop-down list with the quality levels and switches to the one chosen.
class GraphicSettings : public engine::Component {
 public:
  engine::Handle<engine::ui::Dropdown> dropDown;

  static void Describe(engine::TypeBuilder<GraphicSettings>& t) {
    t.Field("dropDown", &GraphicSettings::dropDown).Operation("SetQulity", &GraphicSettings::SetQulity);
  }

  void OnStart() override;
  void SetQulity();
};

// Shows or hides its own object by the stored "HiddenButton": 2 hides it, anything else shows it.
class HideBautton : public engine::Component {
 public:
  static constexpr const char* kKey = "HiddenButton";

  static void Describe(engine::TypeBuilder<HideBautton>& t) {
    t.Operation("whenclickbutton1", &HideBautton::whenclickbutton1)
        .Operation("whenclickbutton2", &HideBautton::whenclickbutton2)
        .Operation("HideAndShowButtons", &HideBautton::HideAndShowButtons);
  }

  void OnStart() override { HideAndShowButtons(); }
  void whenclickbutton1() { Store(1); }
  void whenclickbutton2() { Store(2); }
  void HideAndShowButtons();

 private:
  void Store(int value);
};

// Hides `Button` when the stored "Button" holds 1.
class savebutton : public engine::Component {
 public:
  static constexpr const char* kKey = "Button";
  engine::Handle<engine::SceneObject> Button;

  static void Describe(engine::TypeBuilder<savebutton>& t) { t.Field("Button", &savebutton::Button); }

  void OnStart() override;
};

// The advert-settings panel: asking again about personalised adverts goes back to the loading
// screen with the answer cleared.
class UIManager : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> panelMenu;

  static void Describe(engine::TypeBuilder<UIManager>& t) {
    t.Field("panelMenu", &UIManager::panelMenu)
        .Operation("ShowMenu", &UIManager::ShowMenu)
        .Operation("HideMenu", &UIManager::HideMenu)
        .Operation("OnUserClickAdsSettings", &UIManager::OnUserClickAdsSettings);
  }

  void OnCreate() override { HideMenu(); }
  void ShowMenu();
  void HideMenu();
  void OnUserClickAdsSettings();
};

class quit : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<quit>& t) { t.Operation("doquit", &quit::doquit); }
  void doquit();
};

// A trigger volume that moves the player to the scene `loadLevel`.
class LoadScenes : public engine::Component {
 public:
  std::string loadLevel;

  static void Describe(engine::TypeBuilder<LoadScenes>& t) { t.Field("loadLevel", &LoadScenes::loadLevel); }

  void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace menus
