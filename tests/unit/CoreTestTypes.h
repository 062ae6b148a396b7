#pragma once
// Small components the engine tests build scenes from.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace picturn::test {

// What the recorders saw, in order: "tag:Step".
struct Journal final : WorldService {
  explicit Journal(World&) {}
  std::vector<std::string> lines;
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

enum class Mood { Calm, Happy = 5 };

struct Settings {
  float speed = 1;
  std::vector<int32_t> steps;
  static void DescribeRecord(RecordBuilder<Settings>& r);
};

class StepRecorder : public Component {
  PICTURN_TYPE(StepRecorder, Component)

 public:
  std::string tag;
  Ref<GameObject> other;
  Ref<StepRecorder> peer;
  Event onPing;
  Mood mood = Mood::Calm;
  Settings settings;
  int pings = 0;
  float lastValue = 0;

  // Hooks a test sets to act from inside a lifecycle step.
  std::function<void(StepRecorder&)> whenAwake, whenEnabled, whenUpdated, whenDisabled;

  void Ping() {
    ++pings, Note("Ping");
    onPing.Invoke();
  }
  void Take(float v) {
    lastValue = v;
    Note("Take");
  }

 protected:
  void Awake() override { Note("Awake"), Run(whenAwake); }
  void OnEnable() override { Note("OnEnable"), Run(whenEnabled); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"), Run(whenUpdated); }
  void OnDisable() override { Note("OnDisable"), Run(whenDisabled); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

 private:
  void Note(const char* step) { world().Get<Journal>().lines.push_back(tag + ":" + step); }
  void Run(const std::function<void(StepRecorder&)>& f) {
    if (f) f(*this);
  }
};

// A second type with an operation of the same name as StepRecorder's.
class Echo : public Component {
  PICTURN_TYPE(Echo, Component)

 public:
  int pings = 0;
  void Ping() { ++pings; }
};

}  // namespace picturn::test
