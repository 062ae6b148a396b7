#include "engine/media/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include <SDL_mixer.h>

#include "engine/core/World.h"
#include "engine/media/AudioDevice.h"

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

// A page is at most 27 + 255 + 255 * 255 bytes: the last one starts within this tail.
constexpr std::streamoff kLastPageReach = 27 + 255 + 255 * 255;

// The header of the page that ends the file, if the file ends with a whole
// page; null otherwise (cut mid-page, or no page at all).
const unsigned char* LastWholePage(const std::vector<unsigned char>& tail) {
  const std::streamoff size = std::streamoff(tail.size());
  for (std::streamoff i = size - 27; i >= 0; --i) {
    const unsigned char* p = tail.data() + i;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) continue;
    const int segments = p[26];
    if (i + 27 + segments > size) return nullptr;  // the segment table itself is cut
    std::streamoff body = 0;
    for (int s = 0; s < segments; ++s) body += p[27 + s];
    const std::streamoff end = i + 27 + segments + body;
    if (end > size) return nullptr;  // the last page is incomplete
    if (end < size) continue;        // "OggS" inside a packet: look further back
    return p;
  }
  return nullptr;
}

bool ReadTail(std::ifstream& in, std::vector<unsigned char>& tail) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  tail.resize(size_t(std::min(size, kLastPageReach)));
  in.seekg(size - std::streamoff(tail.size()));
  return bool(in.read(reinterpret_cast<char*>(tail.data()), std::streamoff(tail.size())));
}

uint64_t Little(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The length of a whole Ogg Vorbis file from its first and last pages, so
// that a short clip is not opened for streaming only to learn that it is
// short: the sample rate in the first page's identification header, the
// samples up to the end in the last page's granule position. False for
// anything else (another codec, a file cut short, a chain of streams).
bool OggVorbisSeconds(const std::filesystem::path& file, double& seconds) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[27 + 255 + 16] = {};
  if (!in.read(reinterpret_cast<char*>(head), 27)) return false;
  if (std::memcmp(head, "OggS", 4) != 0 || head[4] != 0) return false;
  const int segments = head[26];
  if (!in.read(reinterpret_cast<char*>(head + 27), segments + 16)) return false;
  const unsigned char* packet = head + 27 + segments;
  if (packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) return false;
  const uint64_t rate = Little(packet + 12, 4);
  std::vector<unsigned char> tail;
  if (rate == 0 || !ReadTail(in, tail)) return false;
  const unsigned char* last = LastWholePage(tail);
  // The end of the stream, of the same stream as the first page.
  if (!last || (last[5] & 0x04) == 0 || Little(last + 14, 4) != Little(head + 14, 4)) return false;
  const uint64_t granule = Little(last + 6, 8);
  if (granule == ~uint64_t(0)) return false;  // no packet ends on that page
  seconds = double(granule) / double(rate);
  return true;
}

}  // namespace

bool OggFileCutShort(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> tail;
  if (!in || !ReadTail(in, tail)) return false;
  if (tail.size() < 4) return true;
  const unsigned char* last = LastWholePage(tail);
  return !last || (last[5] & 0x04) == 0;  // no whole page ends the file, or it is not the stream's end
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
        // The length read from the file's pages where it can be: only a long
        // clip is opened for streaming, a short one is decoded and nothing more.
        // A simulated output being written needs every clip's samples.
        const bool known = OggVorbisSeconds(file, length);
        const bool whole = world.Get<AudioDevice>().recording();
        if (!whole && known && length >= AudioClip::kStreamSeconds) {
          Mix_Music* music = Mix_LoadMUS(file.string().c_str());
          if (!music) {
            error = MixerError("it is not a sound the mixer can stream");
            return nullptr;
          }
          if (const double told = Mix_MusicDuration(music); told > 0) length = told;
          clip = std::make_shared<AudioClip>(session, music, length);
        } else if (Mix_Music* music = whole || known ? nullptr : OpenIfLong(file, length)) {
          clip = std::make_shared<AudioClip>(session, music, length);
        } else {
          // The file is closed here rather than by the mixer, which leaves it
          // open when it does not recognise the sound at all.
          SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
          Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
          if (rw) SDL_RWclose(rw);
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
      },
      [] {
        auto clip = std::make_shared<AudioClip>();
        clip->onItsWay_ = true;
        return clip;
      },
      [](Asset& standIn, Asset& loaded) {
        static_cast<AudioClip&>(standIn).TakeFrom(static_cast<AudioClip&>(loaded));
      }};
  return kind;
}

void AudioClip::TakeFrom(AudioClip& loaded) {
  session_ = std::move(loaded.session_);
  chunk_ = std::exchange(loaded.chunk_, nullptr);
  music_ = std::exchange(loaded.music_, nullptr);
  length_ = loaded.length_;
  onItsWay_ = false;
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
