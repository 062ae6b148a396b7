/*
 * Asks a sum and lets a screen or an action through only on the right answer. OnEnable draws the
 * numbers, empties the field and fades the gate in; pad and keyboard both edit that field through
 * PressDigit and DeleteDigit; ValidateOperation starts the fade-out and then compares.
 * OnReverseCompleted switches the object off, so that the next activation asks a new sum. The gate
 * takes keys by being the event system's selection, which TakeKeys claims again whenever the pad
 * or a stray tap has moved it.
 */
#include "game/menu/ParentalControl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/motion/UIAlphaTween.h"
#include "game/sound/SoundManager.h"

namespace picturn {

PICTURN_REGISTER(ParentalControl)

void ParentalControl::Describe(TypeBuilder<ParentalControl>& t) {
  t.Field("arithmeticOperation", &ParentalControl::arithmeticOperation)
      .Field("response", &ParentalControl::response)
      .Field("prompt_es", &ParentalControl::prompt_es)
      .Field("prompt_en", &ParentalControl::prompt_en)
      .Field("soundManager", &ParentalControl::soundManager)
      .Op("AssignScreenToOpen", &ParentalControl::AssignScreenToOpen)
      .Op("ValidateOperation", &ParentalControl::ValidateOperation)
      .Op("Close", &ParentalControl::Close)
      .Op("OnReverseCompleted", &ParentalControl::OnReverseCompleted)
      .Op("PressDigit", &ParentalControl::PressDigit)
      .Op("DeleteDigit", &ParentalControl::DeleteDigit);
}

// The screen and the action are held separately, and each stays until it is assigned again. With
// both set, a right answer opens the screen first and then runs the action.
void ParentalControl::AssignScreenToOpen(GameObject* screen) { screenToOpen = Ref<GameObject>(screen); }

void ParentalControl::AssignAction(std::function<void()> myAction) { correctAnswer = std::move(myAction); }

float ParentalControl::Alpha() const {
  if (const CanvasGroup* group = GetComponent<CanvasGroup>()) return group->alpha;
  return 1.0f;  // without a group the gate is simply shown
}

void ParentalControl::OnEnable() {
  if (InputField* field = response.get()) field->SetText("");
  Random& random = world().random();
  value1_ = random.Range(1, 10);
  value2_ = random.Range(1, 10);
  value3_ = random.Range(1, 10);
  // With numbers from 1 to 9 the sum lies between 3 and 27, so an answer has one or two digits.
  if (Text* question = arithmeticOperation.get())
    question->SetText(std::to_string(value1_) + " + " + std::to_string(value2_) + " + " + std::to_string(value3_) +
                      " = ");
  if (Alpha() == 0.0f) PlayFade();

  // Any code but "en", an empty one included, gets the Spanish prompt.
  const bool english = world().prefs().GetString("language") == "en";
  if (const std::shared_ptr<AudioClip>& prompt = (english ? prompt_en : prompt_es).get()) {
    if (SoundManager* sound = soundManager.get()) sound->PlayVoice(prompt);
  }
  TakeKeys();
}

void ParentalControl::OnDisable() {
  EventSystem& events = world().Get<EventSystem>();
  // Lets go only of its own selection; one that has already moved elsewhere is left alone.
  if (events.selected() == this) events.SetSelected(nullptr);
}

void ParentalControl::ValidateOperation() {
  Close();
  // Compared as text, not as a number: for 4 + 7 + 9 only "20" passes, while "020" or an empty
  // field does not.
  const std::string answer = std::to_string(value1_ + value2_ + value3_);
  const InputField* field = response.get();
  if (!field || field->text() != answer) return;
  if (GameObject* screen = screenToOpen.get()) screen->SetActive(true);
  if (correctAnswer) correctAnswer();
}

void ParentalControl::Close() {
  // Reverses only from fully shown, so once the fade-out has lowered the alpha, another call does
  // not start it again.
  if (Alpha() == 1.0f) ReverseFade();
}

void ParentalControl::OnReverseCompleted() { gameObject().SetActive(false); }

UIAlphaTween* ParentalControl::Fade() {
  UIAlphaTween* fade = GetComponent<UIAlphaTween>();
  // Fades are asked for at each opening and closing, so the flag keeps a missing tween to one log
  // entry.
  if (!fade && !reportedNoFade_) {
    world().log().Errorf("ParentalControl on {}: no UIAlphaTween on the gate to fade it", gameObject().Path());
    reportedNoFade_ = true;
  }
  return fade;
}

void ParentalControl::PlayFade() {
  if (UIAlphaTween* fade = Fade()) fade->PlayTween();
}

void ParentalControl::ReverseFade() {
  if (UIAlphaTween* fade = Fade()) fade->ReverseTween();
}

void ParentalControl::PressDigit(int32_t digit) {
  // The range matters because the digit becomes a character by adding it to '0': 12 would type
  // '<'.
  if (digit < 0 || digit > 9) {
    world().log().Errorf("ParentalControl on {}: PressDigit({}) is not a digit", gameObject().Path(), digit);
    return;
  }
  if (InputField* field = response.get()) field->SetText(field->text() + char('0' + digit));
  TakeKeys();
}

void ParentalControl::DeleteDigit() {
  if (InputField* field = response.get(); field && !field->text().empty()) {
    std::string text = field->text();
    // Digits are one byte each; anything else typed is removed whole.
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The cut now stands on the first byte of the last character. For a 1 followed by a two-byte
    // letter, it moves from 2 to 1, and "1" remains.
    text.erase(cut);
    field->SetText(text);
  }
  TakeKeys();
}

// A tap beside the pad leaves nothing selected: the gate takes the keys back.
void ParentalControl::Update() {
  if (!world().Get<EventSystem>().selected()) TakeKeys();
}

// A tap on the pad takes the selection from the gate; the pad gives it back.
void ParentalControl::TakeKeys() {
  // The pad's functions can be called while the gate is off; it must not take the selection then.
  if (isActiveAndEnabled()) world().Get<EventSystem>().SetSelected(this);
}

void ParentalControl::OnKeyDown(SDL_Keycode key) {
  if (key >= SDLK_0 && key <= SDLK_9) return PressDigit(int32_t(key - SDLK_0));
  // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 needs its own case below. Keypad 7
  // gives 6 + 1 = 7.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return PressDigit(int32_t(key - SDLK_KP_1 + 1));
  switch (key) {
    case SDLK_KP_0: return PressDigit(0);
    case SDLK_BACKSPACE: return DeleteDigit();
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ValidateOperation();
    default: break;  // Escape and the back key click the gate's close button, its way back
  }
}

}  // namespace picturn
