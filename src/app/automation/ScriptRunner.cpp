/*
 * Reads a whole script, checks the command names and quotes of all its lines, then carries the
 * lines out in order against the running world. Run cuts the text into Lines and passes each to
 * Execute, which tries the added commands first and then its own. Game time moves on only through
 * RunFrames, so lines such as set and expect act between frames. A bad line ends the run, while a
 * failed expectation is remembered and the script goes on. Once a frame reports that the game has
 * stopped, quit_ stays set and no more frames run.
 */
#include "app/automation/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/reflect/FieldTraits.h"

namespace picturn {
namespace {

using Outcome = ScriptRunner::Outcome;

// The commands Execute carries out itself; subsystems add theirs with AddCommand.
constexpr std::string_view kBuiltIn[] = {"frames", "wait", "call", "set", "dump", "expect", "screenshot"};

// The longest a single frames or wait line may run: an hour of game time.
// Past it a script is far more likely mistyped than meant, and would not end.
constexpr int kMaxFrames = 60 * 60 * 60;
constexpr double kMaxWaitSeconds = 60 * 60;
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Quotes count only at the start of a word: "a b" c gives two words, while a"b c" gives a"b and
// c". There is no escape for a quote inside a quoted word.
ScriptRunner::Line Cut(std::string_view text, int number) {
  ScriptRunner::Line line;
  line.number = number;
  line.text = std::string(text);
  size_t i = 0;
  const std::string& t = line.text;
  while (i < t.size()) {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    if (i >= t.size()) break;
    // Recorded before the opening quote is skipped, so rest() returns the text with its quotes and
    // a quoted value can still be read as a JSON string.
    line.starts.push_back(i);
    std::string word;
    if (t[i] == '"') {  // a quoted word may hold spaces
      ++i;
      while (i < t.size() && t[i] != '"') word += t[i++];
      if (i < t.size()) ++i;
      else line.unclosedQuote = true;
    } else {
      while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i]))) word += t[i++];
    }
    line.words.push_back(std::move(word));
  }
  return line;
}

// A value written in a script: JSON where it parses, else the bare text.
Json ParseScriptValue(const std::string& text) {
  // With exceptions off, a parse error gives a discarded value: 12 becomes a number, "12" in
  // quotes a string, and hello, which is not JSON, the string hello.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return Json(text);
  return j;
}

// The whole text has to be used up: 12 passes, while 12x, an empty word and an overflowing 1e999
// do not.
bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool NearlyEqual(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The tolerance grows with the larger value but never drops below 1e-4: 0 and 0.00005 are
    // equal, and so are 1000 and 1000.05, where about 0.1 is allowed. It absorbs the rounding of
    // float fields against decimals in the script.
    return std::fabs(x - y) <= 1e-4 * std::max({1.0, std::fabs(x), std::fabs(y)});
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!NearlyEqual(a[i], b[i])) return false;
    return true;
  }
  // Objects are compared exactly, numbers inside them included; the tolerance reaches into arrays
  // only.
  return a == b;
}

// Walks "field.sub.0" through a JSON value.
const Json* Walk(const Json& root, const std::string& path) {
  // The result points into root, so root has to outlive it. For {"p":[4,5]} the path p.1 steps to
  // the array and then to 5; a missing key or an index past the end gives null.
  const Json* at = &root;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '.')) {
    if (at->is_object() && at->contains(part)) at = &(*at)[part];
    else if (at->is_array()) {
      double index = 0;
      if (!ParseNumber(part, index) || index < 0 || index >= double(at->size())) return nullptr;
      at = &(*at)[static_cast<size_t>(index)];
    } else return nullptr;
  }
  return at;
}

}  // namespace

std::string ScriptRunner::Line::rest(size_t i) const {
  if (i >= starts.size()) return {};
  std::string r = text.substr(starts[i]);
  while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
  return r;
}

// World, backend and streams are held by reference and have to outlive the runner.
ScriptRunner::ScriptRunner(World& world, Backend& backend, std::ostream& out, std::ostream& err)
    : world_(world), backend_(backend), out_(out), err_(err) {}

// A second command of the same name replaces the first, and one named like a built-in takes its
// place, since Execute looks here first.
void ScriptRunner::AddCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

Outcome ScriptRunner::Bad(const Line& line, const std::string& message) {
  err_ << file_ << ":" << line.number << ": " << message << "\n    " << line.text << "\n";
  return Outcome::Bad;
}

Outcome ScriptRunner::Fail(const Line& line, const std::string& message) {
  err_ << file_ << ":" << line.number << ": " << message << "\n    " << line.text << "\n";
  return Outcome::Failed;
}

// outcome is written only when the object is missing, so callers start it at Ok and return it as
// it is on null.
GameObject* ScriptRunner::FindObject(const Line& line, const std::string& path, Outcome& outcome) {
  GameObject* g = world_.Find(path);
  if (!g) outcome = Bad(line, "no object at the path " + path);
  return g;
}

