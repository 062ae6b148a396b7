// Delivery of calls by name: looked up by string each time, by an interned
// name, and through a receiver resolved once (what the tween engine holds).
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

class Counter : public Component {
  PICTURN_TYPE(Counter, Component)

 public:
  float sum = 0;
  void Add(float v) { sum += v; }
};
PICTURN_REGISTER(Counter)
void Counter::Describe(TypeBuilder<Counter>& t) { t.Op("Counter_onupdate", &Counter::Add); }

namespace {

WorldOptions Quiet() {
  WorldOptions o;
  o.logToConsole = false;
  o.seed = 1;
  return o;
}

// Three components on the object, as a scene object with several tweens has.
struct Fixture {
  World world{Quiet()};
  GameObject* object = world.CreateGameObject("Target");
  Counter* counter;
  Fixture() {
    object->AddComponent<Counter>();
    object->AddComponent<Counter>();
    counter = object->AddComponent<Counter>();
  }
};

void BM_SendMessageByString(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.object->SendMessage(std::string_view("Counter_onupdate"), Value(0.5f));
  benchmark::DoNotOptimize(f.counter->sum);
}
BENCHMARK(BM_SendMessageByString);

void BM_SendMessageInterned(benchmark::State& state) {
  Fixture f;
  const Name name("Counter_onupdate");
  const Value v(0.5f);
  for (auto _ : state) f.object->SendMessage(name, v);
  benchmark::DoNotOptimize(f.counter->sum);
}
BENCHMARK(BM_SendMessageInterned);

// One receiver resolved when the tween starts: a handle check and one call.
void BM_PreResolvedReceiver(benchmark::State& state) {
  Fixture f;
  const ObjectId id = f.counter->id();
  const OpInfo* op = f.counter->type().FindOp(Name("Counter_onupdate"));
  const Value v(0.5f);
  for (auto _ : state) {
    if (Object* target = f.world.Lookup(id)) op->call(*target, v);
  }
  benchmark::DoNotOptimize(f.counter->sum);
}
BENCHMARK(BM_PreResolvedReceiver);

// The same, for an operation of one number: no Value on the way.
void BM_PreResolvedFloatReceiver(benchmark::State& state) {
  Fixture f;
  const ObjectId id = f.counter->id();
  const OpInfo* op = f.counter->type().FindOp(Name("Counter_onupdate"));
  for (auto _ : state) {
    if (Object* target = f.world.Lookup(id)) op->callFloat(*op, *target, 0.5f);
  }
  benchmark::DoNotOptimize(f.counter->sum);
}
BENCHMARK(BM_PreResolvedFloatReceiver);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
