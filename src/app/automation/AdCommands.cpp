/*
 * Turns the script line "ad close" into a left press and release at the point the local ad SDK
 * gives for its close button. Each goes in through Input and is followed by one frame.
 */
#include "app/automation/AdCommands.h"

#include <cmath>

#include <SDL.h>

#include "app/automation/ScriptRunner.h"
#include "engine/ads/LocalAdSdk.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace picturn {
namespace {

void InjectButton(World& world, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  world.Get<Input>().Inject(e);
}

}  // namespace

void AddAdCommands(ScriptRunner& runner) {
  runner.AddCommand("ad", [](const ScriptRunner::Line& line, ScriptRunner& r) {
    if (line.words.size() != 2 || line.words[1] != "close") return r.Bad(line, "usage: ad close");
    World& world = r.world();
    LocalAdSdk* ads = world.FindService<LocalAdSdk>();
    glm::vec2 centre;
    if (!ads || !ads->CloseButtonCenter(centre)) return r.Fail(line, "no ad offers a close button");
    // Screen pixels to window units, as the platform reports the mouse.
    const Screen& s = world.Get<Screen>();
    // A 1920-pixel screen in a 960-unit window gives 0.5, so a centre at x 1000 is pressed at 500.
    // A zero screen size leaves the coordinate unscaled.
    const float kx = s.width > 0 ? float(s.windowWidth) / float(s.width) : 1.0f;
    const float ky = s.height > 0 ? float(s.windowHeight) / float(s.height) : 1.0f;
    const int x = int(std::lround(centre.x * kx)), y = int(std::lround(centre.y * ky));
    InjectButton(world, SDL_MOUSEBUTTONDOWN, x, y);
    // The press gets a frame of its own, so the release comes in a later one, as with a real
    // click.
    r.RunFrames(1);
    InjectButton(world, SDL_MOUSEBUTTONUP, x, y);
    r.RunFrames(1);
    return ScriptRunner::Outcome::Ok;
  });
}

}  // namespace picturn
