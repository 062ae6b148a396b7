// The tween engine's passes over its whole pool are plain loops over columns
// of numbers: GCC may vectorise loops of any length, not only those that
// leave no remainder (its -O2 default), and work out both sides of a choice
// between numbers (the game never turns floating-point traps on). Set here,
// before any include, so that every function of this file (the inline ones
// of the headers too) is compiled alike, and out of clang tools' sight.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic", "no-trapping-math")
#endif
#include "engine/tween/TweenEngine.h"

#include <array>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace picturn {
namespace {

// A value of the table as up to four floats; false for a kind a tween cannot animate.
bool ReadAnimated(const Value& v, ValueKind& kind, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  switch (v.kind()) {
    case ValueKind::Float:
    case ValueKind::Int:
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
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

TweenEngine::TweenEngine(World& world) : world_(world) {}

// ---- starting

bool TweenEngine::ReadCommon(GameObject& object, const TweenArgs& args, const char* operation, Setup& hot, Cold& cold) {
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

  hot = Setup{};
  cold.target = object.id();
  cold.delay = std::max(0.0f, number("delay", 0.0f));
  hot.duration = std::max(0.0f, number("time", 1.0f));
  hot.invDuration = hot.duration > 0 ? 1.0f / hot.duration : 0.0f;
  cold.duration = hot.duration;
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
  hot.flags = kWaiting;
  if (const Value* v = args.Find("ignoretimescale")) {
    if (const bool* b = v->getIf<bool>()) hot.flags |= *b ? kRealTime : 0;
    else world_.log().Errorf("{} on {}: \"ignoretimescale\" wants a bool", operation, object.Path());
  }

  // Receivers are found now, once: a frame delivers through them without
  // looking names up.
  auto resolve = [&](const char* nameKey, const char* targetKey, uint8_t& count, ObjectId* chosen) {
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
    if (chosen) *chosen = target->id();
    const Name op(*name);
    for (size_t i = 0; i < target->componentCount(); ++i) {
      Component* c = target->component(i);
      if (!c->alive()) continue;
      if (const OpInfo* info = c->type().FindOp(op)) {
        cold.receivers.push_back({c->id(), info});
        ++count;
      }
    }
  };
  resolve("onstart", "onstarttarget", cold.startCount, nullptr);
  resolve("onupdate", "onupdatetarget", cold.updateCount, &cold.updateTarget);
  resolve("oncomplete", "oncompletetarget", cold.completeCount, nullptr);
  if (const Value* p = args.Find("onstartparams")) cold.startParam = *p;
  if (const Value* p = args.Find("oncompleteparams")) cold.completeParam = *p;
  return true;
}

void TweenEngine::Add(GameObject& object, const Setup& hot, Cold&& cold) {
  const auto index = static_cast<uint32_t>(size());
  // Started before this frame's walk: its time counts from the next frame.
  const uint8_t fresh = lastWalkFrame_ != world_.time().frameCount() ? kFresh : 0;
  flags_.push_back(hot.flags | fresh);
  ease_.push_back(hot.ease);
  kind_.push_back(hot.kind);
  loop_.push_back(hot.loop);
  elapsed_.push_back(0);
  endsAt_.push_back(hot.duration - kSlack);
  invDuration_.push_back(hot.invDuration);
  // Its time counts from where its clock stands now.
  const Time& time = world_.time();
  startLag_.push_back((hot.flags & kRealTime) ? time.unscaledTickLag() : time.tickLag());
  from_.push_back(hot.from[0]);
  delta_.push_back(hot.delta[0]);
  value_.push_back(0);
  Wide w;
  for (int k = 0; k < 3; ++k) w.from[k] = hot.from[k + 1], w.delta[k] = hot.delta[k + 1];
  wide_.push_back(w);
  Delivery d;
  d.valueKind = cold.valueKind;
  switch (cold.valueKind) {
    case ValueKind::Vector2: d.argKind = ArgKind::Vector2; break;
    case ValueKind::Vector3: d.argKind = ArgKind::Vector3; break;
    case ValueKind::Color: d.argKind = ArgKind::Color; break;
    default: d.argKind = ArgKind::Float; break;
  }
  if (hot.flags & kOneReceiver) d.receiver = cold.receivers[cold.startCount];
  delivery_.push_back(d);
  ObjectList& list = byObject_[object.id().packed()];
  cold.prev = list.tail;
  cold.next = kNone;
  if (list.tail != kNone) cold_[list.tail].next = index;
  else list.head = index;
  list.tail = index;
  ++list.count;
  cold_.push_back(std::move(cold));
  // The latest started: last in the start order, and last in the pool until
  // the next frame's Regroup puts it among its curve's tweens.
  order_.push_back(index);
  rank_.push_back(index);
  // The frame's working room grows with the pool, here and not in a frame's passes.
  if (plan_.size() < size()) {
    const size_t room = std::max<size_t>(flags_.capacity(), 256);
    plan_.resize(room, kStep);
    eased_.resize(room);
    moveTo_.resize(room);
    slot_.resize(room);
    toWalk_.resize((room + 63) / 64);
    wideTweens_.reserve(room);
  }
  regroup_ = true;
}

void TweenEngine::ValueTo(GameObject& object, const TweenArgs& args) {
  Setup hot;
  Cold cold;
  if (!ReadCommon(object, args, "value tween", hot, cold)) return;
  const Value* from = args.Find("from");
  const Value* to = args.Find("to");
  ValueKind fromKind = ValueKind::None, toKind = ValueKind::None;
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
  if (cold.updateCount > 0) hot.flags |= kApplies;
  if (cold.updateCount == 1 && cold.updateTarget == object.id()) hot.flags |= kOneReceiver;
  Add(object, hot, std::move(cold));
}

void TweenEngine::RotateTo(GameObject& object, const TweenArgs& args) {
  Setup hot;
  Cold cold;
  if (!ReadCommon(object, args, "rotate-to", hot, cold)) return;
  hot.kind = Kind::Rotate;
  hot.loop = Loop::None;
  hot.flags |= kApplies;
  cold.valueKind = ValueKind::Vector3;
  cold.end[3] = NAN;  // no "z": the angle keeps its value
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
  Setup hot;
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
  Store(hot.delta, glm::abs(amount->get<glm::vec3>()));
  Add(object, hot, std::move(cold));
}

// ---- one object's tweens

void TweenEngine::Stop(GameObject& object) {
  const auto it = byObject_.find(object.id().packed());
  if (it == byObject_.end()) return;
  for (uint32_t i = it->second.head; i != kNone;) {
    const uint32_t next = cold_[i].next;
    Kill(i);  // may drop the list entry: nothing of it is read after the last
    i = next;
  }
}

void TweenEngine::Pause(GameObject& object) {
  const auto it = byObject_.find(object.id().packed());
  if (it == byObject_.end()) return;
  for (uint32_t i = it->second.head; i != kNone; i = cold_[i].next) {
    // Paused by a callback ahead of its turn in the walk: the walk steps it,
    // and so finds it paused, as if nothing had been worked out ahead.
    if (AheadOfWalk(i)) WalkToo(i);
    flags_[i] |= kPaused;
  }
}

void TweenEngine::Resume(GameObject& object) {
  const auto it = byObject_.find(object.id().packed());
  if (it == byObject_.end()) return;
  for (uint32_t i = it->second.head; i != kNone; i = cold_[i].next) flags_[i] &= ~kPaused;
}

size_t TweenEngine::tweenCount() const { return size() - dead_; }

size_t TweenEngine::TweenCount(const GameObject& object) const {
  const auto it = byObject_.find(object.id().packed());
  return it == byObject_.end() ? 0 : it->second.count;
}

void TweenEngine::WalkToo(uint32_t i) {
  if (!inStartOrder_ && plan_[i] == kQuiet) toWalk_[rank_[i] >> 6] |= uint64_t{1} << (rank_[i] & 63);
  plan_[i] = kStep;
}

void TweenEngine::Kill(uint32_t i) {
  if (flags_[i] & kDead) return;
  flags_[i] |= kDead;
  if (AheadOfWalk(i)) WalkToo(i);
  ++dead_;
  Unlink(i);
}

void TweenEngine::Unlink(uint32_t i) {
  Cold& c = cold_[i];
  const auto it = byObject_.find(c.target.packed());
  if (it == byObject_.end()) return;
  ObjectList& list = it->second;
  if (c.prev != kNone) cold_[c.prev].next = c.next;
  else list.head = c.next;
  if (c.next != kNone) cold_[c.next].prev = c.prev;
  else list.tail = c.prev;
  c.prev = c.next = kNone;
  if (--list.count == 0) byObject_.erase(it);
}

void TweenEngine::Compact() {
  uint32_t w = 0;
  const auto n = static_cast<uint32_t>(size());
  for (uint32_t r = 0; r < n; ++r) {
    if (flags_[r] & kDead) {
      moveTo_[r] = kNone;
      continue;
    }
    moveTo_[r] = w;
    if (w != r) {
      flags_[w] = flags_[r];
      ease_[w] = ease_[r];
      kind_[w] = kind_[r];
      loop_[w] = loop_[r];
      elapsed_[w] = elapsed_[r];
      endsAt_[w] = endsAt_[r];
      invDuration_[w] = invDuration_[r];
      startLag_[w] = startLag_[r];
      from_[w] = from_[r];
      delta_[w] = delta_[r];
      value_[w] = value_[r];
      wide_[w] = wide_[r];
      delivery_[w] = delivery_[r];
      cold_[w] = std::move(cold_[r]);
      Cold& c = cold_[w];
      if (c.prev == kNone || c.next == kNone) {
        ObjectList& list = byObject_.find(c.target.packed())->second;
        if (c.prev == kNone) list.head = w;
        if (c.next == kNone) list.tail = w;
      }
      if (c.prev != kNone) cold_[c.prev].next = w;
      if (c.next != kNone) cold_[c.next].prev = w;
    }
    ++w;
  }
  flags_.resize(w);
  ease_.resize(w);
  kind_.resize(w);
  loop_.resize(w);
  elapsed_.resize(w);
  endsAt_.resize(w);
  invDuration_.resize(w);
  startLag_.resize(w);
  from_.resize(w);
  delta_.resize(w);
  value_.resize(w);
  wide_.resize(w);
  delivery_.resize(w);
  cold_.resize(w);
  // The start order of those left, the gaps closed.
  uint32_t k = 0;
  for (const uint32_t i : order_)
    if (moveTo_[i] != kNone) order_[k++] = moveTo_[i];
  order_.resize(w);
  rank_.resize(w);
  for (k = 0; k < w; ++k) rank_[order_[k]] = k;
  dead_ = 0;
  regroup_ = true;
}

void TweenEngine::Get(uint32_t i, const std::vector<float>& first, Part rest, float out[4]) const {
  out[0] = first[i];
  out[1] = out[2] = out[3] = 0;
  if (cold_[i].valueKind == ValueKind::Float) return;
  for (int k = 0; k < 3; ++k) out[k + 1] = (wide_[i].*rest)[k];
}

void TweenEngine::Set(uint32_t i, std::vector<float>& first, Part rest, const float v[4]) {
  first[i] = v[0];
  if (cold_[i].valueKind == ValueKind::Float) return;
  for (int k = 0; k < 3; ++k) (wide_[i].*rest)[k] = v[k + 1];
}

// ---- the frame

namespace {
// The default curve as the walk has always eased it: straight through its
// formula, which a running tween's progress (below 1) never needs clamped.
float EaseOne(EaseCurve curve, float progress) {
  return curve == EaseCurve::OutExpo ? OutExpoEase(progress) : Ease(curve, progress);
}
void EaseMany(EaseCurve curve, float* t, size_t count) {
  if (curve == EaseCurve::OutExpo)
    for (size_t k = 0; k < count; ++k) t[k] = OutExpoEase(t[k]);
  else EaseEach(curve, t, count);
}

}  // namespace

void TweenEngine::Regroup() {
  const auto n = static_cast<uint32_t>(size());
  uint32_t* start = curveStart_;
  std::fill(start, start + kEaseCurveCount + 1, 0u);
  for (uint32_t i = 0; i < n; ++i) ++start[static_cast<size_t>(ease_[i]) + 1];
  curvesUsed_ = 0;
  for (int c = 0; c < kEaseCurveCount; ++c) {
    if (start[c + 1] > 0) curvesUsed_ |= 1u << c;
    start[c + 1] += start[c];
  }
  // Each tween's place: its curve's stretch, in start order within it.
  uint32_t next[kEaseCurveCount];
  std::copy(start, start + kEaseCurveCount, next);
  bool moves = false;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t i = order_[k];
    moveTo_[i] = next[static_cast<size_t>(ease_[i])]++;
    moves |= moveTo_[i] != i;
  }
  if (moves) MoveTweens();
  inStartOrder_ = true;
  for (uint32_t k = 0; k < n && inStartOrder_; ++k) inStartOrder_ = order_[k] == k;
  wideTweens_.clear();
  for (uint32_t i = 0; i < n; ++i)
    if (delivery_[i].valueKind != ValueKind::Float) wideTweens_.push_back(i);
  regroup_ = false;
}

void TweenEngine::MoveTweens() {
  const auto n = static_cast<uint32_t>(size());
  const uint32_t* to = moveTo_.data();
  // What refers to tweens by place first: the objects' lists and the start order.
  for (uint32_t i = 0; i < n; ++i) {
    Cold& c = cold_[i];
    if (c.prev != kNone) c.prev = to[c.prev];
    if (c.next != kNone) c.next = to[c.next];
  }
  for (auto& entry : byObject_) {
    entry.second.head = to[entry.second.head];
    entry.second.tail = to[entry.second.tail];
  }
  for (uint32_t k = 0; k < n; ++k) {
    order_[k] = to[order_[k]];
    rank_[order_[k]] = k;
  }
  // Then the tweens themselves, a cycle of the moves at a time, in place.
  uint32_t* place = slot_.data();
  std::copy(to, to + n, place);
  for (uint32_t i = 0; i < n; ++i) {
    while (place[i] != i) {
      const uint32_t j = place[i];
      SwapTweens(i, j);
      std::swap(place[i], place[j]);
    }
  }
}

void TweenEngine::SwapTweens(uint32_t a, uint32_t b) {
  std::swap(flags_[a], flags_[b]);
  std::swap(ease_[a], ease_[b]);
  std::swap(kind_[a], kind_[b]);
  std::swap(loop_[a], loop_[b]);
  std::swap(elapsed_[a], elapsed_[b]);
  std::swap(endsAt_[a], endsAt_[b]);
  std::swap(invDuration_[a], invDuration_[b]);
  std::swap(startLag_[a], startLag_[b]);
  std::swap(from_[a], from_[b]);
  std::swap(delta_[a], delta_[b]);
  std::swap(value_[a], value_[b]);
  std::swap(wide_[a], wide_[b]);
  std::swap(delivery_[a], delivery_[b]);
  std::swap(cold_[a], cold_[b]);
}

void TweenEngine::PlanAll(uint32_t n, Clocks clocks, const uint8_t* __restrict flags, const Kind* __restrict kind,
                          const float* __restrict endsAt, const float* __restrict inv, const float* __restrict elapsed,
                          const float* __restrict startLag, float* __restrict progress, uint8_t* __restrict plan) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t f = flags[i];
    const float onClock = OnClock(elapsed[i], startLag[i], (f & kRealTime) ? clocks.realStep : clocks.scaledStep);
    const bool runsOn =
        (((f & (kDead | kPaused | kFresh | kWaiting)) | static_cast<uint32_t>(kind[i])) == 0) & (onClock < endsAt[i]);
    progress[i] = std::max(onClock, 0.0f) * inv[i];  // a run begun early shows its start until it is under way
    plan[i] = runsOn ? static_cast<uint8_t>((f & kApplies) ? kDeliver : kQuiet) : static_cast<uint8_t>(kStep);
  }
}

