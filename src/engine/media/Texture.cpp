#include "engine/media/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>

#include <SDL_image.h>

#include "engine/core/World.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/TexturePreload.h"

namespace picturn {

namespace {
// A PNG's size is in its header: a picture too large for a small device is
// refused before hundreds of megabytes are decoded.
bool PngTooLarge(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
  const auto be32 = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  const uint32_t w = be32(h + 16), hgt = be32(h + 20);
  if (w <= uint32_t(Texture::kMaxSide) && hgt <= uint32_t(Texture::kMaxSide)) return false;
  error = "the picture is " + std::to_string(w) + " x " + std::to_string(hgt) + ", larger than " +
          std::to_string(Texture::kMaxSide) + " on a side";
  return true;
}

bool InBounds(int64_t x, int64_t y, int64_t w, int64_t h, int64_t width, int64_t height) {
  return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width && y + h <= height;
}
}  // namespace

const AssetKind& Texture::Kind() {
  static const AssetKind kind{
      "texture",
      {".png", ".jpg", ".jpeg", ".rendertexture", ".qoi"},
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        if (file.extension() == ".rendertexture") {
          // The same object the video player draws into, not a copy.
          std::filesystem::path rel = std::filesystem::relative(file, world.resources().root());
          rel.replace_extension();
          auto rt = world.resources().Load<RenderTexture>(rel.generic_string());
          if (!rt) error = "the render texture does not load";
          return rt;
        }
        // Decoded ahead on a worker (the scene's pictures, while the window
        // opens), else now; a failed one is decoded again to say why.
        if (TexturePreload* preload = world.FindService<TexturePreload>())
          if (std::shared_ptr<Texture> ahead = preload->Take(file)) return ahead;
        return Decode(file, error);
      }};
  return kind;
}

Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u) {}

Texture::Texture(SDL_Surface* decoded, std::filesystem::path file)
    : width_(decoded->w), height_(decoded->h), surface_(decoded), file_(std::move(file)) {}

uint64_t Texture::NextStamp() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

Texture::~Texture() {
  ReleaseGpu();
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::ReleaseGpu() {
  if (gpu_) SDL_DestroyTexture(gpu_);
  gpu_ = nullptr;
  gpuOwner_ = nullptr;
  uploaded_ = 0;
}

namespace {

// The file's picture as SDL decodes it, top row first, in one of the two
// formats PNG pictures come in (anything else converted to RGBA); null with
// the reason when it does not decode or is too large.
SDL_Surface* DecodeFile(const std::filesystem::path& file, std::string& error) {
  if (PngTooLarge(file, error)) return nullptr;
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (!surface) {
    error = IMG_GetError();
    return nullptr;
  }
  if (surface->w <= 0 || surface->h <= 0) {
    SDL_FreeSurface(surface);
    error = "the picture is empty";
    return nullptr;
  }
  if (surface->w > Texture::kMaxSide || surface->h > Texture::kMaxSide) {
    error = "the picture is " + std::to_string(surface->w) + " x " + std::to_string(surface->h) + ", larger than " +
            std::to_string(Texture::kMaxSide) + " on a side";
    SDL_FreeSurface(surface);
    return nullptr;
  }
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_RGB24) return surface;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) error = SDL_GetError();
  return rgba;
}

// Rows [top, top + rows) of a decoded picture, as RGBA, top row first.
void DecodedRows(SDL_Surface* s, int top, int rows, uint32_t* out) {
  const bool rgb24 = s->format->format == SDL_PIXELFORMAT_RGB24;
  for (int r = 0; r < rows; ++r) {
    const auto* src = static_cast<const uint8_t*>(s->pixels) + size_t(top + r) * size_t(s->pitch);
    uint32_t* dst = out + size_t(r) * size_t(s->w);
    if (!rgb24) {
      std::memcpy(dst, src, size_t(s->w) * 4);
      continue;
    }
    for (int x = 0; x < s->w; ++x, src += 3)
      dst[x] = 0xff000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | uint32_t(src[0]);
  }
}

}  // namespace

std::shared_ptr<Texture> Texture::Decode(const std::filesystem::path& file, std::string& error) {
  SDL_Surface* decoded = DecodeFile(file, error);
  if (!decoded) return nullptr;
  return std::shared_ptr<Texture>(new Texture(decoded, file));
}

