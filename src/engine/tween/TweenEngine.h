#pragma once
// The tweening engine: value tweens that deliver their values by name to the
// components of a target object, rotate-to, shakes of position, rotation and
// scale, and stop, pause and resume of every tween of one object. Tweens live
// in one pool of columns, kept grouped by curve, and are walked once a frame in
// the order they were started; ahead of the walk, whole-pool passes ease each
// curve's run of running tweens and work out their values, and after it one
// moves their time on. A frame allocates nothing.
//
// Time: a tween counts its time as a sum of the frames' times in whole ticks
// (Time), exact however many frames make it (up to 256 s), and reads it as
// the clock's own time, that sum plus the change in the clock's lag since the
// tween began; a run or a delay is over once no more than kSlack of it is
// left. So a run ends, on its exact end value, on the very frame by which its
// length has elapsed, not a frame later for want of a last rounding; and a
// looping tween's next run counts from the exact end of the last, so its runs
// keep their frames however long it loops (a length that is a float's
// rounding of a whole number of frames keeps them for an hour at the least).
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ObjectId.h"
#include "engine/base/Value.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/services/Time.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenArgs.h"

namespace picturn {

struct OpInfo;

class TweenEngine final : public WorldService {
 public:
  explicit TweenEngine(World& world);

  // Animates "from" to "to" (float, vector2, vector3 or colour) and delivers
  // each value through "onupdate"; moves nothing by itself.
  void ValueTo(GameObject& object, const TweenArgs& args);
  // Turns the object's scene rotation the shorter way to "z" (the other angles
  // keep theirs) and ends exactly on it.
  void RotateTo(GameObject& object, const TweenArgs& args);
  // Jolts the object by a random offset on each axis, at most "amount", dying
  // away over "time"; it ends exactly where it began (a UI element at its
  // anchored position too). Position and rotation shake in the scene's units,
  // whatever the parents' scale and turn; the scale shakes the local scale.
  void ShakePosition(GameObject& object, const TweenArgs& args);
  void ShakeRotation(GameObject& object, const TweenArgs& args);
  void ShakeScale(GameObject& object, const TweenArgs& args);

  // Every tween of the object, not of its children: ended where it stands
  // with no further callback, frozen, or let go on.
  void Stop(GameObject& object);
  void Pause(GameObject& object);
  void Resume(GameObject& object);

  // One frame: advances every tween and delivers its callbacks.
  void Update();

  size_t tweenCount() const;  // running or paused
  size_t TweenCount(const GameObject& object) const;

 private:
  enum class Kind : uint8_t { Value, Rotate, ShakePosition, ShakeRotation, ShakeScale };
  enum class Loop : uint8_t { None, Loop, PingPong };
  enum Flag : uint8_t {
    kDead = 1,
    kPaused = 2,
    kFresh = 4,          // started this frame: its time counts from the next
    kWaiting = 8,        // waiting out the delay before a run
    kRealTime = 16,      // unaffected by the time scale
    kApplies = 32,       // each value goes somewhere: receivers, a transform
    kBackward = 64,      // the "from"-bound half of a ping-pong
    kOneReceiver = 128,  // one update receiver, on the tweened object: the walk calls it itself
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  // A quarter of a millisecond, a sixty-eighth of a frame at 60 Hz: more than
  // the rounding of a length to a float adds up to over an hour of runs.
  static constexpr float kSlack = 1.0f / 4096;

