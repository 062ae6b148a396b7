/*
 * Reads sprite fields from scene JSON and writes textures and sprites back as JSON. A sprite comes
 * from a resource path or from a rectangle of a texture, which is checked before the sprite is
 * cut. A value of the wrong shape is reported at its place in the JSON and leaves the field as it
 * was, while null or a picture that does not load clears it.
 */
#include "engine/media/TextureFields.h"

#include <glm/vec4.hpp>

namespace picturn {

Json DumpTextureField(const Texture* texture) {
  if (!texture) return nullptr;
  return Json{{"path", texture->path().empty() ? "(made in code)" : texture->path()},
              {"width", texture->width()},
              {"height", texture->height()}};
}

std::string SpriteFieldTraits::Kind() {
  return "a resource path (sprite), {\"texture\": path, \"rect\": [x, y, width, height]} or null";
}

void SpriteFieldTraits::Load(std::shared_ptr<Sprite>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_null()) return out.reset();
  if (j.is_string()) {
    out = std::dynamic_pointer_cast<Sprite>(ctx.world.resources().Load(Sprite::Kind(), j.get<std::string>()));
    return;
  }
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string() || !j.contains("rect"))
    return ctx.Error(ptr, Expected(Kind(), j));
  glm::vec4 rect;
  glm::vec2 pivot(0.5f);
  // These loaders return nothing, so a grown error count is the sign that one failed. The pivot is
  // read before the test so that mistakes in both are reported together.
  const size_t before = ctx.errors.size();
  FieldTraits<glm::vec4>::Load(rect, j["rect"], ctx, ptr + "/rect");
  if (j.contains("pivot")) FieldTraits<glm::vec2>::Load(pivot, j["pivot"], ctx, ptr + "/pivot");
  if (ctx.errors.size() != before) return;
  if (rect.z <= 0 || rect.w <= 0) return ctx.Error(ptr + "/rect", "the width and height must be above 0");
  auto texture =
      std::dynamic_pointer_cast<Texture>(ctx.world.resources().Load(Texture::Kind(), j["texture"].get<std::string>()));
  if (!texture) return out.reset();  // logged by the loader, as any missing asset
  // The bounds need the texture's size, so they are tested last: on a picture 256 wide, x 200 with
  // width 64 ends at 264 and is refused, while x 192 ends at 256 and fits.
  if (rect.x < 0 || rect.y < 0 || rect.x + rect.z > float(texture->width()) ||
      rect.y + rect.w > float(texture->height()))
    return ctx.Error(ptr + "/rect", "the rectangle leaves the " + std::to_string(texture->width()) + " x " +
                                        std::to_string(texture->height()) + " picture");
  out = Sprite::Create(texture, {rect.x, rect.y, rect.z, rect.w}, pivot);
}

Json SpriteFieldTraits::Dump(const std::shared_ptr<Sprite>& v, DumpContext&) {
  if (!v) return nullptr;
  if (!v->path().empty()) return v->path();
  if (!v->texture() || v->texture()->path().empty()) return "(made in code)";
  const SpriteRect& r = v->rect();
  return Json{{"texture", v->texture()->path()}, {"rect", {r.x, r.y, r.width, r.height}}};
}

}  // namespace picturn
