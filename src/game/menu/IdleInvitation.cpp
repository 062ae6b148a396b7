/*
 * Works in Update as a chain of early returns: no menu, a quiet screen, a press, and only then the
 * clock. The first case that applies ends the frame, so time adds up only in frames with none of
 * them. The menu does the speaking; this code keeps the clock and the count.
 */
#include "game/menu/IdleInvitation.h"

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/menu/Intro.h"

namespace picturn {

PICTURN_REGISTER(IdleInvitation)

void IdleInvitation::Describe(TypeBuilder<IdleInvitation>& t) {
  t.Field("intro", &IdleInvitation::intro)
      .Field("idleSeconds", &IdleInvitation::idleSeconds)
      .Field("maxInvitations", &IdleInvitation::maxInvitations)
      .Field("quietScreens", &IdleInvitation::quietScreens)
      .Field("invitations", &IdleInvitation::invitations);
}

void IdleInvitation::OnEnable() {
  // Back on the menu: a child who has just come back is not quiet.
  quiet_ = 0;
  invitations = 0;
}

bool IdleInvitation::PressedThisFrame() const {
  for (const SDL_Event& e : world().Get<Input>().events())
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) return true;
  return false;
}

bool IdleInvitation::QuietScreenShows() const {
  for (const Ref<GameObject>& screen : quietScreens)
    if (const GameObject* g = screen.get(); g && g->activeInHierarchy()) return true;
  return false;
}

void IdleInvitation::Update() {
  Intro* menu = intro.get();
  if (!menu) {
    if (!reportedNoIntro_) world().log().Errorf("IdleInvitation on {}: no menu (Intro) is set", gameObject().Path());
    reportedNoIntro_ = true;
    return;
  }
  // Checked before presses, so taps on a quiet screen leave the count of invitations as it was.
  if (QuietScreenShows()) {
    menu->StopInvitation();
    quiet_ = 0;
    return;
  }
  if (PressedThisFrame()) {
    quiet_ = 0;
    invitations = 0;
    return;
  }
  quiet_ += world().time().deltaTime();
  if (quiet_ < idleSeconds) return;
  quiet_ = 0;
  // The clock is already back at zero here. With 20 seconds and 3 invitations, the menu speaks at
  // about 20, 40 and 60 seconds, then stays silent.
  if (invitations >= maxInvitations) return;
  ++invitations;
  menu->SpeakInvitation();
}

}  // namespace picturn
