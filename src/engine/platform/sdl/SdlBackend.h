#pragma once
#include <memory>
#include <string>

#include "engine/platform/Backend.h"

namespace picturn {

// A real window: resizable, fullscreen on request, mouse and touch.
class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override;
  // Null, with the reason, when no window can be opened (no display).
  static std::unique_ptr<SdlBackend> Create(const BackendOptions& options, std::string& error);

  double NextFrameSeconds() override;
  bool PumpEvents(World& world) override;
  SDL_Renderer* renderer() const override { return renderer_; }
  void Present() override;

 private:
  SdlBackend() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  uint64_t lastCounter_ = 0;
  // The density of the display the window is on, read again when the window
  // moves or changes size; 0 where the display tells none.
  float pixelsPerInch_ = 0;
  bool densityKnown_ = false;
};

}  // namespace picturn
