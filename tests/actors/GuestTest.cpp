// Shop visitors on a real navigation mesh: arrivals every ten seconds, the walk to the first
// goods tagged "Product", paying within 7 units, stranded visitors, and goods out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "actors/ActorsTypes.h"
#include "actors/GameManager.h"
#include "actors/Guest.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavService.h"
#include "engine/nav/NavTypes.h"

namespace actors_test {
namespace {

using actors::GameManager;
using actors::Guest;
using common::Vector3;
using engine::SceneObject;

// Checks how shop visitors arrive, walk, pay and leave by ticking a runtime in fixed frames of
// 0.02 seconds. The fixture builds the mesh and one visitor prototype first; the shop and the
// tests both take their visitors from that prototype. A test then places goods, brings visitors in
// through Shop or Visitor, advances time, and reads the outcome from GameManager::money, the log
// and handles that turn empty once their object is gone. Because money is static it outlives a
// test, so the fixture zeroes it before and after.
constexpr float kFrame = 1.0f / 50.0f;

class GuestTest : public ::testing::Test {
 protected:
  GuestTest() : rt(test_support::CapturedLog("")) {
    engine::nav::RegisterNavTypes(rt.types());
    actors::RegisterActorsTypes(rt.types());
    engine::nav::InstallNav(rt);
    GameManager::money = 0;
    // The slab is one unit high with its centre half a unit down, so its top lies at y = 0. It
    // covers x from -20 to 20; the island starts at x = 35, which leaves a gap of 15 units.
    Ground({0, -0.5f, 0}, {40, 1, 20});
    // An island nobody can walk to.
    Ground({40, -0.5f, 0}, {10, 1, 10});
    // Build comes after both Ground calls and is not repeated, so these two pieces are the whole
    // mesh.
    rt.Service<engine::nav::NavService>()->Build();
    prefab = rt.CreateStaged("Visitor", /*prototype=*/true);
    auto* agent = prefab->AddComponent<engine::nav::NavAgent>();
    agent->speed = 3.5f;
    agent->radius = 0.4f;
    agent->stoppingDistance = 0.2f;
    prefab->AddComponent<Guest>();
    rt.templates().Add("Visitor", prefab);
  }
  ~GuestTest() override { GameManager::money = 0; }

  void Ground(Vector3 centre, Vector3 size) {
    SceneObject* o = rt.CreateObject("Ground");
    o->transform().SetPosition(centre);
    o->AddComponent<engine::nav::NavMeshSource>()->size = size;
  }
  SceneObject* Goods(Vector3 at, std::string name = "Apple") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->SetTag("Product");
    o->transform().SetPosition(at);
    return o;
  }
  GameManager* Shop(Vector3 spawnAt) {
    SceneObject* spawn = rt.CreateObject("Door");
    spawn->transform().SetPosition(spawnAt);
    auto* gm = rt.CreateObject("Shop")->AddComponent<GameManager>();
    gm->guestCreatePostion = spawn;
    gm->guestPrefab = prefab;
    return gm;
  }
  // isStopped is written on the prototype before the copy is made, so the copy already stands
  // still in its first frame. The value stays on the prototype until the next call sets it again.
  SceneObject* Visitor(Vector3 at, bool standStill = false) {
    prefab->GetComponent<engine::nav::NavAgent>()->isStopped = standStill;
    return rt.Instantiate(*prefab, at, common::Quaternion::Identity());
  }
  std::vector<SceneObject*> Visitors() const {
    std::vector<SceneObject*> out;
    // The prototype has the same name as its copies, and a visitor marked for removal can still be
    // listed, so both are filtered out.
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == "Visitor" && !o->isPrototype() && !o->markedForRemoval()) out.push_back(o);
    return out;
  }
  void Seconds(float s) {
    // Adding 0.5 before the cast rounds to the nearest frame count: 9.9 seconds give 495 frames
    // even if the float division lands just below that.
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) rt.Tick(kFrame);
  }
  int Warnings(const std::string& text) {
    return static_cast<int>(std::count_if(rt.log().Entries().begin(), rt.log().Entries().end(),
                                          [&](const common::LogEntry& e) { return e.text == text; }));
  }

  engine::Runtime rt;
  SceneObject* prefab = nullptr;
};

TEST_F(GuestTest, VisitorArrivesAfterTenSecondsWalksToTheGoodsAndPaysWithinSevenUnits) {
  engine::Handle<SceneObject> apple = Goods({12, 0, 3});
  Shop({-15, 0, -3});
  Seconds(9.9f);
  EXPECT_TRUE(Visitors().empty());
  Seconds(0.2f);
  ASSERT_EQ(Visitors().size(), 1u);
  engine::Handle<SceneObject> visitor = Visitors()[0];
  Vector3 last;
  // The door is about 27.7 units from the goods, so paying range is some 6 seconds away and 1000
  // frames are ample. The loop stops with the frame that pays.
  for (int i = 0; i < 50 * 20 && GameManager::money == 0; ++i) {
    last = visitor->transform().position();
    rt.Tick(kFrame);
  }
  EXPECT_EQ(GameManager::money, 1000);
  // Checked once a second at 3.5 units a second: it pays somewhere between 3.5 and 7 away
  // (`last` is a frame's walk behind the position checked).
  const float d = Vector3::Distance(last, {12, 0, 3});
  EXPECT_LT(d, 7.0f + 3.5f * kFrame);
  EXPECT_GT(d, 7.0f - 3.5f - 0.3f);
  rt.Tick(kFrame);
  EXPECT_FALSE(visitor);
  EXPECT_FALSE(apple);
}