void Texture::EnsurePixels() const {
  const size_t count = size_t(width_) * size_t(height_);
  if (pixels_.size() == count) return;
  SDL_Surface* decoded = surface_;
  std::string error;
  if (!decoded && !file_.empty()) decoded = DecodeFile(file_, error);
  // A file gone or changed since leaves the picture transparent rather than wrong.
  if (decoded && (decoded->w != width_ || decoded->h != height_)) {
    if (decoded != surface_) SDL_FreeSurface(decoded);
    decoded = nullptr;
  }
  pixels_.assign(count, 0u);
  if (decoded) {
    SDL_LockSurface(decoded);
    for (int row = 0; row < height_; ++row) DecodedRows(decoded, row, 1, &pixels_[size_t(height_ - 1 - row) * width_]);
    SDL_UnlockSurface(decoded);
    if (decoded != surface_) SDL_FreeSurface(decoded);
  }
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

void Texture::DropPixels() {
  if (file_.empty() || !pixelsHeld()) return;
  std::vector<uint32_t>().swap(pixels_);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

uint32_t Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  EnsurePixels();
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, uint32_t rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  TakePixels();
  pixels_[static_cast<size_t>(y) * width_ + x] = rgba;
}

Color Texture::GetPixelColor(int x, int y) const {
  const uint32_t p = GetPixel(x, y);
  return Color::FromBytes(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, p >> 24);
}

std::vector<uint32_t> Texture::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = int(std::min<int64_t>(width_, int64_t(x) + std::max(0, blockWidth)));
  const int y1 = int(std::min<int64_t>(height_, int64_t(y) + std::max(0, blockHeight)));
  std::vector<uint32_t> out;
  if (x1 <= x0 || y1 <= y0) return out;
  EnsurePixels();
  out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
  for (int row = y0; row < y1; ++row) {
    const uint32_t* src = &pixels_[static_cast<size_t>(row) * width_ + x0];
    out.insert(out.end(), src, src + (x1 - x0));
  }
  return out;
}

bool Texture::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const uint32_t> pixels) {
  if (!InBounds(x, y, blockWidth, blockHeight, width_, height_) ||
      pixels.size() != static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight))
    return false;
  TakePixels();
  for (int row = 0; row < blockHeight; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * width_ + x], &pixels[static_cast<size_t>(row) * blockWidth],
                size_t(blockWidth) * 4);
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
    Upload();
    uploaded_ = version_;
    ++uploadCount_;
  }
  DropPixels();  // read since the upload (tiles cut from it): the renderer's copy is enough again
  return gpu_;
}

void Texture::Upload() {
  // The renderer wants the top row first: sent through a band of rows at a
  // time, so that the scratch stays small however large the picture. It is
  // kept: nine tiles a picture would otherwise fault in fresh pages every time.
  constexpr int kBandRows = 64;
  static thread_local std::vector<uint32_t> band;
  const int rows = std::min(height_, kBandRows);
  if (band.size() < size_t(rows) * width_) band.resize(size_t(rows) * width_);
  const auto Opaque = [](const uint32_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint32_t v) { return (v >> 24) == 0xff; });
  };
  if (surface_) {
    SDL_LockSurface(surface_);
    if (surface_->format->format == SDL_PIXELFORMAT_RGBA32) {
      SDL_UpdateTexture(gpu_, nullptr, surface_->pixels, surface_->pitch);
      opaque_ = true;
      for (int row = 0; row < height_ && opaque_; ++row)
        opaque_ = Opaque(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                           size_t(row) * size_t(surface_->pitch)),
                         size_t(width_));
    } else {
      opaque_ = true;  // no alpha in the file
      for (int top = 0; top < height_; top += rows) {
        const int n = std::min(rows, height_ - top);
        DecodedRows(surface_, top, n, band.data());
        const SDL_Rect area{0, top, width_, n};
        SDL_UpdateTexture(gpu_, &area, band.data(), width_ * 4);
      }
    }
    SDL_UnlockSurface(surface_);
    return;
  }
  EnsurePixels();
  opaque_ = Opaque(pixels_.data(), pixels_.size());
  for (int top = 0; top < height_; top += rows) {
    const int n = std::min(rows, height_ - top);
    for (int r = 0; r < n; ++r)  // screen row top + r is stored row height_ - 1 - (top + r)
      std::memcpy(&band[size_t(r) * width_], &pixels_[size_t(height_ - 1 - top - r) * width_], size_t(width_) * 4);
    const SDL_Rect area{0, top, width_, n};
    SDL_UpdateTexture(gpu_, &area, band.data(), width_ * 4);
  }
}

}  // namespace picturn
