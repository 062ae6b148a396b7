#pragma once
// A picture in memory: RGBA pixels kept on the CPU (the tile puzzle reads and
// writes blocks of them) and uploaded to the renderer on Apply, lazily, once
// per change. Pixel coordinates start at the lower-left corner, x to the
// right and y up, whatever the row order of the file.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <SDL.h>

#include "platform/core/Asset.h"
#include <glm/vec2.hpp>

#include "platform/core/Color.h"

namespace picturn {

class Texture : public Asset {
 public:
  static const AssetKind& Kind();  // PNG and JPEG files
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
  std::span<const uint32_t> pixels() const { return pixels_; }

  // Marks the pixels for upload; the next draw sends them to the renderer.
  void Apply() { ++version_; }

  // The renderer's copy, uploaded when the pixels changed since the last call.
  SDL_Texture* GetSdlTexture(SDL_Renderer* renderer);

  // Made from a decoded surface of any format.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string& error);

 private:
  void ReleaseGpu();
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;  // row 0 is the bottom row
  uint64_t version_ = 1;
  uint64_t uploaded_ = 0;
  SDL_Texture* gpu_ = nullptr;
  SDL_Renderer* gpuOwner_ = nullptr;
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

}  // namespace picturn
