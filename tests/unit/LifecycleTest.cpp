// The order in which the World runs components' lifecycle steps, also when
// those steps change the tree they are called from.
#include <gtest/gtest.h>

#include "CoreTestTypes.h"
#include "engine/core/Transform.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

using Lines = std::vector<std::string>;

// C is inactive from the start and D carries two recorders, so the expected lists show both what
// inactive objects miss and the order of components within one object.
const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "StepRecorder", "tag": "a"}],
   "children": [
     {"name": "B", "components": [{"type": "StepRecorder", "tag": "b"}]},
     {"name": "C", "active": false, "components": [{"type": "StepRecorder", "tag": "c"}]}]},
  {"name": "D", "components": [{"type": "StepRecorder", "tag": "d"}, {"type": "StepRecorder", "tag": "d2"}]}
]})";

// The path must exist, as the found object is used unchecked. On D, which has two recorders, this
// gives the first, "d".
StepRecorder* R(World& w, const char* path) { return w.Find(path)->GetComponent<StepRecorder>(); }

TEST(Lifecycle, SceneLoadRunsEveryCreationStepBeforeAnyActivation) {
  TestWorld tw;
  tw.Load(kScene);
  // C is inactive, so c is awakened but not enabled.
  EXPECT_EQ(tw->Get<Journal>().Take(), (Lines{"a:Awake", "b:Awake", "c:Awake", "d:Awake", "d2:Awake", "a:OnEnable",
                                              "b:OnEnable", "d:OnEnable", "d2:OnEnable"}));
  // Two frames show that all Starts come before the first Update, and that the second frame brings
  // no further Start.
  tw.Frames(2);
  EXPECT_EQ(tw->Get<Journal>().Take(),
            (Lines{"a:Start", "b:Start", "d:Start", "d2:Start", "a:Update", "b:Update", "d:Update", "d2:Update",
                   "a:Update", "b:Update", "d:Update", "d2:Update"}));
}

TEST(Lifecycle, ActivationFollowsOwnFlagsAndStartRunsOnce) {
  TestWorld tw;
  tw.Load(kScene);
  tw.Frames(1);
  World& w = tw.world();
  // Take empties the journal, so each list below holds only what happened since the last Take.
  w.Get<Journal>().Take();

  w.Find("A")->SetActive(false);
  EXPECT_EQ(w.Get<Journal>().Take(), (Lines{"a:OnDisable", "b:OnDisable"}));
  EXPECT_FALSE(w.Find("A/B")->activeInHierarchy());
  EXPECT_TRUE(w.Find("A/B")->activeSelf());

  // Only C's own flag changes here; c is enabled later, together with A.
  w.Find("A/C")->SetActive(true);  // its parent is still inactive
  EXPECT_TRUE(w.Get<Journal>().Take().empty());

  w.Find("A")->SetActive(true);
  EXPECT_EQ(w.Get<Journal>().Take(), (Lines{"a:OnEnable", "b:OnEnable", "c:OnEnable"}));
  tw.Frames(1);
  // Only the newcomer starts; the others started before.
  EXPECT_EQ(w.Get<Journal>().Take(), (Lines{"c:Start", "a:Update", "b:Update", "c:Update", "d:Update", "d2:Update"}));
}

TEST(Lifecycle, DeactivatingASiblingFromAnActivationStepKeepsEnableAndDisableSymmetric) {
  TestWorld tw;
  tw.Load(kScene);
  World& w = tw.world();
  w.Find("A")->SetActive(false);
  // Set while A is inactive, so that b's OnEnable first meets the hook in the SetActive(true)
  // below. The hook then switches A off while A's activation is still under way.
  R(w, "A/B")->whenEnabled = [&](StepRecorder&) { w.Find("A")->SetActive(false); };
  // Drops the lines of the scene load and of the SetActive(false) above.
  w.Get<Journal>().Take();

  w.Find("A")->SetActive(true);
  // a and b come up, b takes the whole subtree down again; nothing is left half-enabled.
  EXPECT_EQ(w.Get<Journal>().Take(), (Lines{"a:OnEnable", "b:OnEnable", "a:OnDisable", "b:OnDisable"}));
  EXPECT_FALSE(R(w, "A")->isActiveAndEnabled());
  EXPECT_FALSE(R(w, "A/B")->isActiveAndEnabled());
}

