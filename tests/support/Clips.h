#pragma once
// Stand-in sound files made at test time: a plain tone of a given length;
// and the sound a headless run writes out, read back.
#include <string>
#include <vector>

namespace picturn::test {

// Writes a 16-bit mono 44.1 kHz WAV of a sine tone (RMS -15.3 dB full scale).
void WriteToneWav(const std::string& path, double seconds, double frequency = 440.0);

// A WAV of 32-bit float samples, as the simulated audio device writes it.
struct Recording {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved

  double seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0.0; }
  // The RMS of every channel over [from, to) seconds, in dB full scale; -300 for silence.
  double Db(double from, double to) const;
  // This one with `other` taken away, sample by sample (the rest of a mix without its voices).
  Recording Minus(const Recording& other) const;
};
// Empty (rate 0) when the file is missing or not such a WAV.
Recording ReadRecording(const std::string& path);

}  // namespace picturn::test
