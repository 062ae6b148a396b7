#include "engine/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

// Writes down every callback it gets, with the frame it came in.
class TweenProbe : public Component {
  PICTURN_TYPE(TweenProbe, Component)

 public:
  struct Call {
    std::string what;
    Value value;
    int64_t frame;
  };
  // In order of arrival, for all tweens that report to this component. Two tweens with the same
  // target therefore appear interleaved.
  std::vector<Call> calls;
  std::function<void()> onUpdate;  // lets a test act from inside a callback

  void Started() { Record("start", {}); }
  void Updated(Value v) {
    // Recorded before the hook runs, so a hook that counts updates already sees the present one.
    // The hook may destroy this component, so nothing of it may be touched afterwards.
    Record("update", v);
    if (onUpdate) onUpdate();
  }
  void Completed(Value v) { Record("complete", v); }
  // Keeps the id and not the pointer, so the record can still be compared once the piece is gone.
  // A null piece is written down as an empty id.
  void CheckForVictory(GameObject* piece) { Record("victory", ObjectValue{piece ? piece->id() : ObjectId{}}); }

  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
  std::vector<float> Floats() const {
    std::vector<float> out;
    for (const Call& c : calls)
      if (c.what == "update") out.push_back(c.value.asFloat(-1));
    return out;
  }
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }

 private:
  void Record(const char* what, Value v) { calls.push_back({what, std::move(v), world().time().frameCount()}); }
};

PICTURN_REGISTER(TweenProbe)

void TweenProbe::Describe(TypeBuilder<TweenProbe>& t) {
  // Tween tables name their callbacks by these strings, so a renamed operation would no longer be
  // reached by the tables below.
  t.Op("Probe_onstart", &TweenProbe::Started)
      .Op("Probe_onupdate", &TweenProbe::Updated)
      .Op("Probe_oncomplete", &TweenProbe::Completed)
      .Op("CheckForVictory", &TweenProbe::CheckForVictory);
}

namespace {

class TweenEngineTest : public ::testing::Test {
 protected:
  static WorldOptions Options() {
    WorldOptions o;
    // A fixed seed and clock keep the runs repeatable; time moves on by what Step passes in.
    o.seed = 11;
    o.fixedClock = true;
    o.logToConsole = false;
    o.captureLog = true;
    return o;
  }
  TweenEngineTest() : world(Options()) {
    Step(dt);  // tweens started from here on start between frames, as delayed calls do
  }

