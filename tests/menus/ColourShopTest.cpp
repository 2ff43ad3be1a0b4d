// The colour shop's states, their stored keys, and the balls they paint.
#include <gtest/gtest.h>

#include <array>

#include "menus/ColourShop.h"
#include "MenusFixture.h"

namespace menus_test {
namespace {

using menus::ItemM;

// Index c means the same colour everywhere in these tests: objects[c] and State(c) both follow the
// order of ItemM::Colours(), so 3 is blue and 4 is black.
class ColourShopTest : public MenusFixture {
 protected:
  // A shop scene: one object per colour, shown while it is on offer.
  void OpenShop() {
    // Start() destroys the previous runtime and clears the class-wide states but keeps the data
    // folder, so a second OpenShop() in one test acts as a restart. It also renews item, shop and
    // objects, which would otherwise point into the destroyed runtime.
    auto& rt = Start();
    item = rt.CreateObject("Shop")->AddComponent<ItemM>();
    shop = item->object().AddComponent<menus::ShopT>();
    // This order must match ItemM::Colours(), because slot i receives the object named after
    // colour i's key.
    engine::Handle<engine::SceneObject>* slots[] = {&item->Red, &item->Yellow, &item->Green,
                                                    &item->Blue, &item->Black, &item->Light};
    for (int i = 0; i < 6; ++i) {
      objects[static_cast<std::size_t>(i)] = rt.CreateObject(ItemM::Colours()[static_cast<std::size_t>(i)].key);
      *slots[i] = objects[static_cast<std::size_t>(i)];
    }
  }
  int Shown() const {
    int n = 0;
    for (auto* o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
  }
  int32_t State(int colour) const { return *ItemM::Colours()[static_cast<std::size_t>(colour)].state; }

  ItemM* item = nullptr;
  menus::ShopT* shop = nullptr;
  std::array<engine::SceneObject*, 6> objects{};
};

TEST_F(ColourShopTest, FirstStartOffersEveryColourAndTakingOneHidesItOnTheNextFrame) {
  OpenShop();
  // Hiding everything first makes the count of six prove that the shop's frame switched the
  // objects on.
  for (auto* o : objects) o->SetActive(false);
  Frame();
  for (int c = 0; c < 6; ++c) EXPECT_EQ(State(c), 1) << c;
  EXPECT_EQ(Shown(), 6);
  EXPECT_FALSE(prefs().HasKey("red")) << "reading writes nothing";

  shop->Blue();
  EXPECT_TRUE(objects[3]->activeSelf()) << "hidden only by the next frame of the shop";
  Frame();
  EXPECT_FALSE(objects[3]->activeSelf());
  EXPECT_EQ(prefs().GetInt("blu"), 2);
  EXPECT_EQ(Shown(), 5);
}

TEST_F(ColourShopTest, ADamagedStoredStateOffersTheColourWithAWarningAndIsLeftAlone) {
  OpenShop();
  // Two kinds of damage: a number outside 1 and 2, and a 2 stored as text. Each falls back to
  // state 1 and logs one warning, hence two in all.
  prefs().SetInt("gre", 5);
  prefs().SetString("bla", "2");
  Frame();
  EXPECT_EQ(State(2), 1);
  EXPECT_EQ(State(4), 1);
  EXPECT_EQ(Shown(), 6);
  EXPECT_EQ(Count(common::LogLevel::Warning), 2);
  EXPECT_TRUE(rt().log().Contains(common::LogLevel::Warning,
                                  "Stored preference \"gre\" holds 5, not 1 (on offer) or 2 (taken); the colour is on offer"));
  EXPECT_EQ(prefs().GetInt("gre"), 5);
  EXPECT_EQ(prefs().GetString("bla"), "2");
}

TEST_F(ColourShopTest, TakingAColourTwiceStoresItOnce) {
  OpenShop();
  Frame();
  shop->Yellow();
  EXPECT_EQ(prefs().GetInt("yel"), 2);
  prefs().SetInt("yel", 7);  // marks the stored value: a second store would overwrite it
  shop->Yellow();
  EXPECT_EQ(prefs().GetInt("yel"), 7);
  EXPECT_EQ(State(1), 2);
  // Red is taken whatever its state was.
  shop->Red();
  prefs().SetInt("red", 7);
  // Unlike the second Yellow(), this press stores again, so the marker 7 becomes 2.
  shop->Red();
  EXPECT_EQ(prefs().GetInt("red"), 2);
}

TEST_F(ColourShopTest, BeforeAnyShopHasStartedOnlyRedCanBeTaken) {
  auto& rt = Start();
  auto* shopOnly = rt.CreateObject("Buttons")->AddComponent<menus::ShopT>();
  // Without an ItemM nothing has loaded the states, so they are still 0. Yellow() and Light() do
  // nothing from 0, while Red() does not look at its state.
  shopOnly->Yellow();
  shopOnly->Light();
  shopOnly->Red();
  EXPECT_EQ(State(1), 0);
  EXPECT_FALSE(prefs().HasKey("yel"));
  EXPECT_FALSE(prefs().HasKey("li"));
  EXPECT_EQ(State(0), 2);
  EXPECT_EQ(prefs().GetInt("red"), 2);
}

TEST_F(ColourShopTest, ResetPutsEveryColourBackOnOfferAndARestartKeepsIt) {
  OpenShop();
  Frame();
  shop->Red();
  shop->Yellow();
  shop->Green();
  shop->Blue();
  shop->Black();
  shop->Light();
  Frame();
  EXPECT_EQ(Shown(), 0);
  // The next runtime knows only what is in the data folder, so the choices are written out before
  // OpenShop() replaces this one.
  prefs().Save();
  OpenShop();
  Frame();
  EXPECT_EQ(Shown(), 0) << "taken colours stay taken after a restart";
  item->ReseT();
  Frame();
  EXPECT_EQ(Shown(), 6);
  prefs().Save();
  OpenShop();
  Frame();
  EXPECT_EQ(Shown(), 6);
  for (const auto& c : ItemM::Colours()) EXPECT_EQ(prefs().GetInt(c.key), 1) << c.key;
}

TEST_F(ColourShopTest, TheBallsWearTheTakenColoursWhetherOrNotTheShopWasOpenedThisRun) {
  auto& rt = Start();
  EXPECT_TRUE(menus::TakenColours(rt).empty()) << "first start: plain balls";
  prefs().SetInt("gre", 2);
  prefs().SetInt("bla", 2);
  prefs().SetInt("blu", 9);  // not a state: ignored
  const std::vector<common::Colour> stored = menus::TakenColours(rt);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], ItemM::Colours()[2].paint);
  EXPECT_EQ(stored[1], ItemM::Colours()[4].paint);
  EXPECT_EQ(State(2), 0) << "reading for the balls leaves the shop's states alone";

  // Once a shop has loaded the states, they are what counts.
  OpenShop();
  Frame();
  shop->Red();
  // ReseT() puts red back to 1 at once and makes light available, so Light() works without a frame
  // between and is the only colour taken.
  item->ReseT();
  shop->Light();
  // The local rt refers to the runtime that OpenShop() destroyed, so the current one is reached
  // through rt_.
  ASSERT_EQ(menus::TakenColours(*rt_).size(), 1u);
  EXPECT_EQ(menus::TakenColours(*rt_)[0], ItemM::Colours()[5].paint);
}

}  // namespace
}  // namespace menus_test
