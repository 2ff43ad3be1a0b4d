/*
 * Checks when a removed object or component is really freed, how lookups match, what cloning does
 * to references, and which hooks fire when. The tests build their objects through the fixture's
 * runtime, advance frames with Tick where time matters, and read either the objects or the shared
 * trace that Recorder components write. After Destroy a target stays present until the end of the
 * frame or ProcessRemovalsNow, so removals are watched through handles, which read as absent once
 * the target is gone.
 */
#include "CoreFixture.h"

#include <functional>

using namespace coretest;

TEST_F(CoreTest, ARemovedObjectStaysPresentUntilTheEndOfItsFrame) {
  // Removes another object from inside a frame step, so that the lookup right after Destroy
  // happens in the same frame. The guard on the handle keeps a later frame from destroying the
  // victim a second time.
  struct Remover : engine::Component {
    engine::Handle<engine::SceneObject> victim;
    bool foundAfter = false;
    void OnFrame() override {
      if (!victim) return;
      runtime().Destroy(victim.get());
      // Two nulls would compare equal, so the second half makes sure a real object was found.
      foundAfter = runtime().FindWithTag("Product") == victim.get() && victim.get() != nullptr;
    }
  };
  auto* victim = rt().CreateObject("Goods");
  victim->SetTag("Product");
  victim->AddComponent<Recorder>()->label = "v";
  auto* child = rt().CreateObject("Child", victim);
  engine::Handle<engine::SceneObject> childHandle = child;
  auto* remover = rt().CreateObject("Remover")->AddComponent<Remover>();
  remover->victim = victim;
  engine::Handle<engine::SceneObject> handle = victim;
  rt().Tick(0.01f);
  EXPECT_TRUE(remover->foundAfter);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle);  // children go with their parent
  EXPECT_EQ(rt().FindWithTag("Product"), nullptr);
  auto& t = Trace();
  // A missing entry is found at the end of the trace, so this order check would also pass without
  // any v.destroy. The count below rules that out.
  EXPECT_LT(std::find(t.begin(), t.end(), "v.disable"), std::find(t.begin(), t.end(), "v.destroy"));
  EXPECT_EQ(std::count(t.begin(), t.end(), "v.destroy"), 1);
}

TEST_F(CoreTest, DelayedRemovalCountsScaledTime) {
  auto* o = rt().CreateObject("Ball");
  engine::Handle<engine::SceneObject> h = o;
  // The delay runs on the scaled clock. Ten frames at scale 0 add nothing to it; three frames of
  // 0.1 at scale 1 still leave the object present, and the fourth frees it.
  rt().Destroy(o, 0.3f);
  rt().time().SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) rt().Tick(0.1f);
  EXPECT_TRUE(h);
  rt().time().SetTimeScale(1.0f);
  for (int i = 0; i < 3; ++i) rt().Tick(0.1f);
  EXPECT_TRUE(h);
  rt().Tick(0.1f);
  EXPECT_FALSE(h);
}

TEST_F(CoreTest, FindByTagIsExactAndCaseSensitive) {
  auto* a = rt().CreateObject("A");
  a->SetTag("player");
  auto* b = rt().CreateObject("B");
  b->SetTag("Player");
  auto* c = rt().CreateObject("C");
  c->SetTag("Player");
  // b was created before c and comes first, both as the single result and in the list. The object
  // tagged "player" is older still and must not match.
  EXPECT_EQ(rt().FindWithTag("Player"), b);
  EXPECT_EQ(rt().FindAllWithTag("Player"), (std::vector<engine::SceneObject*>{b, c}));
  EXPECT_EQ(rt().FindWithTag("Playe"), nullptr);
  b->SetActive(false);
  EXPECT_EQ(rt().FindWithTag("Player"), c);  // inactive objects are not found
}

TEST_F(CoreTest, FindByNameAndPathAndType) {
  auto* root = rt().CreateObject("Turret");
  auto* barrel = rt().CreateObject("Barrel", root);
  barrel->AddComponent<Recorder>();
  EXPECT_EQ(rt().Find("Turret"), root);
  EXPECT_EQ(rt().Find("Turret/Barrel"), barrel);
  EXPECT_EQ(rt().Find("Barrel/Turret"), nullptr);
  EXPECT_EQ(rt().FindObjectOfType<Recorder>(), barrel->GetComponent<Recorder>());
  // The root has no Recorder of its own, so this search has to go down to the barrel. The upward
  // search starts at the object itself and so returns the barrel's own.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), barrel->GetComponent<Recorder>());
  EXPECT_EQ(barrel->GetComponentInParent<Recorder>(), barrel->GetComponent<Recorder>());
}

