#include "app/PageVisibility.h"

namespace picturn {

void PageHidden(World& world) { world.SetApplicationPaused(true); }

void PageShown(World& world, Backend& backend) {
  backend.NextFrameSeconds();  // the time away is dropped
  world.SetApplicationPaused(false);
}

}  // namespace picturn
