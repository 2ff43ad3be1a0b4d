/*
 * Follows a breakable piece through its life: held kinematic from creation, released by a hard
 * enough strike, broken when a free body lies behind it, then faded and removed. Release and
 * breaking are separate states, and only breaking starts the fade. Strikes are passed straight to
 * OnContactBegin as hand-made collisions, while the support check and the timers run through real
 * frames. Handles are used where a piece may be destroyed during the test, since they turn false
 * when it is gone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/TestRuntime.h"
#include "destruction/FragmentSplit.h"
#include "engine/render/Material.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using destruction::FragmentSplit;

class FragmentTest : public GameFixture {
 protected:
  // A piece at the origin facing +z, so its support check looks along -z.
  FragmentSplit* Piece(Vector3 at = {0, 1, 0}, bool withRenderer = true) {
    SceneObject* o = rt.CreateObject("Piece");
    o->SetLayer(rt.layers().NameToLayer("Fragment"));
    o->transform().SetPosition(at);
    if (withRenderer) o->AddComponent<engine::render::MeshRenderer>();
    // The collider and body are in place before FragmentSplit is added last.
    auto* c = o->AddComponent<BoxCollider>();
    c->size = {0.5f, 0.5f, 0.5f};
    c->ApplyChanges();
    auto* b = o->AddComponent<RigidBody>();
    // A released piece then stays where it is instead of falling away from what is behind it.
    b->SetUseGravity(false);
    return o->AddComponent<FragmentSplit>();
  }
  // Something behind the piece, along -z; gravity off so a free one rests where it is put.
  RigidBody* Behind(FragmentSplit* piece, bool kinematic) {
    Vector3 p = piece->transform().position() + Vector3{0, 0, -1.5f};
    auto* b = Box(p, {0.5f, 0.5f, 0.5f}, true, kinematic, "Support")->GetComponent<RigidBody>();
    b->SetUseGravity(false);
    return b;
  }
  // Only the speed, the velocity and the striker are filled in; by may be null, for a strike with
  // no object.
  static Collision Strike(float speed, SceneObject* by) {
    Collision c;
    c.relativeSpeed = speed;
    c.relativeVelocity = {speed, 0, 0};
    c.object = by;
    return c;
  }
  // Reads 1 while there is no shared material. The piece must have a renderer, as it is
  // dereferenced unchecked.
  float Alpha(FragmentSplit* p) {
    return p->GetComponent<engine::render::MeshRenderer>()->sharedMaterial()
               ? p->GetComponent<engine::render::MeshRenderer>()->sharedMaterial()->colour().a
               : 1.0f;
  }
  static bool Kinematic(FragmentSplit* p) { return p->GetComponent<RigidBody>()->isKinematic; }
};

TEST_F(FragmentTest, StrikesReleaseFromOneAndAHalfUnlessTheStrikerIsAFragment) {
  SceneObject* ball = Box({5, 5, 5}, {1, 1, 1}, true, false, "Striker");
  SceneObject* shard = Box({-5, 5, 5}, {1, 1, 1}, true, false, "Shard");
  shard->SetLayer(rt.layers().NameToLayer("Fragment"));
  struct Case {
    float speed;
    SceneObject* by;
    bool releases;
  };
  // The limit is inclusive: 1.5 releases and 1.49 does not. A striker on the Fragment layer is
  // ignored even at 40, and a missing striker counts as an ordinary one.
  const Case cases[] = {{1.5f, ball, true}, {1.49f, ball, false}, {40.0f, shard, false}, {1.5f, nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // A release lasts, so each case needs a new piece; the old one is destroyed and a frame run
    // before the next takes its place.
    FragmentSplit* p = Piece({0, 20, 0});
    ASSERT_TRUE(Kinematic(p));  // held from creation
    p->OnContactBegin(Strike(c.speed, c.by));
    EXPECT_EQ(!Kinematic(p), c.releases);
    EXPECT_FALSE(p->isBroken());  // a strike never breaks a piece by itself
    rt.Destroy(&p->object());
    Frames(1);
  }
}

TEST_F(FragmentTest, WithoutAFragmentLayerNoStrikerIsExcluded) {
  // A project whose layer table names no "Fragment" layer.
  test_support::TempFolder tmp;
  const std::filesystem::path dir{tmp.path()};
  std::filesystem::create_directories(dir / "config");
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "config" / "layers.json") << R"({"layers": {"0": "Default", "8": "Rubble"}})";
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": []})";
  // The layer table is read from the folder, so both files are written before this runtime is
  // made. It shares nothing with the fixture's, so physics is registered and installed again
  // below.
  engine::Runtime bare(test_support::CapturedLog(dir.string()));
  ASSERT_EQ(bare.layers().NameToLayer("Fragment"), -1);
  RegisterPhysicsTypes(bare.types());
  InstallPhysics(bare);
  SceneObject* o = bare.CreateObject("Piece");
  o->AddComponent<RigidBody>();
  auto* p = o->AddComponent<FragmentSplit>();
  SceneObject* striker = bare.CreateObject("Striker");
  // An unknown name gives -1, which must not be taken to match a striker on a real layer such as
  // 8.
  striker->SetLayer(8);
  p->OnContactBegin(Strike(2.0f, striker));
  EXPECT_FALSE(o->GetComponent<RigidBody>()->isKinematic);
}

TEST_F(FragmentTest, OnlyAFreeBodyBehindBreaksThePiece) {
  // The pieces stand 10 apart in x, and each looks along -z, so no piece finds another's support.
  FragmentSplit* alone = Piece({10, 1, 0});
  FragmentSplit* heldUp = Piece({0, 1, 0});
  RigidBody* support = Behind(heldUp, /*kinematic=*/true);
  FragmentSplit* resting = Piece({-10, 1, 0});
  Behind(resting, /*kinematic=*/false);
  Frames(5);
  EXPECT_TRUE(Kinematic(alone));
  EXPECT_FALSE(alone->isBroken());
  EXPECT_TRUE(Kinematic(heldUp));
  EXPECT_FALSE(heldUp->isBroken());
  EXPECT_FALSE(Kinematic(resting));
  EXPECT_TRUE(resting->isBroken());

  // The support comes free: the piece in front breaks the next frame it looks.
  support->SetKinematic(false);
  Frames(2);
  EXPECT_TRUE(heldUp->isBroken());
}

