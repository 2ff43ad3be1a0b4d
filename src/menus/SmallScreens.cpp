/*
 * Holds the logic of several small menu components, most of them reacting to a button, a scene
 * start or a trigger. The full-screen panel keeps a pending choice until it is saved, and the
 * quality list passes its selection to the renderer. Two components decide from stored preferences
 * whether an object is shown, using one shared helper to reach the store. The rest show or hide a
 * panel, load a scene or quit.
 */
#include "menus/SmallScreens.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"
#include "menus/StoredPreference.h"

namespace menus {

using engine::platform::PlatformServices;

namespace {

// Logs the missing store and returns null, so callers test the pointer but need no message of
// their own.
engine::platform::Preferences* PreferencesOf(engine::Component& c) {
  auto* p = c.runtime().Service<PlatformServices>();
  if (!p) c.log().Error(c.typeName() + " on \"" + c.object().name() + "\": the game has no preferences store");
  return p ? &p->preferences() : nullptr;
}

// Quits through the platform when there is one; the runtime's own quit is the fallback.
void QuitApplication(engine::Runtime& rt) {
  if (auto* p = rt.Service<PlatformServices>()) p->Quit();
  else rt.Quit();
}

}  // namespace

// --- Settings ----------------------------------------------------------------------

void Settings::OnStart() {
  // Starts from the screen's present mode, so saving without a change keeps that mode.
  isFullScreen = engine::render::RendererOf(runtime()).screen().fullScreen();
  auto listen = [this](const engine::Handle<engine::SceneObject>& target, void (Settings::*step)()) {
    engine::SceneObject* o = target.get();
    auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      log().Warning("Settings on \"" + object().name() + "\": a button reference is not set");
      return;
    }
    // Holds a handle and not `this`, so a click after this component is gone does nothing.
    button->onClick.AddListener([self = engine::Handle<Settings>(this), step] {
      if (Settings* s = self.get()) (s->*step)();
    });
  };
  listen(saveButton, &Settings::Save);
  listen(cancelButton, &Settings::Hide);
}

void Settings::Show() {
  // Switches the canvas only; the object stays active.
  if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(true);
}

void Settings::Save() {
  engine::render::RendererOf(runtime()).screen().SetFullScreen(isFullScreen);
  Hide();
}

void Settings::Hide() {
  if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(false);
}

// --- GraphicSettings -----------------------------------------------------------------

void GraphicSettings::OnStart() {
  engine::ui::Dropdown* list = dropDown.get();
  if (!list) {
    log().Warning("GraphicSettings on \"" + object().name() + "\": dropDown is not set");
    return;
  }
  const auto& quality = engine::render::RendererOf(runtime()).quality();
  list->AddOptions(quality.names());
  // Comes after the names are added, so the level's entry exists when it is selected. Entry
  // numbers equal quality levels, which SetQulity relies on.
  list->SetValue(quality.GetQualityLevel());
}

void GraphicSettings::SetQulity() {
  if (engine::ui::Dropdown* list = dropDown.get())
    engine::render::RendererOf(runtime()).quality().SetQualityLevel(list->value);
}

// --- HideBautton -----------------------------------------------------------------------

void HideBautton::Store(int value) {
  if (auto* prefs = PreferencesOf(*this)) {
    prefs->SetInt(kKey, value);
    prefs->Save();
  }
  // Runs after the write because it reads the value back from the store.
  HideAndShowButtons();
}

void HideBautton::HideAndShowButtons() {
  auto* prefs = PreferencesOf(*this);
  std::optional<int> stored;
  if (prefs)
    stored = StoredChoice(*prefs, log(), kKey, [](int v) { return v == 1 || v == 2; }, "1 (show) or 2 (hide)",
                          "the button is shown");
  // Only a 2 hides the object. With no store or no usable value the fallback 0 leaves it shown.
  object().SetActive(stored.value_or(0) != 2);
}

// --- savebutton --------------------------------------------------------------------------

void savebutton::OnStart() {
  auto* prefs = PreferencesOf(*this);
  std::optional<int> stored;
  if (prefs) stored = StoredChoice(*prefs, log(), kKey, [](int) { return true; }, "", "the button is shown");
  // Here 1 hides the button, while in HideBautton 1 shows it. Other numbers are accepted and leave
  // the button visible.
  const bool hide = stored.value_or(0) == 1;
  if (engine::SceneObject* o = Button.get()) o->SetActive(!hide);
}

// --- UIManager -----------------------------------------------------------------------------

void UIManager::ShowMenu() {
  if (engine::SceneObject* o = panelMenu.get()) o->SetActive(true);
}

void UIManager::HideMenu() {
  if (engine::SceneObject* o = panelMenu.get()) o->SetActive(false);
}

void UIManager::OnUserClickAdsSettings() {
  if (auto* prefs = PreferencesOf(*this)) prefs->SetInt("npa", -1);
  // Build index 0 is loaded even when there is no store to take the value.
  runtime().scenes().LoadScene(0);
}

// --- quit, LoadScenes -------------------------------------------------------------------------

void quit::doquit() { QuitApplication(runtime()); }

void LoadScenes::OnTriggerEnter(engine::physics::Collider& other) {
  // Colliders whose object has another tag are ignored.
  if (other.object().tag() == "Player") runtime().scenes().LoadScene(loadLevel);
}

}  // namespace menus
