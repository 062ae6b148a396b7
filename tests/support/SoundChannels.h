#pragma once
// The five sound channels as tests wire them: a "Sound" object with the
// SoundManager and children Channel1 to Channel5, each an idle audio source.
#include <string>

namespace picturn {
class AudioSource;
class World;
}  // namespace picturn

namespace picturn::test {

// The "Sound" object, as one element of a scene file's "objects" list.
std::string SoundChannelsJson();

// Each channel as "A*" (busy with clip A), "A" (A assigned, idle) or "-" (no clip).
std::string ChannelState(World& world);

// A source on an object of its own, named after its clip, that waits to be
// played: `clip` loaded from the resources, at `volume`, a voice or not.
AudioSource* IdleSource(World& world, const char* clip, float volume, bool voice);

}  // namespace picturn::test