  void Step(double seconds) {
    world.BeginFrame(seconds);
    world.RunStartAndUpdate();
    tweens.Update();
    world.RunDelayedCalls();
    world.EndFrame();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
  GameObject* Object(const char* name, GameObject* parent = nullptr) {
    GameObject* g = world.CreateGameObject(name, parent);
    g->AddComponent<TweenProbe>();
    return g;
  }
  static TweenProbe& Probe(GameObject* g) { return *g->GetComponent<TweenProbe>(); }
  void Float(GameObject* g, float from, float to, float time, float delay, const char* loop = "none",
             const char* ease = "linear") {
    tweens.ValueTo(
        *g, Hash("from", from, "to", to, "time", time, "delay", delay, "easetype", ease, "looptype", loop, "onstart",
                 "Probe_onstart", "onupdate", "Probe_onupdate", "oncomplete", "Probe_oncomplete"));
  }

  // Must stay ahead of tweens, which is taken from it while the members are initialised in this
  // order.
  World world;
  TweenEngine& tweens = world.Get<TweenEngine>();
  float dt = 0.125f;  // exact in binary, so frame counts are exact
};

TEST_F(TweenEngineTest, DelayThenStartThenValuesThenExactEndThenOneComplete) {
  GameObject* g = Object("Fade");
  tweens.ValueTo(*g, Hash("from", 0.3f, "to", 0.7f, "time", 0.5f, "delay", 0.25f, "onstart", "Probe_onstart",
                          "onupdate", "Probe_onupdate", "oncomplete", "Probe_oncomplete"));
  const int64_t begun = world.time().frameCount();
  // 0.25 s of delay and 0.5 s of run need 6 frames; the remaining 4 show that nothing follows the
  // completion.
  Steps(10);
  TweenProbe& p = Probe(g);
  // Four frames of run give five updates, because the frame that ends the delay already delivers
  // the value at 0. The updates come on frames 2 to 6, and the last shares its frame with the
  // completion.
  ASSERT_EQ(p.Sequence(),
            (std::vector<std::string>{"start", "update", "update", "update", "update", "update", "complete"}));
  EXPECT_EQ(p.calls[0].frame - begun, 2);  // 0.25 s of delay
  EXPECT_EQ(p.calls[6].frame - begun, 6);  // then 0.5 s of values
  const std::vector<float> v = p.Floats();
  // The default curve is easeOutExpo; the end is "to" exactly, not 0.3 + 0.4 x 1.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i], 0.3f + 0.4f * Ease(EaseCurve::OutExpo, i * 0.25f)) << i;
  EXPECT_EQ(v[4], 0.7f);
  EXPECT_TRUE(p.calls[6].value.isNone());  // no "oncompleteparams": no argument
  EXPECT_EQ(tweens.tweenCount(), 0u);
}

TEST_F(TweenEngineTest, ValueKindsAndIntegersReadAsFloats) {
  GameObject* g = Object("Kinds");
  tweens.ValueTo(*g, Hash("from", glm::vec3(0, 2, 4), "to", glm::vec3(4, 2, 0), "time", 1, "easetype", "linear",
                          "onupdate", "Probe_onupdate"));
  tweens.ValueTo(*g,
                 Hash("from", Color{0, 0, 0, 1}, "to", Color{1, 0.5f, 0, 0}, "time", 1, "onupdate", "Probe_onupdate"));
  tweens.ValueTo(*g, Hash("from", 0, "to", 2, "time", 1, "easetype", "linear", "onupdate", "Probe_onupdate"));
  Steps(4);  // half a second
  const auto& c = Probe(g).calls;
  // Three tweens over four frames, with updates as the only callbacks. Each frame adds three calls
  // in starting order, so entries 9, 10 and 11 are the vector, the colour and the number of the
  // fourth frame.
  ASSERT_EQ(c.size(), 12u);
  // Half way from (0, 2, 4) to (4, 2, 0).
  EXPECT_EQ(c[9].value, Value(glm::vec3(2, 2, 2)));
  EXPECT_TRUE(c[10].value.is<Color>());
  EXPECT_EQ(c[11].value, Value(1.0f));  // integers given, a float delivered
  Steps(4);
  // The last frame again adds vector, colour and number, so the colour is the last but one.
  EXPECT_EQ(Probe(g).calls[Probe(g).calls.size() - 2].value, Value(Color{1, 0.5f, 0, 0}));
  EXPECT_TRUE(world.log().ErrorLines().empty());
}

TEST_F(TweenEngineTest, PingPongRunsBackAndForthWaitingTheDelayBeforeEveryRun) {
  GameObject* g = Object("Pulse");
  const int64_t begun = world.time().frameCount();
  Float(g, 0, 1, 0.5f, 0.25f, "pingPong");
  Steps(18);
  TweenProbe& p = Probe(g);
  std::vector<int64_t> starts, completes;
  std::vector<float> ends;
  for (size_t i = 0; i < p.calls.size(); ++i) {
    if (p.calls[i].what == "start") starts.push_back(p.calls[i].frame - begun);
    if (p.calls[i].what == "complete") {
      completes.push_back(p.calls[i].frame - begun);
      // The update just before a completion carries the end value of that run.
      ends.push_back(p.calls[i - 1].value.asFloat());
    }
  }
  // A run takes 2 frames of delay and 4 of values, so starts and completions each repeat every 6
  // frames.
  EXPECT_EQ(starts, (std::vector<int64_t>{2, 8, 14}));
  EXPECT_EQ(completes, (std::vector<int64_t>{6, 12, 18}));
  EXPECT_EQ(ends, (std::vector<float>{1, 0, 1}));
  EXPECT_EQ(tweens.tweenCount(), 1u);  // never ends by itself
}

TEST_F(TweenEngineTest, LoopCarriesLeftoverTimeIntoTheNextRun) {
  GameObject* g = Object("Spin");
  // Set after the fixture's first frame and chosen not to divide the 0.5 s run: the second frame
  // reaches 0.625 s, 0.125 s past its end.
  dt = 0.3125f;
  Float(g, 0, 1, 0.5f, 0, "loop");
  Steps(3);
  // 0.3125 s in: 0.625. 0.625 s: the end, and the next run begins 0.125 s in,
  // so one frame later it is 0.4375 s in.
  EXPECT_EQ(Probe(g).Sequence(),
            (std::vector<std::string>{"start", "update", "update", "complete", "start", "update"}));
  // The third value is 0.4375 / 0.5 = 0.875. Starting the second run from zero would have given
  // 0.625 again.
  EXPECT_EQ(Probe(g).Floats(), (std::vector<float>{0.625f, 1, 0.875f}));
}

// Frames of 1/60 s and of 1/30 s, as the game's clock gives them: each run
// ends, on its exact end value and with its completion, on the very frame by
// which its duration has elapsed, not one later, wherever in the clock's count
// it was started. The last three are whole frames of the scenes' own lengths.
TEST_F(TweenEngineTest, ARunEndsOnTheFrameItsDurationHasElapsed) {
  const float durations[] = {0.25f, 0.5f, 1, 2, 10, 60, 0.3f, 0.9f, 1.7f};
  for (const double frame : {1.0 / 60, 1.0 / 30}) {
    for (const int lead : {0, 1, 7}) {
      for (int k = 0; k < lead; ++k) Step(frame);
      std::vector<GameObject*> runs;
      for (const float d : durations) {
        runs.push_back(Object("Run"));
        Float(runs.back(), 0, 1, d, 0);
      }
      const int64_t begun = world.time().frameCount();
      for (int k = 0; k <= 3600; ++k) Step(frame);
      for (size_t r = 0; r < runs.size(); ++r) {
        const auto due = static_cast<int64_t>(std::lround(durations[r] / frame));
        const std::string label = std::to_string(durations[r]) + " s, frames of " + std::to_string(frame) +
                                  " s, after " + std::to_string(lead) + " frames";
        const std::vector<TweenProbe::Call>& c = Probe(runs[r]).calls;
        ASSERT_EQ(Probe(runs[r]).Count("complete"), 1) << label;
        ASSERT_GE(c.size(), 3u) << label;
        EXPECT_EQ(c.back().what, "complete") << label;
        EXPECT_EQ(c.back().frame - begun, due) << label;
        const TweenProbe::Call& last = c[c.size() - 2];
        const TweenProbe::Call& before = c[c.size() - 3];
        EXPECT_EQ(last.frame - begun, due) << label;
        EXPECT_EQ(last.value.asFloat(), 1.0f) << label;
        EXPECT_EQ(before.frame - begun, due - 1) << label;
        EXPECT_LT(before.value.asFloat(), 1.0f) << label;
      }
    }
  }
}

// Ten minutes of frames of 1/60 s: a looping tween's runs keep their length,
// so it completes every period on the dot and, after whole periods, its value
// stands where it stood in the first.
TEST_F(TweenEngineTest, LoopsKeepTheirPeriodOverTenMinutes) {
  struct Case {
    const char* loop;
    float time, delay;
    int runFrames;  // a run and the delay before it
  };
  const Case cases[] = {{"loop", 1, 0, 60},
                        {"loop", 0.3f, 0, 18},
                        {"loop", 0.6f, 0.4f, 60},
                        {"pingPong", 0.5f, 0.25f, 45},
                        {"pingPong", 0.9f, 0, 54}};
  const double frame = 1.0 / 60;
  for (int k = 0; k < 7; ++k) Step(frame);  // somewhere into the clock's count
  std::vector<GameObject*> loops;
  for (const Case& c : cases) {
    loops.push_back(Object("Loop"));
    Float(loops.back(), 0, 1, c.time, c.delay, c.loop);
  }
  const int64_t begun = world.time().frameCount();
  constexpr int kFrames = 10 * 60 * 60;
  for (int k = 0; k < kFrames; ++k) Step(frame);
  for (size_t i = 0; i < loops.size(); ++i) {
    const Case& c = cases[i];
    const std::string label = std::string(c.loop) + " of " + std::to_string(c.time) + " s";
    std::vector<int64_t> completes, expected;
    std::vector<float> first, last;  // the values of the first and of the last whole period
    const int period = std::string(c.loop) == "pingPong" ? 2 * c.runFrames : c.runFrames;
    const int64_t lastStart = kFrames / period * period - period;
    for (const TweenProbe::Call& call : Probe(loops[i]).calls) {
      const int64_t f = call.frame - begun;
      if (call.what == "complete") completes.push_back(f);
      if (call.what != "update") continue;
      if (f <= period) first.push_back(call.value.asFloat());
      if (f > lastStart && f <= lastStart + period) last.push_back(call.value.asFloat());
    }
    for (int64_t f = c.runFrames; f <= kFrames; f += c.runFrames) expected.push_back(f);
    EXPECT_EQ(completes, expected) << label;
    ASSERT_EQ(first.size(), last.size()) << label;
    for (size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(last[k], first[k], 1e-4f) << label << ", value " << k;
  }
}

TEST_F(TweenEngineTest, RealTimeTweensRunWhileTheTimeScaleIsZero) {
  GameObject* real = Object("Real");
  GameObject* scaled = Object("Scaled");
  world.time().SetTimeScale(0);
  tweens.ValueTo(*real, Hash("from", 0.0f, "to", 1.0f, "time", 0.5f, "ignoretimescale", true, "onupdate",
                             "Probe_onupdate", "oncomplete", "Probe_oncomplete"));
  tweens.ValueTo(*scaled, Hash("from", 0.0f, "to", 1.0f, "time", 0.5f, "ignoretimescale", false, "onupdate",
                               "Probe_onupdate", "oncomplete", "Probe_oncomplete"));
  Steps(8);
  EXPECT_EQ(Probe(real).Count("complete"), 1);
  EXPECT_EQ(Probe(real).Floats().back(), 1.0f);
  EXPECT_EQ(Probe(scaled).Count("complete"), 0);
  // The scaled tween may still report while time stands still, but it must not leave its first
  // value.
  for (float v : Probe(scaled).Floats()) EXPECT_EQ(v, 0.0f);
  world.time().SetTimeScale(1);
  // Four frames are exactly its 0.5 s, so it completes only if the start was kept waiting and not
  // lost.
  Steps(4);
  EXPECT_EQ(Probe(scaled).Count("complete"), 1);
}

TEST_F(TweenEngineTest, CallbacksReachEveryComponentWithTheOperationOnTheTarget) {
  GameObject* g = Object("Tweened");
  GameObject* receiver = Object("Receiver");
  // Object has already added one probe, so this is the second on the same receiver.
  receiver->AddComponent<TweenProbe>();  // two components with the operation
  GameObject* gone = Object("Gone");
  // Three ways for a callback to go elsewhere than to the tweened object: updates have another
  // target, the start names an operation that no component offers, and the completion is meant for
  // an object destroyed before the first frame.
  tweens.ValueTo(*g, Hash("from", 0.0f, "to", 1.0f, "time", 0.25f, "onupdate", "Probe_onupdate", "onupdatetarget",
                          receiver, "onstart", "NobodyHasThis", "oncomplete", "Probe_oncomplete", "oncompletetarget",
                          gone, "oncompleteparams", 7));
  world.DestroyImmediate(gone);
  Steps(3);
  EXPECT_EQ(Probe(g).calls.size(), 0u);
  auto both = receiver->GetComponents<TweenProbe>();
  ASSERT_EQ(both.size(), 2u);
  // 0.25 s is two frames, and both components hear of each.
  EXPECT_EQ(both[0]->Count("update"), 2);
  EXPECT_EQ(both[1]->Count("update"), 2);
  EXPECT_TRUE(world.log().ErrorLines().empty());  // dropped silently
}

TEST_F(TweenEngineTest, CallbacksComeInTheOrderTheTweensWereStarted) {
  GameObject* a = Object("A");
  GameObject* b = Object("B");
  std::vector<std::string> order;
  Probe(a).onUpdate = [&] { order.push_back("a"); };
  Probe(b).onUpdate = [&] { order.push_back("b"); };
  Float(b, 0, 1, 1, 0);
  Float(a, 0, 1, 1, 0);
  Float(b, 0, 1, 1, 0);
  tweens.Stop(*a);  // a hole in the pool: the order must survive compaction
  Float(a, 0, 1, 1, 0);
  Steps(2);
  // After the stop there remain b, b and the a started last, in that order, for each of two
  // frames. Putting the new tween into the hole would give b, a, b.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "b", "a", "b", "b", "a"}));
}

// The pool keeps each curve's tweens together: the callbacks still come in
// the order the tweens were started, and what a callback does mid-walk to
// another tween counts by that order, not by where the tween lies.
TEST_F(TweenEngineTest, CallbacksAndMidWalkChangesFollowTheStartOrderWhateverTheCurves) {
  GameObject* a = Object("A");
  GameObject* b = Object("B");
  GameObject* c = Object("C");
  GameObject* d = Object("D");
  std::vector<std::string> order;
  Probe(a).onUpdate = [&] { order.push_back("a"); };
  Probe(c).onUpdate = [&] { order.push_back("c"); };
  Probe(d).onUpdate = [&] { order.push_back("d"); };
  // Started A, B, C, D; the curves put them in the pool as B, C, D, A.
  Float(a, 0, 1, 1, 0, "none", "linear");
  Float(b, 0, 1, 1, 0, "none", "easeInQuad");
  Float(c, 0, 1, 1, 0, "none", "easeInQuad");
  Float(d, 0, 1, 1, 0, "none", "easeOutQuad");
  bool first = true;
  Probe(b).onUpdate = [&] {
    order.push_back("b");
    if (!first) return;
    first = false;
    tweens.Pause(*a);  // walked already this frame: it keeps this frame's step
    tweens.Stop(*c);   // not yet walked: nothing more from it
    tweens.Pause(*d);  // not yet walked: frozen from this very frame
  };
  Step(dt);
  tweens.Resume(*a);
  tweens.Resume(*d);
  Steps(2);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "d", "a", "b", "d"}));
  EXPECT_EQ(Probe(a).Floats(), (std::vector<float>{0.125f, 0.25f, 0.375f}));
  const float t1 = 0.125f, t2 = 0.25f;  // D lost the frame it was paused in
  EXPECT_EQ(Probe(d).Floats(), (std::vector<float>{Ease(EaseCurve::OutQuad, t1), Ease(EaseCurve::OutQuad, t2)}));
  EXPECT_EQ(tweens.TweenCount(*c), 0u);
  // A hole and a newcomer of yet another curve: the order survives both.
  order.clear();
  tweens.Stop(*b);
  Float(c, 0, 1, 1, 0, "none", "easeInQuad");
  Float(b, 0, 1, 1, 0, "none", "spring");
  Step(dt);
  Step(dt);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "d", "c", "b", "a", "d", "c", "b"}));
}

