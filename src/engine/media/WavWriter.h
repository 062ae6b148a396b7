#pragma once
// A WAV file of 32-bit float samples, written as they come and whole once it
// closes (its sizes are filled in then). Float keeps a mix that goes over
// full scale as it was mixed, for whoever measures it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace picturn {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False, with the reason, when the file cannot be written.
  bool Open(const std::filesystem::path& file, int rate, int channels, std::string& error);
  bool isOpen() const { return out_.is_open(); }
  // Frames of `channels` interleaved samples each.
  void Write(const float* samples, int64_t frames);
  void Close();

  // The whole file for samples already at hand, as Open, Write and Close
  // would write it.
  static std::string Encode(const float* samples, int64_t frames, int rate, int channels);

 private:
  std::ofstream out_;
  int rate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
};

}  // namespace picturn
