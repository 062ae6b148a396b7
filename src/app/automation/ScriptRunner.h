#pragma once
// Plays an automation script against a running game:
//   frames N | wait SECONDS | call PATH Type.Operation [ARG] | set PATH Type.field VALUE
//   dump PATH | expect PATH Type.field OP VALUE | screenshot FILE
//   tap PATH | pointer down|move PATH [DX DY] | pointer up | type TEXT
// Exit code 0 when every expectation held, 1 when one failed, 2 for a bad script.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace picturn {

class World;
class Backend;
class GameObject;

class ScriptRunner {
 public:
  ScriptRunner(World& world, Backend& backend, std::ostream& out, std::ostream& err);

  int Run(std::string_view script, const std::string& fileName);

  // One line of a script, cut into words; rest(i) is the text from word i on.
  struct Line {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
    std::vector<size_t> starts;  // where each word starts in text
    bool unclosedQuote = false;  // the last word's quote runs to the end of the line
    std::string rest(size_t i) const;
  };
  enum class Outcome { Ok, Failed, Bad };
  using Command = std::function<Outcome(const Line&, ScriptRunner&)>;
  // Commands that need a subsystem (pointer input, typing) are added by it.
  void AddCommand(const std::string& name, Command command);

  // For commands: report a bad line, a failed expectation, run frames.
  Outcome Bad(const Line& line, const std::string& message);
  Outcome Fail(const Line& line, const std::string& message);
  GameObject* FindObject(const Line& line, const std::string& path, Outcome& outcome);
  void RunFrames(int count);
  World& world() { return world_; }
  Backend& backend() { return backend_; }
  std::ostream& out() { return out_; }

 private:
  Outcome Execute(const Line& line);
  World& world_;
  Backend& backend_;
  std::ostream& out_;
  std::ostream& err_;
  std::string file_;
  std::map<std::string, Command, std::less<>> commands_;
  bool quit_ = false;
};

}  // namespace picturn
