// What a script's call hands an operation: a whole number only when the script
// wrote one that fits, a value of any kind only in a shape it can hold; the
// rest is a bad script (exit 2) with a message that says what is allowed.
#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/ScriptRunner.h"
#include "engine/core/Event.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

class ScriptProbe : public Component {
  PICTURN_TYPE(ScriptProbe, Component)

 public:
  int32_t count = 0;
  Value taken;
  Event onPing;
  void Count(int32_t n) { count = n; }
  void Take(Value v) { taken = std::move(v); }
};
PICTURN_REGISTER(ScriptProbe)

void ScriptProbe::Describe(TypeBuilder<ScriptProbe>& t) {
  t.Field("onPing", &ScriptProbe::onPing).Op("Count", &ScriptProbe::Count).Op("Take", &ScriptProbe::Take);
}

struct CallCase {
  const char* call;
  int exitCode;
  const char* message;  // in the error output when the exit code is 2
  Value count;          // what the operation received, when it ran
  Value taken;
};

TEST(ScriptArguments, ReachTheOperationOnlyInAShapeItTakes) {
  const char* kWhole = "takes a whole number from -2147483648 to 2147483647";
  const char* kAny = "takes true or false, a number, a text, or two or three numbers in [ ]";
  const CallCase cases[] = {
      {"call A ScriptProbe.Count -12", 0, "", Value(-12), {}},
      {"call A ScriptProbe.Count 2147483647", 0, "", Value(2147483647), {}},
      {"call A ScriptProbe.Count 2.5", 2, kWhole, {}, {}},
      {"call A ScriptProbe.Count 1e20", 2, kWhole, {}, {}},
      {"call A ScriptProbe.Take [1, 2]", 0, "", {}, Value(glm::vec2(1, 2))},
      {"call A ScriptProbe.Take \"a b\"", 0, "", {}, Value("a b")},
      {"call A ScriptProbe.Take [\"a\", \"b\"]", 2, kAny, {}, {}},
      {"call A ScriptProbe.Take {\"x\": 1}", 2, kAny, {}, {}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.call);
    TestWorld tw;
    tw.Load(R"({"objects": [{"name": "A", "components": [{"type": "ScriptProbe"}]}]})");
    std::ostringstream out, err;
    ScriptRunner runner(tw.world(), tw.backend(), out, err);
    EXPECT_EQ(runner.Run(c.call, "args.script"), c.exitCode) << err.str();
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    const auto* probe = tw->Find("A")->GetComponent<ScriptProbe>();
    if (c.count.is<int32_t>()) {
      EXPECT_EQ(probe->count, c.count.get<int32_t>());
    }
    EXPECT_EQ(probe->taken, c.taken);
  }
}

TEST(ScriptArguments, AFractionBoundToAWholeNumberOperationIsRoundedToTheNearest) {
  TestWorld tw;
  tw.Load(R"({"objects": [{"name": "A", "components": [{"type": "ScriptProbe",
              "onPing": [{"target": "A", "op": "ScriptProbe.Count", "arg": 2.5}]}]}]})");
  auto* probe = tw->Find("A")->GetComponent<ScriptProbe>();
  probe->onPing.Invoke();
  EXPECT_EQ(probe->count, 3);
}

}  // namespace
}  // namespace picturn::test