TEST(Lifecycle, DestroyFromInsideUpdate) {
  TestWorld tw;
  tw.Load(kScene);
  World& w = tw.world();
  tw.Frames(1);
  // Handles rather than pointers, since they are read after their components are gone and must
  // then turn empty.
  Ref<StepRecorder> b = R(w, "A/B");
  Ref<StepRecorder> d = R(w, "D");

  // Deferred: B still runs this frame and goes at its end.
  R(w, "A")->whenUpdated = [&](StepRecorder& self) {
    w.Destroy(w.Find("A/B"));
    // The hook acts once: in the next frame A/B is gone and Find would give null.
    self.whenUpdated = nullptr;
  };
  w.Get<Journal>().Take();
  tw.Frames(1);
  EXPECT_EQ(w.Get<Journal>().Take(),
            (Lines{"a:Update", "b:Update", "d:Update", "d2:Update", "b:OnDisable", "b:OnDestroy"}));
  EXPECT_FALSE(b);
  EXPECT_EQ(w.Find("A/B"), nullptr);

  // At once: D's steps run inside A's update and D never updates again.
  R(w, "A")->whenUpdated = [&](StepRecorder& self) {
    w.DestroyImmediate(w.Find("D"));
    self.whenUpdated = nullptr;
  };
  tw.Frames(1);
  // Both components of D are disabled before either is destroyed. The steps stand right after
  // a:Update, and b is missing because it went in the frame before.
  EXPECT_EQ(w.Get<Journal>().Take(), (Lines{"a:Update", "d:OnDisable", "d2:OnDisable", "d:OnDestroy", "d2:OnDestroy"}));
  EXPECT_FALSE(d);
  tw.Frames(1);
  EXPECT_EQ(w.Get<Journal>().Take(), (Lines{"a:Update"}));
}

TEST(Lifecycle, AnObjectThatDestroysItselfInItsOwnStepIsSafe) {
  TestWorld tw;
  tw.Load(kScene);
  World& w = tw.world();
  tw.Frames(1);
  // D goes while d's own Update is still running. Its second component d2 then gets its closing
  // steps but no Update in this frame, although its turn was still to come.
  R(w, "D")->whenUpdated = [&](StepRecorder& self) { w.DestroyImmediate(&self.gameObject()); };
  w.Get<Journal>().Take();
  tw.Frames(1);
  EXPECT_EQ(w.Get<Journal>().Take(),
            (Lines{"a:Update", "b:Update", "d:Update", "d:OnDisable", "d2:OnDisable", "d:OnDestroy", "d2:OnDestroy"}));
}

TEST(Lifecycle, AComponentThatRemovesItselfWhenCreatedIsNeverActivated) {
  TestWorld tw;
  World& w = tw.world();
  GameObject* g = w.CreateGameObject("Table");
  StepRecorder* first = g->AddComponent<StepRecorder>();
  first->tag = "first";
  // AddUnstarted leaves the creation steps to StartObjects, so the tag and the hook are in place
  // when Awake runs.
  auto* second = static_cast<StepRecorder*>(w.AddUnstarted(*g, StepRecorder::StaticType()));
  second->tag = "second";
  // Destroy is deferred, yet a component marked this way must not be enabled or started in the
  // time before it goes.
  second->whenAwake = [&](StepRecorder& self) { w.Destroy(&self); };
  w.StartObjects({g});
  tw.Frames(1);
  const Lines lines = w.Get<Journal>().Take();
  // Counts are compared instead of the whole list, because the journal also holds the steps of the
  // first recorder.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:OnEnable"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:Start"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:OnDestroy"), 1);
  EXPECT_TRUE(g->alive());
  EXPECT_EQ(g->GetComponents<StepRecorder>().size(), 1u);
}

