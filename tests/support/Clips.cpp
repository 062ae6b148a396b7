/*
 * Builds a sine tone in memory and writes it after a hand-made 44-byte RIFF header, field by field
 * in file order.
 */
#include "support/Clips.h"

#include <cmath>
#include <cstdint>
#include <fstream>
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
  // Bytes go out in the machine's own order, which matches WAV's little-endian fields on
  // little-endian hosts.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // This size leaves out its own 8 bytes: 44 - 8 = 36, so one second gives 36 + 88200.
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

}  // namespace picturn::test
