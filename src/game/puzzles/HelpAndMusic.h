#pragma once
// What a puzzle screen does around its board while it is open: the help
// button zooms the solution picture in while it is held and back out when
// it is let go (through the picture's UIScaleTween), and the background
// music is silent. A solution picture without a UIScaleTween is one error
// line, once; help then does nothing.
namespace picturn {

class PuzzleScreen;

class HelpAndMusic {
 public:
  // The screen outlives this; its `solution` and `musicManager` are used.
  explicit HelpAndMusic(PuzzleScreen& screen) : screen_(screen) {}

  void PressHelp() { Zoom(true); }
  void ReleaseHelp() { Zoom(false); }
  // The screen opens: the music stops; it closes: the music plays again.
  void SilenceMusic() { SetMusic(false); }
  void ResumeMusic() { SetMusic(true); }

 private:
  void Zoom(bool in);
  void SetMusic(bool on);

  PuzzleScreen& screen_;
  bool reportedNoZoom_ = false;
};

}  // namespace picturn
