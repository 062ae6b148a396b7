#pragma once
// The game playing by itself as a child would, through the real input path:
// it opens each puzzle, drags rings round the centre (sometimes the wrong way
// first, sometimes letting go too early) and taps tiles (sometimes an upright
// one), holds help now and then, watches the hand that shows the first move
// (or reaches for the board half-way through it), watches some rewards to
// the end and skips others with the next button, goes back to the menu,
// switches the language, and opens the album (a short look once a first
// sticker is won, longer ones once both puzzles have been played) to turn its
// page, watch a sticker's reward again and tap an outline; after its first
// minute it changes the puzzles' level on the way through the menu, as a
// grown-up would in the corner, so that a long run plays every level. It
// reads the screens from the scene (object paths, transforms, components'
// fields) and presses where a finger would, so a covered control
// is not hit. Its choices come from its own generator, seeded from the run's
// seed: a seed gives the same play every time.
//
// An object it expects and cannot find is logged once; it then does what it
// still can (at worst it waits and presses the back key).
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include <glm/vec2.hpp>

#include "engine/services/Random.h"

namespace picturn {

class GameObject;
class World;

class Autoplay {
 public:
  Autoplay(World& world, uint64_t seed);

  // Before each frame: injects this frame's input, if any is due.
  void BeforeFrame();

  // What it has done so far, for the end-of-run summary.
  struct Counts {
    int32_t screensOpened = 0;
    int32_t ringDrags = 0;
    int32_t tileTaps = 0;
    int32_t picturesSolved = 0;
    int32_t rewardsWatched = 0;
    int32_t rewardsSkipped = 0;
    int32_t helpHolds = 0;
    int32_t languageSwitches = 0;
    int32_t backToMenu = 0;
    int32_t adsClosed = 0;
    int32_t handsWatched = 0;  // the hand showing the first move, watched to its end
    int32_t handsStopped = 0;  // or stopped half-way by the child's own move
    int32_t levelChanges = 0;
    int32_t albumVisits = 0;
    int32_t stickersReplayed = 0;
  };
  const Counts& counts() const { return counts_; }
  std::string Summary() const;

 private:
  enum class Screen { Unknown, Menu, Rings, Tiles, Album };
  struct Step {
    int32_t wait = 0;           // frames before it acts
    std::function<void()> act;  // empty: only waits
  };

  void Plan();
  void PlanMenu();
  // The next level choice, once enough has been played at this one.
  void ChangeLevel();
  // On the menu: the album, when its book is there and its turn has come;
  // false, having drawn no choice, when the scene has no book.
  bool PlanOpenAlbum();
  void PlanAlbum();
  void PlanPuzzle(Screen screen, const std::string& root);
  void PlanReward(const std::string& root);
  void PlanRingDrag(const std::string& root);
  void PlanTileTap(const std::string& root);
  void PlanHelp(const std::string& root);
  // The hand showing the move on this screen, while it is due or showing:
  // watched once a visit. False when there is nothing to watch.
  bool PlanWatchHand(const std::string& root);
  bool HandBusy(const std::string& path);
  void PlanTap(const std::string& path, int32_t waitBefore);

  Screen Showing();
  // The object at a path when it is active in the scene; logs once when it is missing.
  GameObject* Active(const std::string& path, bool expected = true);
  bool Solved(Screen screen, const std::string& root);
  bool Upright(float angle) const;

  void Then(int32_t wait, std::function<void()> act = {});
  void Press(const std::string& path, glm::vec2 offset);
  void Move(const std::string& path, glm::vec2 offset);
  void Release();
  void ReportOnce(const std::string& key, const std::string& message);
  int32_t Frames(int32_t min, int32_t max) { return random_.Range(min, max + 1); }
  bool Chance(float p) { return random_.Range(0.0f, 1.0f) < p; }

  World& world_;
  Random random_;
  std::deque<Step> steps_;
  Counts counts_;
  std::set<std::string> reported_;
  glm::ivec2 pointer_{0, 0};
  bool pointerDown_ = false;
  Screen screen_ = Screen::Unknown;
  int32_t picturesLeftHere_ = 0;  // pictures to play on this screen before going back
  bool rewardSeen_ = false;       // the current picture's reward was noticed
  int32_t waitedForReward_ = 0;
  bool handWatched_ = false;  // the hand of this visit to the screen was watched
  int32_t unknownFrames_ = 0;
  int32_t lastPuzzle_ = 0;  // 1: rings, 2: tiles; the menu picks the other one more often
  int32_t opened_ = 0;      // the puzzles opened so far, as those bits
  int64_t frames_ = 0;
  int32_t openedAtLevel_ = 0;  // puzzle screens opened since the level last changed
  size_t nextLevel_ = 0;
  int32_t albumTapsLeft_ = 0;  // taps on the album's page before going back to the menu
};

}  // namespace picturn
