#pragma once
// What both puzzle screens share: the component the scene and scripts know,
// holding the fields and operations of both puzzles and running the set-up
// of each picture. Its parts, each a class of its own:
// - PictureCycle: the shuffled cycles of fifteen pictures;
// - PicturePreparer: the next picture loaded ahead of its set-up, and the
//   media of pictures done with let go;
// - RewardSequence: the reward that follows a solved picture;
// - HelpAndMusic: the solution picture's help zoom, and the background
//   music that is silent while a puzzle screen is open;
// - PuzzleLevel: how hard the board is, chosen at each picture's set-up;
// - DrawnCelebration (a component hidden in the screen): the reward drawn
//   over a picture that has no video.
//
// The ring and the tile puzzle derive from it and register the fields and
// operations in their own order; what makes each puzzle what it is (how the
// picture is cut, the moves, when it is solved) lives in the derived class.
#include <cstdint>
#include <memory>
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
#include "game/puzzles/DrawnCelebration.h"
#include "game/puzzles/HelpAndMusic.h"
#include "game/puzzles/PictureCycle.h"
#include "game/puzzles/PictureMedia.h"
#include "game/puzzles/PicturePreparer.h"
#include "game/puzzles/PuzzleLevel.h"
#include "game/puzzles/RewardSequence.h"
#include "game/sound/SoundManager.h"

namespace picturn {

class GameObject;

class PuzzleScreen : public Component {
 public:
  static constexpr int32_t kCycleLength = PictureCycle::kLength;

  Ref<GameObject> solution;         // the whole picture, small in a corner; zoomed for help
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

  void CreateList() { cycle_.CreateList(world()); }
  // Shuffles in place with a fresh generator and hands the same list back.
  std::vector<int32_t>& ListShuffle(std::vector<int32_t>& aList) { return PictureCycle::Shuffle(world(), aList); }
  // Sets up the next picture of the cycle, then the puzzle's own board.
  void CreatePieces();
  void PressHelp() { help_.PressHelp(); }
  void ReleaseHelp() { help_.ReleaseHelp(); }
  void PressNextImage() { CreatePieces(); }
  // Second half of the reward, one second after the first; called by name.
  void ShowVideo() { reward_.Show(); }

  // The picture being played (0 before the first set-up or when none loads).
  int32_t pictureNumber() const { return current_.number; }
  const std::shared_ptr<Texture>& picture() const { return current_.picture; }
  // The picture that will be served next, already loaded when it is ready.
  const PictureMedia* prepared() const { return preparer_.prepared(); }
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
  // The pieces on the board.
  virtual int32_t PieceCount() const = 0;

  // The level the board on show was built at (PuzzleLevel), and what picks
  // the level of the next.
  int32_t level() const { return level_; }
  const PuzzleLevel& levels() const { return levels_; }

  // The drawn celebration hidden in the screen, or null when it has none.
  // The picture going ends it, as it does the video.
  DrawnCelebration* celebration();

  // Plays a clip through the sound manager; an unset one is an error line.
  void Play(const std::shared_ptr<AudioClip>& clip);
  // The same for a spoken line: the rest of the sound ducks under it.
  void PlayVoice(const std::shared_ptr<AudioClip>& line);
  // "SquarePuzzle on Canvas/SquarePuzzle", for log lines.
  std::string Who() const;

 protected:
  // `levelKey` is where the game keeps this puzzle's level when it chooses.
  PuzzleScreen(int32_t firstPicture, std::string levelKey)
      : cycle_(firstPicture, list),
        preparer_(cycle_, current_),
        reward_(*this, current_),
        help_(*this),
        levels_(std::move(levelKey)) {}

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
  // The board of the coming picture is built at this level.
  virtual void ApplyLevel(int32_t) {}
  // The screen closed: what only its board's drawing needs may go (the
  // board is built anew at the next opening, before it is drawn).
  virtual void LetGoOfBoard() {}

  // First half of the reward: the finish sound, the video started unseen
  // (held at its first picture), and "ShowVideo" asked for one second later.
  void RunCompletion();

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
  // Takes numbers off the cycle until one whose picture loads and can be
  // built from. False when no picture of the range can be.
  bool TakeNextPicture(PictureMedia& media);
  // The frame's step of preparing the next picture, and of its board once
  // its media are loaded.
  void PrepareNext();
  // Counts the picture that is going for the level of the next one, and
  // applies that level.
  void ChooseLevel();
  // The hints the screen's PuzzleHint has shown since the last look.
  int32_t NewHints();

  PictureMedia current_;
  PictureCycle cycle_;
  PicturePreparer preparer_;
  RewardSequence reward_;
  HelpAndMusic help_;
  bool reportedNoPicture_ = false;
  int32_t setUpCount_ = 0;
  PuzzleLevel levels_;
  int32_t level_ = PuzzleLevel::kDefault;
  PuzzleLevel::Played played_;  // the picture on the board, so far
  int32_t hintsSeen_ = 0;
  Ref<DrawnCelebration> celebration_;
};

}  // namespace picturn
