#pragma once
// What both puzzle screens share: the shuffled cycles of fifteen pictures,
// the set-up that loads a picture with its video, video sound and spoken
// line, the solution picture and its help zoom, the next-picture control,
// the reward that follows a solved picture, and the background music that
// is silent while a puzzle screen is open.
//
// The ring and the tile puzzle derive from it and register the fields and
// operations in their own order; what makes each puzzle what it is (how the
// picture is cut, the moves, when it is solved) lives in the derived class.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "game/puzzles/PictureMedia.h"
#include "game/sound/SoundManager.h"

namespace picturn {

class GameObject;

class PuzzleScreen : public Component {
 public:
  static constexpr int32_t kCycleLength = 15;

  Ref<GameObject> solution;         // the whole picture, small in a corner; zoomed while help is held
  std::vector<int32_t> list;        // picture numbers of this cycle still to be served, in order
  Ref<VideoPlayer> videoPlayer;     // plays the reward video into its render texture
  Ref<GameObject> rawImageVideo;    // the video surface, shown only during the reward
  AssetRef<AudioClip> audioFinish;  // each loads when first played
  AssetRef<AudioClip> audioCorrect;
  std::shared_ptr<AudioClip> audioVideo;  // loaded with each picture
  std::shared_ptr<AudioClip> voiceVideo;  // loaded with each picture, in the stored language
  Ref<SoundManager> soundManager;
  Ref<GameObject> musicManager;  // the background music; inactive while the screen is open

  // Whether the frames before a set-up prepare the next picture, so that the
  // set-up only swaps it in. Off, the set-up loads everything itself (what
  // the picture-change benchmark compares against).
  bool prepareAhead = true;

  // Raised when a picture is solved (with the finish sound) and when its
  // reward shows (with the video's sound): where the scene hangs the solved
  // picture's wiggle and the next button's pulse.
  Event onSolved;
  Event onRewardShown;

  void CreateList();
  // Shuffles in place with a fresh generator and hands the same list back.
  std::vector<int32_t>& ListShuffle(std::vector<int32_t>& aList);
  // Sets up the next picture of the cycle, then the puzzle's own board.
  void CreatePieces();
  void PressHelp();
  void ReleaseHelp();
  void PressNextImage() { CreatePieces(); }
  // Second half of the reward, one second after the first; called by name.
  void ShowVideo();

  // The picture being played (0 before the first set-up or when none loads).
  int32_t pictureNumber() const { return current_.number; }
  const std::shared_ptr<Texture>& picture() const { return current_.picture; }
  // The picture that will be served next, already loaded when it is ready.
  const PictureMedia* prepared() const { return next_ ? &*next_ : nullptr; }
  // How many picture set-ups this screen has made: a new picture starts a
  // new round of the quiet child's hint.
  int32_t setUpCount() const { return setUpCount_; }
  // The piece a stuck child should try next (the first one not yet right),
  // or null when the picture is solved or there is no board; and how many
  // pieces are right now.
  virtual GameObject* PieceToMoveNext() const = 0;
  virtual int32_t PiecesRight() const = 0;
  // The picture is solved and its reward has begun.
  virtual bool Solved() const = 0;

 protected:
  explicit PuzzleScreen(int32_t firstPicture) : firstPicture_(firstPicture) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Hooks of the set-up, in its order.
  virtual void BeforeSetUp() {}  // first of all: the ring puzzle clears its finished flag
  virtual void ClearBoard() {}   // after the number is taken: the tile puzzle removes its tiles
  virtual void BuildBoard(const std::shared_ptr<Texture>& picture) = 0;
  virtual void OnActivated() {}  // with the new empty list at activation
  // Ahead of the set-up that will build from this picture: the tile puzzle
  // cuts its tile textures here.
  virtual void PrepareBoard(const std::shared_ptr<Texture>&) {}
  // Whether the puzzle can be built from this picture at all.
  virtual bool CanBuildFrom(const Texture&) const { return true; }

  // First half of the reward: the finish sound, the video started unseen,
  // and "ShowVideo" asked for one second later.
  void RunCompletion();
  void Play(const std::shared_ptr<AudioClip>& clip);
  // "SquarePuzzle on Canvas/SquarePuzzle", for log lines.
  std::string Who() const;

  // Operations every puzzle registers under the same names.
  template <class T>
  static void DescribeFlow(TypeBuilder<T>& t) {
    t.Op("CreatePieces", &PuzzleScreen::CreatePieces)
        .Op("PressHelp", &PuzzleScreen::PressHelp)
        .Op("ReleaseHelp", &PuzzleScreen::ReleaseHelp)
        .Op("PressNextImage", &PuzzleScreen::PressNextImage)
        .Op("ShowVideo", &PuzzleScreen::ShowVideo)
        .Field("onSolved", &PuzzleScreen::onSolved)
        .Field("onRewardShown", &PuzzleScreen::onRewardShown);
  }

 private:
  // Takes numbers off the cycle until one whose picture loads; a new cycle
  // starts whenever the list runs out. False when no picture of the range loads.
  bool TakeNextPicture(PictureMedia& media);
  // The number the next set-up will serve (0: none), shuffling the next
  // cycle ahead when this one is over.
  int32_t PeekNextNumber();
  std::vector<int32_t> ShuffledRange();
  void PrepareNext();
  // While the screen is closed: the cycle of its next opening is shuffled
  // and its first picture decoded off the frame, so that the opening only
  // swaps it in.
  void PrepareOpening();
  // Takes a picture's media out of the resource cache, unless it is the
  // picture being played; whoever still holds one keeps it until done.
  void Unload(const PictureMedia& media);
  // Drops the picture prepared ahead, with whatever of it is loaded.
  void DropNext();
  void Zoom(bool in);
  // The reward's video sound and spoken line stop with it.
  void StopRewardSounds();
  // Loads what is left of the reward's media and hands them to the player
  // and the reward's sounds.
  void TakeReward();
  std::string Language() const;

  int32_t firstPicture_;
  PictureMedia current_;
  std::optional<PictureMedia> next_;  // the picture after this one, loaded ahead of its set-up
  std::vector<int32_t> upcoming_;     // the cycle after this one, shuffled ahead; empty until then
  std::set<int32_t> unloadable_;      // pictures found missing or broken: logged once, then skipped
  bool openingPrepared_ = false;      // the list and next_ are the next opening's
  bool rewardPending_ = false;        // the reward's media are still being loaded, one a frame
  bool reportedNoPicture_ = false;
  bool reportedNoZoom_ = false;
  int32_t setUpCount_ = 0;
};

}  // namespace picturn
