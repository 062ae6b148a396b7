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
//
// A clip whose file is still on its way (a web page's sounds arrive after
// the first frame) is one that sounds nothing until the file comes; the
// resources then fill it in place, and a source told to play it meanwhile
// plays it then.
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
  // The stand-in for a clip whose file is still on its way.
  AudioClip() = default;
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  double length() const { return length_; }  // seconds
  bool streamed() const { return music_ != nullptr; }
  Mix_Chunk* chunk() const { return chunk_; }  // null when streamed
  Mix_Music* music() const { return music_; }  // null when decoded whole
  // A stand-in whose file has not come yet.
  bool onItsWay() const { return onItsWay_; }

 private:
  void TakeFrom(AudioClip& loaded);

  std::shared_ptr<MixerSession> session_;  // outlives the chunk
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  double length_ = 0;
  bool onItsWay_ = false;
};

// Whether an Ogg file ends before its stream does (copied or downloaded only
// in part): its last page is incomplete or is not marked as the end.
bool OggFileCutShort(const std::filesystem::path& file);

}  // namespace picturn
