#pragma once
// The translation table: the text of a key in the language stored under
// "language" (Spanish when nothing is stored), read from that language's
// file at every look-up. The first table created keeps the one slot and
// survives scene loads; a later one removes its own component at once.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class Translation;

class TranslationManager : public Component {
  PICTURN_TYPE(TranslationManager, Component)

 public:
  std::shared_ptr<TextAsset> file_es;
  std::shared_ptr<TextAsset> file_en;

  // The live table, or null before one exists.
  static TranslationManager* instance() { return _instance.get(); }

  // The text of the key in the stored language; "" when no line holds it.
  std::string GetParameter(const std::string& parameter);

  // Labels showing while the language changes take the new language at
  // once, not only at their next activation.
  void RefreshActiveLabels();

  // The stored code, "es" when nothing is stored.
  std::string LanguageCode() const;

  // Kept by the labels themselves while they are active.
  void AddActiveLabel(Translation& label);
  void RemoveActiveLabel(const Translation& label);

 protected:
  void Awake() override;

  static Ref<TranslationManager> _instance;

 private:
  const std::shared_ptr<TextAsset>& FileOf(const std::string& code) const;

  std::vector<Ref<Translation>> activeLabels_;
  std::set<std::string, std::less<>> reportedKeys_;  // each missing key is logged once
  std::set<std::string, std::less<>> reportedFiles_;
};

}  // namespace picturn
