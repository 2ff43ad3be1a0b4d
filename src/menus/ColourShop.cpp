/*
 * Keeps the shop's six colour states in static integers shared by all components, with a copy in
 * the preferences store. Starting an ItemM loads them, its frame hook turns them into object
 * visibility, and ShopT's buttons write both places at once, so a purchase shows on the next frame
 * and survives a restart. State 0 means nothing has been loaded yet.
 */
#include "menus/ColourShop.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "menus/StoredPreference.h"

namespace menus {

using engine::platform::PlatformServices;

int32_t ItemM::red = 0;
int32_t ItemM::yel = 0;
int32_t ItemM::gre = 0;
int32_t ItemM::blu = 0;
int32_t ItemM::bla = 0;
int32_t ItemM::li = 0;

const std::array<ItemM::Colour, 6>& ItemM::Colours() {
  // The order is a contract: ShopT passes fixed indices (0 is red, 5 is li) and OnFrame pairs its
  // object list by position, so reorder all three together.
  static const std::array<Colour, 6> colours = {{
      {"red", &ItemM::red, {0.86f, 0.12f, 0.1f, 1.0f}},
      {"yel", &ItemM::yel, {0.97f, 0.83f, 0.1f, 1.0f}},
      {"gre", &ItemM::gre, {0.15f, 0.7f, 0.22f, 1.0f}},
      {"blu", &ItemM::blu, {0.14f, 0.36f, 0.9f, 1.0f}},
      {"bla", &ItemM::bla, {0.06f, 0.06f, 0.07f, 1.0f}},
      {"li", &ItemM::li, {0.96f, 0.96f, 0.9f, 1.0f}},
  }};
  return colours;
}

void ItemM::ResetStates() {
  for (const Colour& c : Colours()) *c.state = 0;
}

namespace {

engine::platform::Preferences* PreferencesOf(engine::Runtime& rt) {
  auto* p = rt.Service<PlatformServices>();
  return p ? &p->preferences() : nullptr;
}

}  // namespace

void ItemM::OnStart() {
  engine::platform::Preferences* prefs = PreferencesOf(runtime());
  if (!prefs) log().Error("ItemM on \"" + object().name() + "\": the game has no preferences store");
  for (const Colour& c : Colours()) {
    std::optional<int> stored;
    // Without a store or an acceptable stored value, the state becomes 1, so after this loop no
    // state is 0.
    if (prefs)
      stored = StoredChoice(*prefs, log(), c.key, [](int v) { return v == kOnOffer || v == kTaken; },
                            "1 (on offer) or 2 (taken)", "the colour is on offer");
    *c.state = stored.value_or(kOnOffer);
  }
}

void ItemM::OnFrame() {
  engine::Handle<engine::SceneObject>* objects[] = {&Red, &Yellow, &Green, &Blue, &Black, &Light};
  for (std::size_t i = 0; i < Colours().size(); ++i) {
    engine::SceneObject* o = objects[i]->get();
    // An unassigned or destroyed object is skipped; its colour's state still counts elsewhere.
    if (!o) continue;
    const int32_t state = *Colours()[i].state;
    if (state == kOnOffer) o->SetActive(true);
    else if (state == kTaken) o->SetActive(false);
  }
}

void ItemM::ReseT() {
  engine::platform::Preferences* prefs = PreferencesOf(runtime());
  for (const Colour& c : Colours()) {
    *c.state = kOnOffer;
    if (prefs) prefs->SetInt(c.key, kOnOffer);
  }
}

void ShopT::Red() { Take(0); }

void ShopT::TakeIfOnOffer(int colour) {
  if (*ItemM::Colours()[static_cast<std::size_t>(colour)].state == ItemM::kOnOffer) Take(colour);
}

void ShopT::Take(int colour) {
  const ItemM::Colour& c = ItemM::Colours()[static_cast<std::size_t>(colour)];
  *c.state = ItemM::kTaken;
  if (engine::platform::Preferences* prefs = PreferencesOf(runtime())) prefs->SetInt(c.key, ItemM::kTaken);
  else log().Error("ShopT on \"" + object().name() + "\": the game has no preferences store");
}

std::vector<common::Colour> TakenColours(engine::Runtime& rt) {
  bool loaded = false;
  // OnStart sets every state to 1 or 2, so one non-zero value is enough to prefer memory over the
  // store.
  for (const ItemM::Colour& c : ItemM::Colours()) loaded = loaded || *c.state != 0;
  engine::platform::Preferences* prefs = loaded ? nullptr : PreferencesOf(rt);
  std::vector<common::Colour> out;
  for (const ItemM::Colour& c : ItemM::Colours()) {
    // A stored 2 adds the paint; a missing key reads as 1 and a stray 7 matches nothing, so
    // neither does.
    const int32_t state = loaded ? *c.state : (prefs ? prefs->GetInt(c.key, ItemM::kOnOffer) : ItemM::kOnOffer);
    if (state == ItemM::kTaken) out.push_back(c.paint);
  }
  return out;
}

}  // namespace menus
