// Registration of families of components: members declared in a base class,
// bases registered as types of their own (a template base under a name of
// its own), operations written as lambdas, operations with a default
// argument, and names declared twice.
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
  // Starts as the opposite of the default that PlayTween is registered with, so a false afterwards
  // proves that the default was passed.
  bool lastForce = true;
  void PlayTween(bool force) { ++plays, lastForce = force; }
  void Rewind() { plays = 0; }
};

// Its C++ base is SharedSettings, but its registered parent is Component, because SharedSettings
// has no type information. The shared members therefore reach scenes only through this class's
// Describe.
class FamilyMember : public SharedSettings {
  PICTURN_TYPE(FamilyMember, Component)

 public:
  std::string label;
  float doubled = 0;
  Event onDone;
};
PICTURN_REGISTER(FamilyMember)

void FamilyMember::Describe(TypeBuilder<FamilyMember>& t) {
  // A shared member may be named through either class, since &FamilyMember::Delay is a pointer to
  // a member of SharedSettings anyway. The false after PlayTween is the argument used when a call
  // gives none, and a lambda takes the component as its first parameter.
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
  // The bindings on A name B, which comes later in the same scene, so they must not depend on the
  // order of the objects.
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
  // The binding's argument of 3 goes through the Double lambda: 2 * 3 = 6.
  EXPECT_FLOAT_EQ(b->doubled, 6.0f);
  EXPECT_TRUE(w.log().ErrorLines().empty());

  // 0.5 has an exact float value, so the dumped number can be compared without a tolerance.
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
  // The order matters: plays is checked after the bare call, the second call leaves lastForce
  // true, and Rewind comes last, so plays must end at 0 while lastForce and doubled keep their
  // values.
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

// A family whose bases are types of their own: Motion and Ranged<float>
// declare their fields and operations once, and scenes cannot add either.
class Motion : public Component {
  PICTURN_TYPE(Motion, Component)

 public:
  float speed = 1;
  // Not registered as a field, so scenes and dumps do not show it; the tests read it directly to
  // see whether this class's Go ran.
  int goes = 0;

 protected:
  // Protected, so only a derived class can construct it. The type then has no create function, and
  // scenes cannot add it.
  Motion() = default;
};
PICTURN_REGISTER(Motion)

void Motion::Describe(TypeBuilder<Motion>& t) {
  t.Field("speed", &Motion::speed).Op("Go", [](Motion& m) { ++m.goes; }).Op("Halt", [](Motion& m) { m.speed = 0; });
}

// Each instantiation is a type of its own, with Motion as its parent. Its two fields have the type
// V and start value-initialised, which is 0 for float.
template <class V>
class Ranged : public Motion {
  PICTURN_TYPE(Ranged, Motion)

 public:
  V From{};
  V To{};

 protected:
  Ranged() = default;
};
PICTURN_TEMPLATE_TYPE(Ranged<float>)

template <class V>
void Ranged<V>::Describe(TypeBuilder<Ranged>& t) {
  t.Field("From", &Ranged::From).Field("To", &Ranged::To);
}
// The registry knows the instantiation by this name and not by its C++ spelling; lookups and error
// messages use it too.
PICTURN_REGISTER_TEMPLATE("Ranged<number>", Ranged<float>)

// Its own Go hides the family's.
class Slide : public Ranged<float> {
  PICTURN_TYPE(Slide, Ranged<float>)

 public:
  int ownGoes = 0;
};
PICTURN_REGISTER(Slide)

void Slide::Describe(TypeBuilder<Slide>& t) {
  // Uses the same operation name as Motion. A binding to Motion.Go on a Slide runs this one, and
  // goes stays as it was.
  t.Field("ownGoes", &Slide::ownGoes).Op("Go", [](Slide& s) { ++s.ownGoes; });
}

// Shows its From under a scene name of its own and has no To.
class Spin : public Ranged<float> {
  PICTURN_TYPE(Spin, Ranged<float>)
};
PICTURN_REGISTER(Spin)

void Spin::Describe(TypeBuilder<Spin>& t) { t.HideField("From").HideField("To").Field("Start", &Spin::From); }

// A template name needs something before the bracket and a closing bracket at the end. Both checks
// run at compile time.
static_assert(IsTemplateTypeName("Ranged<number>") && IsTemplateTypeName("Map<A, B>"));
static_assert(!IsTemplateTypeName("Ranged") && !IsTemplateTypeName("<number>") && !IsTemplateTypeName("Ranged<"));

// Keeps the order of the type's field list, so the comparisons below check the order as well as
// the names.
std::vector<std::string> FieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const FieldInfo& f : type.fields) names.push_back(f.name);
  return names;
}