void ScriptRunner::RunFrames(int count) {
  for (int i = 0; i < count && !quit_; ++i)
    if (!RunFrame(world_, backend_)) quit_ = true;
}

int ScriptRunner::Run(std::string_view script, const std::string& fileName) {
  file_ = fileName;
  std::vector<Line> lines;
  int number = 0;
  size_t pos = 0;
  while (pos <= script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    std::string_view text = script.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // Blank lines and comments are counted too, so that reported numbers match the script file.
    ++number;
    Line line = Cut(text, number);
    if (!line.words.empty() && line.words[0][0] != '#') lines.push_back(std::move(line));
    pos = end + 1;
  }
  // Every line is known before anything runs, so a typo fails at once.
  for (const Line& line : lines) {
    if (!commands_.count(line.words[0]) &&
        std::find(std::begin(kBuiltIn), std::end(kBuiltIn), line.words[0]) == std::end(kBuiltIn))
      return (Bad(line, "unknown command " + line.words[0]), 2);
    if (line.unclosedQuote) return (Bad(line, "a quote is opened and never closed"), 2);
  }

  bool failed = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Outcome o = Execute(lines[i]);
    if (o == Outcome::Bad) return 2;
    // The remaining lines still run, so one pass reports every failed expectation it reaches; the
    // exit code becomes 1 at the end.
    if (o == Outcome::Failed) failed = true;
    // Closed or stopped part-way: what did not run was not checked either.
    if (quit_) return (Fail(lines[i], "the game was stopped here, before the script's end"), 1);
  }
  return failed ? 1 : 0;
}

