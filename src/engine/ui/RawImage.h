#pragma once
// A UI element showing a texture through a texture rectangle (x, y, width,
// height in texture units, from the lower-left corner). A rectangle that
// leaves [0, 1] repeats the texture, so a scrolled picture wraps round.
#include <memory>

#include "engine/media/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace picturn {

class RawImage : public Graphic {
  PICTURN_TYPE(RawImage, Graphic)

 public:
  std::shared_ptr<Texture> texture;

  UiRect uvRect() const { return uvRect_; }
  void SetUvRect(const UiRect& r) { uvRect_ = r; }

  void Render(RenderContext& context) override;

 private:
  UiRect uvRect_{0, 0, 1, 1};
};

}  // namespace picturn