  struct Receiver {
    ObjectId component;
    const OpInfo* op;
  };
  // The second to fourth numbers of a vector or colour tween: apart from the
  // first, so that the walk over float tweens reads a quarter of the memory.
  struct Wide {
    float from[3] = {};
    float delta[3] = {};
    float value[3] = {};
  };
  // Where each value goes, touched only by tweens that deliver.
  struct Delivery {
    Receiver receiver;
    ValueKind valueKind = ValueKind::Float;
    ArgKind argKind = ArgKind::Float;  // the parameter that takes the value as it is
  };
  // The rest: what runs and callbacks need. What the end of a run and the
  // start of the next read comes first, in the first cache line.
  struct alignas(64) Cold {
    ObjectId target;
    float delayLeft = 0;  // of the delay before the next run; below zero, how far into that run it begins
    float delay = 0;
    float duration = 0;
    float start[4] = {};
    float end[4] = {};
    ValueKind valueKind = ValueKind::Float;
    uint8_t startCount = 0, updateCount = 0, completeCount = 0;
    uint32_t prev = kNone, next = kNone;  // the object's other tweens
    ObjectId updateTarget;
    std::vector<Receiver> receivers;  // start, then update, then complete
    Value startParam;
    Value completeParam;
    Transform::Pose pose;  // a shake's object as it stood when the shake began
  };
  // A tween as it is started, before it joins the pool's columns.
  struct Setup {
    float from[4] = {};
    float delta[4] = {};
    float duration = 0;
    float invDuration = 0;
    EaseCurve ease = EaseCurve::OutExpo;
    Kind kind = Kind::Value;
    uint8_t flags = 0;
    Loop loop = Loop::None;
  };
  struct ObjectList {
    uint32_t head = kNone, tail = kNone;
    uint32_t count = 0;
  };
  // What this frame's walk does with a tween, decided ahead of it.
  enum Plan : uint8_t {
    kQuiet = 0,  // running on and delivering nothing: eased ahead, its time moved on after
    kDeliver,    // running on: eased ahead, its value delivered in the walk, its time moved on after
    kStep,       // anything else (waiting, ending, paused, a turn or a shake): the walk steps it itself
  };

  bool ReadCommon(GameObject& object, const TweenArgs& args, const char* operation, Setup& hot, Cold& cold);
  void Add(GameObject& object, const Setup& hot, Cold&& cold);
  void StartShake(GameObject& object, const TweenArgs& args, Kind kind);
  void Kill(uint32_t i);
  void Unlink(uint32_t i);
  void Compact();
  // Not yet reached by this frame's walk: a change to it counts this frame.
  bool AheadOfWalk(uint32_t i) const { return walking_ && rank_[i] > cursor_ && rank_[i] < walkEnd_; }
  // Makes the walk step a tween it has not reached yet.
  void WalkToo(uint32_t i);
  size_t size() const { return flags_.size(); }

  // A tween's four numbers of from, delta or value, read and written whole.
  // (A float tween's other three are zeros, never read or written.)
  using Part = float (Wide::*)[3];
  void Get(uint32_t i, const std::vector<float>& first, Part rest, float out[4]) const;
  void Set(uint32_t i, std::vector<float>& first, Part rest, const float v[4]);

  // The frame's passes over the whole pool: ahead of the walk the plan and the
  // progress of each tween, then the curves, a curve at a time, then the values;
  // after it, AdvanceAll. Regroup first brings each curve's tweens together, in
  // start order within it, when the pool has changed.
  void Regroup();
  void MoveTweens();
  void SwapTweens(uint32_t a, uint32_t b);
  void PlanFrame(uint32_t n);
  void EaseRunning(uint32_t n);
  void ValuesOfRunning(uint32_t n);
  // Their loops, over plain arrays that do not overlap and without branches,
  // so that the compiler runs them several tweens at a time.
  struct Clocks {
    float scaledLag, realLag;    // the clocks' lags (Time)
    float scaledStep, realStep;  // the frame's ticked time plus the clock's lag
  };
  // A tween's time on the clock after this frame, from its ticked time before it.
  static float OnClock(float elapsed, float startLag, float step) { return (elapsed - startLag) + step; }
  static void PlanAll(uint32_t n, Clocks clocks, const uint8_t* __restrict flags, const Kind* __restrict kind,
                      const float* __restrict endsAt, const float* __restrict inv, const float* __restrict elapsed,
                      const float* __restrict startLag, float* __restrict progress, uint8_t* __restrict plan);
  static void AdvanceAll(uint32_t n, float scaled, float real, const uint8_t* __restrict flags,
                         const uint8_t* __restrict plan, float* __restrict elapsed);
  static void ValuesAll(uint32_t n, const float* __restrict from, const float* __restrict delta,
                        const float* __restrict eased, float* __restrict value);
  // The plans of tweens i to i + 7 (those up to n), a byte each, as one number;
  // NonQuiet leaves the lowest bit of the byte of each that is not quiet.
  static constexpr uint64_t kLowBits = 0x0101010101010101u;
  uint64_t PlanBytes(uint32_t i, uint32_t n) const;
  static uint64_t NonQuiet(uint64_t plans) { return (plans | plans >> 1) & kLowBits; }
  // One tween of the walk that does more than run on.
  void Visit(uint32_t i, uint8_t plan, float scaled, float real);
  // The walk's own step of a tween planned kStep: its delay, its time, its
  // end, its easing and its delivery, each checked in full.
  void Step(uint32_t i, float scaled, float real);
  void DeliverValue(uint32_t i);

