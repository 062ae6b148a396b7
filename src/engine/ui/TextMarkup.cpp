#include "engine/ui/TextMarkup.h"

#include <cctype>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <unicode/locid.h>
#include <unicode/unistr.h>
#endif

#include "engine/reflect/FieldTraits.h"

namespace picturn {

namespace {

struct NamedColor {
  const char* name;
  Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"black", Color::FromBytes(0, 0, 0)},       {"white", Color::FromBytes(255, 255, 255)},
    {"red", Color::FromBytes(255, 0, 0)},       {"green", Color::FromBytes(0, 128, 0)},
    {"lime", Color::FromBytes(0, 255, 0)},      {"blue", Color::FromBytes(0, 0, 255)},
    {"yellow", Color::FromBytes(255, 255, 0)},  {"cyan", Color::FromBytes(0, 255, 255)},
    {"magenta", Color::FromBytes(255, 0, 255)}, {"orange", Color::FromBytes(255, 165, 0)},
    {"purple", Color::FromBytes(128, 0, 128)},  {"brown", Color::FromBytes(165, 42, 42)},
    {"grey", Color::FromBytes(128, 128, 128)},  {"gray", Color::FromBytes(128, 128, 128)},
    {"navy", Color::FromBytes(0, 0, 128)},      {"pink", Color::FromBytes(255, 192, 203)},
};

bool ParseTagColor(std::string_view v, Color& out) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') return (v.size() == 7 || v.size() == 9) && ParseColor(v, out);
  for (const NamedColor& n : kNamedColors)
    if (v == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

bool ParseTagSize(std::string_view v, float& out) {
  const std::string s(v);
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && *end == 0 && out > 0 && out <= 1000;
}

enum class Tag { None, Bold, Italic, Size, Color };

// The longest name of a tag we know ("color"): a body whose first '=' comes
// later names none of them, and is not searched further.
constexpr size_t kLongestName = 5;

// What a '<' at text[i] starts: a tag we know (with its end), or none. close
// is where the first '>' at or after i is, kept from one '<' to the next so
// that a line of many '<' is read once, not once for each.
Tag RecogniseTag(std::string_view text, size_t i, size_t& close, bool& closing, std::string_view& value, size_t& end) {
  if (close != std::string_view::npos && close < i) close = text.find('>', i);
  if (close == std::string_view::npos) return Tag::None;
  std::string_view body = text.substr(i + 1, close - i - 1);
  closing = !body.empty() && body[0] == '/';
  if (closing) body.remove_prefix(1);
  const size_t eq = body.substr(0, kLongestName + 1).find('=');
  if (eq == std::string_view::npos && body.size() > kLongestName) return Tag::None;
  const std::string_view name = body.substr(0, eq);
  value = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
  end = close + 1;
  if (name == "b") return Tag::Bold;
  if (name == "i") return Tag::Italic;
  if (name == "size") return Tag::Size;
  if (name == "color") return Tag::Color;
  return Tag::None;
}

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view text, bool& ok) {
  ok = true;
  std::vector<TextRun> runs;
  std::vector<std::pair<Tag, TextRun>> stack;  // each open tag and the style it replaced
  TextRun style;
  const auto flush = [&](std::string& pending) {
    if (pending.empty()) return;
    TextRun r = style;
    r.text = std::move(pending);
    pending.clear();
    if (!runs.empty() && runs.back().bold == r.bold && runs.back().italic == r.italic && runs.back().size == r.size &&
        runs.back().color == r.color)
      runs.back().text += r.text;
    else runs.push_back(std::move(r));
  };
  const auto plain = [&] {
    ok = false;
    TextRun r;
    r.text = std::string(text);
    return std::vector<TextRun>{r};
  };
  std::string pending;
  size_t close = text.find('>');
  for (size_t i = 0; i < text.size();) {
    bool closing = false;
    std::string_view value;
    size_t end = 0;
    const Tag tag = text[i] == '<' ? RecogniseTag(text, i, close, closing, value, end) : Tag::None;
    if (tag == Tag::None) {
      pending += text[i++];
      continue;
    }
    flush(pending);
    if (closing) {
      if (!value.empty() || stack.empty() || stack.back().first != tag) return plain();
      style = stack.back().second;
      stack.pop_back();
    } else {
      stack.emplace_back(tag, style);
      switch (tag) {
        case Tag::Bold:
        case Tag::Italic:
          if (!value.empty()) return plain();
          (tag == Tag::Bold ? style.bold : style.italic) = true;
          break;
        case Tag::Size:
          if (!ParseTagSize(value, style.size)) return plain();
          break;
        case Tag::Color: {
          Color c;
          if (!ParseTagColor(value, c)) return plain();
          style.color = c;
          break;
        }
        case Tag::None: break;
      }
    }
    i = end;
  }
  if (!stack.empty()) return plain();
  flush(pending);
  return runs;
}

std::string SanitizeUtf8(std::string_view text) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int n = 0;
    uint32_t cp = 0;
    if (c < 0x80) n = 1, cp = c;
    else if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    bool good = n > 0 && i + n <= text.size();
    for (int k = 1; good && k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) good = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are broken too.
    if (good &&
        ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)))
      good = false;
    if (good) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += kReplacement;
      // Skip the lead byte and the continuation bytes that belong to it.
      ++i;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && n-- > 1) ++i;
    }
  }
  return out;
}

#ifdef __EMSCRIPTEN__
// The browser carries the locale rules of upper case already (Turkish i,
// German sharp s, Greek accents): no ICU data needs to travel with the page.
// The result is UTF-8 in memory the caller frees.
EM_JS(char*, BrowserToUpper, (const char* utf8, int length, const char* locale), {
  const text = UTF8ToString(utf8, length);
  let upper = text;
  try {
    upper = text.toLocaleUpperCase(UTF8ToString(locale));
  } catch (e) {
    upper = text.toUpperCase();  // a locale the browser does not know
  }
  const size = lengthBytesUTF8(upper) + 1;
  const out = _malloc(size);
  stringToUTF8(upper, out, size);
  return out;
});

std::string ToUpperForLocale(std::string_view utf8, const char* locale) {
  char* upper = BrowserToUpper(utf8.data(), int(utf8.size()), locale);
  if (!upper) return std::string(utf8);
  std::string out(upper);
  std::free(upper);
  return out;
}
#else
std::string ToUpperForLocale(std::string_view utf8, const char* locale) {
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size()))).toUpper(icu::Locale(locale));
  std::string out;
  u.toUTF8String(out);
  return out;
}
#endif

}  // namespace picturn
