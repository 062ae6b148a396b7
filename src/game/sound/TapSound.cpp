#include "game/sound/TapSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

PICTURN_REGISTER(TapSound)

void TapSound::Describe(TypeBuilder<TapSound>& t) {
  t.Field("soundManager", &TapSound::soundManager).Field("clip", &TapSound::clip).Op("Play", &TapSound::Play);
}

void TapSound::Play() {
  SoundManager* sound = soundManager.get();
  if (!sound) {
    if (!reported_) world().log().Errorf("TapSound on {}: no sound manager is set", gameObject().Path());
    reported_ = true;
    return;
  }
  // A clip missing or broken (the loader has said so, once) stays silent: an
  // empty clip would still take a channel and, with every channel busy,
  // silence the overflow one.
  if (const std::shared_ptr<AudioClip>& tap = clip.get()) sound->PlayAudio(tap);
}

}  // namespace picturn