// No frame runs in this test, so the notice also reaches components that are enabled but have not
// had their Start. The inactive c hears nothing.
TEST(Lifecycle, ApplicationPauseReachesRunningComponents) {
  TestWorld tw;
  tw.Load(kScene);
  tw->Get<Journal>().Take();
  tw->SetApplicationPaused(true);
  tw->SetApplicationPaused(true);  // no second notice
  EXPECT_TRUE(tw->applicationPaused());
  tw->SetApplicationPaused(false);
  EXPECT_EQ(tw->Get<Journal>().Take(),
            (Lines{"a:Pause", "b:Pause", "d:Pause", "d2:Pause", "a:Resume", "b:Resume", "d:Resume", "d2:Resume"}));
}

TEST(Messages, ReachEveryComponentWithTheOperationAndDropTheRestSilently) {
  TestWorld tw;
  World& w = tw.world();
  GameObject* g = w.CreateGameObject("G");
  StepRecorder* r = g->AddComponent<StepRecorder>();
  Echo* e = g->AddComponent<Echo>();
  // A second receiver of the same type: delivery must not stop at the first match.
  g->AddComponent<StepRecorder>();
  g->SendMessage("Ping");
  EXPECT_EQ(r->pings, 1);
  EXPECT_EQ(e->pings, 1);
  EXPECT_EQ(g->GetComponents<StepRecorder>()[1]->pings, 1);

  g->SendMessage("NoSuchOperation");
  g->SendMessage("Take", 2);  // an integer where a number is wanted
  EXPECT_FLOAT_EQ(r->lastValue, 2.0f);
  // Neither the unknown operation nor Echo's lack of a Take counts as an error.
  EXPECT_TRUE(w.log().ErrorLines().empty());

  g->SendMessage("Take", std::string("two"));  // the wrong kind is logged, not crashed on
  // One line for each of the two recorders; Echo has no Take and adds none.
  EXPECT_EQ(w.log().ErrorLines().size(), 2u);
}

TEST(Messages, AReceiverThatDestroysAnotherDuringDeliveryIsSafe) {
  TestWorld tw;
  World& w = tw.world();
  GameObject* g = w.CreateGameObject("G");
  StepRecorder* first = g->AddComponent<StepRecorder>();
  Echo* echo = g->AddComponent<Echo>();
  // The first recorder answers Ping before Echo's turn comes, so the delivery under way has to
  // pass over a receiver that has just been destroyed.
  first->onPing.AddListener([&] { w.DestroyImmediate(echo); });
  g->SendMessage("Ping");
  EXPECT_EQ(first->pings, 1);
  EXPECT_EQ(g->GetComponent<Echo>(), nullptr);
}

struct DelayCase {
  float timeScale;
  int framesUntilCall;  // -1: never within ten seconds
};

class DelayedCalls : public ::testing::TestWithParam<DelayCase> {};

// The delay is one second of scaled time and a frame lasts 0.01 s. At scale 1 the call comes in
// frame 100, at 0.5 each frame counts for 0.005 s and it takes 200, and at 0 no scaled time passes
// at all.
TEST_P(DelayedCalls, RunAfterTheirDelayInScaledTime) {
  TestWorld tw;
  World& w = tw.world();
  StepRecorder* r = w.CreateGameObject("G")->AddComponent<StepRecorder>();
  w.time().SetTimeScale(GetParam().timeScale);
  r->Invoke("Ping", 1.0f);
  int calledAt = -1;
  // The loop ends with the frame of the first call, or after 600 frames, which leaves calledAt at
  // -1.
  for (int frame = 1; frame <= 600 && calledAt < 0; ++frame) {
    tw.Frames(1, 0.01);
    if (r->pings) calledAt = frame;
  }
  EXPECT_EQ(calledAt, GetParam().framesUntilCall);
  // Catches a call delivered twice within one frame.
  EXPECT_LE(r->pings, 1);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, DelayedCalls,
                         ::testing::Values(DelayCase{1.0f, 100}, DelayCase{0.5f, 200}, DelayCase{0.0f, -1}));

