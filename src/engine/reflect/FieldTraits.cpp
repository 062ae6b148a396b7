/*
 * Turns load errors into text, runs the reference steps a load has put off, and converts colours
 * between JSON and float channels. A bad value adds a line to the context's error list and leaves
 * the colour as it was, so reading can go on and report further mistakes. Colour text comes in
 * through ParseColor and goes out through FormatColor.
 */
#include "engine/reflect/FieldTraits.h"

#include <cstdio>

namespace picturn {

void LoadContext::Error(const std::string& pointer, const std::string& message) {
  errors.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
}

void LoadContext::RunDeferred() {
  // A resolution may add more (a listener's object argument); run until none is left.
  for (size_t i = 0; i < deferred.size(); ++i) {
    // Moved out before the call: a step that adds to the list may make it reallocate, which would
    // destroy the function while it runs. The loop counts by index because iterators would not
    // survive that either.
    auto step = std::move(deferred[i]);
    step();
  }
  deferred.clear();
}

std::string JsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string Expected(std::string_view what, const Json& got) {
  return "expected " + std::string(what) + ", got " + JsonKindName(got);
}

bool ParseColor(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  uint8_t bytes[4] = {0, 0, 0, 255};
  // i sits just before each pair of digits: for "#FF8000" it takes 0, 2 and 4 and fills the first
  // three bytes with 255, 128 and 0, while alpha keeps its 255.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    unsigned v = 0;
    for (size_t k = 1; k <= 2; ++k) {
      const char ch = text[i + k];
      v <<= 4;
      if (ch >= '0' && ch <= '9') v |= unsigned(ch - '0');
      else if (ch >= 'a' && ch <= 'f') v |= unsigned(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') v |= unsigned(ch - 'A' + 10);
      else return false;
    }
    bytes[i / 2] = static_cast<uint8_t>(v);
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

std::string FormatColor(const Color& c) {
  // Rounds to the nearest byte: 0.5 gives 127.5, then 128, written as 80. The clamp keeps every
  // channel to two digits.
  auto byte = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

void FieldTraits<Color>::Load(Color& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_string() && ParseColor(j.get<std::string>(), out)) return;
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha stays 1 when only three numbers are given. The channels gather here first, so a bad
    // one leaves out untouched.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return ctx.Error(ptr + "/" + std::to_string(i), Expected("a number", j[i]));
      ch[i] = j[i].get<float>();
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return;
  }
  ctx.Error(ptr, Expected(Kind(), j));
}

}  // namespace picturn
