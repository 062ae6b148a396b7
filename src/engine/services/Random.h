#pragma once

#include <array>
#include <cstdint>

namespace picturn {

// The game's random numbers: ring angles, tile turns, the parental gate's sum,
// shake offsets. xoshiro256** seeded through splitmix64, mapped to ranges by
// our own integer arithmetic, so a seed gives the same game on every platform
// and standard library (headless runs are replayed by seed).
class Random {
  class Engine {
   public:
    explicit Engine(uint64_t seed) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();

   private:
    std::array<uint64_t, 4> state_{};
  };

 public:
  explicit Random(uint64_t seed);
  void Seed(uint64_t seed);

  // Both ends included, and both reachable. Swapped bounds behave as if given
  // in order.
  float Range(float minInclusive, float maxInclusive);
  // Upper end excluded; an empty range (max <= min) gives min.
  int Range(int minInclusive, int maxExclusive);

  // A seeded stream of doubles, one per caller (the picture shuffle makes a
  // fresh one from the clock each time).
  class Generator {
   public:
    explicit Generator(int32_t seed);
    // Uniform in [0, 1); never 1.0.
    double NextDouble();

   private:
    Engine engine_;
  };

 private:
  Engine engine_;
};

}  // namespace picturn