  // The rare steps of the walk, out of its way.
  void BeginRun(uint32_t i, float carry);
  // leftover: the run's time past its duration, below zero when it ended within kSlack.
  void EndRun(uint32_t i, float leftover);
  void Apply(uint32_t i, float progress);
  void Deliver(uint32_t i, uint32_t first, uint32_t count, const Value& argument);
  Value CurrentValue(uint32_t i, const float* v) const;
  bool TargetAlive(uint32_t i) const { return world_.Lookup(cold_[i].target) != nullptr; }
  // What the clock's own time adds to the tween's sum of ticked times.
  float LagSinceStart(uint32_t i) const {
    return ((flags_[i] & kRealTime) ? clocks_.realLag : clocks_.scaledLag) - startLag_[i];
  }
  // How far the run is, from 0 on: a run begun a little early shows its start.
  float Progress(uint32_t i) const { return std::max(elapsed_[i] + LagSinceStart(i), 0.0f) * invDuration_[i]; }

  World& world_;
  // The pool, one column per field, grouped by curve and in the order the
  // tweens were started within a curve: the passes of a frame run down
  // contiguous numbers, each curve's over a stretch of its own.
  std::vector<uint8_t> flags_;
  std::vector<EaseCurve> ease_;
  std::vector<Kind> kind_;
  std::vector<Loop> loop_;
  // elapsed_ is a run's time as a sum of ticked frame times, below zero (by
  // no more than kSlack and a tick) only when the run began that little
  // before the frame that started it; on the clock it is that and
  // LagSinceStart. The run is over once its time on the clock reaches
  // endsAt_, its duration less kSlack. startLag_ is the lag of the tween's
  // clock when its time began to count.
  std::vector<float> elapsed_, endsAt_, invDuration_, startLag_;
  std::vector<float> from_, delta_, value_;  // the first number of each
  std::vector<Wide> wide_;
  std::vector<Delivery> delivery_;
  std::vector<Cold> cold_;
  std::unordered_map<uint64_t, ObjectList> byObject_;
  // The start order: the k-th tween started is order_[k]; tween i is rank_[i]-th.
  std::vector<uint32_t> order_, rank_;
  bool inStartOrder_ = true;  // order_ is 0, 1, 2...: the walk goes straight down the pool

  // One frame's working room, as large as the pool's, kept between frames so
  // that a frame allocates nothing once the pool has grown.
  std::vector<uint8_t> plan_;
  std::vector<float> eased_;             // each tween's progress, then its eased progress
  std::vector<uint32_t> moveTo_, slot_;  // where Regroup and Compact move each tween
  std::vector<uint32_t> wideTweens_;
  std::vector<uint64_t> toWalk_;  // curves mixed: a bit per rank the walk visits, cleared as it goes
  uint32_t curveStart_[kEaseCurveCount + 1] = {};
  uint32_t curvesUsed_ = 0;  // a bit per curve
  bool regroup_ = true;      // the pool has changed since the groups were made

  Clocks clocks_ = {};  // this frame's
  // The walk, by rank: tweens ranked after the cursor have not been walked this frame.
  bool walking_ = false;
  uint32_t cursor_ = 0, walkEnd_ = 0;
  size_t dead_ = 0;
  int64_t lastWalkFrame_ = -1;
};

}  // namespace picturn
