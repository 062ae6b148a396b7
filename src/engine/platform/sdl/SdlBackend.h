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
};

}  // namespace picturn
