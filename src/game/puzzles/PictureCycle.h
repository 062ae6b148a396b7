#pragma once
// The order in which a puzzle screen serves the fifteen pictures of its
// range: shuffled cycles, each picture once a cycle. What is left of the
// cycle under way is the screen's `list` (the field scenes and scripts
// read), which the cycle works on in place. Once a cycle is over, the next
// is shuffled ahead of its first set-up, so that its first picture can be
// prepared. A picture found broken is skipped for the rest of the run; one
// whose file is still on its way (a web page's pictures arrive after the
// first frame) is passed over until it is there, keeping its place.
//
// The family's pictures, when the grown-ups choose them, are shuffled into
// each cycle with the range's (or in its place); without them a cycle is the
// range alone, shuffled exactly the same way.
//
// A run given a seed shuffles the same way every time; otherwise each
// shuffle is seeded from the tick count.
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace picturn {

class World;

class PictureCycle {
 public:
  static constexpr int32_t kLength = 15;

  // `list` is the screen's field, which outlives the cycle.
  PictureCycle(int32_t firstPicture, std::vector<int32_t>& list) : first_(firstPicture), list_(list) {}

  int32_t first() const { return first_; }
  int32_t last() const { return first_ + kLength - 1; }

  // The pictures each cycle from the next one on is made of: the range
  // unless `withRange` is false, and the family pictures `family`.
  void SetPictures(bool withRange, std::vector<int32_t> family) {
    withRange_ = withRange;
    family_ = std::move(family);
  }
  // How many pictures a cycle has.
  int32_t size() const { return (withRange_ ? kLength : 0) + static_cast<int32_t>(family_.size()); }

  // Adds the whole cycle to the list and shuffles it.
  void CreateList(World& world);
  // Shuffles in place with a fresh generator and hands the same list back.
  static std::vector<int32_t>& Shuffle(World& world, std::vector<int32_t>& numbers);
  // Forgets the cycle under way and the one shuffled ahead: the next picture
  // starts a fresh cycle.
  void Restart();

  // Takes numbers off the cycle, a new cycle starting whenever the list runs
  // out, and offers each to `serve` until it takes one; a number it refuses
  // is broken from then on. False when no picture of the range can be served,
  // or when only pictures still on their way are left (waiting()).
  bool Serve(World& world, const std::function<bool(int32_t)>& serve);
  // The last Serve found only pictures still on their way.
  bool waiting() const { return waiting_; }
  // Whether a Serve now would find a picture that is here.
  bool PictureHere(World& world) const;
  // The number the next set-up will be offered first (0: none), shuffling the
  // next cycle ahead when this one is over.
  int32_t PeekNext(World& world);

 private:
  std::vector<int32_t> ShuffledRange(World& world);
  std::vector<int32_t> Members() const;

  int32_t first_;
  std::vector<int32_t>& list_;
  std::vector<int32_t> upcoming_;  // the cycle after this one, shuffled ahead; empty until then
  std::set<int32_t> broken_;       // pictures found missing or broken
  bool withRange_ = true;
  std::vector<int32_t> family_;  // the family pictures of each cycle
  bool waiting_ = false;
};

}  // namespace picturn
