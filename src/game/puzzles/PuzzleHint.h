#pragma once
// The puzzle screen's hint for a child who has gone quiet: after
// `hintSeconds` of play without progress (no piece come right, no new
// picture) the piece to move next is told to show itself (PuzzlePiece's
// onHint, its wiggle in the scene) and onHint is raised for anything else
// the scene wants to show; then the clock starts again. It counts game time,
// so it stands still while the game is away, and it waits while a finger is
// down and once the picture is solved.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace picturn {

class PuzzleScreen;

class PuzzleHint : public Component {
  PICTURN_TYPE(PuzzleHint, Component)

 public:
  float hintSeconds = 15.0f;
  Event onHint;
  int32_t hintsShown = 0;  // since the screen was opened, for scripts to check

  // Seconds of the present quiet spell.
  float quietSeconds() const { return quiet_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  PuzzleScreen* Puzzle();

  float quiet_ = 0;
  int32_t lastSetUp_ = -1;
  int32_t lastRight_ = -1;
  bool reportedNoPuzzle_ = false;
};

}  // namespace picturn
