// Any bytes as a translation file: reading it never crashes, and whatever a
// look-up returns is valid UTF-8 without a line's end in it (a line feed only
// from "<br>"), upper-cased as a label would show it, and read as markup into
// runs that hold no more text than the value (the whole value, plain, when
// its markup does not parse). Lines of a megabyte are tried: reading markup
// that went back over a line for each '<' would show here as a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextMarkup.h"
#include "fuzz/FuzzInputSize.h"
#include "game/localisation/TranslationFile.h"

// Room for translation files of a megabyte, far larger than the game's own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  picturn::fuzz::DefaultMaxLen(argc, argv, 1 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first line doubles as the key looked up, so that keys present in the
  // file are found often.
  const std::string_view key = bytes.substr(0, bytes.find_first_of("=\r\n"));
  for (const std::string_view k : {key, std::string_view("title"), std::string_view()}) {
    if (k == "title" && key == "title") continue;  // looked up already
    const std::optional<std::string> value = picturn::FindTranslation(bytes, k);
    if (!value) continue;
    if (picturn::SanitizeUtf8(*value) != *value) std::abort();
    if (value->find('\r') != std::string::npos || value->find('"') != std::string::npos) std::abort();
    const std::string upper = picturn::UpperCaseOutsideTags(*value, "es");
    if (picturn::SanitizeUtf8(upper) != upper) std::abort();
    bool ok = true;
    const std::vector<picturn::TextRun> runs = picturn::ParseMarkup(*value, ok);
    size_t shown = 0;
    for (const picturn::TextRun& run : runs) shown += run.text.size();
    if (shown > value->size()) std::abort();
    if (!ok && (runs.size() != 1 || runs[0].text != *value)) std::abort();
  }
  return 0;
}
