#pragma once
// A sound decoded in full by the mixer (OGG or WAV), ready to play on any
// channel. One object per resource path: "the same clip" is this object.
#include <memory>

#include "platform/base/Asset.h"

struct Mix_Chunk;

namespace picturn {

class MixerSession;

class AudioClip final : public Asset {
 public:
  static const AssetKind& Kind();  // OGG and WAV files
  const AssetKind& kind() const override { return Kind(); }

  AudioClip(std::shared_ptr<MixerSession> session, Mix_Chunk* chunk, double length);
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  double length() const { return length_; }  // seconds
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  std::shared_ptr<MixerSession> session_;  // outlives the chunk
  Mix_Chunk* chunk_;
  double length_;
};

}  // namespace picturn
