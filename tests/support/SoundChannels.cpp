/*
 * Builds the scene text for a sound manager wired to five child channels, and reads those channels
 * back from a World as one line that a test can compare. Both loops count from 1 to 5 and must
 * agree on the object names.
 */
#include "support/SoundChannels.h"

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"

namespace picturn::test {

std::string SoundChannelsJson() {
  std::string manager = R"({"type": "SoundManager")";
  std::string channels;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    manager += ", \"audioSource" + n + "\": \"Sound/Channel" + n + "\"";
    channels += std::string(i > 1 ? "," : "") + R"({"name": "Channel)" + n +
                R"(", "components": [{"type": "AudioSource", "playOnAwake": false}]})";
  }
  return R"({"name": "Sound", "components": [)" + manager + "}], \"children\": [" + channels + "]}";
}

std::string ChannelState(World& world) {
  std::string s;
  for (int i = 1; i <= 5; ++i) {
    const AudioSource* a = world.Find("Sound/Channel" + std::to_string(i))->GetComponent<AudioSource>();
    // With clip A playing on the first channel and B idle on the third, the line reads "A* - B -
    // -".
    s += (i > 1 ? " " : "") + (a->clip ? a->clip->path() : std::string("-")) + (a->isPlaying() ? "*" : "");
  }
  return s;
}

AudioSource* IdleSource(World& world, const char* clip, float volume, bool voice) {
  auto* s = world.CreateGameObject(clip)->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->clip = world.resources().Load<AudioClip>(clip);
  s->volume = volume;
  s->voice = voice;
  return s;
}

}  // namespace picturn::test