void TweenEngine::AdvanceAll(uint32_t n, float scaled, float real, const uint8_t* __restrict flags,
                             const uint8_t* __restrict plan, float* __restrict elapsed) {
  // The same sum as the plan's, so the time is the one the value was worked out from.
  for (uint32_t i = 0; i < n; ++i) {
    const float e = elapsed[i];
    const float after = e + ((flags[i] & kRealTime) ? real : scaled);
    elapsed[i] = plan[i] == kStep ? e : after;
  }
}

void TweenEngine::ValuesAll(uint32_t n, const float* __restrict from, const float* __restrict delta,
                            const float* __restrict eased, float* __restrict value) {
  for (uint32_t i = 0; i < n; ++i) value[i] = from[i] + delta[i] * eased[i];
}

void TweenEngine::PlanFrame(uint32_t n) {
  PlanAll(n, clocks_, flags_.data(), kind_.data(), endsAt_.data(), invDuration_.data(), elapsed_.data(),
          startLag_.data(), eased_.data(), plan_.data());
}

void TweenEngine::EaseRunning(uint32_t n) {
  // Each curve's tweens lie side by side: each stretch eased where it lies.
  for (uint32_t used = curvesUsed_; used != 0; used &= used - 1) {
    const int c = __builtin_ctz(used);
    const uint32_t first = curveStart_[c];
    const uint32_t last = std::min(curveStart_[c + 1], n);
    if (last > first) EaseMany(static_cast<EaseCurve>(c), eased_.data() + first, last - first);
  }
}