TEST_F(GuestTest, PurchaseNeedsADistanceStrictlyBelowSeven) {
  struct Case {
    float distance;
    int money;
  };
  for (const Case c : {Case{6.99f, 1000}, Case{7.0f, 0}}) {
    GameManager::money = 0;
    engine::Handle<SceneObject> apple = Goods({0, 0, 0});
    // Standing still keeps the distance exact; a walking visitor would step inside 7 units and pay
    // later.
    engine::Handle<SceneObject> visitor = Visitor({c.distance, 0, 0}, /*standStill=*/true);
    rt.Tick(kFrame);  // its first frame decides at once
    EXPECT_EQ(GameManager::money, c.money) << c.distance;
    Seconds(2.5f);
    EXPECT_EQ(GameManager::money, c.money) << c.distance;
    EXPECT_EQ(static_cast<bool>(visitor), c.money == 0);
    if (apple) rt.Destroy(apple.get());
    if (visitor) rt.Destroy(visitor.get());
    rt.Tick(kFrame);
  }
}

TEST_F(GuestTest, SecondVisitorToTheSameGoodsIsStrandedAndStays) {
  Goods({12, 0, 0});
  // This one starts about 12.2 units from the goods and comes into range after roughly 1.5
  // seconds, while the other still has most of its 27 units to go.
  engine::Handle<SceneObject> near = Visitor({0, 0, 2});
  engine::Handle<SceneObject> far = Visitor({-15, 0, -2});
  Seconds(20);
  EXPECT_EQ(GameManager::money, 1000);
  EXPECT_FALSE(near);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->GetComponent<Guest>()->goods().get(), nullptr);
  // It walked on to where the goods were and waits there.
  EXPECT_LT(Vector3::Distance(far->transform().position(), {12, 0, 0}), 2.0f);
  Seconds(10);
  EXPECT_TRUE(far);
  EXPECT_EQ(GameManager::money, 1000);
}

TEST_F(GuestTest, GoodsAreSoldOnceWhenTwoVisitorsReachThemInOneFrame) {
  Goods({0, 0, 0});
  // Both stand 3 units away, so each would qualify alone. The one created first gets the goods,
  // and a total of 1000 shows a single sale.
  engine::Handle<SceneObject> first = Visitor({3, 0, 0}, /*standStill=*/true);
  engine::Handle<SceneObject> second = Visitor({-3, 0, 0}, /*standStill=*/true);
  Seconds(3);
  EXPECT_EQ(GameManager::money, 1000);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

TEST_F(GuestTest, WithoutGoodsEachNewVisitorLeavesAtOnceAndArrivalsGoOn) {
  Shop({0, 0, 0});
  // Creation order still identifies a visitor that is gone, whereas the address of a destroyed
  // object could be reused and hide an arrival. Arrivals at 10, 20 and 30 seconds make three.
  std::set<uint64_t> seen;
  for (int i = 0; i < static_cast<int>(35.5f / kFrame); ++i) {
    rt.Tick(kFrame);
    for (SceneObject* v : Visitors()) seen.insert(v->creationOrder());
    EXPECT_LE(Visitors().size(), 1u);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(Visitors().empty());
  EXPECT_EQ(GameManager::money, 0);
}

TEST_F(GuestTest, GoodsOutOfReachSendVisitorsAwayWithAWarningSoTheyNeverGather) {
  struct Case {
    Vector3 goods;
    std::string warning;
  };
  const Case cases[] = {
      {{40, 0, 0}, "Guest Visitor leaves: the goods Apple cannot be reached"},
      {{0, 50, 0}, "Guest Visitor leaves: the goods Apple are off the navigation mesh"},
  };
  for (const Case& c : cases) {
    rt.log().Clear();
    engine::Handle<SceneObject> apple = Goods(c.goods);
    engine::Handle<SceneObject> shop = &Shop({-15, 0, 0})->object();
    size_t most = 0;
    for (int i = 0; i < static_cast<int>(61.0f / kFrame); ++i) {
      rt.Tick(kFrame);
      most = std::max(most, Visitors().size());
    }
    // Arrivals from 10 to 60 seconds make six visitors per case, of whom at least four must have
    // left with the warning by the end.
    EXPECT_LE(most, 2u) << c.warning;
    EXPECT_GE(Warnings(c.warning), 4) << c.warning;
    EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), Warnings(c.warning)) << "one warning per visitor";
    EXPECT_TRUE(apple);
    EXPECT_EQ(GameManager::money, 0);
    rt.Destroy(shop.get());
    rt.Destroy(apple.get());
    for (SceneObject* v : Visitors()) rt.Destroy(v);
    rt.Tick(kFrame);
  }
}

TEST_F(GuestTest, ShopWithoutAUsableVisitorTemplateSaysSoOnce) {
  SceneObject* plain = rt.CreateStaged("Plain", true);
  GameManager* gm = Shop({0, 0, 0});
  // This template carries neither component, and 31 seconds span three arrival times, so a warning
  // per arrival would count three.
  gm->guestPrefab = plain;
  Seconds(31);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 1);
  EXPECT_EQ(rt.log().Entries().back().text,
            "GameManager on Shop: needs guestCreatePostion and a guestPrefab carrying a Guest and a NavAgent; no visitors come");
}

}  // namespace
}  // namespace actors_test
