#include "platform/media/Texture.h"

#include <algorithm>
#include <cstring>

#include <SDL_image.h>

#include "platform/core/World.h"

namespace picturn {

namespace {
// Beyond this a picture is refused rather than risk running out of memory on
// a small device.
constexpr int kMaxSide = 8192;
}  // namespace

const AssetKind& Texture::Kind() {
  static const AssetKind kind{
      "texture", {".png", ".jpg", ".jpeg"},
      [](World&, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        SDL_Surface* surface = IMG_Load(file.string().c_str());
        if (!surface) {
          error = IMG_GetError();
          return nullptr;
        }
        std::shared_ptr<Texture> t = FromSurface(surface, error);
        SDL_FreeSurface(surface);
        return t;
      }};
  return kind;
}

Texture::Texture(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u) {}

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
  if (gpu_) SDL_DestroyTexture(gpu_);
  gpu_ = nullptr;
  gpuOwner_ = nullptr;
  uploaded_ = 0;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string& error) {
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    error = "the picture is empty";
    return nullptr;
  }
  if (surface->w > kMaxSide || surface->h > kMaxSide) {
    error = "the picture is " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
            ", larger than " + std::to_string(kMaxSide) + " on a side";
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return nullptr;
  }
  auto t = std::make_shared<Texture>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Files store the top row first; we keep the bottom row first.
  for (int row = 0; row < rgba->h; ++row) {
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
    std::memcpy(&t->pixels_[static_cast<size_t>(rgba->h - 1 - row) * rgba->w], src, size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return t;
}

uint32_t Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, uint32_t rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = rgba;
}

Color Texture::GetPixelColor(int x, int y) const {
  const uint32_t p = GetPixel(x, y);
  return Color::FromBytes(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, p >> 24);
}

std::vector<uint32_t> Texture::GetPixels(int x, int y, int w, int h) const {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + std::max(0, w)), y1 = std::min(height_, y + std::max(0, h));
  std::vector<uint32_t> out;
  if (x1 <= x0 || y1 <= y0) return out;
  out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
  for (int row = y0; row < y1; ++row) {
    const uint32_t* src = &pixels_[static_cast<size_t>(row) * width_ + x0];
    out.insert(out.end(), src, src + (x1 - x0));
  }
  return out;
}

bool Texture::SetPixels(int x, int y, int w, int h, std::span<const uint32_t> pixels) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
      pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    return false;
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * width_ + x], &pixels[static_cast<size_t>(row) * w],
                size_t(w) * 4);
  return true;
}

SDL_Texture* Texture::GetSdlTexture(SDL_Renderer* renderer) {
  if (!renderer || width_ == 0 || height_ == 0) return nullptr;
  if (gpuOwner_ != renderer) ReleaseGpu();
  if (!gpu_) {
    gpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!gpu_) return nullptr;
    gpuOwner_ = renderer;
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
  }
  if (uploaded_ != version_) {
    // The renderer wants the top row first.
    std::vector<uint32_t> flipped(pixels_.size());
    for (int row = 0; row < height_; ++row)
      std::memcpy(&flipped[static_cast<size_t>(height_ - 1 - row) * width_],
                  &pixels_[static_cast<size_t>(row) * width_], size_t(width_) * 4);
    SDL_UpdateTexture(gpu_, nullptr, flipped.data(), width_ * 4);
    uploaded_ = version_;
  }
  return gpu_;
}

const AssetKind& Sprite::Kind() {
  static const AssetKind kind{
      "sprite", Texture::Kind().extensions,
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        auto t = std::static_pointer_cast<Texture>(Texture::Kind().load(world, file, error));
        if (!t) return nullptr;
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
