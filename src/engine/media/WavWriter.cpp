/*
 * Writes 32-bit float WAV data, either to a file piece by piece or into a string at once, with one
 * header routine for both. Open writes a header for zero frames, Write appends samples and counts
 * their frames, and Close writes the header again over the first with the final count. Encode is
 * given the count, so its header is right from the start.
 */
#include "engine/media/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <utility>

namespace picturn {

namespace {

constexpr uint16_t kFloatFormat = 3;   // WAVE_FORMAT_IEEE_FLOAT
// 12 bytes of RIFF and WAVE, 26 of fmt, 12 of fact and 8 of data header; Header must write exactly
// this many.
constexpr uint32_t kHeaderBytes = 58;  // RIFF, fmt (18 bytes), fact, data headers

void Put16(std::ostream& out, uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  out.write(reinterpret_cast<const char*>(b), 2);
}

void Put32(std::ostream& out, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  out.write(reinterpret_cast<const char*>(b), 4);
}

void Header(std::ostream& out, int rate, int channels, int64_t frames) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 4);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 100 mono frames are 400 data bytes, so 450
  // goes here.
  Put32(out, kHeaderBytes - 8 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 18);
  Put16(out, kFloatFormat);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * 4));
  Put16(out, static_cast<uint16_t>(channels * 4));
  Put16(out, 32);
  Put16(out, 0);  // no extension
  out.write("fact", 4);
  Put32(out, 4);
  Put32(out, static_cast<uint32_t>(frames));
  out.write("data", 4);
  Put32(out, dataBytes);
}

}  // namespace

bool WavWriter::Open(const std::filesystem::path& file, int rate, int channels, std::string& error) {
  Close();
  // Cleared so that an older failure is not reported as the reason.
  errno = 0;
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = errno ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  channels_ = channels;
  frames_ = 0;
  rate_ = rate;
  Header(out_, rate_, channels_, 0);
  return true;
}

void WavWriter::Write(const float* samples, int64_t frames) {
  if (!out_.is_open() || frames <= 0) return;
  // The file holds little-endian floats, as the machines the game runs on do.
  out_.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(frames * channels_ * 4));
  frames_ += frames;
}

std::string WavWriter::Encode(const float* samples, int64_t frames, int rate, int channels) {
  std::ostringstream out(std::ios::binary);
  Header(out, rate, channels, frames);
  if (frames > 0)
    out.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(frames * channels * 4));
  return std::move(out).str();
}

void WavWriter::Close() {
  if (!out_.is_open()) return;
  // The header's length is fixed, so rewriting it leaves the samples after it untouched.
  out_.seekp(0);
  Header(out_, rate_, channels_, frames_);
  out_.close();
}

}  // namespace picturn
