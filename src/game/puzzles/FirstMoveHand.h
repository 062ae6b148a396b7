#pragma once
// The hand that shows a child the move to make, on the hand object at the
// top of a puzzle screen (its last child, so drawn over the board). It shows
// the first time each puzzle opens (the puzzles that have shown it are kept
// in the preferences under "first_move_shown", "tiles,rings"), and again
// each time the screen's PuzzleHint finds the child gone quiet, beside the
// piece's wiggle. It shows the move on the piece the puzzle says to move
// next:
// - on the tile puzzle it glides to the tile, presses it, and the tile makes
//   its quarter turn through the puzzle's own tap, sound and all, so the
//   board is just as a child's tap would leave it;
// - on the ring puzzle it presses on the ring's band and drags it round
//   towards upright, the ring turning under the finger, and lets go short of
//   the snap, so the ring is left turned as a drag let go early leaves it.
// Either way the hand never makes the move that solves the picture: that one
// is the child's. Then it fades. A finger on the glass hides it at once, the
// same frame, and so do a solved picture and a new one; it never shows on a
// solved picture. Its motion runs on the tweening engine, in game time.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class Image;
class Prefs;
class PuzzleScreen;
class RectTransform;

class FirstMoveHand : public Component {
  PICTURN_TYPE(FirstMoveHand, Component)

 public:
  static constexpr std::string_view kShownKey = "first_move_shown";

  std::string puzzleName;     // how "first_move_shown" names this puzzle: "tiles", "rings"
  float firstDelay = 1.0f;    // seconds of the first opening before the hand shows, once the board is up
  int32_t demosShown = 0;     // since the game started, for scripts to check
  bool firstPending = false;  // the first opening's demo is still to come

  // Shows the move on the piece to move next, from the start; nothing when
  // the picture is solved, there is no piece, or a finger is down.
  void ShowMove();
  // Hides the hand at once; a tile turn it began goes on as a tap's would.
  void Stop();
  bool showing() const { return phase_ != Phase::Hidden; }

  // Whether the preferences record that this puzzle has shown the hand, and
  // recording it (written at once, as every preference is).
  static bool Shown(const Prefs& prefs, std::string_view puzzle);
  static void MarkShown(Prefs& prefs, std::string_view puzzle);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void Update() override;

 private:
  // The steps of a demo, each one tween of the engine from 0 to 1.
  enum class Phase : uint8_t { Hidden, Appear, Glide, Press, Drag, Lift, Hold, Fade };

  PuzzleScreen* Puzzle() const;
  // Whether a finger is down or has come down since the last look: a quick
  // tap let go within one frame counts.
  bool Touched();
  void Begin(Phase phase);
  void Step(float t);  // each value of the running step's tween
  void Next();         // the end of the running step
  void PressTile();
  // Whether the demo's piece can still be shown: same picture, not solved.
  bool StillValid() const;
  // A point of the piece's rectangle, in the hand's parent's units.
  glm::vec2 InParent(const RectTransform& piece, glm::vec2 local) const;
  glm::vec2 RingPoint(float degrees) const;
  void Place(glm::vec2 at, float scale, float alpha);
  void SetRingAngle(float fingerTurn);

  Image* image_ = nullptr;
  Phase phase_ = Phase::Hidden;
  bool tiles_ = false;     // a tile to tap, else a ring to drag
  bool turnTile_ = false;  // the tap turns the tile (not the picture's last move)
  Ref<GameObject> piece_;
  int32_t setUp_ = -1;  // the picture the demo is shown on
  glm::vec2 start_{0.0f}, target_{0.0f};
  // The ring's drag: its centre and the band's middle radius, in the
  // parent's units; where the finger starts round it and how far it goes;
  // the ring's angle at the press and how far the ring may turn.
  glm::vec2 centre_{0.0f};
  float radius_ = 0, fromDegrees_ = 0, fingerTurn_ = 0, ringStart_ = 0, ringTurn_ = 0;
  float waited_ = 0;      // of the first opening's delay
  uint32_t presses_ = 0;  // the event system's count of presses at the last look
};

}  // namespace picturn