TEST_F(TweenEngineTest, StopEndsEveryTweenOfTheObjectButNotOfItsChildren) {
  GameObject* parent = Object("Menu");
  GameObject* child = Object("Button", parent);
  Float(parent, 0, 1, 1, 0);
  // Still waiting out its delay when Stop comes after 0.25 s, so Stop must also end tweens that
  // have not begun.
  Float(parent, 5, 6, 1, 0.5f);
  Float(child, 0, 1, 1, 0);
  Steps(2);
  const size_t before = Probe(parent).calls.size();
  tweens.Stop(*parent);
  Steps(10);
  EXPECT_EQ(Probe(parent).calls.size(), before);  // no callback of any kind
  // The child's 1 s run takes 8 frames and 12 have gone by, untouched by the parent's Stop.
  EXPECT_EQ(Probe(child).Count("complete"), 1);
  EXPECT_EQ(tweens.TweenCount(*parent), 0u);
  tweens.Stop(*parent);  // nothing left: nothing happens
}

TEST_F(TweenEngineTest, PauseKeepsProgressAndTheRestOfTheDelay) {
  GameObject* g = Object("Help");
  GameObject* other = Object("Other");
  Float(g, 0, 1, 0.5f, 0.25f);
  Float(other, 0, 1, 0.5f, 0.25f);
  Step(dt);  // 0.125 s of the delay left
  tweens.Pause(*g);
  // Longer than the whole tween with its delay, so a pause that let time run on would show up as
  // calls.
  Steps(8);
  EXPECT_EQ(Probe(g).calls.size(), 0u);
  EXPECT_EQ(Probe(other).Count("complete"), 1);  // another object's tweens go on
  tweens.Resume(*g);
  Step(dt);
  // The one frame after resuming uses up the 0.125 s of delay that was left, which brings the
  // start and the value at 0.
  EXPECT_EQ(Probe(g).Sequence(), (std::vector<std::string>{"start", "update"}));
  Steps(2);
  tweens.Pause(*g);
  Steps(5);
  tweens.Resume(*g);
  tweens.Resume(*g);  // resuming twice changes nothing
  Step(dt);
  // Each running frame adds 0.125 / 0.5 = 0.25. Neither pause causes a jump or a repeated value.
  EXPECT_EQ(Probe(g).Floats(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
  Step(dt);
  EXPECT_EQ(Probe(g).Count("complete"), 1);
}

TEST_F(TweenEngineTest, DestroyedObjectsTweensEndWithoutCallbacks) {
  GameObject* g = Object("Doomed");
  GameObject* watcher = Object("Watcher");
  tweens.ValueTo(*g, Hash("from", 0.0f, "to", 1.0f, "time", 0.5f, "looptype", "loop", "onupdate", "Probe_onupdate",
                          "onupdatetarget", watcher, "oncomplete", "Probe_oncomplete", "oncompletetarget", watcher));
  tweens.ValueTo(*g, Hash("from", 0.0f, "to", 1.0f, "time", 0.5f, "delay", 1));  // receives nothing
  Float(g, 0, 1, 0.5f, 0);
  // The object dies while the engine is walking its tweens. The other two belong to it as well and
  // must end too, although one reports to a watcher that lives on.
  Probe(g).onUpdate = [&] { world.DestroyImmediate(g); };  // from inside its own callback
  Steps(1);
  const size_t seen = Probe(watcher).calls.size();
  // 2.5 s, well past the delay of the silent tween. The looping one would run on forever, so only
  // the object's end can bring the count to zero.
  Steps(20);
  EXPECT_EQ(Probe(watcher).calls.size(), seen);
  EXPECT_EQ(tweens.tweenCount(), 0u);
}

// endZ is the target brought into the range from 0 up to 360, as eulerAngles reports it; -90
// becomes 270.
struct TurnCase {
  float startZ;
  int targetZ;
  float endZ;
};

TEST_F(TweenEngineTest, RotateToTurnsTheShorterWayAndEndsExactly) {
  // The tile puzzle's four turns: always a quarter turn clockwise.
  const TurnCase cases[] = {{0, -90, 270}, {90, 0, 0}, {180, -270, 90}, {270, -180, 180}};
  GameObject* puzzle = Object("Puzzle");
  for (const TurnCase& c : cases) {
    GameObject* tile = Object("Tile");
    tile->transform().SetEulerAngles({0, 0, c.startZ});
    // The target may lie more than a turn away. From 180 to -270 the plain difference is -450, but
    // the shorter way to the same angle is -90.
    tweens.RotateTo(*tile, Hash("z", c.targetZ, "time", 0.3f, "oncomplete", "CheckForVictory", "oncompletetarget",
                                puzzle, "oncompleteparams", tile));
    float lowest = c.startZ, highest = c.startZ;
    for (int i = 0; i < 6; ++i) {
      // The 0.3 s turn ends within the fifth frame, at 0.3125 s, so the exact end cannot come from
      // hitting the time exactly.
      Step(1.0f / 16);
      float z = tile->transform().eulerAngles().z;
      if (c.startZ == 0 && z > 180) z -= 360;  // 0 -> 270 passes through 359
      lowest = std::min(lowest, z);
      highest = std::max(highest, z);
    }
    EXPECT_EQ(tile->transform().eulerAngles().z, c.endZ) << c.startZ;  // exactly
    // The whole path must lie between the start and a quarter turn below it. Going the long way
    // round would break one of the two bounds.
    EXPECT_GE(lowest, c.startZ - 90.001f) << c.startZ;
    EXPECT_LE(highest, c.startZ + 0.001f) << c.startZ;
    ASSERT_EQ(Probe(puzzle).calls.size(), 1u);
    EXPECT_EQ(Probe(puzzle).calls[0].value, Value(ObjectValue{tile->id()}));
    // The puzzle serves all four cases, so its record is emptied to count one completion for each.
    Probe(puzzle).calls.clear();
  }
}

TEST_F(TweenEngineTest, RotateToOfAnObjectDestroyedMidTurnNeverCompletes) {
  GameObject* puzzle = Object("Puzzle");
  GameObject* tile = Object("Tile");
  tile->transform().SetEulerAngles({0, 0, 90});
  tweens.RotateTo(*tile, Hash("z", 0, "time", 0.3f, "oncomplete", "CheckForVictory", "oncompletetarget", puzzle,
                              "oncompleteparams", tile));
  Steps(1);
  world.Destroy(tile);  // at the end of the frame, as a new picture clears its tiles
  // Together with the frame before, 0.75 s: enough for the 0.3 s turn to have completed had the
  // tile lived.
  Steps(5);
  EXPECT_EQ(Probe(puzzle).calls.size(), 0u);
  EXPECT_EQ(tweens.tweenCount(), 0u);
}

TEST_F(TweenEngineTest, ShakesStayWithinADyingAmountAndEndWhereTheyBegan) {
  GameObject* g = Object("Star");
  g->transform().SetLocalPosition({10, 20, 30});
  g->transform().SetLocalScale({2, 2, 2});
  // With no amount on z, the bound below lets that axis stray only by the rounding allowance.
  const glm::vec3 amount(8, 4, 0);
  tweens.ShakePosition(*g, Hash("amount", amount, "time", 1.0f, "delay", 0.25f, "onstart", "Probe_onstart",
                                "oncomplete", "Probe_oncomplete"));
  tweens.ShakeScale(*g, Hash("amount", glm::vec3(0.5f), "time", 0.5f));
  bool moved = false;
  for (int frame = 1; frame <= 9; ++frame) {
    Step(dt);
    const glm::vec3 offset = g->transform().localPosition() - glm::vec3(10, 20, 30);
    // The permitted offset shrinks evenly to nothing over the 1 s run. On frame 6 the shake is 0.5
    // s in, so x may be off by at most 4 and y by 2. On frame 1, still within the delay, the bound
    // is merely wider than needed.
    const float left = std::max(0.0f, 1.0f - (frame - 2) * dt);  // the shake starts after the delay
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(offset[k]), amount[k] * left + 1e-4f) << frame;
    moved |= offset.x != 0;
  }
  EXPECT_TRUE(moved);
  // The shake ends 1.25 s in, on frame 10, so these two frames take it past its end.
  Steps(2);
  // Compared exactly: the end has to restore the starting values, since taking random offsets back
  // out could leave rounding behind.
  EXPECT_EQ(g->transform().localPosition(), glm::vec3(10, 20, 30));
  EXPECT_EQ(g->transform().localScale(), glm::vec3(2, 2, 2));
  // The scale shake names no callbacks, so both calls belong to the position shake.
  EXPECT_EQ(Probe(g).Sequence(), (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenEngineTest, PositionAndRotationShakesActInTheSceneWhateverTheParents) {
  // Under a parent scaled 2 and turned 30 degrees, the offsets are still at
  // most the amount in scene units and degrees.
  GameObject* parent = Object("Parent");
  parent->transform().SetLocalScale({2, 2, 2});
  parent->transform().SetLocalEulerAngles({0, 0, 30});
  GameObject* g = Object("Card", parent);
  g->transform().SetLocalPosition({3, 4, 0});
  g->transform().SetLocalEulerAngles({0, 0, 15});
  const glm::vec3 startWorld = g->transform().position();
  tweens.ShakePosition(*g, Hash("amount", glm::vec3(10, 10, 0), "time", 1.0f));
  tweens.ShakeRotation(*g, Hash("amount", glm::vec3(0, 0, 20), "time", 1.0f));
  float largest = 0;
  // Seven frames stop just short of 1 s, so every sample is taken while the shakes still run.
  for (int frame = 0; frame < 7; ++frame) {
    Step(dt);
    const glm::vec3 d = g->transform().position() - startWorld;
    EXPECT_LE(std::abs(d.x), 10.0f + 1e-3f) << frame;
    EXPECT_LE(std::abs(d.y), 10.0f + 1e-3f) << frame;
    largest = std::max({largest, std::abs(d.x), std::abs(d.y)});
    // At rest the card stands at 30 + 15 = 45 degrees in the scene, so what remains is the shake
    // alone. Angles come back from 0 to 360, hence the step below that turns a large positive
    // difference into a negative one.
    float turn = g->transform().eulerAngles().z - 45.0f;
    if (turn > 180) turn -= 360;
    EXPECT_LE(std::abs(turn), 20.0f + 1e-3f) << frame;
  }
  EXPECT_GT(largest, 5.0f);  // a local offset of 5 would already be 10 in the scene
  Steps(3);
  // Checked in local terms, exactly, although the offsets were applied in scene units through a
  // scaled and turned parent.
  EXPECT_EQ(g->transform().localPosition(), glm::vec3(3, 4, 0));
  EXPECT_EQ(g->transform().localEulerAngles(), glm::vec3(0, 0, 15));
}

TEST_F(TweenEngineTest, AShakenUiElementEndsExactlyAtItsAnchoredPosition) {
  GameObject* canvas = world.CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
  auto& panel = static_cast<RectTransform&>(canvas->transform());
  panel.SetSizeDelta({1000, 600});
  panel.SetLocalScale({1.5f, 1.5f, 1});
  GameObject* g = world.CreateGameObject("Button", canvas, &RectTransform::StaticType());
  g->AddComponent<TweenProbe>();
  auto& button = static_cast<RectTransform&>(g->transform());
  button.SetAnchorMin({0.1f, 0.3f});
  button.SetAnchorMax({0.1f, 0.3f});
  // Decimals without an exact float form, under a canvas scaled by 1.5: computing the position
  // back through the scene could miss them by a rounding step, and the test asks for equality.
  button.SetAnchoredPosition({12.3f, -7.7f});
  const glm::vec3 local = button.localPosition();
  tweens.ShakePosition(*g, Hash("amount", glm::vec3(13.7f, 9.1f, 0), "time", 0.5f, "oncomplete", "Probe_oncomplete"));
  // Half way through the shake, where the button must really have moved.
  Steps(2);
  EXPECT_NE(button.anchoredPosition(), glm::vec2(12.3f, -7.7f));
  Steps(4);
  ASSERT_EQ(Probe(g).Count("complete"), 1);
  EXPECT_EQ(button.anchoredPosition(), glm::vec2(12.3f, -7.7f));
  EXPECT_EQ(button.localPosition(), local);
}

TEST_F(TweenEngineTest, ATimeOfZeroEndsAtOnceOnTheExactEndWithItsCallbacks) {
  struct Case {
    const char* loop;
    int completes;  // after three frames
  };
  for (const Case c : {Case{"none", 1}, Case{"loop", 3}, Case{"pingPong", 3}}) {
    GameObject* g = Object("Instant");
    Float(g, 0.2f, 0.8f, 0, 0, c.loop);
    Step(dt);
    const std::vector<std::string> seq = Probe(g).Sequence();  // a loop begins its next run at once
    // The copy is limited to three entries because a loop may add the next start in the same
    // frame, and to the size because a shorter record must fail the comparison rather than be read
    // past its end.
    EXPECT_EQ(std::vector<std::string>(seq.begin(), seq.begin() + std::min<size_t>(3, seq.size())),
              (std::vector<std::string>{"start", "update", "complete"}))
        << c.loop;
    // Even a loop without duration gets one run per frame, so one frame gives one value, the exact
    // end.
    EXPECT_EQ(Probe(g).Floats(), std::vector<float>{0.8f}) << c.loop;
    Steps(2);
    EXPECT_EQ(Probe(g).Count("complete"), c.completes) << c.loop;
    // Back and forth, the ends are 0.8, 0.2 and 0.8; a value between them would mean the time of
    // zero had been divided by.
    for (float v : Probe(g).Floats()) EXPECT_TRUE(v == 0.2f || v == 0.8f) << c.loop << " gave " << v;
    // The loops do not end by themselves and would go on beside the next case.
    tweens.Stop(*g);
  }
}

TEST_F(TweenEngineTest, TweensStartedInAFrameCountTheirTimeFromTheNext) {
  GameObject* g = Object("Late");
  Probe(g).onUpdate = [&] {
    // The new tween reports to the same probe, so the count tells the first update from all later
    // ones and just one tween is added.
    if (Probe(g).Count("update") == 1) Float(g, 0, 1, 0.25f, 0);  // from inside the walk
  };
  Float(g, 5, 6, 10, 0);
  Step(dt);  // the first tween delivers; the one it starts waits
  EXPECT_EQ(Probe(g).Count("start"), 1);
  Step(dt);
  // The first tween gains 0.125 / 10 = 0.0125 a frame. The second, started during frame 1,
  // delivers 0.125 / 0.25 = 0.5 on frame 2, which shows that frame 1 did not count for it.
  EXPECT_EQ(Probe(g).Floats(), (std::vector<float>{5.0125f, 5.025f, 0.5f}));
}

// Three objects' tweens walked in the order A, B, C; on the second frame B's
// own update callback acts on the others or itself. What the callback does
// to a tween further on counts from that very frame; what it does to one
// already walked counts from the next.
TEST_F(TweenEngineTest, WhatACallbackDoesMidWalkCountsForTheTweensAfterItThisFrame) {
  struct Case {
    const char* what;
    std::function<void(TweenEngine&, GameObject* a, GameObject* b, GameObject* c)> before;  // ahead of frame 2
    std::function<void(TweenEngine&, GameObject* a, GameObject* b, GameObject* c)> during;  // in B's update, frame 2
    std::function<void(TweenEngine&, GameObject* a, GameObject* b, GameObject* c)> after;   // after frame 2
    std::vector<float> a, b, c;  // the values each gets over five frames
    int cCompletesOnFrame;       // C's silent companion tween: the frame it completes on, 0 for never
  };
  using E = TweenEngine;
  auto nothing = [](E&, GameObject*, GameObject*, GameObject*) {};
  // A full row is five frames of a linear 1 s run, 0.125 to 0.625. The two pause cases show the
  // rule: A was already walked when B pauses it on frame 2 and is resumed before frame 3, so it
  // loses nothing. C is still to come, so it misses frame 2, delivers four values, and its
  // companion completes on frame 5 rather than 4.
  const Case cases[] = {
      {"nothing",
       nothing,
       nothing,
       nothing,
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       4},
      {"stops a later one",
       nothing,
       [](E& e, GameObject*, GameObject*, GameObject* c) { e.Stop(*c); },
       nothing,
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f},
       0},
      {"stops an earlier one",
       nothing,
       [](E& e, GameObject* a, GameObject*, GameObject*) { e.Stop(*a); },
       nothing,
       {0.125f, 0.25f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       4},
      {"stops itself",
       nothing,
       [](E& e, GameObject*, GameObject* b, GameObject*) { e.Stop(*b); },
       nothing,
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       4},
      {"pauses a later one for the frame",
       nothing,
       [](E& e, GameObject*, GameObject*, GameObject* c) { e.Pause(*c); },
       [](E& e, GameObject*, GameObject*, GameObject* c) { e.Resume(*c); },
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f},
       5},
      {"pauses an earlier one for the frame",
       nothing,
       [](E& e, GameObject* a, GameObject*, GameObject*) { e.Pause(*a); },
       [](E& e, GameObject* a, GameObject*, GameObject*) { e.Resume(*a); },
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       4},
      {"resumes a later one paused before the frame",
       [](E& e, GameObject*, GameObject*, GameObject* c) { e.Pause(*c); },
       [](E& e, GameObject*, GameObject*, GameObject* c) { e.Resume(*c); },
       nothing,
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       4},
      {"pauses and resumes a later one",
       nothing,
       [](E& e, GameObject*, GameObject*, GameObject* c) { e.Pause(*c), e.Resume(*c); },
       nothing,
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       {0.125f, 0.25f, 0.375f, 0.5f, 0.625f},
       4},
  };
  for (const Case& k : cases) {
    GameObject* a = Object("A");
    GameObject* b = Object("B");
    GameObject* c = Object("C");
    Float(a, 0, 1, 1, 0);
    Float(b, 0, 1, 1, 0);
    Float(c, 0, 1, 1, 0);
    // Delivers nothing: it shows only by when it completes.
    tweens.ValueTo(*c, Hash("from", 0.0f, "to", 1.0f, "time", 0.5f, "easetype", "easeInOutSine", "oncomplete",
                            "Probe_oncomplete"));
    // B's second update falls in frame 2, after A has been walked and before C has.
    Probe(b).onUpdate = [&] {
      if (Probe(b).Count("update") == 2) k.during(tweens, a, b, c);
    };
    Step(dt);
    k.before(tweens, a, b, c);
    Step(dt);
    k.after(tweens, a, b, c);
    Steps(3);
    EXPECT_EQ(Probe(a).Floats(), k.a) << k.what;
    EXPECT_EQ(Probe(b).Floats(), k.b) << k.what;
    EXPECT_EQ(Probe(c).Floats(), k.c) << k.what;
    // Stays 0 when no completion is found, which is how the table writes "never".
    int completedOn = 0;
    // A's first call comes on frame 1, so the distance to it plus one gives the frame number
    // within this case.
    for (const TweenProbe::Call& call : Probe(c).calls)
      if (call.what == "complete" && completedOn == 0) completedOn = int(call.frame - Probe(a).calls[0].frame) + 1;
    EXPECT_EQ(completedOn, k.cCompletesOnFrame) << k.what;
    // B's hook refers to variables of this round, so B must be gone before they are.
    for (GameObject* g : {a, b, c}) world.DestroyImmediate(g);
    Step(dt);
  }
}

// Tweens of every curve at once, several of each, in a mixed order: what
// each delivers is its curve worked out on its own, whatever the others.
TEST_F(TweenEngineTest, EveryCurveMixedWithTheOthersDeliversItsOwnValues) {
  std::vector<GameObject*> objects;
  for (int k = 0; k < 3 * kEaseCurveCount; ++k) {
    GameObject* g = Object("Mixed");
    // Steps of 7 mix the curves: with 32 of them the order runs 0, 7, 14, 21, 28, 3 and so on,
    // meeting each once in every 32 objects and so three times in all.
    const auto curve = static_cast<EaseCurve>((k * 7) % kEaseCurveCount);
    Float(g, 0, 1, 1, 0, "none", std::string(EaseCurveName(curve)).c_str());
    objects.push_back(g);
  }
  // The last frame stands at 0.875, before the end, so every value comes from the curve and none
  // from the exact end value.
  Steps(7);
  for (int k = 0; k < 3 * kEaseCurveCount; ++k) {
    const auto curve = static_cast<EaseCurve>((k * 7) % kEaseCurveCount);
    const std::vector<float> v = Probe(objects[size_t(k)]).Floats();
    ASSERT_EQ(v.size(), 7u) << EaseCurveName(curve);
    for (int f = 0; f < 7; ++f) {
      const float t = float(f + 1) * 0.125f;
      // The comparison is to the last bit, so easeOutExpo is checked against OutExpoEase, its own
      // function. The delay test above compares with Ease and leaves room for a rounding step.
      const float expected = curve == EaseCurve::OutExpo ? OutExpoEase(t) : Ease(curve, t);
      EXPECT_EQ(v[size_t(f)], expected) << EaseCurveName(curve) << " at " << t;
    }
  }
}

TEST_F(TweenEngineTest, MalformedTablesAreLoggedAndStartNothing) {
  GameObject* g = Object("Bad");
  // A number cannot run to a pair, so this table starts no tween and logs one error.
  tweens.ValueTo(*g, Hash("from", 0.0f, "to", glm::vec2(1, 1), "onupdate", "Probe_onupdate"));
  tweens.ValueTo(*g,
                 Hash("from", 0.0f, "to", 1.0f, "time", "long", "easetype", "wobbly", "onupdate", "Probe_onupdate"));
  EXPECT_EQ(tweens.tweenCount(), 1u);  // the second runs on defaults
  // One for the mismatched ends, one for the time that is no number and one for the unknown curve.
  EXPECT_EQ(world.log().ErrorLines().size(), 3u);
}

TEST(TweenArgsTest, BuildsPairsAndReportsAnOddList) {
  const TweenArgs args = Hash("time", 2, "ignoretimescale", true, "onupdate", "Probe_onupdate");
  EXPECT_EQ(args.Find("time")->asFloat(), 2.0f);
  EXPECT_EQ(args.Find("ignoretimescale")->get<bool>(), true);
  EXPECT_EQ(args.Find("delay"), nullptr);
#ifdef NDEBUG
  // Five items with two mistakes: 3.0 stands where a key belongs, and "delay" has no value. Both
  // are reported, and only the pair for "time" is kept.
  const TweenArgs odd = Hash("time", 2, 3.0f, 1, "delay");
  EXPECT_NE(odd.problem().find("5 items"), std::string::npos);
  EXPECT_NE(odd.problem().find("not a key"), std::string::npos);
  EXPECT_EQ(odd.size(), 1u);
#else
  // Without NDEBUG the same mistakes end the process on the spot, so they are checked as deaths
  // and not by reading problem().
  EXPECT_DEATH(Hash("time", 2, "delay"), "value after every key");
  EXPECT_DEATH(Hash(3.0f, 1), "must be a string");
#endif
}

}  // namespace
}  // namespace picturn
