/*
 * Writes test tones as 16-bit mono WAV files, and loads 32-bit float WAV recordings into memory,
 * where the loudness of a time window can be measured or one recording subtracted from another. A
 * file that can't be read or has another sample format, WriteToneWav's own included, loads as an
 * empty Recording, for which Db gives -300.
 */
#include "support/Clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace picturn::test {

void WriteToneWav(const std::string& path, double seconds, double frequency) {
  const uint32_t rate = 44100;
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i)
    pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * frequency * i / rate));
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // Counts all that follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
  // then the samples.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

double Recording::Db(double from, double to) const {
  // Rounds down to a whole frame before multiplying by channels, so a window starts on the first
  // channel: 0.5 s of 48000 Hz stereo is index 48000.
  const size_t first = std::min(samples.size(), size_t(std::max(0.0, from * rate)) * channels);
  const size_t last = std::min(samples.size(), size_t(std::max(0.0, to * rate)) * channels);
  if (last <= first) return -300.0;
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += double(samples[i]) * samples[i];
  const double rms = std::sqrt(sum / double(last - first));
  // An rms of 0.1 gives -20 dB; silence has no logarithm and shares the empty window's -300.
  return rms > 0 ? 20.0 * std::log10(rms) : -300.0;
}

Recording Recording::Minus(const Recording& other) const {
  Recording r = *this;
  // Samples beyond the shorter recording stay as they were.
  for (size_t i = 0; i < r.samples.size() && i < other.samples.size(); ++i) r.samples[i] -= other.samples[i];
  return r;
}

Recording ReadRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  const auto u16 = [&](size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
  };
  Recording r;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return r;
  bool isFloat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = u32(at + 4);
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      isFloat = u16(at + 8) == 3 && u16(at + 22) == 32;
      r.channels = u16(at + 10);
      r.rate = int(u32(at + 12));
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && isFloat) {
      // A declared size running past the end of the file is cut to the bytes present.
      const size_t bytes = std::min<size_t>(size, b.size() - at - 8);
      r.samples.resize(bytes / 4);
      std::memcpy(r.samples.data(), b.data() + at + 8, r.samples.size() * 4);
      return r;
    }
    // Chunks are padded to even length: a size of 5 advances 14 bytes.
    at += 8 + size + (size & 1);
  }
  return Recording{};
}

}  // namespace picturn::test
