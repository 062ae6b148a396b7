#pragma once
// How hard a puzzle's board is: its level, 2, 3 or 4 (2 x 2, 3 x 3 or 4 x 4
// tiles; 2, 3 or 4 rings). The grown-ups' corner stores the choice under
// "level_choice": "2-3", "4-5" and "6+" fix the level at 2, 3 and 4; "auto"
// lets the game choose, and no choice at all is the game's own board, 3.
//
// When the game chooses, each puzzle keeps its own level in the stored
// preferences (the key given, "level_tiles" or "level_rings"), and moves it
// by the pictures the child plays: a run of quick pictures solved without
// the hint steps it up, a run of slow ones or ones that needed the hint
// steps it down, one step at most a picture, the run starting again after
// each step. A picture left unsolved for the next one breaks a quick run
// and counts for nothing else: a child may pass on a picture for liking
// another better. A new level is read at a picture's set-up, so it never
// changes a board under the child's fingers.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace picturn {

class Prefs;

// When the game steps a level. Seconds are per piece, so one table serves
// both puzzles and every level: at the game's board a tile wants two taps
// on average and a ring one drag, and a child at ease makes a move in a
// couple of seconds; slow is a child who spends a whole quiet spell of the
// hint (15 s) on each piece, as long as the hint waits before it helps.
struct LevelSteps {
  int32_t quickInARow;         // quick pictures in a row that step the level up
  int32_t slowInARow;          // slow or helped pictures in a row that step it down
  float quickSecondsPerPiece;  // solved in under this, with no hint: quick
  float slowSecondsPerPiece;   // solved in this or more: slow
};
inline constexpr LevelSteps kLevelSteps{3, 2, 4.0f, 15.0f};

class PuzzleLevel {
 public:
  static constexpr int32_t kEasiest = 2;
  static constexpr int32_t kDefault = 3;
  static constexpr int32_t kHardest = 4;

  // One picture as the child played it.
  struct Played {
    bool solved = false;
    float seconds = 0;   // of play until it was solved
    int32_t pieces = 0;  // on its board
    int32_t hints = 0;   // hints shown while it was played
  };
  enum class Pace { Quick, Slow, Neither };
  static Pace PaceOf(const Played& picture, const LevelSteps& steps = kLevelSteps);

  // The level a choice fixes, or 0 for "auto".
  static int32_t FixedBy(std::string_view choice);

  explicit PuzzleLevel(std::string key) : key_(std::move(key)) {}

  // The level the next picture is built at.
  int32_t Current(const Prefs& prefs) const;
  // Counts a picture played to its end at `level`; when the game chooses,
  // the level it steps to is stored for the next picture.
  void Count(Prefs& prefs, int32_t level, const Played& picture);

  int32_t quickRun() const { return quick_; }
  int32_t slowRun() const { return slow_; }

 private:
  std::string key_;
  int32_t quick_ = 0;
  int32_t slow_ = 0;
};

}  // namespace picturn