TEST_F(FragmentTest, BrokenPieceFadesAfterTenSecondsAndIsGoneAboutTwentySixLater) {
  FragmentSplit* p = Piece();
  Behind(p, false);
  Frames(1);
  ASSERT_TRUE(p->isBroken());
  SceneObject* obj = &p->object();
  engine::Handle<SceneObject> handle(obj);
  Seconds(9.9);
  // Nothing fades before ten seconds. At 10.4 s about 24 steps of 0.001 have been taken, which
  // leaves roughly 0.976, inside the bounds below.
  EXPECT_EQ(Alpha(p), 1.0f);
  Seconds(0.5);
  EXPECT_LT(Alpha(p), 1.0f);
  EXPECT_GT(Alpha(p), 0.95f);
  // 950 steps of 0.001 at one a frame, then ten seconds to removal: about 36 s from the break.
  Seconds(24.5);
  ASSERT_TRUE(handle);
  // Now at 34.9 s: the 950 steps are done, leaving 1 - 0.95 = 0.05, and the object waits for its
  // removal. It is reached through the handle just checked.
  EXPECT_LE(Alpha(handle->GetComponent<FragmentSplit>()), 0.0505f);
  Seconds(2.0);
  EXPECT_FALSE(handle);
}

TEST_F(FragmentTest, ALooseButNeverBrokenPieceNeverFades) {
  FragmentSplit* p = Piece();
  p->OnContactBegin(Strike(5.0f, nullptr));
  engine::Handle<SceneObject> handle(&p->object());
  // Far beyond the ten seconds after which a broken piece starts to fade; coarse steps keep the
  // run short.
  Seconds(45.0, 0.05f);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(p->isBroken());
  EXPECT_FALSE(Kinematic(p));
  EXPECT_EQ(Alpha(p), 1.0f);
}

TEST_F(FragmentTest, RoutinesStartedWhileTimeStandsStillComeDueInOneFrame) {
  FragmentSplit* p = Piece();
  Behind(p, false);
  Frames(1);
  ASSERT_TRUE(p->isBroken());
  rt.time().SetTimeScale(0.0f);
  const int stoppedFrames = 30;
  // Each stopped frame still starts a routine, but the waits do not advance, so all 30 end up with
  // the same due time.
  Frames(stoppedFrames);
  EXPECT_EQ(Alpha(p), 1.0f);
  rt.time().SetTimeScale(1.0f);
  float biggestDrop = 0.0f, last = Alpha(p);
  // Eleven seconds cover the ten-second wait and some of the fade after it. The largest fall in
  // one frame is kept, which is the frame where the 30 steps land together: 30 x 0.001 = 0.03.
  for (int f = 0; f < 60 * 11; ++f) {
    rt.Tick(1.0f / 60.0f);
    float a = Alpha(p);
    biggestDrop = std::max(biggestDrop, last - a);
    last = a;
  }
  EXPECT_NEAR(biggestDrop, 0.001f * stoppedFrames, 2e-4f);
}

TEST_F(FragmentTest, WithoutARendererThePieceIsStillRemovedOnTime) {
  FragmentSplit* p = Piece({0, 1, 0}, /*withRenderer=*/false);
  Behind(p, false);
  engine::Handle<SceneObject> handle(&p->object());
  // With nothing to fade, the 950 steps drop out and the two ten-second waits remain, so removal
  // falls at about 20 s, between the two checks.
  Seconds(19.5);
  EXPECT_TRUE(handle);
  Seconds(1.0);
  EXPECT_FALSE(handle);
}

TEST_F(FragmentTest, UncalledOperationsRemoveTheBodyAndTheMeshCollider) {
  SceneObject* o = rt.CreateObject("Piece");
  o->AddComponent<MeshCollider>();
  o->AddComponent<RigidBody>();
  auto* p = o->AddComponent<FragmentSplit>();
  const engine::TypeInfo* type = rt.types().Find("FragmentSplit");
  ASSERT_NE(type, nullptr);
  // Called by name through the type table, so these names must stay registered even though no code
  // here calls the methods directly.
  for (const char* op : {"DestroyRigidbody", "DestroyMeshCollider"}) {
    ASSERT_NE(type->FindOperation(op), nullptr) << op;
    type->FindOperation(op)->call(*p, nullptr);
  }
  // The components are looked for only after a frame has passed, which gives the removal time to
  // take effect.
  Frames(1);
  EXPECT_EQ(o->GetComponent<RigidBody>(), nullptr);
  EXPECT_EQ(o->GetComponent<MeshCollider>(), nullptr);
}

}  // namespace
}  // namespace game_test
