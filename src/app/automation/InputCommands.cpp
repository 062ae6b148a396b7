/*
 * Turns script lines into SDL events that pass through the game's own Input, so the game meets
 * them like a real mouse and keyboard. A pointer command finds its object through the runner,
 * WindowPoint maps the offset to window units, and InjectMouse hands over the event, which the
 * frame run next delivers. tap and pointer share one remembered point. pause, coming and arrived
 * send no events and act directly on the world or its resources.
 */
#include "app/automation/InputCommands.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/automation/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace picturn {
namespace {

using Outcome = ScriptRunner::Outcome;

// The offset is optional but comes as a pair: with at = 2, a line of 2 words gives (0, 0), one of
// 4 is read, and 3 or 5 are refused. NaN and infinities are refused because WindowPoint rounds the
// result to an integer.
bool ParseOffset(const ScriptRunner::Line& line, size_t at, glm::vec2& out) {
  out = {0, 0};
  if (line.words.size() == at) return true;
  if (line.words.size() != at + 2) return false;
  char* end = nullptr;
  out.x = std::strtof(line.words[at].c_str(), &end);
  if (*end || !std::isfinite(out.x)) return false;
  out.y = std::strtof(line.words[at + 1].c_str(), &end);
  return !*end && std::isfinite(out.y);
}

void InjectMouse(World& world, Uint32 type, glm::ivec2 at, glm::ivec2& last) {
  InjectMouse(world, type, at);
  last = at;
}

void InjectKey(World& world, SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  world.Get<Input>().Inject(e);
}

void InjectText(World& world, const std::string& text) {
  // An event holds a few bytes; cut at character boundaries.
  constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  size_t i = 0;
  while (i < text.size()) {
    // If a two-byte character sits at bytes 30 and 31, with room for 31 bytes, byte 31 is a
    // continuation byte (10xxxxxx), so n falls to 30 and the whole character opens the next event.
    size_t n = std::min(kRoom, text.size() - i);
    while (n > 0 && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) --n;
    // A stretch of nothing but continuation bytes brings n down to 0; without this full-size cut i
    // would stop advancing and the loop would never end.
    if (n == 0) n = std::min(kRoom, text.size() - i);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data() + i, n);
    e.text.text[n] = 0;
    world.Get<Input>().Inject(e);
    i += n;
  }
}

}  // namespace

glm::ivec2 WindowPoint(World& world, const GameObject& object, glm::vec2 offset) {
  const Screen& s = world.Get<Screen>();
  const glm::vec2 size(float(s.width), float(s.height));
  LayoutCanvases(world, size);
  const glm::vec2 px = WorldToScreen(object.transform().TransformPoint({offset, 0.0f}), size);
  // Drawn pixels and window units can differ: 2000 pixels across a 1000-unit window give kx = 0.5,
  // so pixel 600 becomes 300. A zero size keeps the scale at 1 instead of dividing by zero.
  const float kx = s.width > 0 ? float(s.windowWidth) / float(s.width) : 1.0f;
  const float ky = s.height > 0 ? float(s.windowHeight) / float(s.height) : 1.0f;
  return {int(std::lround(px.x * kx)), int(std::lround(px.y * ky))};
}

void InjectMouse(World& world, Uint32 type, glm::ivec2 at) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = at.x;
    e.motion.y = at.y;
    e.motion.state = 0;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
  }
  world.Get<Input>().Inject(e);
}

