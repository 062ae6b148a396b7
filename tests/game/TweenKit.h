#pragma once
// A small World for the tween components: a scene loaded from text, the real
// tween engine, frames of 1/8 s (exact in binary, so frame counts are exact)
// and a record of the events the components raise, in order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace picturn::test {

class TweenKit {
 public:
  static constexpr double kFrame = 0.125;

  explicit TweenKit(const std::string& objectsJson) { tw_.Load(R"({"objects": [)" + objectsJson + "]}"); }

  World& world() { return tw_.world(); }
  GameObject* Find(const std::string& path) {
    GameObject* g = tw_->Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Find(path)->GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  void Frames(int n) { tw_.Frames(n, kFrame); }

  // The element's UI transform.
  RectTransform& Rect(const std::string& path) { return static_cast<RectTransform&>(Find(path)->transform()); }

  // Each raise of the event is written down as its label.
  void Record(Event& event, std::string label) {
    event.AddListener([this, label] { events.push_back(label); });
  }
  // A component's run events, each under its own name: OnStart and
  // OnCompleted, and the reverse pair by whichever names the component has.
  template <class T>
  void RecordRuns(T& tween) {
    Record(tween.OnStart, "OnStart");
    Record(tween.OnCompleted, "OnCompleted");
    if constexpr (requires { tween.OnReverseStart; }) {
      Record(tween.OnReverseStart, "OnReverseStart");
      Record(tween.OnReverseCompleted, "OnReverseCompleted");
    }
    if constexpr (requires { tween.OnStartReverse; }) {
      Record(tween.OnStartReverse, "OnStartReverse");
      Record(tween.OnCompletedReverse, "OnCompletedReverse");
    }
  }
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
  size_t Errors() { return world().log().ErrorLines().size(); }

  std::vector<std::string> events;

 private:
  TestWorld tw_;
};

// A UI element in scene-file form: a RectTransform, then the components.
inline std::string UiObject(const std::string& name, const std::string& components, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "transform": {"type": "RectTransform"}, "components": [)" + components + "]}";
}

using Events = std::vector<std::string>;

}  // namespace picturn::test
