/*
 * Serves translated text from a single table and tracks the labels to redraw. A look-up goes from
 * the stored language code to that language's file, which is then scanned for the key; no result
 * is cached, so a changed preference counts at the next call. Nothing here watches the preference,
 * so RefreshActiveLabels has to be called after the new code is stored.
 */
#include "game/localisation/TranslationManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/localisation/Translation.h"
#include "game/localisation/TranslationFile.h"

namespace picturn {

PICTURN_REGISTER(TranslationManager)

Ref<TranslationManager> TranslationManager::_instance;

void TranslationManager::Describe(TypeBuilder<TranslationManager>& t) {
  t.Field("file_es", &TranslationManager::file_es)
      .Field("file_en", &TranslationManager::file_en)
      .Op("RefreshActiveLabels", &TranslationManager::RefreshActiveLabels);
}

void TranslationManager::Awake() {
  if (_instance) {
    // Only the component goes: its object and the object's other components stay.
    world().DestroyImmediate(this);
    return;
  }
  world().DontDestroyOnLoad(&gameObject());
  _instance = Ref<TranslationManager>(this);
  // A World torn down takes its table with it; the next World starts empty.
  World* owner = &world();
  // The slot is static and can outlast a World; comparing owners keeps one World's teardown from
  // clearing a table that belongs to another.
  owner->OnTeardown([owner] {
    if (_instance.world() == owner) _instance.reset();
  });
}

std::string TranslationManager::LanguageCode() const {
  std::string code = world().prefs().GetString("language");
  return code.empty() ? std::string("es") : code;
}

// Returns a reference, hence the static empty pointer. A code such as "fr" gets that pointer and
// does not fall back to Spanish.
const std::shared_ptr<TextAsset>& TranslationManager::FileOf(const std::string& code) const {
  static const std::shared_ptr<TextAsset> kNone;
  if (code == "es") return file_es;
  if (code == "en") return file_en;
  return kNone;
}

std::string TranslationManager::GetParameter(const std::string& parameter) {
  const std::string code = LanguageCode();
  const std::shared_ptr<TextAsset>& file = FileOf(code);
  if (!file) {
    if (reportedFiles_.insert(code).second)
      world().log().Errorf("TranslationManager on {}: no translation file for the language \"{}\"", gameObject().Path(),
                           code);
    return {};
  }
  std::optional<std::string> value = FindTranslation(file->text, parameter);
  if (!value) {
    // The language is part of the entry, so a key "menu" missing from both files is logged once as
    // "es/menu" and once as "en/menu".
    if (reportedKeys_.insert(code + "/" + parameter).second)
      world().log().Errorf("TranslationManager on {}: the key \"{}\" is not in the \"{}\" file", gameObject().Path(),
                           parameter, code);
    return {};
  }
  return *std::move(value);
}

void TranslationManager::AddActiveLabel(Translation& label) {
  const Ref<Translation> ref(&label);
  if (std::find(activeLabels_.begin(), activeLabels_.end(), ref) == activeLabels_.end()) activeLabels_.push_back(ref);
}

void TranslationManager::RemoveActiveLabel(const Translation& label) {
  const ObjectId id = label.id();
  // Entries whose label no longer exists are dropped in the same pass.
  std::erase_if(activeLabels_, [id](const Ref<Translation>& r) { return r.id() == id || !r; });
}

void TranslationManager::RefreshActiveLabels() {
  // A copy: a label's new text may in principle change what is active.
  const std::vector<Ref<Translation>> labels = activeLabels_;
  // Each reference is resolved only at its turn, so a label destroyed or disabled by an earlier
  // Refresh is skipped.
  for (const Ref<Translation>& ref : labels)
    if (Translation* label = ref.get(); label && label->isActiveAndEnabled()) label->Refresh();
  std::erase_if(activeLabels_, [](const Ref<Translation>& r) { return !r; });
}

}  // namespace picturn
