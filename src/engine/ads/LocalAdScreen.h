#pragma once
// The local ad SDK's screen: where its test ads lie, the touches they take
// and how they look. It shows what the SDK's state says and changes nothing
// of it but closing the full-screen ad, as its close button does.
//
// - Sizes are in device units, the shorter screen side / 360: a banner of
//   320 x 50 or 320 x 90 at its edge, full-screen ads over the whole
//   window, letterbox bars included, with the close button top right.
// - Every ad is plain, loud and marked "TEST AD", so that nobody takes one
//   for a real ad or for part of the game.
// - It is the event system's pointer grab: while a full-screen ad shows,
//   every touch comes here, and a press and release on the close button
//   (or the back key, once the button is offered) closes the ad. A shown
//   banner takes the touches that land on it, which do nothing.
#include <memory>
#include <string>
#include <unordered_map>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/ui/EventSystem.h"

namespace picturn {

class LocalAdSdk;
class World;
struct RenderContext;

class LocalAdScreen final : public PointerGrab {
 public:
  // The SDK outlives its screen.
  LocalAdScreen(World& world, LocalAdSdk& sdk);
  ~LocalAdScreen() override;
  LocalAdScreen(const LocalAdScreen&) = delete;
  LocalAdScreen& operator=(const LocalAdScreen&) = delete;

  // Draws the banner and any full-screen ad over the frame.
  void Draw(RenderContext& context);
  // Where the close button of the full-screen ad is, in screen pixels; false
  // while none is offered.
  bool CloseButtonCenter(glm::vec2& out) const;

  bool TakesPointer() const override;
  bool TakesPressAt(glm::vec2 screen) const override;
  void OnGrabbedPointer(Phase phase, glm::vec2 screen) override;
  void OnGrabbedBack() override;

 private:
  struct Layout {
    float unit = 1;  // pixels per device unit
    SDL_FRect banner{};
    SDL_FRect close{};
  };

  Layout LayOut(int width, int height) const;
  void DrawBanner(SDL_Renderer* r, const Layout& l);
  void DrawFullScreen(SDL_Renderer* r, const Layout& l, int width, int height);
  void DrawText(SDL_Renderer* r, const std::string& text, float pixels, SDL_Color color, float cx, float cy);

  World& world_;
  LocalAdSdk& sdk_;
  bool pressOnClose_ = false;  // the press under way began on the close button

  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct Label {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    int width = 0, height = 0;
  };
  std::unordered_map<std::string, Label> labels_;
  SDL_Renderer* labelsOwner_ = nullptr;
};

}  // namespace picturn
