#pragma once
// Where a recording hears its sound: the microphone (SDL's capture device)
// when the game plays on the sound card; in simulated mode (tests and
// headless runs) a WAV file named in WorldOptions::captureWav, read as game
// time goes by, or silence. Each capture is open only while it lives: the
// microphone is opened when a recording asks for it and closed with it.
//
// Samples come as mono floats at the capture's rate, in the order heard.
#include <memory>
#include <string>
#include <vector>

namespace picturn {

class World;

class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  virtual int rate() const = 0;
  // Appends what was heard since the last call (or since it opened).
  virtual void Take(std::vector<float>& out) = 0;
};

// Opens the World's capture; null, with the reason, when there is none (no
// microphone, or the system refused it).
std::unique_ptr<AudioCapture> OpenAudioCapture(World& world, std::string& error);

}  // namespace picturn
