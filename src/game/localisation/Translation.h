#pragma once
// A translated label: beside a text label, it shows the text of its key each
// time its object is activated, upper-cased when asked (by the rules of the
// stored language, the markup's tags left as written so that they still draw).
#include <string>

#include "engine/core/Component.h"

namespace picturn {

class Translation : public Component {
  PICTURN_TYPE(Translation, Component)

 public:
  std::string key;
  bool upperCase = false;

  // Sets the text label from the table now.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool reportedNoLabel_ = false;
  bool reportedNoTable_ = false;
};

}  // namespace picturn
