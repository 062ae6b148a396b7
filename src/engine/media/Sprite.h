#pragma once
// A sprite: a rectangle of a texture with a pivot, what a UI image shows. A
// whole picture file loads as one sprite covering it; a scene can also cut
// several from one picture (engine/media/TextureFields.h). The sprite holds
// its texture: the picture lives as long as a sprite shows it.
#include <memory>

#include <glm/vec2.hpp>

#include "engine/base/Asset.h"
#include "engine/media/Texture.h"
#include "engine/reflect/FieldTraitsFwd.h"

namespace picturn {

// Where in its texture a sprite lies.
struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, from the lower-left corner
};

class Sprite : public Asset {
 public:
  static const AssetKind& Kind();  // a whole picture file as one sprite
  const AssetKind& kind() const override { return Kind(); }

  // pivot in [0, 1] of the rectangle: (0.5, 0.5) is its centre.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, SpriteRect rect,
                                        glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const SpriteRect& rect() const { return rect_; }
  glm::vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  std::shared_ptr<Texture> texture_;
  SpriteRect rect_;
  glm::vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

// A sprite field's kind is in engine/media/TextureFields.h; declared here so
// that a component registering such a field without that header fails to
// compile, rather than taking the plain asset kind.
template <>
struct FieldTraits<std::shared_ptr<Sprite>>;

}  // namespace picturn
