#pragma once
// The parental gate: a sum of three numbers from 1 to 9 that a grown-up types
// before a screen opens or an action runs. Each activation asks a new sum and
// fades the gate in (through the fade tween on the same object); confirming
// fades it out and, only for the exact answer, opens the assigned screen and
// runs the assigned action. A wrong answer just closes the gate.
//
// The answer is typed on the gate's own number pad (PressDigit, DeleteDigit,
// the confirm key calling ValidateOperation), which writes into the input
// field, or on a keyboard: while the gate is open it takes the keys itself,
// so that no system keyboard pops up over the pad on a tablet.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/ui/PointerEvents.h"

namespace picturn {

class GameObject;
class Text;
class InputField;
class SoundManager;
class UIAlphaTween;

class ParentalControl : public Component, public TextInputHandler {
  PICTURN_TYPE(ParentalControl, Component)

 public:
  Ref<Text> arithmeticOperation;  // shows the question
  Ref<InputField> response;       // the typed answer
  // "Ask a grown-up", spoken when the gate opens, in the stored language;
  // each loads when the gate first opens in it.
  AssetRef<AudioClip> prompt_es;
  AssetRef<AudioClip> prompt_en;
  Ref<SoundManager> soundManager;

  void AssignScreenToOpen(GameObject* screen);
  void AssignAction(std::function<void()> myAction);
  void ValidateOperation();
  void Close();
  void OnReverseCompleted();

  // The number pad.
  void PressDigit(int32_t digit);
  void DeleteDigit();

  int32_t value1() const { return value1_; }
  int32_t value2() const { return value2_; }
  int32_t value3() const { return value3_; }

  void OnKeyDown(SDL_Keycode key) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Alpha() const;
  UIAlphaTween* Fade();
  void PlayFade();
  void ReverseFade();
  void TakeKeys();

  int32_t value1_ = 0;
  int32_t value2_ = 0;
  int32_t value3_ = 0;
  Ref<GameObject> screenToOpen;
  std::function<void()> correctAnswer;
  bool reportedNoFade_ = false;
};

}  // namespace picturn
