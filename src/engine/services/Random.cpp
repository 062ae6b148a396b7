#include "engine/services/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace picturn {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr uint64_t RotL(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Engine::Seed(uint64_t seed) {
  // Four successive splitmix64 outputs are distinct, so the state is never
  // all zero.
  for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t Random::Engine::Next() {
  const uint64_t result = RotL(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotL(state_[3], 45);
  return result;
}

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::Seed(uint64_t seed) { engine_.Seed(seed); }

float Random::Range(float minInclusive, float maxInclusive) {
  float lo = minInclusive;
  float hi = maxInclusive;
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return minInclusive;
  // 24 random bits (a float's precision) over 2^24 - 1 steps, so that both
  // 0 and 1 are drawn.
  constexpr double kSteps = double((1u << 24) - 1);
  const double u = double(engine_.Next() >> 40) / kSteps;
  // In double, so that a range as wide as all floats does not overflow.
  const double value = double(lo) + u * (double(hi) - double(lo));
  return std::clamp(static_cast<float>(value), lo, hi);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));  // <= 2^32 - 1
  // Lemire's multiply-and-reject: exactly uniform, no modulo bias.
  uint64_t product = (engine_.Next() >> 32) * span;
  if (uint32_t(product) < span) {
    const uint32_t threshold = uint32_t(-uint32_t(span)) % uint32_t(span);
    while (uint32_t(product) < threshold) product = (engine_.Next() >> 32) * span;
  }
  return int(int64_t(minInclusive) + int64_t(product >> 32));
}

Random::Generator::Generator(int32_t seed) : engine_(uint64_t(uint32_t(seed))) {}

double Random::Generator::NextDouble() {
  // The top 53 bits fill a double's mantissa exactly: the largest value is
  // 1 - 2^-53.
  return double(engine_.Next() >> 11) * 0x1.0p-53;
}

}  // namespace picturn
