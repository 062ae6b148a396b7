/*
 * Builds sprites over a texture, loading picture files through the texture kind's own loader, so a
 * failed load leaves that loader's error text.
 */
#include "engine/media/Sprite.h"

namespace picturn {

const AssetKind& Sprite::Kind() {
  static const AssetKind kind{
      "sprite", Texture::Kind().extensions,
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        auto t = std::static_pointer_cast<Texture>(Texture::Kind().load(world, file, error));
        if (!t) return nullptr;
        // A 640 by 480 picture gets the rectangle {0, 0, 640, 480}, with the default centre pivot
        // and 100 pixels per unit.
        return Create(t, {0, 0, float(t->width()), float(t->height())});
      }};
  return kind;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, SpriteRect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit;
  return s;
}

}  // namespace picturn
