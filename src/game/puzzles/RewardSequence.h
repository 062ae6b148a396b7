#pragma once
// The reward that follows a solved picture, played through the puzzle
// screen's fields: first the finish sound with the video started unseen and
// held at its first picture, then, one second later by the screen's delayed
// "ShowVideo", the video surface with the video playing from that picture,
// the video's sound and the spoken line.
//
// A picture's reward media are wanted only once it is solved: what was not
// prepared ahead comes one a frame after its set-up, and all at once when it
// is solved sooner. Media whose files are still on their way (a web page's
// rewards arrive while the child plays) are taken once they are in: a
// picture solved before then celebrates with the finish sound and confetti
// over the screen, and its reward follows when they come, at its second if
// that is still to come, else as soon as the video's first picture is
// ready (half a second at most). A reward never outlives its picture nor the open screen: one still
// due or waiting is cancelled and its sounds stop, and a closed screen
// begins none.
#include <vector>

#include "engine/core/Ref.h"
#include "game/motion/Confetti.h"

namespace picturn {

class PuzzleScreen;
struct PictureMedia;

class RewardSequence {
 public:
  // Both outlive the sequence: the screen whose fields it plays through, and
  // the picture being played.
  RewardSequence(PuzzleScreen& screen, PictureMedia& playing) : screen_(screen), playing_(playing) {}

  // The picture is going: its video surface is hidden, the video stopped
  // with its picture let go, a drawn celebration skipped, and what is due
  // or sounding of its reward ends.
  void TakeDown();
  // The screen closes: a reward due in the coming second, or showing, must
  // not sound over the menu.
  void Silence();
  // A new picture's set-up: the last reward's media are let go; `served`,
  // the new picture's are loaded from the next frames on.
  void Clear(bool served);
  // Hands over the picture's reward media if they are all loaded already.
  void TakeIfLoaded();
  // One of the reward's media, if any is still to load; true when one was
  // loaded (the frame's one load).
  bool LoadOneMore();
  // Each frame: a solved picture waiting for its reward's media takes them
  // once they are in, and shows its reward once it is due and ready.
  void Update();

  // First half: the picture's sticker in the album, the finish sound and a
  // buzz, the video started unseen and held at its first picture (or, with
  // the media still on their way, the confetti in its place), "ShowVideo"
  // asked for one second later, and onSolved.
  void Begin();
  // Second half: the video surface with the video let go, the video's
  // sound, the spoken line and onRewardShown; with the media still on their
  // way, once they are in. A family picture has no video: its second half
  // is the drawn celebration over the photo, with its line, and onRewardShown.
  void Show();

  // The buzz of a solved picture, milliseconds on, off, on: a little longer
  // than a piece's.
  static inline const std::vector<int> kSolvedBuzz = {40, 60, 80};

 private:
  enum class Waiting {
    Nothing,
    Media,         // solved, its media still on their way
    FirstPicture,  // its media in after its second: the video readies its first picture
  };

  // Loads what is there of the reward's media and hands them to the player
  // and the reward's sounds.
  void Take();
  // The video started unseen, held at its first picture.
  void StartVideo();
  void ShowNow();
  void StopSounds();
  // The confetti over the screen, made the first time it is wanted.
  Confetti* Celebration();
  void EndCelebration();

  PuzzleScreen& screen_;
  PictureMedia& playing_;
  bool pending_ = false;  // the reward's media are still being loaded, one a frame
  Waiting waiting_ = Waiting::Nothing;
  bool showDue_ = false;  // its second is past while it waited
  double showBy_ = 0;     // game time by which it shows, its first picture ready or not
  // The longest a reward whose media came late waits for its video's first picture.
  static constexpr double kFirstPictureSeconds = 0.5;
  Ref<Confetti> confetti_;
};

}  // namespace picturn
