/*
 * Turns the stored album text into a sorted list of picture numbers and back. Parse and Format
 * work on text alone, while Read and Add go through the preferences. Add begins with Read, so a
 * damaged value is already put right in storage, and its binary search can count on ascending
 * numbers without repeats.
 */
#include "game/puzzles/StickerBook.h"

#include <algorithm>
#include <charconv>

#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"

namespace picturn {

StickerBook::Reading StickerBook::Parse(std::string_view value) {
  Reading reading;
  if (value.empty()) return reading;
  std::vector<bool> seen(kLast + 1, false);
  size_t at = 0;
  // The bound takes in value.size() itself so that a trailing comma is noticed: in "1,5," the last
  // pass starts at 4, finds an empty token and clears asWritten.
  while (at <= value.size()) {
    const size_t comma = std::min(value.find(',', at), value.size());
    std::string_view token = value.substr(at, comma - at);
    at = comma + 1;
    int32_t n = 0;
    // from_chars stops at the first character that is no digit: "5x" gives 5 with end short of the
    // token's end, which the test below refuses.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), n);
    const bool number = !token.empty() && error == std::errc() && end == token.data() + token.size();
    // The range is tested before seen is indexed, which keeps the index inside the vector.
    if (!number || n < kFirst || n > kLast || seen[static_cast<size_t>(n)]) {
      reading.asWritten = false;
      continue;
    }
    seen[static_cast<size_t>(n)] = true;
    reading.numbers.push_back(n);
  }
  if (!std::is_sorted(reading.numbers.begin(), reading.numbers.end())) {
    std::sort(reading.numbers.begin(), reading.numbers.end());
    reading.asWritten = false;
  }
  // "05" reads as 5, but is not how the game writes it.
  if (reading.asWritten && Format(reading.numbers) != value) reading.asWritten = false;
  return reading;
}

std::string StickerBook::Format(const std::vector<int32_t>& numbers) {
  std::string value;
  for (int32_t n : numbers) {
    if (!value.empty()) value += ',';
    value += std::to_string(n);
  }
  return value;
}

std::vector<int32_t> StickerBook::Read(World& world) {
  Prefs& prefs = world.prefs();
  if (!prefs.HasKey(kKey)) return {};
  const std::string value = prefs.GetString(kKey);
  Reading reading = Parse(value);
  if (!reading.asWritten) {
    const std::string kept = Format(reading.numbers);
    world.log().Warningf("The album \"{}\" holds what is not a picture's number from {} to {} once each; kept: \"{}\"",
                         value, kFirst, kLast, kept);
    prefs.SetString(kKey, kept);
  }
  return std::move(reading.numbers);
}

bool StickerBook::Add(World& world, int32_t number) {
  if (number < kFirst || number > kLast) return false;
  std::vector<int32_t> numbers = Read(world);
  const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
  if (at != numbers.end() && *at == number) return false;
  // Inserting at the lower bound keeps the order without a sort: 5 added to 1,16 goes in before
  // 16.
  numbers.insert(at, number);
  world.prefs().SetString(kKey, Format(numbers));
  return true;
}

}  // namespace picturn
