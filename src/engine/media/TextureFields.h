#pragma once
// The scene-file field kinds of textures, render textures and sprites: a
// texture field reads a resource path and dumps its path and size; a sprite
// field reads a whole picture or a rectangle cut from one. A component whose
// fields hold any of them includes this header where it registers them.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/reflect/FieldTraits.h"

namespace picturn {

// Texture fields dump their path and size.
Json DumpTextureField(const Texture* texture);
template <class T>
struct TextureFieldTraits {
  static std::string Kind() { return "a resource path (" + T::Kind().name + ") or null"; }
  static void Load(std::shared_ptr<T>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) return ctx.Error(ptr, Expected(Kind(), j));
    out = std::dynamic_pointer_cast<T>(ctx.world.resources().Load(T::Kind(), j.get<std::string>()));
  }
  static Json Dump(const std::shared_ptr<T>& v, DumpContext&) { return DumpTextureField(v.get()); }
  static void Copy(std::shared_ptr<T>& dst, const std::shared_ptr<T>& src, CloneContext&) { dst = src; }
};
template <>
struct FieldTraits<std::shared_ptr<Texture>> : TextureFieldTraits<Texture> {};
template <>
struct FieldTraits<std::shared_ptr<RenderTexture>> : TextureFieldTraits<RenderTexture> {};

// A sprite field takes a whole picture by its path, "menu/button_ring", or a
// rectangle cut from one, {"texture": "puzzles/3", "rect": [x, y, w, h]} in
// pixels from the lower-left corner, with an optional "pivot": [px, py]. So a
// scene can list the frames of a flip-book cut from one picture.
struct SpriteFieldTraits {
  static std::string Kind();
  static void Load(std::shared_ptr<Sprite>& out, const Json& j, LoadContext& ctx, const std::string& ptr);
  static Json Dump(const std::shared_ptr<Sprite>& v, DumpContext&);
  static void Copy(std::shared_ptr<Sprite>& dst, const std::shared_ptr<Sprite>& src, CloneContext&) { dst = src; }
};
template <>
struct FieldTraits<std::shared_ptr<Sprite>> : SpriteFieldTraits {};

}  // namespace picturn