TEST(Registration, BasesComeFirstAndFollowTheClassesThroughIsA) {
  const TypeInfo& slide = Slide::StaticType();
  // The fields run from the root of the family down: enabled from Component, speed from Motion,
  // From and To from Ranged<float>, then Slide's own.
  EXPECT_EQ(FieldNames(slide), (std::vector<std::string>{"enabled", "speed", "From", "To", "ownGoes"}));
  // Hidden fields leave the list altogether, and Start stands at the end as Spin's own field
  // although it reads the inherited From.
  EXPECT_EQ(FieldNames(Spin::StaticType()), (std::vector<std::string>{"enabled", "speed", "Start"}));
  EXPECT_EQ(slide.parent, &Ranged<float>::StaticType());
  EXPECT_TRUE(slide.IsA(Motion::StaticType()));
  EXPECT_FALSE(Motion::StaticType().IsA(slide));
  // Spin and Slide share their bases, but siblings are not each other's type.
  EXPECT_FALSE(Spin::StaticType().IsA(slide));
  EXPECT_EQ(TypeRegistry::Global().Find("Ranged<number>"), &Ranged<float>::StaticType());
  EXPECT_EQ(Ranged<float>::StaticType().name, "Ranged<number>");
  // Abstract in the game's sense: a protected constructor, no create.
  EXPECT_FALSE(Motion::StaticType().create);
  EXPECT_FALSE(Ranged<float>::StaticType().create);
  EXPECT_TRUE(slide.create);
}

TEST(Registration, ABaseNamesItsFamilyInBindingsAndLookupsButIsNoComponentOfAScene) {
  TestWorld tw;
  tw.Load(R"({"objects": [
    {"name": "S", "components": [{"type": "Slide", "speed": 2, "From": 1, "To": 3}, {"type": "Spin", "Start": 4}]},
    {"name": "Button", "components": [{"type": "FamilyMember",
      "onDone": [{"target": "S", "op": "Motion.Go"}, {"target": "S", "op": "Motion.Halt"}]}]}]})");
  World& w = tw.world();
  GameObject* s = w.Find("S");
  auto* slide = s->GetComponent<Slide>();
  auto* spin = s->GetComponent<Spin>();
  // Both components are Motions; the single lookup gives the first in the scene's order, while
  // GetComponents finds both.
  EXPECT_EQ(s->GetComponent<Motion>(), slide);
  EXPECT_EQ(s->GetComponents<Ranged<float>>().size(), 2u);
  EXPECT_FLOAT_EQ(slide->From, 1.0f);
  // The scene wrote Start, which Spin registers on the inherited member From.
  EXPECT_FLOAT_EQ(spin->From, 4.0f);

  // Every Motion on the object hears the binding, each through its own type.
  w.Find("Button")->GetComponent<FamilyMember>()->onDone.Invoke();
  // Slide has a Go of its own, so its count rises and the inherited one stays at 0. Spin has none
  // and falls back to Motion's.
  EXPECT_EQ(slide->ownGoes, 1);
  EXPECT_EQ(slide->goes, 0);
  EXPECT_EQ(spin->goes, 1);
  EXPECT_FLOAT_EQ(slide->speed, 0.0f);
  EXPECT_TRUE(w.log().ErrorLines().empty());

  const nlohmann::json dump = DumpObject(w, *s);
  EXPECT_EQ(dump["components"][0]["type"], "Slide");
  EXPECT_EQ(dump["components"][0]["To"], 3.0);
  EXPECT_EQ(dump["components"][1]["Start"], 4.0);
  EXPECT_FALSE(dump["components"][1].contains("From"));

  const struct {
    const char* component;
    const char* error;
  } refused[] = {
      {R"({"type": "Motion"})", "no component type named Motion"},
      {R"({"type": "Ranged<number>"})", "no component type named Ranged<number>"},
      {R"({"type": "Spin", "From": 1})", "the type Spin has no field From"},
  };
  for (const auto& c : refused) {
    const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}";
    // These loads go into the same world, and s is used again after them, so a refused scene must
    // leave the standing objects in place.
    const SceneLoadResult r = LoadSceneFromText(w, scene, "family.scene.json");
    ASSERT_EQ(r.errors.size(), 1u) << scene;
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
  }
  EXPECT_EQ(s->AddComponent(Motion::StaticType()), nullptr);
  // Exactly one line: the refused scenes reported through their load results, and only the failed
  // AddComponent wrote to the log.
  ASSERT_EQ(w.log().ErrorLines().size(), 1u);
  EXPECT_NE(w.log().ErrorLines()[0].find("the type Motion cannot be added"), std::string::npos);
}

// Never registered. The death tests build its TypeInfo by hand, so a bad declaration runs only
// inside the process that is meant to die.
class Twice : public Component {
 public:
  void A() {}
  float f = 0;
  float g = 0;
};

TEST(RegistrationDeathTest, ANameDeclaredTwiceStopsTheProgramNamingTypeAndMember) {
  // Finish is not called here, so a repeated operation must be caught while the builder is in use.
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
    // For fields the declaration is carried through to Finish, so the stop may come as late as
    // this call.
    info.Finish();
  };
  EXPECT_DEATH(declareFieldTwice(), "type Twice declares the field f twice");
  // This TypeInfo has no parent. A field the type declares itself does not count as inherited, so
  // hiding it must stop the program.
  const auto hideAFieldNotInherited = [] {
    TypeInfo info;
    info.name = "Twice";
    TypeBuilder<Twice> t(info);
    t.Field("f", &Twice::f).HideField("f");
  };
  EXPECT_DEATH(hideAFieldNotInherited(), "type Twice hides the field f, which its parent does not have");
}

}  // namespace
}  // namespace picturn::test
