/*
 * Holds a line of text that is edited only at its end, and reports changes and the end of an edit
 * through events. Typed and assigned text both pass through Admit, then Refresh brings the label
 * and placeholder into line before onValueChanged fires. Focus follows the event system's
 * selection: activating or deactivating only asks for a change there, while OnSelect and
 * OnDeselect set focused_ and switch SDL's text input.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"

PICTURN_ENUM(picturn::InputContentType, {"Standard", 0}, {"IntegerNumber", 1})

namespace picturn {

PICTURN_REGISTER(InputField)

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Property("text", &InputField::text, &InputField::SetText)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Op("ActivateInputField", &InputField::ActivateInputField)
      .Op("DeactivateInputField", &InputField::DeactivateInputField)
      .Op("SetText", &InputField::SetText);
}

namespace {
// Reads a character's byte count from its first byte, 0xC3 giving 2 for instance; it must not be
// handed a continuation byte.
size_t CharLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }
size_t CountChars(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so counting the others counts characters.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

std::string InputField::Admit(std::string_view typed, const std::string& current) const {
  const std::string clean = SanitizeUtf8(typed);
  std::string out;
  size_t count = CountChars(current);
  for (size_t i = 0; i < clean.size();) {
    const size_t n = CharLength(static_cast<unsigned char>(clean[i]));
    if (characterLimit > 0 && count >= size_t(characterLimit)) break;
    const char c = clean[i];
    // A minus may only open the whole text: "-1a2" typed into an empty whole-number field gives
    // "-12", but after "5" it gives "12". Refused characters are skipped and do not use up the
    // limit.
    const bool atStart = current.empty() && out.empty();
    const bool ok =
        c != '\n' && c != '\r' &&
        (contentType == InputContentType::Standard || (n == 1 && ((c >= '0' && c <= '9') || (c == '-' && atStart))));
    if (ok) {
      out.append(clean, i, n);
      ++count;
    }
    i += n;
  }
  return out;
}

void InputField::SetText(const std::string& t) {
  // Checked against an empty current text because it replaces the old one, so the full limit is
  // available and a leading minus is allowed.
  const std::string admitted = Admit(t, {});
  if (admitted == text_) return;
  text_ = admitted;
  Refresh();
  onValueChanged.Invoke();
}

void InputField::Refresh() {
  if (Text* label = textComponent.get()) label->SetText(text_);
  if (Graphic* p = placeholder.get()) p->gameObject().SetActive(text_.empty());
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) ActivateInputField();
}

void InputField::ActivateInputField() { world().Get<EventSystem>().SetSelected(this); }

void InputField::DeactivateInputField() {
  EventSystem& es = world().Get<EventSystem>();
  // Another control may hold the selection by now, and it must keep it.
  if (es.selected() == this) es.SetSelected(nullptr);
}

void InputField::OnSelect() {
  focused_ = true;
  // Brings up the on-screen keyboard where the platform has one.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // Cleared before the event, so a listener that causes a second deselect does not end the edit
  // twice.
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  onEndEdit.Invoke();
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_ || !IsInteractable()) return;
  const std::string added = Admit(utf8, text_);
  if (added.empty()) return;
  text_ += added;
  Refresh();
  onValueChanged.Invoke();
}

void InputField::OnKeyDown(SDL_Keycode key) {
  if (!focused_) return;
  if (key == SDLK_BACKSPACE && !text_.empty() && IsInteractable()) {
    // Steps back to the character's first byte so that no partial character stays behind: for a
    // two-byte character alone, cut goes from 1 to 0.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    Refresh();
    onValueChanged.Invoke();
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    DeactivateInputField();
  }
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

}  // namespace picturn
