#pragma once
// The tweening engine: value tweens that deliver their values by name to the
// components of a target object, rotate-to, shakes of position, rotation and
// scale, and stop, pause and resume of every tween of one object. Tweens live
// in one contiguous pool, walked once a frame in the order they were started;
// a frame's walk allocates nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/ObjectId.h"
#include "platform/base/Value.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenArgs.h"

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

  struct Receiver {
    ObjectId component;
    const OpInfo* op;
  };
  // What the frame's walk touches: progress, the value, where it goes.
  // One cache line.
  struct alignas(64) Hot {
    float from[4];
    float delta[4];
    float value[4];
    float elapsed;
    float duration;
    float invDuration;
    EaseCurve ease;
    Kind kind;
    uint8_t flags;
    Loop loop;
  };
  // Where each value goes, touched only by tweens that deliver.
  struct Delivery {
    Receiver receiver;
    ValueKind valueKind = ValueKind::Float;
    ArgKind argKind = ArgKind::Float;  // the parameter that takes the value as it is
  };
  // The rest: what runs and callbacks need.
  struct Cold {
    ObjectId target;
    float delayLeft = 0;
    uint32_t prev = kNone, next = kNone;  // the object's other tweens
    float delay = 0;
    float start[4] = {};
    float end[4] = {};
    ValueKind valueKind = ValueKind::Float;
    uint8_t startCount = 0, updateCount = 0, completeCount = 0;
    ObjectId updateTarget;
    std::vector<Receiver> receivers;  // start, then update, then complete
    Value startParam;
    Value completeParam;
    Transform::Pose pose;  // a shake's object as it stood when the shake began
  };
  struct ObjectList {
    uint32_t head = kNone, tail = kNone;
    uint32_t count = 0;
  };

  bool ReadCommon(GameObject& object, const TweenArgs& args, const char* operation, Hot& hot, Cold& cold);
  void Add(GameObject& object, const Hot& hot, Cold&& cold);
  void StartShake(GameObject& object, const TweenArgs& args, Kind kind);
  void Kill(uint32_t i);
  void Unlink(uint32_t i);
  void Compact();

  // The rare steps of the walk, out of its way.
  void BeginRun(uint32_t i, float carry);
  void EndRun(uint32_t i);
  void Apply(uint32_t i, float progress);
  void Deliver(uint32_t i, uint32_t first, uint32_t count, const Value& argument);
  Value CurrentValue(uint32_t i, const float* v) const;
  bool TargetAlive(uint32_t i) const { return world_.Lookup(cold_[i].target) != nullptr; }
  // Works out this frame's eased progress of the running tweens of the other
  // curves, a curve at a time, ahead of the walk.
  void EaseByCurve(float scaled, float real);

  // A tween's progress as the walk will find it, and its eased value.
  struct Eased {
    float progress;
    float value;
    EaseCurve curve;
    bool valid;
  };
  template <int C>
  static void EaseAll(const uint32_t* tweens, size_t count, Eased* eased);

  World& world_;
  std::vector<Hot> hot_;
  std::vector<Delivery> delivery_;
  std::vector<Cold> cold_;
  std::unordered_map<uint64_t, ObjectList> byObject_;
  // Kept between frames, so that a frame allocates nothing once the pool has grown.
  std::vector<Eased> eased_;       // by tween, this frame
  std::vector<uint32_t> byCurve_;  // the running tweens of the other curves, grouped by curve
  bool otherCurves_ = false;       // the last walk met a curve other than the default one
  size_t dead_ = 0;
  int64_t lastWalkFrame_ = -1;
};

}  // namespace picturn