TEST(DelayedCallsTest, CancelAndDropForInactiveComponents) {
  TestWorld tw;
  World& w = tw.world();
  GameObject* g = w.CreateGameObject("G");
  StepRecorder* r = g->AddComponent<StepRecorder>();
  r->Invoke("Ping", 0.5f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking("Ping"));
  tw.Frames(60);
  EXPECT_EQ(r->pings, 0);

  r->Invoke("Ping", 0.1f);
  // The call is dropped, not put off: were it kept until the object is active again, the count at
  // the end would be 3 instead of 2.
  g->SetActive(false);
  tw.Frames(60);
  EXPECT_EQ(r->pings, 0);  // the screen was left before the call came due

  g->SetActive(true);
  r->Invoke("Ping", 0.1f);
  // Two waiting calls of the same operation are separate; the second does not replace the first.
  r->Invoke("Ping", 0.2f);
  tw.Frames(60);
  EXPECT_EQ(r->pings, 2);
}

TEST(Handles, TurnEmptyWhenTheirObjectGoesAndStayEmptyWhenTheSlotIsReused) {
  TestWorld tw;
  World& w = tw.world();
  Ref<GameObject> old = w.CreateGameObject("Old");
  w.DestroyImmediate(old.get());
  EXPECT_FALSE(old);
  GameObject* fresh = w.CreateGameObject("Fresh");
  // With the index equal, the handle must tell the two objects apart by something other than the
  // index.
  EXPECT_EQ(fresh->id().index, old.id().index);  // the slot is reused...
  EXPECT_FALSE(old);                             // ...but the old handle does not see the newcomer
}

TEST(Transforms, AnglesReadBackInRangeAndExact) {
  TestWorld tw;
  World& w = tw.world();
  Transform& parent = w.CreateGameObject("P")->transform();
  Transform& child = w.CreateGameObject("C", &parent.gameObject())->transform();
  struct Case {
    float set, read;
  };
  // Angles read back from 0 up to but not including 360: -90 + 360 = 270, 450 - 360 = 90, and
  // 720.5 loses two full turns to give 0.5. The comparison is exact, so a detour through sines and
  // cosines that rounds would fail here.
  for (const Case c : {Case{0, 0}, Case{-0.0f, 0}, Case{90, 90}, Case{-90, 270}, Case{360, 0}, Case{450, 90},
                       Case{-180, 180}, Case{720.5f, 0.5f}}) {
    child.SetLocalEulerAngles({0, 0, c.set});
    EXPECT_EQ(child.localEulerAngles().z, c.read) << "set " << c.set;
    // -0.0f equals 0 in the comparison above, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(child.localEulerAngles().z));
  }
  // 270 + 90 = 360, which has to read as 0.
  parent.SetLocalEulerAngles({0, 0, 270});
  child.SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(child.eulerAngles().z, 0.0f);  // exactly upright, as the puzzles compare it
  // Setting the world angle takes the parent's turn off: 180 - 270 = -90, read back as 270.
  child.SetEulerAngles({0, 0, 180});
  EXPECT_EQ(child.localEulerAngles().z, 270.0f);

  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 1});
  child.SetLocalPosition({5, 0, 0});
  // Scaled by 2, (5, 0) becomes (10, 0); turned by 270 degrees it is (0, -10); the parent's
  // position (10, 0) added gives (10, -10). The turn may round, hence the tolerance.
  const glm::vec3 p = child.position();  // 5 units turned 270 degrees, doubled
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, -10, 1e-4);
}

}  // namespace
}  // namespace picturn::test
