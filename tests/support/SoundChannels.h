#pragma once
// The five sound channels as tests wire them: a "Sound" object with the
// SoundManager and children Channel1 to Channel5, each an idle audio source.
#include <string>

namespace picturn {
class World;
}

namespace picturn::test {

// The "Sound" object, as one element of a scene file's "objects" list.
std::string SoundChannelsJson();

// Each channel as "A*" (busy with clip A), "A" (A assigned, idle) or "-" (no clip).
std::string ChannelState(World& world);

}  // namespace picturn::test
