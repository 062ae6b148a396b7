/*
 * Grades each picture played and turns runs of grades into the level of the next. Count keeps the
 * runs in memory and stores only a changed level, which Current reads back unless the grown-ups'
 * choice fixes one.
 */
#include "game/puzzles/PuzzleLevel.h"

#include <algorithm>

#include "engine/services/Prefs.h"

namespace picturn {

namespace {
constexpr std::string_view kChoiceKey = "level_choice";
}  // namespace

PuzzleLevel::Pace PuzzleLevel::PaceOf(const Played& picture, const LevelSteps& steps) {
  if (!picture.solved) return Pace::Neither;
  if (picture.hints > 0) return Pace::Slow;
  // The floor of one piece keeps an empty board from dividing by zero; 9 pieces in 30 s make 3.3,
  // under 4, so quick.
  const float perPiece = picture.seconds / static_cast<float>(std::max(picture.pieces, 1));
  if (perPiece >= steps.slowSecondsPerPiece) return Pace::Slow;
  if (perPiece < steps.quickSecondsPerPiece) return Pace::Quick;
  return Pace::Neither;
}

int32_t PuzzleLevel::FixedBy(std::string_view choice) {
  if (choice == "2-3") return 2;
  if (choice == "6+") return 4;
  if (choice == "auto") return 0;
  return kDefault;  // "4-5", and no choice made
}

int32_t PuzzleLevel::Current(const Prefs& prefs) const {
  if (const int32_t fixed = FixedBy(prefs.GetString(kChoiceKey))) return fixed;
  const std::string stored = prefs.GetString(key_);
  // Compared as text, so a missing or odd value falls through to the default.
  for (int32_t level = kEasiest; level <= kHardest; ++level)
    if (stored == std::to_string(level)) return level;
  return kDefault;
}

void PuzzleLevel::Count(Prefs& prefs, int32_t level, const Played& picture) {
  if (FixedBy(prefs.GetString(kChoiceKey)) != 0) {
    quick_ = slow_ = 0;
    return;
  }
  switch (PaceOf(picture)) {
    case Pace::Quick:
      ++quick_;
      slow_ = 0;
      break;
    case Pace::Slow:
      ++slow_;
      quick_ = 0;
      break;
    // The slow run stands: slow, unsolved, slow still steps down.
    case Pace::Neither: quick_ = 0; break;
  }
  int32_t next = level;
  if (quick_ >= kLevelSteps.quickInARow) next = level + 1;
  else if (slow_ >= kLevelSteps.slowInARow) next = level - 1;
  else return;
  quick_ = slow_ = 0;
  // At either end nothing is stored, yet the runs start again.
  next = std::clamp(next, kEasiest, kHardest);
  if (next != level) prefs.SetString(key_, std::to_string(next));
}

}  // namespace picturn
