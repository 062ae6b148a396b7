#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/ScreenDraw.h"

namespace picturn {

class World;

struct BackendOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Called once SDL's video is set up and the window (if any) is open, before
  // the renderer: an accelerated one takes a good while to start, and work
  // that only needs SDL set up (decoding pictures on other threads) can run
  // beside it. Not called when the backend cannot start that far.
  std::function<void()> videoReady;
};

// Where frames come from and go to: a real window, or memory in headless runs.
class Backend {
 public:
  virtual ~Backend() = default;
  // Seconds of real time the coming frame stands for.
  virtual double NextFrameSeconds() = 0;
  // Reads the platform's events into the World's input; false when the game should quit.
  virtual bool PumpEvents(World& world) = 0;
  virtual SDL_Renderer* renderer() const = 0;
  virtual void Present() = 0;
  // Seconds a frame should last when nothing holds the frames to the
  // display's pace (a renderer without vsync), so that the loop waits out the
  // rest instead of drawing again at once; 0 when showing a frame waits for
  // the display itself, or when frames are not to be paced at all.
  virtual double PaceSeconds() const { return 0; }
  // Saves what the current frame drew as PNG, whole or not at all (a full disk
  // leaves no cut file); call before Present.
  bool Screenshot(const std::filesystem::path& file, std::string& error) const;
  bool headless() const { return headless_; }

  // What keeps the screen's last frame so that only what changed is drawn
  // again: there for SDL's software renderer, which pays for every pixel;
  // null where whole frames are drawn (an accelerated renderer, or none).
  FrameRecorder* recorder();

 protected:
  // The screen no longer holds what was drawn (the window was uncovered or
  // resized): the next frame is drawn whole.
  void ScreenLost() {
    if (recorder_) recorder_->Forget();
  }
  bool headless_ = false;

 private:
  std::unique_ptr<FrameRecorder> recorder_;
  SDL_Renderer* recorderChecked_ = nullptr;  // the renderer the recorder was decided for
};

}  // namespace picturn
