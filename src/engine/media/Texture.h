#pragma once
// A picture in memory: RGBA pixels uploaded to the renderer on Apply, lazily,
// once per change. Pixel coordinates start at the lower-left corner, x to the
// right and y up, whatever the row order of the file.
//
// One copy at a time: a picture from a file is held as the file decoded it
// until its first upload, and from then on by the renderer alone. Reading or
// writing its pixels (the tile puzzle cuts its tiles from one) gives the CPU
// a copy again, decoded anew from the file once the first went to the
// renderer. Pictures made in code, and any picture written into, keep their
// pixels on the CPU as well.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include <SDL.h>

#include <glm/vec2.hpp>

#include "engine/base/Asset.h"
#include "engine/base/Color.h"
#include "engine/core/World.h"
#include "engine/reflect/FieldTraits.h"

namespace picturn {

class Texture : public Asset {
 public:
  // PNG and JPEG files; a render texture's file names that render texture.
  static const AssetKind& Kind();
  const AssetKind& kind() const override { return Kind(); }

  Texture(int width, int height);
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // One pixel as 0xAABBGGRR (bytes R, G, B, A in memory).
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t rgba);
  Color GetPixelColor(int x, int y) const;
  // A block of pixels, rows from the bottom up, each row left to right. A
  // block that leaves the texture is clipped to it on read (nothing outside
  // is returned) and refused on write.
  std::vector<uint32_t> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const uint32_t> pixels);
  std::span<const uint32_t> pixels() const {
    EnsurePixels();
    return pixels_;
  }
  // For decoders that write whole pictures at once; Apply afterwards.
  std::span<uint32_t> writablePixels() {
    TakePixels();
    return pixels_;
  }
  // Whether the CPU holds the pixels (in any form) besides the renderer.
  bool pixelsHeld() const { return surface_ || pixels_.size() == size_t(width_) * size_t(height_); }

  // Marks the pixels for upload; the next draw sends them to the renderer.
  void Apply() {
    ++version_;
    stamp_ = NextStamp();
  }
  // A number no other texture, and no other state of this one's pixels, has
  // had: what a drawing cache checks to know the picture is still the same.
  uint64_t contentStamp() const { return stamp_; }
  // How many times the pixels went to the renderer.
  uint64_t uploadCount() const { return uploadCount_; }

  // The renderer's copy, uploaded when the pixels changed since the last call.
  SDL_Texture* GetSdlTexture(SDL_Renderer* renderer);
  // Every pixel fully opaque, as of the last upload: such a picture drawn
  // untinted needs no blending, which the software renderer does per pixel.
  bool opaque() const { return opaque_; }

  // Made from a picture file: decoded, held as decoded until its first upload.
  // Safe on any thread: it reads the file and nothing else.
  static std::shared_ptr<Texture> Decode(const std::filesystem::path& file, std::string& error);
  // The longest side a picture file may have.
  static constexpr int kMaxSide = 4096;

 private:
  Texture(SDL_Surface* decoded, std::filesystem::path file);
  void ReleaseGpu();
  // Gives the CPU the pixels as rows from the bottom up, from the decoded
  // picture or, once that went to the renderer, from the file.
  void EnsurePixels() const;
  // As EnsurePixels, for a write: the pixels are no longer the file's.
  void TakePixels() {
    EnsurePixels();
    file_.clear();
  }
  void Upload();
  // Once uploaded, the renderer's copy is the only one when the file can give it again.
  void DropPixels();
  int width_;
  int height_;
  mutable std::vector<uint32_t> pixels_;    // row 0 is the bottom row; empty while not held
  mutable SDL_Surface* surface_ = nullptr;  // as decoded: top row first, RGBA32 or RGB24
  std::filesystem::path file_;              // the file the pixels come from; empty once written into
  static uint64_t NextStamp();
  uint64_t version_ = 1;
  uint64_t stamp_ = NextStamp();
  uint64_t uploaded_ = 0;
  uint64_t uploadCount_ = 0;
  bool opaque_ = false;
  SDL_Texture* gpu_ = nullptr;
  SDL_Renderer* gpuOwner_ = nullptr;
};

// What a video player draws into and a raw image shows. A scene names one by
// a small file, "video/Reward.rendertexture" holding {"width": 512,
// "height": 512}, so that the player and the image share one object.
class RenderTexture final : public Texture {
 public:
  static const AssetKind& Kind();
  const AssetKind& kind() const override { return Kind(); }

  RenderTexture(int width, int height) : Texture(width, height) {}
  // Discards the contents: transparent black until something draws again.
  void Release();
};

// A rectangle of a texture with a pivot: what a UI image shows.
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