void TweenEngine::ValuesOfRunning(uint32_t n) {
  // Every tween's value, running on or not: a tween the walk steps itself
  // works its value out again before anything reads it.
  ValuesAll(n, from_.data(), delta_.data(), eased_.data(), value_.data());
  const uint8_t* plan = plan_.data();
  const float* eased = eased_.data();
  for (const uint32_t i : wideTweens_) {
    if (i >= n || plan[i] == kStep) continue;
    Wide& w = wide_[i];
    for (int k = 0; k < 3; ++k) w.value[k] = w.from[k] + w.delta[k] * eased[i];
  }
}

// Inline in both walks: a delivery per tween is the common frame of a screen.
[[gnu::always_inline]] inline void TweenEngine::Visit(uint32_t i, uint8_t plan, float scaled, float real) {
  if (plan == kDeliver) {
    // The common case inline: one float to one receiver on the object.
    const Delivery& d = delivery_[i];
    if ((flags_[i] & kOneReceiver) && d.valueKind == ValueKind::Float && d.receiver.op->callFloat) {
      if (Component* c = world_.Resolve<Component>(d.receiver.component)) {
        d.receiver.op->callFloat(*d.receiver.op, *c, value_[i]);
        return;
      }
    }
    DeliverValue(i);
  } else {
    Step(i, scaled, real);
  }
}

