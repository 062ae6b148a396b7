#pragma once
// The sound every control answers a finger with: the scene wires each
// control's onPress to Play, so the tap is heard in the frame of the press,
// on the sound channels like every other sound of the game.
#include "engine/base/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "game/sound/SoundManager.h"

namespace picturn {

class TapSound : public Component {
  PICTURN_TYPE(TapSound, Component)

 public:
  Ref<SoundManager> soundManager;
  AssetRef<AudioClip> clip;

  void Play();

 private:
  bool reported_ = false;
};

}  // namespace picturn
