#pragma once
#include <memory>
#include <string>

#include "engine/platform/Backend.h"

namespace picturn {

// No display, no sound card: frames of exactly 1/60 s drawn by SDL's software
// renderer into memory, so screenshots still work and every run is the same.
class HeadlessBackend final : public Backend {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  ~HeadlessBackend() override;
  static std::unique_ptr<HeadlessBackend> Create(const BackendOptions& options, std::string& error);

  double NextFrameSeconds() override { return kStep; }
  bool PumpEvents(World& world) override;
  SDL_Renderer* renderer() const override { return renderer_; }
  void Present() override { SDL_RenderPresent(renderer_); }

 private:
  HeadlessBackend() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool videoInit_ = false;
};

}  // namespace picturn
