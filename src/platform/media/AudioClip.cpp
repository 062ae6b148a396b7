#include "platform/media/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include <SDL_mixer.h>

#include "platform/core/World.h"
#include "platform/media/AudioDevice.h"

namespace picturn {

namespace {

std::string MixerError(const char* fallback) {
  std::string error = Mix_GetError();
  return error.empty() ? fallback : error;
}

// Opens a long clip for streaming; null (and nothing held) for a short one.
Mix_Music* OpenIfLong(const std::filesystem::path& file, double& length) {
  Mix_Music* music = Mix_LoadMUS(file.string().c_str());
  if (!music) return nullptr;
  length = Mix_MusicDuration(music);
  if (length >= AudioClip::kStreamSeconds) return music;
  Mix_FreeMusic(music);
  return nullptr;
}

}  // namespace

bool OggFileCutShort(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // A page is at most 27 + 255 + 255 * 255 bytes: the last one starts within this tail.
  const std::streamoff tail = std::min<std::streamoff>(size, 27 + 255 + 255 * 255);
  std::vector<unsigned char> b(static_cast<size_t>(tail));
  in.seekg(size - tail);
  if (!in.read(reinterpret_cast<char*>(b.data()), tail)) return false;
  if (size < 4) return true;
  // The last page header: "OggS", stream structure version 0.
  for (std::streamoff i = tail - 27; i >= 0; --i) {
    const unsigned char* p = b.data() + i;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) continue;
    const int segments = p[26];
    if (i + 27 + segments > tail) return true;  // the segment table itself is cut
    std::streamoff body = 0;
    for (int s = 0; s < segments; ++s) body += p[27 + s];
    const std::streamoff end = i + 27 + segments + body;
    if (end > tail) return true;  // the last page is incomplete
    if (end < tail) continue;     // "OggS" inside a packet: look further back
    return (p[5] & 0x04) == 0;    // complete, but not the stream's end
  }
  return true;  // no page ends the file
}

const AssetKind& AudioClip::Kind() {
  static const AssetKind kind{
      "audio clip",
      {".ogg", ".wav"},
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        const std::shared_ptr<MixerSession>& session = world.Get<AudioDevice>().session();
        if (!session) {
          error = "there is no audio device to decode it";
          return nullptr;
        }
        std::shared_ptr<AudioClip> clip;
        double length = 0;
        if (Mix_Music* music = OpenIfLong(file, length)) {
          clip = std::make_shared<AudioClip>(session, music, length);
        } else {
          Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
          if (!chunk) {
            error = MixerError("it is not a sound the mixer can decode");
            return nullptr;
          }
          if (chunk->alen == 0) {
            Mix_FreeChunk(chunk);
            error = "it holds no sound";
            return nullptr;
          }
          clip = std::make_shared<AudioClip>(session, chunk, session->SecondsOf(*chunk));
        }
        std::string ext = file.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".ogg" && OggFileCutShort(file))
          world.log().Warningf("audio clip {}: the file is cut short; it plays the {:.2f} s that are there",
                               file.string(), clip->length());
        return clip;
      }};
  return kind;
}

AudioClip::AudioClip(std::shared_ptr<MixerSession> session, Mix_Chunk* chunk, double length)
    : session_(std::move(session)), chunk_(chunk), length_(length) {}

AudioClip::AudioClip(std::shared_ptr<MixerSession> session, Mix_Music* music, double length)
    : session_(std::move(session)), music_(music), length_(length) {}

// Mix_FreeChunk halts any channel still playing it first; Mix_FreeMusic the music.
AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
}

}  // namespace picturn
