#pragma once
// Reading the translation files: one text asset per language, one entry a
// line, key=value. Plain functions over the file's text, so that tests and
// the fuzzer reach them without a World.
//
// A line ends at LF, CR or CR LF. Double quotes are deleted from the line
// first; the key is everything before the first '=', the value everything
// between the first and the second (the rest is dropped). Nothing is trimmed
// and keys match exactly. The first line holding a key wins. The value then
// gets "<br>" as a line feed and "size/", "color/" as "size=", "color=", the
// markup's attributes being written with a slash because '=' separates the
// key from the value.
#include <optional>
#include <string>
#include <string_view>

namespace picturn {

// The value of `key` in the file, or nothing when no line holds it. Bytes that
// are not UTF-8 come back as U+FFFD; a matching line without '=' gives "".
std::optional<std::string> FindTranslation(std::string_view fileText, std::string_view key);

// Upper case by the rules of a language, for the text between the label
// markup's tags only: "<color=#ff5a5f>canción</color>" becomes
// "<color=#ff5a5f>CANCIÓN</color>", so the markup still draws.
std::string UpperCaseOutsideTags(std::string_view text, const char* locale);

}  // namespace picturn
