#pragma once
// The menu's invitation to a child who has gone quiet: after `idleSeconds`
// without a press anywhere on the screen, the menu speaks its welcome again
// in the language chosen now, at most `maxInvitations` times in a row; any
// press starts both the clock and the count again. It counts game time, so
// it stands still while the game is away, and it keeps quiet (stopping an
// invitation under way) while one of `quietScreens` shows: a grown-up reading
// the gate or the grown-ups' corner is not talked over.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class GameObject;
class Intro;

class IdleInvitation : public Component {
  PICTURN_TYPE(IdleInvitation, Component)

 public:
  Ref<Intro> intro;
  float idleSeconds = 20.0f;
  int32_t maxInvitations = 3;
  std::vector<Ref<GameObject>> quietScreens;
  int32_t invitations = 0;  // spoken since the last press

  float quietSeconds() const { return quiet_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool PressedThisFrame() const;
  bool QuietScreenShows() const;

  float quiet_ = 0;
  bool reportedNoIntro_ = false;
};

}  // namespace picturn