Outcome ScriptRunner::Execute(const Line& line) {
  const std::string& cmd = line.words[0];
  const auto& w = line.words;
  Outcome outcome = Outcome::Ok;

  if (const auto it = commands_.find(cmd); it != commands_.end()) return it->second(line, *this);

  if (cmd == "frames") {
    double n = 0;
    if (w.size() != 2 || !ParseNumber(w[1], n) || n < 0 || n != std::floor(n) || n > kMaxFrames)
      return Bad(line, "usage: frames N, a whole number from 0 to " + std::to_string(kMaxFrames) +
                           " (an hour at 60 frames a second)");
    RunFrames(static_cast<int>(n));
    return outcome;
  }
  if (cmd == "wait") {
    double s = 0;
    if (w.size() != 2 || !ParseNumber(w[1], s) || s < 0 || s > kMaxWaitSeconds)
      return Bad(line, "usage: wait SECONDS, from 0 to " + std::to_string(int(kMaxWaitSeconds)) + " (an hour)");
    // Frame times add up with rounding errors: if six frames of 1/60 s sum to a hair under 0.1,
    // the 1e-9 keeps wait 0.1 from running a seventh.
    const double until = world_.time().unscaledTime() + s - 1e-9;
    while (world_.time().unscaledTime() < until && !quit_) RunFrames(1);
    return outcome;
  }
  if (cmd == "screenshot") {
    if (w.size() != 2) return Bad(line, "usage: screenshot FILE");
    if (!backend_.renderer()) return Bad(line, "nothing is drawn in this run");
    // Drawn anew because set and call lines change the world without running a frame.
    DrawWorld(world_, backend_);
    std::string error;
    if (!backend_.Screenshot(w[1], error)) return Bad(line, "the screenshot cannot be saved: " + error);
    return outcome;
  }
  if (cmd == "dump") {
    if (w.size() != 2) return Bad(line, "usage: dump PATH");
    GameObject* g = FindObject(line, w[1], outcome);
    if (!g) return outcome;
    // Printed on one line; invalid UTF-8 is replaced, where the library's default would throw.
    out_ << DumpObject(world_, *g).dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return outcome;
  }

  // call, set and expect name a member as Type.member.
  if (w.size() < 3) return Bad(line, "usage: " + cmd + " PATH Type.member ...");
  GameObject* g = FindObject(line, w[1], outcome);
  if (!g) return outcome;
  // Split at the first dot, so Type.a.b leaves a.b as the member, which expect can walk into.
  const size_t dot = w[2].find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == w[2].size())
    return Bad(line, "expected Type.member, got " + w[2]);
  const std::string typeName = w[2].substr(0, dot);
  const std::string member = w[2].substr(dot + 1);
  Object* target = nullptr;
  if (typeName == "GameObject") {
    target = g;
  } else {
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (!type) return Bad(line, "no type named " + typeName);
    target = g->GetComponent(*type);
    if (!target) return Bad(line, "the object " + w[1] + " has no " + typeName);
  }

  if (cmd == "call") {
    const OpInfo* op = target->type().FindOp(Name(member));
    if (!op) return Bad(line, typeName + " has no operation " + member);
    const std::string argText = line.rest(3);
    Value arg;
    double number = 0;
    // Only an operation with a default may be called bare here; for the others the empty text goes
    // on to the switch, where a number or a bool refuses it.
    if (argText.empty() && op->hasDefault) {
      op->call(*target, arg);  // called bare: the operation's default
      return outcome;
    }
    switch (op->arg) {
      case ArgKind::None:
        if (!argText.empty()) return Bad(line, member + " takes no argument");
        break;
      case ArgKind::Object: {
        GameObject* a = FindObject(line, argText, outcome);
        if (!a) return outcome;
        // The argument carries the object's id, not its pointer.
        arg = ObjectValue{a->id()};
        break;
      }
      case ArgKind::String: {
        const Json j = ParseScriptValue(argText);
        // A quoted JSON string loses its quotes and escapes; anything else is passed as written,
        // so 007 or true stays text.
        arg = j.is_string() ? j.get<std::string>() : argText;
        break;
      }
      case ArgKind::Float:
        if (!ParseNumber(argText, number)) return Bad(line, member + " takes a number");
        arg = static_cast<float>(number);
        break;
      case ArgKind::Int:
        // Said in the script itself: no fraction is dropped nor rounded away.
        if (!ParseNumber(argText, number) || number != std::floor(number) || number < kMinInt || number > kMaxInt)
          return Bad(line, member + " takes a whole number from " + std::to_string(kMinInt) + " to " +
                               std::to_string(kMaxInt));
        arg = static_cast<int32_t>(number);
        break;
      case ArgKind::Bool:
        if (argText != "true" && argText != "false") return Bad(line, member + " takes true or false");
        arg = argText == "true";
        break;
      // The shape of the JSON picks the type: [1, 2] becomes a vec2, [1, 2, 3] a vec3, and null
      // leaves arg empty. Arrays of other lengths or with non-numbers are refused.
      default: {
        const Json j = ParseScriptValue(argText);
        const bool numbers =
            j.is_array() && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
        if (j.is_boolean()) arg = j.get<bool>();
        else if (j.is_number()) arg = j.get<float>();
        else if (j.is_string()) arg = j.get<std::string>();
        else if (numbers && j.size() == 2) arg = glm::vec2(j[0].get<float>(), j[1].get<float>());
        else if (numbers && j.size() == 3) arg = glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        else if (!j.is_null())
          return Bad(line, member + " takes true or false, a number, a text, or two or three numbers in [ ]");
        break;
      }
    }
    op->call(*target, arg);
    return outcome;
  }

  if (cmd == "set") {
    const FieldInfo* f = target->type().FindField(member);
    if (!f) return Bad(line, typeName + " has no field " + member);
    if (w.size() < 4) return Bad(line, "usage: set PATH Type.field VALUE");
    LoadContext ctx(world_);
    // Gives the loader the script's name and line as its source.
    ctx.file = file_ + ":" + std::to_string(line.number);
    f->load(*target, ParseScriptValue(line.rest(3)), ctx, "/" + member);
    // Has to come before the errors are read, so that problems recorded by deferred work count as
    // well.
    ctx.RunDeferred();
    if (!ctx.errors.empty()) return Bad(line, ctx.errors.front());
    return outcome;
  }

  if (cmd == "expect") {
    if (w.size() < 5) return Bad(line, "usage: expect PATH Type.field OP VALUE");
    const std::string& op = w[3];
    if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
      return Bad(line, "expected one of == != < <= > >=, got " + op);
    // The dump is what expectations read: reflected fields and what is derived.
    Json source;
    if (typeName == "GameObject") source = DumpObject(world_, *g);
    else if (target == &g->transform()) source = DumpObject(world_, *g)["transform"];
    else source = DumpFields(world_, *target);
    const Json* actual = Walk(source, member);
    if (!actual) return Bad(line, typeName + " has no field " + member);
    const Json expected = ParseScriptValue(line.rest(4));
    bool holds = false;
    if (op == "==" || op == "!=") {
      // For == this holds when the values match, for != when they do not, so both share the same
      // tolerance.
      holds = NearlyEqual(*actual, expected) == (op == "==");
    } else {
      // Ordering has no tolerance: 1 < 1.00001 holds, although == takes the two as equal.
      if (!actual->is_number() || !expected.is_number()) return Bad(line, op + " compares numbers");
      const double a = actual->get<double>(), e = expected.get<double>();
      holds = op == "<" ? a < e : op == "<=" ? a <= e : op == ">" ? a > e : a >= e;
    }
    if (!holds)
      return Fail(line, "expectation failed: expected " + w[2] + " " + op + " " +
                            expected.dump(-1, ' ', false, Json::error_handler_t::replace) + ", actual " +
                            actual->dump(-1, ' ', false, Json::error_handler_t::replace));
    return outcome;
  }
  // A name listed in kBuiltIn passes the check in Run, so one added there without a branch above
  // would end here.
  return Bad(line, "unknown command " + cmd);
}

}  // namespace picturn
