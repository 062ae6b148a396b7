#pragma once
// The markup the translation files carry: <b>, <i>, <size=N>,
// <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name>, each closed by its end
// tag, and line feeds. Text is cut into runs of one style. A recognised tag
// that is malformed or not closed in order makes the whole text plain; a
// '<' that starts no tag is a plain character.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"

namespace picturn {

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  float size = 0;  // 0: the label's own size
  std::optional<Color> color;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Runs of the text; ok is false when the markup did not parse and the text came back whole, plain.
std::vector<TextRun> ParseMarkup(std::string_view text, bool& ok);

// The text with every broken UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

// Upper case by the rules of a language ("es": "canción" -> "CANCIÓN").
std::string ToUpperForLocale(std::string_view utf8, const char* locale);

}  // namespace picturn
