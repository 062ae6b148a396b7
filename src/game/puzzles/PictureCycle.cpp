#include "game/puzzles/PictureCycle.h"

#include <limits>
#include <numeric>
#include <utility>

#include "engine/core/World.h"
#include "engine/media/Texture.h"
#include "engine/services/Random.h"
#include "game/puzzles/PictureMedia.h"

namespace picturn {

std::vector<int32_t> PictureCycle::Members() const {
  std::vector<int32_t> numbers;
  if (withRange_) {
    numbers.resize(kLength);
    std::iota(numbers.begin(), numbers.end(), first_);
  }
  numbers.insert(numbers.end(), family_.begin(), family_.end());
  return numbers;
}

std::vector<int32_t> PictureCycle::ShuffledRange(World& world) {
  std::vector<int32_t> numbers = Members();
  Shuffle(world, numbers);
  return numbers;
}

void PictureCycle::CreateList(World& world) {
  for (int32_t n : Members()) list_.push_back(n);
  Shuffle(world, list_);
}

std::vector<int32_t>& PictureCycle::Shuffle(World& world, std::vector<int32_t>& numbers) {
  // A fresh generator for every shuffle, seeded from the tick count. A run
  // given a seed draws the generator's seed from the game's own random
  // numbers instead, so that it shows the same pictures every time even on
  // a real clock (headless runs have a fixed clock anyway).
  const int32_t seed = world.options().seed != 0 ? world.random().Range(std::numeric_limits<int32_t>::min(),
                                                                        std::numeric_limits<int32_t>::max())
                                                 : static_cast<int32_t>(world.time().TickCount());
  Random::Generator generator(seed);
  const size_t n = numbers.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + static_cast<size_t>(generator.NextDouble() * static_cast<double>(n - i));
    std::swap(numbers[i], numbers[j]);
  }
  return numbers;
}

void PictureCycle::Restart() {
  list_.clear();
  upcoming_.clear();
}

namespace {
bool OnItsWay(World& world, int32_t n) {
  // A family picture is on the device already.
  return !PictureMedia::IsFamily(n) && world.resources().Coming(Texture::Kind(), PictureMedia::PicturePath(n));
}
}  // namespace

bool PictureCycle::Serve(World& world, const std::function<bool(int32_t)>& serve) {
  waiting_ = false;
  // At most every number of two cycles: enough to get past any number of
  // broken pictures, and an end when none of them loads.
  for (int tries = 0; tries < 2 * size(); ++tries) {
    if (list_.empty()) {
      if (static_cast<int32_t>(broken_.size()) >= size()) break;
      if (!upcoming_.empty()) list_ = std::move(upcoming_);
      else CreateList(world);
      upcoming_.clear();
    }
    auto it = list_.begin();
    while (it != list_.end() && !broken_.count(*it) && OnItsWay(world, *it)) ++it;
    if (it == list_.end()) {
      waiting_ = true;
      return false;
    }
    const int32_t n = *it;
    list_.erase(it);
    if (broken_.count(n)) continue;
    if (serve(n)) return true;
    broken_.insert(n);
  }
  return false;
}

bool PictureCycle::PictureHere(World& world) const {
  const auto here = [&](int32_t n) { return !broken_.count(n) && !OnItsWay(world, n); };
  // Past this cycle's list the next set-up starts a fresh one: any picture of the range.
  if (list_.empty())
    for (int32_t n : Members())
      if (here(n)) return true;
  for (int32_t n : list_)
    if (here(n)) return true;
  return false;
}

int32_t PictureCycle::PeekNext(World& world) {
  for (int32_t n : list_)
    if (!broken_.count(n)) return n;
  if (!list_.empty() || static_cast<int32_t>(broken_.size()) >= size()) return 0;
  // The cycle is over: the next set-up starts the one shuffled here.
  if (upcoming_.empty()) upcoming_ = ShuffledRange(world);
  for (int32_t n : upcoming_)
    if (!broken_.count(n)) return n;
  return 0;
}

}  // namespace picturn
