// Registration of families of components: members declared in a base class,
// operations written as lambdas, operations with a default argument, and
// names declared twice.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/automation/ScriptRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Settings shared by a family, declared once in a plain base class that is not
// a scene type of its own.
class SharedSettings : public Component {
 public:
  float Delay = 0;
  bool AutoStart = false;
  int plays = 0;
  bool lastForce = true;
  void PlayTween(bool force) { ++plays, lastForce = force; }
  void Rewind() { plays = 0; }
};

class FamilyMember : public SharedSettings {
  PICTURN_TYPE(FamilyMember, Component)

 public:
  std::string label;
  float doubled = 0;
  Event onDone;
};
PICTURN_REGISTER(FamilyMember)

void FamilyMember::Describe(TypeBuilder<FamilyMember>& t) {
  t.Field("Delay", &FamilyMember::Delay)
      .Field("AutoStart", &SharedSettings::AutoStart)
      .Field("label", &FamilyMember::label)
      .Field("plays", &SharedSettings::plays)
      .Field("onDone", &FamilyMember::onDone)
      .Op("PlayTween", &SharedSettings::PlayTween, false)
      .Op("Rewind", &SharedSettings::Rewind)
      .Op("Double", [](FamilyMember& self, float v) { self.doubled = 2 * v; })
      .Op("Finish", [](FamilyMember& self) { self.onDone.Invoke(); });
}

TEST(Registration, InheritedMembersLoadDumpAndBindFromAScene) {
  TestWorld tw;
  tw.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "FamilyMember", "Delay": 0.5, "AutoStart": true, "label": "a",
      "onDone": [{"target": "B", "op": "FamilyMember.PlayTween"},
                 {"target": "B", "op": "FamilyMember.Double", "arg": 3}]}]},
    {"name": "B", "components": [{"type": "FamilyMember"}]}]})");
  World& w = tw.world();
  auto* a = w.Find("A")->GetComponent<FamilyMember>();
  auto* b = w.Find("B")->GetComponent<FamilyMember>();
  EXPECT_FLOAT_EQ(a->Delay, 0.5f);
  EXPECT_TRUE(a->AutoStart);

  a->onDone.Invoke();  // a bare binding runs PlayTween with its default
  EXPECT_EQ(b->plays, 1);
  EXPECT_FALSE(b->lastForce);
  EXPECT_FLOAT_EQ(b->doubled, 6.0f);
  EXPECT_TRUE(w.log().ErrorLines().empty());

  const nlohmann::json dump = DumpObject(w, *w.Find("A"));
  EXPECT_EQ(dump["components"][0]["Delay"], 0.5);
  EXPECT_EQ(dump["components"][0]["AutoStart"], true);
  EXPECT_EQ(dump["components"][0]["label"], "a");
}

TEST(Registration, ScriptCallsBareWithTheDefaultAndWithAnArgument) {
  TestWorld tw;
  tw.Load(R"({"objects": [{"name": "A", "components": [{"type": "FamilyMember"}]}]})");
  std::ostringstream out, err;
  ScriptRunner runner(tw.world(), tw.backend(), out, err);
  const int code = runner.Run(
      "call A FamilyMember.PlayTween\n"
      "expect A FamilyMember.plays == 1\n"
      "call A FamilyMember.PlayTween true\n"
      "call A FamilyMember.Double 2.5\n"
      "call A FamilyMember.Rewind\n",
      "registration.script");
  EXPECT_EQ(code, 0) << err.str();
  auto* a = tw->Find("A")->GetComponent<FamilyMember>();
  EXPECT_TRUE(a->lastForce);
  EXPECT_FLOAT_EQ(a->doubled, 5.0f);
  EXPECT_EQ(a->plays, 0);
}

class Twice : public Component {
 public:
  void A() {}
  float f = 0;
  float g = 0;
};

TEST(RegistrationDeathTest, ANameDeclaredTwiceStopsTheProgramNamingTypeAndMember) {
  const auto declareOpTwice = [] {
    TypeInfo info;
    info.name = "Twice";
    TypeBuilder<Twice> t(info);
    t.Op("A", &Twice::A).Op("A", [](Twice&) {});
  };
  EXPECT_DEATH(declareOpTwice(), "type Twice declares the operation A twice");
  const auto declareFieldTwice = [] {
    TypeInfo info;
    info.name = "Twice";
    TypeBuilder<Twice> t(info);
    t.Field("f", &Twice::f).Field("f", &Twice::g);
    info.Finish();
  };
  EXPECT_DEATH(declareFieldTwice(), "type Twice declares the field f twice");
}

}  // namespace
}  // namespace picturn::test