uint64_t TweenEngine::PlanBytes(uint32_t i, uint32_t n) const {
  uint64_t eight = 0;
  if (n - i >= 8) std::memcpy(&eight, plan_.data() + i, sizeof eight);  // one load, not a call
  else std::memcpy(&eight, plan_.data() + i, n - i);
  return eight;
}

void TweenEngine::Update() {
  // Whole ticks: a tween's time is a sum of them, exact however many frames
  // make it, and read on the clock through the lags.
  const Time& time = world_.time();
  const float scaled = time.tickedDeltaTime();
  const float real = time.tickedUnscaledDeltaTime();
  clocks_ = {time.tickLag(), time.unscaledTickLag(), scaled + time.tickLag(), real + time.unscaledTickLag()};
  lastWalkFrame_ = time.frameCount();
  // Tweens started by callbacks during the walk wait for the next frame.
  const auto n = static_cast<uint32_t>(size());
  if (regroup_) Regroup();
  PlanFrame(n);
  // What the walk will step, a run's end mostly, needs the tween's far
  // memory: asked for now, it arrives while the curves are worked out.
  static_assert(kQuiet == 0 && kDeliver == 1 && kStep == 2);
  // With the curves mixed the walk goes by rank, visiting the ranks marked here.
  const uint32_t* rank = rank_.data();
  uint64_t* toWalk = toWalk_.data();
  for (uint32_t i = 0; i < n; i += 8) {
    const uint64_t plans = PlanBytes(i, n);
    if (!inStartOrder_) {
      for (uint64_t any = NonQuiet(plans); any != 0; any &= any - 1) {
        const uint32_t k = i + static_cast<uint32_t>(__builtin_ctzll(any)) / 8;
        toWalk[rank[k] >> 6] |= uint64_t{1} << (rank[k] & 63);
      }
    }
    for (uint64_t steps = plans & (kLowBits << 1); steps != 0; steps &= steps - 1)  // a bit for each kStep
      __builtin_prefetch(&cold_[i + static_cast<uint32_t>(__builtin_ctzll(steps)) / 8]);
  }
  EaseRunning(n);
  ValuesOfRunning(n);
  // The walk, in the order the tweens were started: the callbacks, and every
  // tween that does more than run on.
  walking_ = true;
  walkEnd_ = n;
  cursor_ = 0;
  if (inStartOrder_) {
    // Eight tweens at a time, straight to those that are not quiet. The plan
    // is read afresh after each visit: a callback may have changed the plan
    // of a tween further on.
    for (uint32_t i = 0; i < n; i += 8) {
      uint64_t past = 0;  // the bytes of those visited
      while (const uint64_t any = NonQuiet(PlanBytes(i, n)) & ~past) {
        const uint32_t b = static_cast<uint32_t>(__builtin_ctzll(any)) / 8;
        past = b == 7 ? ~uint64_t{0} : (uint64_t{1} << (8 * b + 8)) - 1;
        cursor_ = i + b;
        Visit(i + b, plan_[i + b], scaled, real);
      }
    }
  } else {
    // Curves mixed: the pool is grouped by curve, so the start order goes by
    // rank, through the ranks marked for the walk. A word is read afresh after
    // each visit: a callback may have marked a rank further on.
    // (A callback may start tweens: the columns are read through their vectors.)
    for (uint32_t w = 0; w * 64 < n; ++w) {
      while (const uint64_t bits = toWalk_[w]) {
        toWalk_[w] = bits & (bits - 1);
        const uint32_t k = w * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
        cursor_ = k;
        const uint32_t i = order_[k];
        Visit(i, plan_[i], scaled, real);
      }
    }
  }
  walking_ = false;
  // The time of every tween that ran on, moved on once the walk is done with
  // it as it stood: what the walk stepped, it moved on itself, and what a
  // callback paused before its turn keeps its time.
  AdvanceAll(n, scaled, real, flags_.data(), plan_.data(), elapsed_.data());
  if (dead_ > 0) Compact();
}

