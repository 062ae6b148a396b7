/*
 * Runs the tweens of all objects: values sent to callbacks, turns about z, and shakes. A starting
 * call reads its arguments into a Hot and a Cold part, and Add appends them to parallel arrays
 * that share one index and links the tween into its object's list. Update, run once a frame after
 * the clock has advanced, waits out delays, begins runs, eases and delivers values, and ends runs.
 * A stopped tween is just marked and unlinked; Compact removes it after the walk, so indexes hold
 * while callbacks run. References into the arrays do not, because a callback may start tweens and
 * make them grow.
 */
#include "platform/tween/TweenEngine.h"

#include <array>

#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeInfo.h"

namespace picturn {
namespace {

// A value of the table as up to four floats; false for a kind a tween cannot animate.
bool ReadAnimated(const Value& v, ValueKind& kind, float out[4]) {
  // Parts a kind does not use stay 0 at both ends, so the loops over four floats leave them still:
  // from 2 to 5 gives the deltas 3, 0, 0, 0.
  out[0] = out[1] = out[2] = out[3] = 0;
  switch (v.kind()) {
    case ValueKind::Float:
    case ValueKind::Int:
      // Whole numbers count as floats, so an int "from" pairs with a float "to".
      kind = ValueKind::Float;
      out[0] = v.asFloat();
      return true;
    case ValueKind::Vector2: {
      const glm::vec2& p = v.get<glm::vec2>();
      kind = ValueKind::Vector2;
      out[0] = p.x, out[1] = p.y;
      return true;
    }
    case ValueKind::Vector3: {
      const glm::vec3& p = v.get<glm::vec3>();
      kind = ValueKind::Vector3;
      out[0] = p.x, out[1] = p.y, out[2] = p.z;
      return true;
    }
    case ValueKind::Color: {
      const Color& c = v.get<Color>();
      kind = ValueKind::Color;
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
      return true;
    }
    default: return false;
  }
}

void Store(float out[4], const glm::vec3& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0; }

glm::vec3 Vec3(const float v[4]) { return {v[0], v[1], v[2]}; }

// The turn from one angle to another that goes the shorter way round.
float ShorterTurn(float from, float to) {
  // fmod leaves d between -360 and 360, so one correction is enough. From 350 to 10 d is -340 and
  // becomes 20; from 10 to 350 it is 340 and becomes -20. A half turn keeps its direction.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

TweenEngine::TweenEngine(World& world) : world_(world) {
  hot_.reserve(256);
  delivery_.reserve(256);
  cold_.reserve(256);
}

// ---- starting

bool TweenEngine::ReadCommon(GameObject& object, const TweenArgs& args, const char* operation, Hot& hot, Cold& cold) {
  // A dead object is the one reason to refuse. A faulty argument is logged and replaced by its
  // default, and the tween still starts.
  if (!object.alive()) return false;
  if (!args.problem().empty()) world_.log().Errorf("{} on {}: {}", operation, object.Path(), args.problem());
  auto number = [&](const char* key, float fallback) {
    const Value* v = args.Find(key);
    if (!v) return fallback;
    if (!v->isNumber()) {
      world_.log().Errorf("{} on {}: \"{}\" wants a number, got a {}", operation, object.Path(), key,
                          ValueKindName(v->kind()));
      return fallback;
    }
    return v->asFloat();
  };
  auto text = [&](const char* key) -> const std::string* {
    const Value* v = args.Find(key);
    if (!v) return nullptr;
    if (const std::string* s = v->getIf<std::string>()) return s;
    world_.log().Errorf("{} on {}: \"{}\" wants a string, got a {}", operation, object.Path(), key,
                        ValueKindName(v->kind()));
    return nullptr;
  };

  hot = Hot{};
  cold.target = object.id();
  // Negative delays and durations become 0; without "time" a run lasts one second.
  cold.delay = std::max(0.0f, number("delay", 0.0f));
  hot.duration = std::max(0.0f, number("time", 1.0f));
  // The 0 kept for a zero duration is not used for progress: Update first tests elapsed >=
  // duration and goes to EndRun.
  hot.invDuration = hot.duration > 0 ? 1.0f / hot.duration : 0.0f;
  cold.delayLeft = cold.delay;
  hot.ease = EaseCurve::OutExpo;
  if (const std::string* name = text("easetype")) {
    if (const auto curve = ParseEaseCurve(*name)) hot.ease = *curve;
    else world_.log().Errorf("{} on {}: no ease \"{}\"; easeOutExpo instead", operation, object.Path(), *name);
  }
  hot.loop = Loop::None;
  if (const std::string* name = text("looptype")) {
    if (*name == "loop") hot.loop = Loop::Loop;
    else if (*name == "pingPong") hot.loop = Loop::PingPong;
    else if (*name != "none")
      world_.log().Errorf("{} on {}: no loop type \"{}\"; none instead", operation, object.Path(), *name);
  }
  // Even a tween without delay starts as waiting, so that the walk's BeginRun is the one place
  // where the start pose is read and onstart is sent.
  hot.flags = kWaiting;
  if (const Value* v = args.Find("ignoretimescale")) {
    if (const bool* b = v->getIf<bool>()) hot.flags |= *b ? kRealTime : 0;
    else world_.log().Errorf("{} on {}: \"ignoretimescale\" wants a bool", operation, object.Path());
  }

  // Receivers are found now, once: a frame delivers through them without
  // looking names up.
  auto resolve = [&](const char* nameKey, const char* targetKey, uint8_t& count, ObjectId* chosen) {
    // A missing or empty name simply means no callback. Without a target key the tweened object
    // itself receives it.
    const std::string* name = text(nameKey);
    if (!name || name->empty()) return;
    GameObject* target = &object;
    if (const Value* t = args.Find(targetKey)) {
      const ObjectValue* ref = t->getIf<ObjectValue>();
      if (!ref) {
        world_.log().Errorf("{} on {}: \"{}\" wants a scene object, got a {}", operation, object.Path(), targetKey,
                            ValueKindName(t->kind()));
        return;
      }
      target = dynamic_cast<GameObject*>(world_.Lookup(ref->id));
      if (!target) return;  // the receiver has gone: its callback is dropped
    }
    // Kept for the update callback, so that ValueTo can tell whether its receiver sits on the
    // tweened object.
    if (chosen) *chosen = target->id();
    const Name op(*name);
    // Each live component that has the operation becomes a receiver, so one name can add several.
    // Components added to the target later are not found.
    for (size_t i = 0; i < target->componentCount(); ++i) {
      Component* c = target->component(i);
      if (!c->alive()) continue;
      if (const OpInfo* info = c->type().FindOp(op)) {
        cold.receivers.push_back({c->id(), info});
        ++count;
      }
    }
  };
  // The order matters: the three groups lie one after another in cold.receivers and are found
  // again by their counts. With counts 1, 2 and 1, start is entry 0, update entries 1 and 2,
  // complete entry 3.
  resolve("onstart", "onstarttarget", cold.startCount, nullptr);
  resolve("onupdate", "onupdatetarget", cold.updateCount, &cold.updateTarget);
  resolve("oncomplete", "oncompletetarget", cold.completeCount, nullptr);
  if (const Value* p = args.Find("onstartparams")) cold.startParam = *p;
  if (const Value* p = args.Find("oncompleteparams")) cold.completeParam = *p;
  return true;
}

// The index is the size before the push, and the same for hot_, delivery_ and cold_; each must
// therefore grow by exactly one entry here.
void TweenEngine::Add(GameObject& object, const Hot& hot, Cold&& cold) {
  const auto index = static_cast<uint32_t>(hot_.size());
  hot_.push_back(hot);
  // The grouping pass's room grows with the pool, not within a frame's walk.
  if (eased_.size() < hot_.size()) {
    eased_.resize(std::max<size_t>(hot_.capacity(), 256));
    byCurve_.resize(eased_.size());
  }
  Delivery d;
  d.valueKind = cold.valueKind;
  switch (cold.valueKind) {
    case ValueKind::Vector2: d.argKind = ArgKind::Vector2; break;
    case ValueKind::Vector3: d.argKind = ArgKind::Vector3; break;
    case ValueKind::Color: d.argKind = ArgKind::Color; break;
    default: d.argKind = ArgKind::Float; break;
  }
  // The update receivers follow the start ones, so startCount is the index of the first.
  if (hot.flags & kOneReceiver) d.receiver = cold.receivers[cold.startCount];
  delivery_.push_back(d);
  // Started before this frame's walk: its time counts from the next frame.
  if (lastWalkFrame_ != world_.time().frameCount()) hot_.back().flags |= kFresh;
  // Tweens of one object form a doubly linked list by index through cold_. New ones go to the
  // tail, so the list runs in starting order.
  ObjectList& list = byObject_[object.id().packed()];
  cold.prev = list.tail;
  cold.next = kNone;
  if (list.tail != kNone) cold_[list.tail].next = index;
  else list.head = index;
  list.tail = index;
  ++list.count;
  cold_.push_back(std::move(cold));
}

void TweenEngine::ValueTo(GameObject& object, const TweenArgs& args) {
  Hot hot;
  Cold cold;
  if (!ReadCommon(object, args, "value tween", hot, cold)) return;
  const Value* from = args.Find("from");
  const Value* to = args.Find("to");
  ValueKind fromKind = ValueKind::None, toKind = ValueKind::None;
  // ReadAnimated fills cold.start and cold.end as it checks them. When either is missing or their
  // kinds differ, no tween is added and no callback will come.
  if (!from || !to || !ReadAnimated(*from, fromKind, cold.start) || !ReadAnimated(*to, toKind, cold.end) ||
      fromKind != toKind) {
    world_.log().Errorf(
        "value tween on {}: \"from\" and \"to\" must be two numbers, vector2s, vector3s or "
        "colours of one kind",
        object.Path());
    return;
  }
  hot.kind = Kind::Value;
  cold.valueKind = fromKind;
  // Without update receivers the tween just keeps time for its start and complete callbacks.
  if (cold.updateCount > 0) hot.flags |= kApplies;
  // One update receiver on the tweened object itself lets Update call it directly, without going
  // through Apply.
  if (cold.updateCount == 1 && cold.updateTarget == object.id()) hot.flags |= kOneReceiver;
  Add(object, hot, std::move(cold));
}

void TweenEngine::RotateTo(GameObject& object, const TweenArgs& args) {
  Hot hot;
  Cold cold;
  if (!ReadCommon(object, args, "rotate-to", hot, cold)) return;
  hot.kind = Kind::Rotate;
  // A turn runs once, whatever "looptype" says; BeginRun reads the object's angles when the delay
  // is over, not now.
  hot.loop = Loop::None;
  hot.flags |= kApplies;
  cold.valueKind = ValueKind::Vector3;
  cold.end[3] = NAN;  // no "z": the angle keeps its value
  // A "z" of the wrong kind is logged and the mark left in place: the tween still runs its time
  // and callbacks, with the angles kept.
  if (const Value* z = args.Find("z")) {
    if (z->isNumber()) cold.end[2] = z->asFloat();
    else world_.log().Errorf("rotate-to on {}: \"z\" wants a number", object.Path());
    if (z->isNumber()) cold.end[3] = 0;
  }
  Add(object, hot, std::move(cold));
}

void TweenEngine::ShakePosition(GameObject& object, const TweenArgs& args) {
  StartShake(object, args, Kind::ShakePosition);
}
void TweenEngine::ShakeRotation(GameObject& object, const TweenArgs& args) {
  StartShake(object, args, Kind::ShakeRotation);
}
void TweenEngine::ShakeScale(GameObject& object, const TweenArgs& args) { StartShake(object, args, Kind::ShakeScale); }

void TweenEngine::StartShake(GameObject& object, const TweenArgs& args, Kind kind) {
  Hot hot;
  Cold cold;
  if (!ReadCommon(object, args, "shake", hot, cold)) return;
  const Value* amount = args.Find("amount");
  if (!amount || !amount->is<glm::vec3>()) {
    world_.log().Errorf("shake on {}: \"amount\" wants a vector3", object.Path());
    return;
  }
  hot.kind = kind;
  hot.loop = Loop::None;
  hot.flags |= kApplies;
  cold.valueKind = ValueKind::Vector3;
  // For a shake, delta holds the greatest jolt on each axis, not a distance to travel. It is made
  // positive so that the range from -delta to delta has its bounds in order.
  Store(hot.delta, glm::abs(amount->get<glm::vec3>()));
  Add(object, hot, std::move(cold));
}

// ---- one object's tweens

void TweenEngine::Stop(GameObject& object) {
  // Stopping sends no oncomplete and puts no shaken pose back.
  const auto it = byObject_.find(object.id().packed());
  if (it == byObject_.end()) return;
  for (uint32_t i = it->second.head; i != kNone;) {
    // Read before Kill, which clears the links.
    const uint32_t next = cold_[i].next;
    Kill(i);  // may drop the list entry: nothing of it is read after the last
    i = next;
  }
}

void TweenEngine::Pause(GameObject& object) {
  const auto it = byObject_.find(object.id().packed());
  if (it == byObject_.end()) return;
  // Elapsed time and remaining delay stay as they are, so Resume goes on from the same point.
  // Tweens started on the object afterwards are not paused.
  for (uint32_t i = it->second.head; i != kNone; i = cold_[i].next) hot_[i].flags |= kPaused;
}

void TweenEngine::Resume(GameObject& object) {
  const auto it = byObject_.find(object.id().packed());
  if (it == byObject_.end()) return;
  for (uint32_t i = it->second.head; i != kNone; i = cold_[i].next) hot_[i].flags &= ~kPaused;
}

// Stopped tweens keep their places until Compact, so they are taken off the count.
size_t TweenEngine::tweenCount() const { return hot_.size() - dead_; }

size_t TweenEngine::TweenCount(const GameObject& object) const {
  const auto it = byObject_.find(object.id().packed());
  return it == byObject_.end() ? 0 : it->second.count;
}

void TweenEngine::Kill(uint32_t i) {
  // Repeated calls must do nothing more, or the tween would be counted and unlinked twice.
  if (hot_[i].flags & kDead) return;
  hot_[i].flags |= kDead;
  ++dead_;
  Unlink(i);
}

void TweenEngine::Unlink(uint32_t i) {
  Cold& c = cold_[i];
  // Goes by the stored id, so it works after the object itself has gone.
  const auto it = byObject_.find(c.target.packed());
  if (it == byObject_.end()) return;
  ObjectList& list = it->second;
  if (c.prev != kNone) cold_[c.prev].next = c.next;
  else list.head = c.next;
  if (c.next != kNone) cold_[c.next].prev = c.prev;
  else list.tail = c.prev;
  c.prev = c.next = kNone;
  // An object with no tweens has no entry; list must not be used after the erase.
  if (--list.count == 0) byObject_.erase(it);
}

void TweenEngine::Compact() {
  // Slides the living down over the dead, keeping their order. Neighbours and list ends are
  // pointed at each new place at once: if 0 and 3 of one object live and 1 and 2 are dead, 3 moves
  // to 1 and the next of 0 becomes 1.
  uint32_t w = 0;
  const auto n = static_cast<uint32_t>(hot_.size());
  for (uint32_t r = 0; r < n; ++r) {
    if (hot_[r].flags & kDead) continue;
    if (w != r) {
      hot_[w] = hot_[r];
      delivery_[w] = delivery_[r];
      cold_[w] = std::move(cold_[r]);
      Cold& c = cold_[w];
      if (c.prev == kNone || c.next == kNone) {
        // The entry must exist: a tween leaves its object's list only through Kill, and the dead
        // were skipped above.
        ObjectList& list = byObject_.find(c.target.packed())->second;
        if (c.prev == kNone) list.head = w;
        if (c.next == kNone) list.tail = w;
      }
      if (c.prev != kNone) cold_[c.prev].next = w;
      if (c.next != kNone) cold_[c.next].prev = w;
    }
    ++w;
  }
  hot_.resize(w);
  delivery_.resize(w);
  cold_.resize(w);
  dead_ = 0;
}

// ---- the frame

// One curve over many progresses: the curve is a constant, so its switch goes.
template <int C>
void TweenEngine::EaseAll(const uint32_t* tweens, size_t count, Eased* eased) {
  for (size_t k = 0; k < count; ++k) {
    Eased& e = eased[tweens[k]];
    e.value = Ease(static_cast<EaseCurve>(C), e.progress);
  }
}

void TweenEngine::EaseByCurve(float scaled, float real) {
  // A counting sort by curve. Counts go one place up, so that after summing start[c] is where
  // curve c begins in byCurve_ and start[c + 1] where it ends. One InQuad (0) and two Linear (21)
  // give InQuad entry 0 and Linear entries 1 and 2.
  const size_t n = std::min(hot_.size(), eased_.size());
  uint32_t start[kEaseCurveCount + 1] = {};
  for (uint32_t i = 0; i < n; ++i) {
    const Hot& h = hot_[i];
    Eased& e = eased_[i];
    e.valid = false;
    if ((h.flags & (kDead | kPaused | kFresh | kWaiting)) || h.ease == EaseCurve::OutExpo) continue;
    // Must be the same sum Update makes, since Update uses the eased value only when the two
    // progresses are exactly equal.
    const float elapsed = h.elapsed + ((h.flags & kRealTime) ? real : scaled);
    // Ends in this frame: EndRun sets the final value without a curve.
    if (elapsed >= h.duration) continue;
    e.progress = elapsed * h.invDuration;
    e.curve = h.ease;
    e.valid = true;
    ++start[static_cast<size_t>(h.ease) + 1];
  }
  for (int c = 0; c < kEaseCurveCount; ++c) start[c + 1] += start[c];
  if (start[kEaseCurveCount] == 0) return;
  // A moving copy, one write position per curve; start itself is still needed for the group sizes.
  uint32_t next[kEaseCurveCount];
  std::copy(start, start + kEaseCurveCount, next);
  for (uint32_t i = 0; i < n; ++i)
    if (eased_[i].valid) byCurve_[next[static_cast<size_t>(eased_[i].curve)]++] = i;
  // One EaseAll per curve, in enum order, built at compile time.
  static constexpr auto kTable = []<int... C>(std::integer_sequence<int, C...>) {
    return std::array<void (*)(const uint32_t*, size_t, Eased*), sizeof...(C)>{&TweenEngine::EaseAll<C>...};
  }
  (std::make_integer_sequence<int, kEaseCurveCount>());
  for (int c = 0; c < kEaseCurveCount; ++c)
    if (start[c + 1] > start[c]) kTable[size_t(c)](byCurve_.data() + start[c], start[c + 1] - start[c], eased_.data());
}

void TweenEngine::Update() {
  const float scaled = world_.time().deltaTime();
  const float real = world_.time().unscaledDeltaTime();
  // Set before the walk, so that Add does not mark tweens started by this walk's callbacks as
  // fresh; being past n, they wait anyway.
  lastWalkFrame_ = world_.time().frameCount();
  // Screens that use only the default curve skip the grouping pass. An entry
  // left from an earlier frame is harmless: it is used only where its curve and
  // progress are this frame's, and then its value is this frame's too.
  if (otherCurves_) EaseByCurve(scaled, real);
  // Found out anew in each walk for the next one. In the first frame with another curve the values
  // are eased one by one below.
  bool otherCurves = false;
  // Tweens started by callbacks during the walk wait for the next frame.
  const auto n = static_cast<uint32_t>(hot_.size());
  for (uint32_t i = 0; i < n; ++i) {
    Hot& h = hot_[i];
    if (h.flags & (kDead | kPaused | kFresh)) [[unlikely]] {
      // A frozen tween goes with its object all the same.
      if ((h.flags & (kDead | kPaused)) == kPaused && !TargetAlive(i)) Kill(i);
      // Cleared on paused tweens too, so that a resumed one does not lose another frame.
      h.flags &= ~kFresh;
      continue;
    }
    const float dt = (h.flags & kRealTime) ? real : scaled;
    if (h.flags & kWaiting) [[unlikely]] {
      float& left = cold_[i].delayLeft;
      left -= dt;
      if (left > 0) continue;
      // Time beyond the delay goes into the run: with 0.01 s left and a step of 0.016 s, the run
      // starts 0.006 s in.
      BeginRun(i, -left);
      if (hot_[i].flags & (kDead | kWaiting)) continue;
    } else {
      h.elapsed += dt;
    }
    Hot& g = hot_[i];  // callbacks may have grown the pool
    if (g.elapsed >= g.duration) [[unlikely]] {
      EndRun(i);
      continue;
    }
    const float progress = g.elapsed * g.invDuration;
    // The default curve skips the table of curves; the others were eased
    // ahead, unless a callback earlier in the walk changed the tween since.
    float e;
    if (g.ease == EaseCurve::OutExpo) {
      e = OutExpoEase(progress);
    } else {
      otherCurves = true;
      const Eased ahead = i < eased_.size() ? eased_[i] : Eased{};
      e = ahead.valid && ahead.progress == progress && ahead.curve == g.ease ? ahead.value : Ease(g.ease, progress);
    }
    // For shakes this is a placeholder; Apply replaces the first three values with a random jolt.
    for (int c = 0; c < 4; ++c) g.value[c] = g.from[c] + g.delta[c] * e;
    if (g.flags & kApplies) {
      if (g.flags & kOneReceiver) [[likely]] {
        // The receiver lives on the tweened object: while it is there, so is
        // the object. When it has gone, Apply finds out what else has.
        const Delivery& d = delivery_[i];
        if (Component* c = world_.Resolve<Component>(d.receiver.component)) [[likely]] {
          const OpInfo& op = *d.receiver.op;
          // From cheapest to dearest: a bare float, four raw floats if the parameter is of the
          // tween's kind, or a Value that the operation checks and converts.
          if (d.valueKind == ValueKind::Float && op.callFloat) op.callFloat(op, *c, g.value[0]);
          else if (op.callFloats && op.arg == d.argKind) op.callFloats(op, *c, g.value);
          else op.call(*c, d.valueKind == ValueKind::Float ? Value(g.value[0]) : CurrentValue(i, g.value));
          // Leaves at once, because the callback may have moved the arrays that g and d refer to.
          continue;
        }
      }
      Apply(i, progress);
    }
  }
  otherCurves_ = otherCurves;
  // Indexes change here, so this must stay outside the walk.
  if (dead_ > 0) Compact();
}

void TweenEngine::BeginRun(uint32_t i, float carry) {
  // The object may have gone during the delay. Past this test the lookup below cannot give null.
  if (!TargetAlive(i)) return Kill(i);
  Hot& h = hot_[i];
  Cold& c = cold_[i];
  h.flags &= ~kWaiting;
  h.elapsed = carry;
  auto* object = static_cast<GameObject*>(world_.Lookup(c.target));
  Transform& t = object->transform();
  switch (h.kind) {
    case Kind::Value: {
      // On the way back of a ping-pong the ends change places: 2 to 5 runs from 5 with delta -3.
      const bool back = h.flags & kBackward;
      const float* a = back ? c.end : c.start;
      const float* b = back ? c.start : c.end;
      for (int k = 0; k < 4; ++k) {
        h.from[k] = h.value[k] = a[k];
        h.delta[k] = b[k] - a[k];
      }
      break;
    }
    case Kind::Rotate: {
      // The target is the current angles with z replaced; each angle turns
      // the shorter way.
      const glm::vec3 now = t.eulerAngles();
      const float z = std::isnan(c.end[3]) ? now.z : c.end[2];
      Store(c.start, now);
      Store(c.end, {now.x, now.y, z});
      Store(h.from, now);
      Store(h.value, now);
      // The value may pass 360 on the way: from 350 to 10 it rises to 370, and EndRun then sets 10
      // itself.
      for (int k = 0; k < 3; ++k) h.delta[k] = ShorterTurn(c.start[k], c.end[k]);
      break;
    }
    // A shake jolts round where the object stands in the scene (its local
    // scale for the scale shake) and puts its pose back at the end.
    case Kind::ShakePosition: Store(c.start, t.position()); break;
    case Kind::ShakeRotation: Store(c.start, t.eulerAngles()); break;
    case Kind::ShakeScale: Store(c.start, t.localScale()); break;
  }
  // Relies on the three shakes being the last kinds. The pose is saved before onstart is sent, as
  // that callback may move the object.
  if (h.kind >= Kind::ShakePosition) c.pose = t.SavePose();
  if (h.kind >= Kind::ShakePosition)
    for (int k = 0; k < 4; ++k) h.from[k] = h.value[k] = c.start[k];
  if (c.startCount > 0) {
    // A copy, because a callback that starts tweens can move cold_ while the argument is still in
    // use.
    const Value param = c.startParam;
    Deliver(i, 0, c.startCount, param);
  }
}

Value TweenEngine::CurrentValue(uint32_t i, const float* v) const {
  switch (cold_[i].valueKind) {
    case ValueKind::Vector2: return glm::vec2(v[0], v[1]);
    case ValueKind::Vector3: return glm::vec3(v[0], v[1], v[2]);
    case ValueKind::Color: return Color{v[0], v[1], v[2], v[3]};
    default: return v[0];
  }
}

void TweenEngine::Apply(uint32_t i, float progress) {
  auto* object = static_cast<GameObject*>(world_.Lookup(cold_[i].target));
  // Also reached from Update when a direct receiver has gone: the tween ends if its object went
  // too, and otherwise runs on.
  if (!object) return Kill(i);
  Hot& h = hot_[i];
  switch (h.kind) {
    case Kind::Value: Deliver(i, cold_[i].startCount, cold_[i].updateCount, CurrentValue(i, h.value)); return;
    case Kind::Rotate: object->transform().SetEulerAngles(Vec3(h.value)); return;
    default: break;
  }
  // A shake: a fresh random jolt each frame, shrinking to nothing at the end.
  Random& random = world_.random();
  // The fade follows time alone, so the ease has no effect on a shake. With an amount of 0.4, at
  // progress 0.75 the jolt lies within 0.1 either way.
  const float fade = 1.0f - progress;
  // Measured from the fixed start, so that jolts do not add up.
  for (int k = 0; k < 3; ++k) h.value[k] = h.from[k] + random.Range(-h.delta[k], h.delta[k]) * fade;
  Transform& t = object->transform();
  if (h.kind == Kind::ShakePosition) t.SetPosition(Vec3(h.value));
  else if (h.kind == Kind::ShakeRotation) t.SetEulerAngles(Vec3(h.value));
  else t.SetLocalScale(Vec3(h.value));
}

void TweenEngine::EndRun(uint32_t i) {
  auto* object = static_cast<GameObject*>(world_.Lookup(cold_[i].target));
  // When the object has gone, the tween ends without oncomplete.
  if (!object) return Kill(i);
  {
    Hot& h = hot_[i];
    Cold& c = cold_[i];
    const float leftover = h.elapsed - h.duration;
    // With a delay of 0.5 s, a run that went 0.02 s over leaves 0.48 s to wait.
    c.delayLeft = c.delay - leftover;  // kept for the next run, if any
    Transform& t = object->transform();
    switch (h.kind) {
      case Kind::Value: {
        // The last update carries the exact end value, however far the frame overshot.
        const float* end = (h.flags & kBackward) ? c.start : c.end;
        for (int k = 0; k < 4; ++k) h.value[k] = end[k];
        if (c.updateCount > 0) Deliver(i, c.startCount, c.updateCount, CurrentValue(i, end));
        break;
      }
      case Kind::Rotate:
        for (int k = 0; k < 4; ++k) h.value[k] = c.end[k];
        t.SetEulerAngles(Vec3(c.end));
        break;
      // Just the part this shake moved is restored, so changes made meanwhile to the other parts
      // stay.
      case Kind::ShakePosition: t.RestorePose(c.pose, Transform::kPosePosition); break;
      case Kind::ShakeRotation: t.RestorePose(c.pose, Transform::kPoseRotation); break;
      case Kind::ShakeScale: t.RestorePose(c.pose, Transform::kPoseScale); break;
    }
  }
  // The last update callback may have stopped the tween; then oncomplete is not sent.
  if (hot_[i].flags & kDead) return;
  // Comes at the end of each run, so a looping tween sends it every round and a ping-pong at both
  // ends.
  if (cold_[i].completeCount > 0) {
    const Value param = cold_[i].completeParam;
    Deliver(i, cold_[i].startCount + cold_[i].updateCount, cold_[i].completeCount, param);
    if (hot_[i].flags & kDead) return;
  }
  Hot& h = hot_[i];
  if (h.loop == Loop::None) return Kill(i);
  if (h.loop == Loop::PingPong) h.flags ^= kBackward;
  // The next run waits out the delay again; time left over from this run
  // counts towards it.
  h.flags |= kWaiting;
  h.elapsed = 0;
  // With no wait left the next run begins now and sends onstart again. It is not ended here even
  // if the carried time exceeds its duration, so a tween completes at most one run per frame.
  if (cold_[i].delayLeft <= 0) BeginRun(i, -cold_[i].delayLeft);
}

// The argument must not refer into the pool, which may move during a call. Receivers that have
// gone are passed over; after each call the rest are dropped if the tween was stopped or its
// object has gone.
void TweenEngine::Deliver(uint32_t i, uint32_t first, uint32_t count, const Value& argument) {
  for (uint32_t k = first; k < first + count; ++k) {
    // Copied out: a callback may start tweens (the pool grows) or stop this one.
    const Receiver r = cold_[i].receivers[k];
    if (Component* c = world_.Resolve<Component>(r.component)) r.op->call(*c, argument);
    if (hot_[i].flags & kDead) return;
    if (!TargetAlive(i)) return Kill(i);
  }
}

}  // namespace picturn