void AddInputCommands(ScriptRunner& runner) {
  // Where the pointer was last put, for `pointer up`.
  auto last = std::make_shared<glm::ivec2>(0, 0);
  // Each lambda owns a copy of the shared pointer, so the point outlives this function and both
  // commands see the same one.
  runner.AddCommand("tap", [last](const ScriptRunner::Line& line, ScriptRunner& r) {
    glm::vec2 offset;
    if (line.words.size() < 2 || !ParseOffset(line, 2, offset)) return r.Bad(line, "usage: tap PATH [DX DY]");
    Outcome o = Outcome::Ok;
    GameObject* g = r.FindObject(line, line.words[1], o);
    if (!g) return o;
    // Without an offset a tap lands in the middle of the element, as a finger would.
    if (line.words.size() == 2)
      if (const auto* rt = dynamic_cast<const RectTransform*>(&g->transform())) offset = rt->rect().center();
    const glm::ivec2 at = WindowPoint(r.world(), *g, offset);
    InjectMouse(r.world(), SDL_MOUSEMOTION, at, *last);
    InjectMouse(r.world(), SDL_MOUSEBUTTONDOWN, at, *last);
    // Press and release get a frame each, so the game sees the button held in between.
    r.RunFrames(1);
    InjectMouse(r.world(), SDL_MOUSEBUTTONUP, at, *last);
    r.RunFrames(1);
    return o;
  });
  runner.AddCommand("pointer", [last](const ScriptRunner::Line& line, ScriptRunner& r) {
    const auto& w = line.words;
    if (w.size() == 2 && w[1] == "up") {
      // The release names no object, so it goes where the pointer was last put: (0, 0) if nothing
      // has moved it yet.
      InjectMouse(r.world(), SDL_MOUSEBUTTONUP, *last, *last);
      r.RunFrames(1);
      return Outcome::Ok;
    }
    glm::vec2 offset;
    if (w.size() < 3 || (w[1] != "down" && w[1] != "move") || !ParseOffset(line, 3, offset))
      return r.Bad(line, "usage: pointer down|move PATH [DX DY] | pointer up");
    Outcome o = Outcome::Ok;
    GameObject* g = r.FindObject(line, w[2], o);
    if (!g) return o;
    const glm::ivec2 at = WindowPoint(r.world(), *g, offset);
    // A press is led by a motion to the same point; move sends the motion alone, so a button
    // already pressed stays down until pointer up.
    InjectMouse(r.world(), SDL_MOUSEMOTION, at, *last);
    if (w[1] == "down") InjectMouse(r.world(), SDL_MOUSEBUTTONDOWN, at, *last);
    r.RunFrames(1);
    return o;
  });
  // The game sent away and back (a lost window focus, the background on a
  // phone): the clock stands still in between.
  runner.AddCommand("pause", [](const ScriptRunner::Line& line, ScriptRunner& r) {
    if (line.words.size() != 2 || (line.words[1] != "on" && line.words[1] != "off"))
      return r.Bad(line, "usage: pause on|off");
    r.world().SetApplicationPaused(line.words[1] == "on");
    return Outcome::Ok;
  });
  // Content on its way, as a web page's rewards before their package is in:
  // the files of the folders named read as still to come, until "arrived".
  runner.AddCommand("coming", [](const ScriptRunner::Line& line, ScriptRunner& r) {
    if (line.words.size() < 2) return r.Bad(line, "usage: coming FOLDER... (folders of the resource folder)");
    Resources& resources = r.world().resources();
    for (size_t i = 1; i < line.words.size(); ++i) {
      const std::filesystem::path folder = resources.root() / line.words[i];
      std::error_code ec;
      // Joining an absolute path to the root would discard the root, and .. could climb out of it,
      // so both are refused.
      if (line.words[i].find("..") != std::string::npos || std::filesystem::path(line.words[i]).is_absolute() ||
          !std::filesystem::is_directory(folder, ec))
        return r.Bad(line, "coming: \"" + line.words[i] + "\" is not a folder of the resource folder");
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) resources.ExpectFile(entry.path());
    }
    return Outcome::Ok;
  });
  runner.AddCommand("arrived", [](const ScriptRunner::Line& line, ScriptRunner& r) {
    if (line.words.size() != 1) return r.Bad(line, "usage: arrived");
    Resources& resources = r.world().resources();
    std::error_code ec;
    // No list of what coming named is kept, so every regular file under the root is reported.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources.root(), ec))
      if (entry.is_regular_file(ec)) resources.FileArrived(entry.path());
    return Outcome::Ok;
  });
  runner.AddCommand("type", [](const ScriptRunner::Line& line, ScriptRunner& r) {
    if (line.words.size() < 2) return r.Bad(line, "usage: type TEXT");
    std::string text = line.rest(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::string run;
    for (size_t i = 0; i < text.size(); ++i) {
      // For ab\nc the loop gathers ab, sends it at the backslash to keep the order, presses
      // Return, skips the n and leaves c for the last call. A backslash before another letter
      // stays as typed.
      if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'b')) {
        InjectText(r.world(), run);
        run.clear();
        InjectKey(r.world(), text[i + 1] == 'n' ? SDLK_RETURN : SDLK_BACKSPACE);
        ++i;
      } else {
        run += text[i];
      }
    }
    InjectText(r.world(), run);
    r.RunFrames(1);
    return Outcome::Ok;
  });
}

}  // namespace picturn