void TweenEngine::Step(uint32_t i, float scaled, float real) {
  const uint8_t f = flags_[i];
  if (f & (kDead | kPaused | kFresh)) {
    // A frozen tween goes with its object all the same.
    if ((f & (kDead | kPaused)) == kPaused && !TargetAlive(i)) Kill(i);
    flags_[i] &= ~kFresh;
    return;
  }
  const float dt = (f & kRealTime) ? real : scaled;
  float onClock, leftover;  // the run's time past its duration, should it end
  if (f & kWaiting) {
    float& left = cold_[i].delayLeft;
    left -= dt;
    if (left - LagSinceStart(i) > kSlack) return;
    BeginRun(i, -left);
    if (flags_[i] & (kDead | kWaiting)) return;
    onClock = elapsed_[i] + LagSinceStart(i);
    leftover = elapsed_[i] - cold_[i].duration;
  } else {
    // As the plan works it out, to the bit.
    onClock = OnClock(elapsed_[i], startLag_[i], (f & kRealTime) ? clocks_.realStep : clocks_.scaledStep);
    // Exact, even where the sum just passed a power of two and lost a bit.
    leftover = (elapsed_[i] - cold_[i].duration) + dt;
    elapsed_[i] += dt;
  }
  if (onClock >= endsAt_[i]) return EndRun(i, leftover);
  const float progress = std::max(onClock, 0.0f) * invDuration_[i];
  const float e = EaseOne(ease_[i], progress);
  value_[i] = from_[i] + delta_[i] * e;
  if (cold_[i].valueKind != ValueKind::Float) {
    Wide& w = wide_[i];
    for (int k = 0; k < 3; ++k) w.value[k] = w.from[k] + w.delta[k] * e;
  }
  if (flags_[i] & kApplies) {
    if (kind_[i] == Kind::Value) DeliverValue(i);
    else Apply(i, progress);
  }
}

