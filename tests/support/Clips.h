#pragma once
// Stand-in sound files made at test time: a plain tone of a given length.
#include <string>

namespace picturn::test {

// Writes a 16-bit mono 44.1 kHz WAV of a sine tone.
void WriteToneWav(const std::string& path, double seconds, double frequency = 440.0);

}  // namespace picturn::test