TEST_F(CoreTest, CloneRemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
  auto* outside = rt().CreateObject("Outside");
  auto* root = rt().CreateObject("Root");
  auto* child = rt().CreateObject("Child", root);
  auto* rootRec = root->AddComponent<Recorder>();
  auto* childRec = child->AddComponent<Recorder>();
  rootRec->target = child;       // inside
  rootRec->peer = childRec;      // inside, a component
  childRec->target = outside;    // outside
  childRec->counter = 7;
  root->transform().SetPosition({1, 2, 3});

  engine::SceneObject* copy = rt().Instantiate(*root, {5, 0, 0}, common::Quaternion::Identity());
  ASSERT_NE(copy, root);
  ASSERT_EQ(copy->transform().childCount(), 1);
  engine::SceneObject* copyChild = &copy->transform().GetChild(0)->object();
  auto* copyRec = copy->GetComponent<Recorder>();
  auto* copyChildRec = copyChild->GetComponent<Recorder>();
  EXPECT_EQ(copyRec->target.get(), copyChild);
  EXPECT_EQ(copyRec->peer.get(), copyChildRec);
  // A target outside the cloned tree is shared: original and copy point to the same object.
  EXPECT_EQ(copyChildRec->target.get(), outside);
  EXPECT_EQ(copyChildRec->counter, 7);
  EXPECT_EQ(copy->transform().position(), (common::Vector3{5, 0, 0}));
  EXPECT_EQ(copyChild->name(), "Child");
}

TEST_F(CoreTest, ActivationCallsEnableAndDisableOnTheSubtree) {
  auto* parent = rt().CreateObject("P");
  auto* child = rt().CreateObject("C", parent);
  child->AddComponent<Recorder>()->label = "c";
  Trace().clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"c.disable", "c.enable"}));

  // Created inactive: the created hook waits for the first activation.
  auto* sleeper = rt().CreateObject("S");
  // Must come before AddComponent: on an active object the hooks would not wait for the activation
  // below.
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>()->label = "s";
  Trace().clear();
  rt().Tick(0.01f);
  EXPECT_TRUE(std::none_of(Trace().begin(), Trace().end(), [](auto& s) { return s.starts_with("s."); }));
  Trace().clear();
  sleeper->SetActive(true);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"s.create", "s.enable"}));
}

TEST_F(CoreTest, HandlesReadAsAbsentOnceTheirTargetIsFreed) {
  auto* o = rt().CreateObject("O");
  auto* c = o->AddComponent<Recorder>();
  engine::Handle<engine::SceneObject> ho = o;
  engine::Handle<Recorder> hc = c;
  engine::Handle<engine::Component> base = hc;
  rt().Destroy(c);
  EXPECT_TRUE(hc);  // still present this frame
  rt().Tick(0.01f);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(base);
  EXPECT_TRUE(ho);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

TEST_F(CoreTest, TeardownCallsRemovalHooksOnce) {
  rt().CreateObject("O")->AddComponent<Recorder>()->label = "o";
  // Frees the runtime without another Tick, so the hook must come from the teardown itself. The
  // trace is read afterwards and therefore can't belong to the runtime.
  rt_.reset();
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "o.destroy"), 1);
}

// The UI keeps pointers to components between frames and finds them again only when this
// version moves: every change that can add, remove or hide a component must move it, and a
// plain move of a transform must not (or the UI would search its tree every frame).
TEST_F(CoreTest, TheHierarchyVersionMovesOnEveryChangeOfObjectsOrComponentsButNotOnMoves) {
  auto* parent = rt().CreateObject("Parent");
  auto* other = rt().CreateObject("Other");
  auto* child = rt().CreateObject("Child", parent);
  auto* second = rt().CreateObject("Second", parent);
  auto* recorder = child->AddComponent<Recorder>();
  rt().Tick(0.01f);
  struct Change {
    const char* what;
    std::function<void()> make;
    bool moves;
  };
  // The rows run in this order on the same objects and lean on each other: "disable it again"
  // changes nothing only because the row before has disabled the recorder, and the removals come
  // last because earlier rows still use recorder and second. They call ProcessRemovalsNow, as
  // Destroy alone would wait for the end of a frame.
  const std::vector<Change> changes = {
      {"move a transform", [&] { child->transform().SetPosition({1, 2, 3}); }, false},
      {"add a component", [&] { child->AddComponent<Recorder>(); }, true},
      {"disable a component", [&] { recorder->SetEnabled(false); }, true},
      {"disable it again", [&] { recorder->SetEnabled(false); }, false},
      {"enable a component", [&] { recorder->SetEnabled(true); }, true},
      {"deactivate an object", [&] { parent->SetActive(false); }, true},
      {"activate it", [&] { parent->SetActive(true); }, true},
      {"change the parent", [&] { child->transform().SetParent(&other->transform()); }, true},
      {"change the sibling order", [&] { second->transform().SetSiblingIndex(0); }, true},
      {"create an object", [&] { rt().CreateObject("New"); }, true},
      {"remove a component", [&] { rt().Destroy(recorder); rt().ProcessRemovalsNow(); }, true},
      {"remove an object", [&] { rt().Destroy(second); rt().ProcessRemovalsNow(); }, true},
  };
  for (const Change& c : changes) {
    const uint64_t before = rt().hierarchyVersion();
    c.make();
    EXPECT_EQ(rt().hierarchyVersion() != before, c.moves) << c.what;
  }
}
