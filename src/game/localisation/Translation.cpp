/*
 * Fills a text label from the translation table when its object is activated. Enabling sets the
 * text first and then joins the table's list of active labels, through which a language change
 * reaches Refresh again; disabling leaves that list. The text is not kept here, so each Refresh
 * looks the key up afresh.
 */
#include "game/localisation/Translation.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/localisation/TranslationFile.h"
#include "game/localisation/TranslationManager.h"

namespace picturn {

PICTURN_REGISTER(Translation)

void Translation::Describe(TypeBuilder<Translation>& t) {
  t.Field("key", &Translation::key).Field("upperCase", &Translation::upperCase).Op("Refresh", &Translation::Refresh);
}

void Translation::OnEnable() {
  Refresh();
  if (TranslationManager* table = TranslationManager::instance()) table->AddActiveLabel(*this);
}

void Translation::OnDisable() {
  if (TranslationManager* table = TranslationManager::instance()) table->RemoveActiveLabel(*this);
}

void Translation::Refresh() {
  Text* label = GetComponent<Text>();
  if (!label) {
    // Logged once per component, as Refresh runs again at each activation; the flag stays set even
    // if a label turns up later.
    if (!reportedNoLabel_) world().log().Errorf("Translation on {}: no text label on this object", gameObject().Path());
    reportedNoLabel_ = true;
    return;
  }
  TranslationManager* table = TranslationManager::instance();
  if (!table) {
    // No table in the scene: an empty label says more than a stale one.
    if (!reportedNoTable_)
      world().log().Errorf("Translation on {}: there is no translation table for the key \"{}\"", gameObject().Path(),
                           key);
    reportedNoTable_ = true;
    label->SetText({});
    return;
  }
  std::string text = table->GetParameter(key);
  // Cased by the table's language code, not the system's locale.
  if (upperCase) text = UpperCaseOutsideTags(text, table->LanguageCode().c_str());
  label->SetText(text);
}

}  // namespace picturn
