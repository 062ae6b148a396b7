#pragma once
// The album of solved pictures as the stored preferences keep it: under
// "album", the numbers of the pictures solved, ascending, comma-separated
// ("1,5,16"), written at once as the language is. No key is an empty album.
//
// A value the game did not write (a number that is not one, out of 1 to 30,
// twice, out of order) is read as the valid numbers in it: one warning, and
// the value is written again as those numbers, so it is said once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace picturn {

class World;

class StickerBook {
 public:
  static constexpr std::string_view kKey = "album";
  static constexpr int32_t kFirst = 1, kLast = 30;

  struct Reading {
    std::vector<int32_t> numbers;  // valid, ascending, each once
    bool asWritten = true;         // the value is exactly what the game writes for them
  };
  static Reading Parse(std::string_view value);
  static std::string Format(const std::vector<int32_t>& numbers);

  // The stickers stored, ascending.
  static std::vector<int32_t> Read(World& world);
  // Sticks a solved picture in; false when it was there already (nothing is
  // written then) or the number names no picture.
  static bool Add(World& world, int32_t number);
};

}  // namespace picturn