void TweenEngine::DeliverValue(uint32_t i) {
  if (flags_[i] & kOneReceiver) {
    // The receiver lives on the tweened object: while it is there, so is the
    // object. When it has gone, Apply finds out what else has.
    const Delivery& d = delivery_[i];
    if (Component* c = world_.Resolve<Component>(d.receiver.component)) {
      const OpInfo& op = *d.receiver.op;
      if (d.valueKind == ValueKind::Float) {
        if (op.callFloat) return op.callFloat(op, *c, value_[i]);
        return op.call(*c, Value(value_[i]));
      }
      const Wide& w = wide_[i];
      const float v[4] = {value_[i], w.value[0], w.value[1], w.value[2]};
      if (op.callFloats && op.arg == d.argKind) return op.callFloats(op, *c, v);
      return op.call(*c, CurrentValue(i, v));
    }
  }
  Apply(i, Progress(i));
}

void TweenEngine::BeginRun(uint32_t i, float carry) {
  if (!TargetAlive(i)) return Kill(i);
  Cold& c = cold_[i];
  flags_[i] &= ~kWaiting;
  elapsed_[i] = carry;
  // A value tween needs nothing of its object: only the others touch it.
  Transform* t = kind_[i] == Kind::Value ? nullptr : &static_cast<GameObject*>(world_.Lookup(c.target))->transform();
  float from[4] = {}, delta[4] = {};
  Get(i, delta_, &Wide::delta, delta);
  switch (kind_[i]) {
    case Kind::Value: {
      const bool back = flags_[i] & kBackward;
      const float* a = back ? c.end : c.start;
      const float* b = back ? c.start : c.end;
      for (int k = 0; k < 4; ++k) {
        from[k] = a[k];
        delta[k] = b[k] - a[k];
      }
      break;
    }
    case Kind::Rotate: {
      // The target is the current angles with z replaced; each angle turns
      // the shorter way.
      const glm::vec3 now = t->eulerAngles();
      const float z = std::isnan(c.end[3]) ? now.z : c.end[2];
      Store(c.start, now);
      Store(c.end, {now.x, now.y, z});
      Store(from, now);
      for (int k = 0; k < 3; ++k) delta[k] = ShorterTurn(c.start[k], c.end[k]);
      break;
    }
    // A shake jolts round where the object stands in the scene (its local
    // scale for the scale shake) and puts its pose back at the end; its
    // delta is the amount it was given.
    case Kind::ShakePosition: Store(c.start, t->position()); break;
    case Kind::ShakeRotation: Store(c.start, t->eulerAngles()); break;
    case Kind::ShakeScale: Store(c.start, t->localScale()); break;
  }
  if (kind_[i] >= Kind::ShakePosition) {
    c.pose = t->SavePose();
    for (int k = 0; k < 4; ++k) from[k] = c.start[k];
  }
  Set(i, from_, &Wide::from, from);
  Set(i, value_, &Wide::value, from);
  Set(i, delta_, &Wide::delta, delta);
  if (c.startCount > 0) {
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
  if (!object) return Kill(i);
  float value[4];
  Get(i, value_, &Wide::value, value);
  switch (kind_[i]) {
    case Kind::Value: Deliver(i, cold_[i].startCount, cold_[i].updateCount, CurrentValue(i, value)); return;
    case Kind::Rotate: object->transform().SetEulerAngles(Vec3(value)); return;
    default: break;
  }
  // A shake: a fresh random jolt each frame, shrinking to nothing at the end.
  float from[4], delta[4];
  Get(i, from_, &Wide::from, from);
  Get(i, delta_, &Wide::delta, delta);
  Random& random = world_.random();
  const float fade = 1.0f - progress;
  for (int k = 0; k < 3; ++k) value[k] = from[k] + random.Range(-delta[k], delta[k]) * fade;
  Set(i, value_, &Wide::value, value);
  Transform& t = object->transform();
  if (kind_[i] == Kind::ShakePosition) t.SetPosition(Vec3(value));
  else if (kind_[i] == Kind::ShakeRotation) t.SetEulerAngles(Vec3(value));
  else t.SetLocalScale(Vec3(value));
}

void TweenEngine::EndRun(uint32_t i, float leftover) {
  auto* object = static_cast<GameObject*>(world_.Lookup(cold_[i].target));
  if (!object) return Kill(i);
  {
    Cold& c = cold_[i];
    c.delayLeft = c.delay - leftover;  // kept for the next run, if any
    switch (kind_[i]) {
      case Kind::Value: {
        const float* end = (flags_[i] & kBackward) ? c.start : c.end;
        Set(i, value_, &Wide::value, end);
        if (c.updateCount > 0) Deliver(i, c.startCount, c.updateCount, CurrentValue(i, end));
        break;
      }
      case Kind::Rotate:
        Set(i, value_, &Wide::value, c.end);
        object->transform().SetEulerAngles(Vec3(c.end));
        break;
      case Kind::ShakePosition: object->transform().RestorePose(c.pose, Transform::kPosePosition); break;
      case Kind::ShakeRotation: object->transform().RestorePose(c.pose, Transform::kPoseRotation); break;
      case Kind::ShakeScale: object->transform().RestorePose(c.pose, Transform::kPoseScale); break;
    }
  }
  if (flags_[i] & kDead) return;
  if (cold_[i].completeCount > 0) {
    const Value param = cold_[i].completeParam;
    Deliver(i, cold_[i].startCount + cold_[i].updateCount, cold_[i].completeCount, param);
    if (flags_[i] & kDead) return;
  }
  if (loop_[i] == Loop::None) return Kill(i);
  if (loop_[i] == Loop::PingPong) flags_[i] ^= kBackward;
  // The next run waits out the delay again; time left over from this run
  // counts towards it.
  flags_[i] |= kWaiting;
  elapsed_[i] = 0;
  if (cold_[i].delayLeft - LagSinceStart(i) <= kSlack) BeginRun(i, -cold_[i].delayLeft);
}

void TweenEngine::Deliver(uint32_t i, uint32_t first, uint32_t count, const Value& argument) {
  for (uint32_t k = first; k < first + count; ++k) {
    // Copied out: a callback may start tweens (the pool grows) or stop this one.
    const Receiver r = cold_[i].receivers[k];
    if (Component* c = world_.Resolve<Component>(r.component)) r.op->call(*c, argument);
    if (flags_[i] & kDead) return;
    if (!TargetAlive(i)) return Kill(i);
  }
}

}  // namespace picturn
