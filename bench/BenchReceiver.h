#pragma once
// What a tween component does with a delivered value, and nothing more: keeps
// it. The tween benchmarks deliver to it by name ("Bench_onupdatetween") to
// time the delivery without any element to write. It registers its type:
// include it in exactly one file of the program.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

class BenchReceiver : public Component {
  PICTURN_TYPE(BenchReceiver, Component)
 public:
  float value = 0;
  void OnUpdate(float v) { value = v; }
};
PICTURN_REGISTER(BenchReceiver)
inline void BenchReceiver::Describe(TypeBuilder<BenchReceiver>& t) {
  t.Op("Bench_onupdatetween", &BenchReceiver::OnUpdate);
}

}  // namespace picturn
