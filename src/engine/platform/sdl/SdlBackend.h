#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Backend.h"

namespace picturn {

// A real window: resizable, fullscreen on request, mouse and touch. Where the
// accelerated renderer SDL offers is GL drawn on the processor (a machine
// with no GPU), the window draws with SDL's software renderer instead, which
// costs a good deal less there; a render driver the player chose is kept.
class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override;
  // Null, with the reason, when no window can be opened (no display).
  static std::unique_ptr<SdlBackend> Create(const BackendOptions& options, std::string& error);

  // Whether a GL renderer string names an implementation that draws on the
  // processor rather than on a GPU; an empty one (none could be read) does not.
  static bool DrawsInSoftware(std::string_view glRenderer);

  double NextFrameSeconds() override;
  bool PumpEvents(World& world) override;
  SDL_Renderer* renderer() const override { return renderer_; }
  void Present() override;
  double PaceSeconds() const override { return pacedHere_ ? frameSeconds_ : 0; }
  // The line for the game's log that says which renderer the window took in
  // place of the one SDL offered, and why; empty when it kept SDL's.
  const std::string& rendererNote() const { return rendererNote_; }

 private:
  SdlBackend() = default;
  void ReadDisplay();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  uint64_t lastCounter_ = 0;
  std::string rendererNote_;
  // The density of the display the window is on and the length of its
  // frames, read again when the window moves or changes size; a density of
  // 0 where the display tells none.
  float pixelsPerInch_ = 0;
  double frameSeconds_ = 1.0 / 60;
  bool displayKnown_ = false;
  bool pacedHere_ = false;  // no vsync holds the frames to the display's pace
};

}  // namespace picturn
