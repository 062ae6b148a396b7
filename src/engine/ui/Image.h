#pragma once
// A UI image: shows its sprite (or the override sprite, when one is set)
// over its rectangle, tinted; optionally keeping the sprite's shape, and
// optionally clipped to a ring, which is how the ring puzzle draws its rings.
// Without a sprite it is a plain rectangle of its colour (a progress bar, a
// panel), tinted, faded and clipped the same way; a hit area that must not
// show is given a clear colour.
#include <memory>

#include "engine/media/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeptLook.h"

namespace picturn {

class Image : public Graphic {
  PICTURN_TYPE(Image, Graphic)

 public:
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Sprite> overrideSprite;  // shown in place of sprite while set
  bool preserveAspect = false;
  // A ring: only the band between the two radii is shown, as fractions of
  // half the rectangle's width, round the rectangle's centre.
  bool ringClip = false;
  float ringInner = 0;
  float ringOuter = 1;

  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

  void Render(RenderContext& context) override;

 private:
  KeptLook look_;  // how it looked on screen, copied again while it stands still
};

}  // namespace picturn
