#pragma once
// What a puzzle screen does around its board while it is open: the help
// button zooms the solution picture in while it is held and back out when
// it is let go (through the picture's UIScaleTween), and the background
// music is silent. A small child taps where a grown-up holds: a press let
// go within kTapSeconds keeps the picture zoomed for kTapZoomSeconds after
// it; a further press meanwhile changes nothing, except that the picture
// stays zoomed while it is held. A solution picture without a UIScaleTween
// is one error line, once; help then does nothing.
namespace picturn {

class PuzzleScreen;

class HelpAndMusic {
 public:
  static constexpr double kTapSeconds = 0.5;
  static constexpr double kTapZoomSeconds = 2.0;

  // The screen outlives this; its `solution` and `musicManager` are used.
  explicit HelpAndMusic(PuzzleScreen& screen) : screen_(screen) {}

  void PressHelp();
  void ReleaseHelp();
  // The frame's step: a tap's zoom ends once its time is up.
  void Update();
  // The screen closes: a tap's zoom ends with it.
  void Close();
  // The screen opens: the music stops; it closes: the music plays again.
  void SilenceMusic() { SetMusic(false); }
  void ResumeMusic() { SetMusic(true); }

 private:
  void Zoom(bool in);
  void SetMusic(bool on);
  double Now() const;

  PuzzleScreen& screen_;
  bool reportedNoZoom_ = false;
  bool held_ = false;
  double pressedAt_ = 0;
  double tapZoomEndsAt_ = -1;  // when a tap's zoom ends; negative while none shows
};

}  // namespace picturn
