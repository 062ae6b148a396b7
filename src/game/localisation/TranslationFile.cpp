#include "game/localisation/TranslationFile.h"

#include <array>

#include "engine/ui/TextMarkup.h"

namespace picturn {

namespace {

// In one pass, so that a line of many of them costs no more than a line of one.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  size_t at = s.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t done = 0;
  for (; at != std::string::npos; at = s.find(from, done)) {
    out.append(s, done, at - done);
    out += to;
    done = at + from.size();
  }
  out.append(s, done);
  s = std::move(out);
}

bool IsAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The length of the label markup's tag starting at text[i] ('<'), or 0 when
// no tag the labels know starts there. The names are those the labels draw,
// none longer than five letters. close is where the first '>' at or after i
// is, kept from one '<' to the next so that a line of many '<' is read once.
size_t TagLength(std::string_view text, size_t i, size_t& close) {
  if (close != std::string_view::npos && close < i) close = text.find('>', i);
  if (close == std::string_view::npos) return 0;
  std::string_view body = text.substr(i + 1, close - i - 1);
  if (!body.empty() && body[0] == '/') body.remove_prefix(1);
  const size_t eq = body.substr(0, 6).find('=');
  if (eq == std::string_view::npos && body.size() > 5) return 0;
  const std::string_view name = body.substr(0, eq);
  static constexpr std::array<std::string_view, 4> kNames = {"b", "i", "size", "color"};
  for (const std::string_view known : kNames)
    if (name == known) return close - i + 1;
  return 0;
}

}  // namespace

std::optional<std::string> FindTranslation(std::string_view fileText, std::string_view key) {
  size_t start = 0;
  while (start < fileText.size()) {
    size_t end = fileText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = fileText.size();
    const std::string_view raw = fileText.substr(start, end - start);
    // CR LF is one line end, not two.
    size_t next = end + 1;
    if (end < fileText.size() && fileText[end] == '\r' && end + 1 < fileText.size() && fileText[end + 1] == '\n')
      ++next;

    // Cheap test first: a line whose raw text cannot begin with the key
    // (quotes aside) is skipped without copying it.
    if (raw.find('"') != std::string_view::npos || raw.substr(0, key.size()) == key || !IsAscii(raw)) {
      std::string line = IsAscii(raw) ? std::string(raw) : SanitizeUtf8(raw);
      std::erase(line, '"');
      const size_t firstEq = line.find('=');
      if (std::string_view(line).substr(0, firstEq) == key) {
        if (firstEq == std::string::npos) return std::string();
        const size_t secondEq = line.find('=', firstEq + 1);
        std::string value =
            line.substr(firstEq + 1, secondEq == std::string::npos ? std::string::npos : secondEq - firstEq - 1);
        ReplaceAll(value, "<br>", "\n");
        ReplaceAll(value, "size/", "size=");
        ReplaceAll(value, "color/", "color=");
        return value;
      }
    }
    if (end >= fileText.size()) break;
    start = next;
  }
  return std::nullopt;
}

std::string UpperCaseOutsideTags(std::string_view text, const char* locale) {
  std::string out;
  out.reserve(text.size());
  size_t plainFrom = 0;
  size_t close = text.find('>');
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
    const size_t length = TagLength(text, i, close);
    if (length == 0) continue;
    out += ToUpperForLocale(text.substr(plainFrom, i - plainFrom), locale);
    out += text.substr(i, length);
    plainFrom = i + length;
    i = plainFrom - 1;
  }
  out += ToUpperForLocale(text.substr(plainFrom), locale);
  return out;
}

}  // namespace picturn
