#pragma once
// A sound the mixer plays (OGG or WAV), ready for any channel. One object per
// resource path: "the same clip" is this object.
//
// A short clip is decoded whole when it loads. A long one (the music, at
// least kStreamSeconds) streams from its file while it plays instead, so that
// loading it costs a file open rather than seconds of decoding and megabytes
// of memory (except while a headless run writes out its sound, which needs
// every clip's samples). The mixer streams one clip at a time: a streamed
// clip started on a second channel takes over from the first.
#include <memory>

#include "engine/base/Asset.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace picturn {

class MixerSession;

class AudioClip final : public Asset {
 public:
  static constexpr double kStreamSeconds = 20.0;

  static const AssetKind& Kind();  // OGG and WAV files
  const AssetKind& kind() const override { return Kind(); }

  AudioClip(std::shared_ptr<MixerSession> session, Mix_Chunk* chunk, double length);
  AudioClip(std::shared_ptr<MixerSession> session, Mix_Music* music, double length);
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  double length() const { return length_; }  // seconds
  bool streamed() const { return music_ != nullptr; }
  Mix_Chunk* chunk() const { return chunk_; }  // null when streamed
  Mix_Music* music() const { return music_; }  // null when decoded whole

 private:
  std::shared_ptr<MixerSession> session_;  // outlives the chunk
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  double length_;
};

// Whether an Ogg file ends before its stream does (copied or downloaded only
// in part): its last page is incomplete or is not marked as the end.
bool OggFileCutShort(const std::filesystem::path& file);

}  // namespace picturn
