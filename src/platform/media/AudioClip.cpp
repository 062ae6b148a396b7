#include "platform/media/AudioClip.h"

#include <SDL_mixer.h>

#include "platform/core/World.h"
#include "platform/media/AudioDevice.h"

namespace picturn {

const AssetKind& AudioClip::Kind() {
  static const AssetKind kind{
      "audio clip", {".ogg", ".wav"},
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        const std::shared_ptr<MixerSession>& session = world.Get<AudioDevice>().session();
        if (!session) {
          error = "there is no audio device to decode it";
          return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
          error = Mix_GetError();
          if (error.empty()) error = "it is not a sound the mixer can decode";
          return nullptr;
        }
        const double length = session->SecondsOf(*chunk);
        if (chunk->alen == 0) {
          Mix_FreeChunk(chunk);
          error = "it holds no sound";
          return nullptr;
        }
        return std::make_shared<AudioClip>(session, chunk, length);
      }};
  return kind;
}

AudioClip::AudioClip(std::shared_ptr<MixerSession> session, Mix_Chunk* chunk, double length)
    : session_(std::move(session)), chunk_(chunk), length_(length) {}

// Mix_FreeChunk halts any channel still playing it first.
AudioClip::~AudioClip() { Mix_FreeChunk(chunk_); }

}  // namespace picturn
