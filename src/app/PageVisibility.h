#pragma once
// A game in a browser page that the child leaves (another tab, the phone
// locked or back on its home screen) stops where it is, and goes on from the
// same place when the page shows again: game time with its tweens and
// delayed calls, every sound and the music, and a playing video all hold.
// The browser draws no frame while the page is hidden, so the time away
// would reach the next frame as one long step; it counts as no time at all.
#include "engine/core/World.h"
#include "engine/platform/Backend.h"

namespace picturn {

void PageHidden(World& world);
// The next frame stands for the time from this call on, not from the last frame.
void PageShown(World& world, Backend& backend);

}  // namespace picturn
