#pragma once
// A field the player types into: focused by a tap, fed by the platform's
// text input, Backspace removes a character, Return or a tap elsewhere ends
// the edit (onEndEdit). Keeps to its character limit and, for whole numbers,
// to digits. Shows its text in its text label and the placeholder while empty.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace picturn {

class Text;
class Graphic;

enum class InputContentType { Standard, IntegerNumber };

class InputField : public Selectable, public TextInputHandler {
  PICTURN_TYPE(InputField, Selectable)

 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // characters, not bytes; 0: no limit
  InputContentType contentType = InputContentType::Standard;
  Event onValueChanged;
  Event onEndEdit;

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(const PointerEventData& event) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKeyDown(SDL_Keycode key) override;

 protected:
  void Start() override { Refresh(); }
  void OnDisable() override;

 private:
  // What of the typed text may be added at the end of the current text.
  std::string Admit(std::string_view typed, const std::string& current) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace picturn
