/*
 * Turns picture files and render texture descriptions into CPU pixel arrays, cuts sprites out of
 * them and gives the renderer a copy on request. A picture file passes a header check, is decoded
 * by SDL_image and stored bottom row first by FromSurface; GetSdlTexture flips it back while
 * uploading. Pixel writes touch the CPU copy alone, and the renderer's copy is refreshed when the
 * change version differs from the uploaded one, so writes need an Apply to show. Sprites share
 * ownership of their texture, and the field code at the end converts them from and to JSON.
 */
#include "platform/media/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <SDL_image.h>

#include "platform/core/World.h"

namespace picturn {

namespace {
// A PNG's size is in its header: a picture too large for a small device is
// refused before hundreds of megabytes are decoded.
bool PngTooLarge(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  // False means no more than "not known to be too large": a file that is unreadable, shorter than
  // 24 bytes or not a PNG goes on to IMG_Load, which has its own error for it.
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
  const auto be32 = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  // After the 8 signature bytes come a 4-byte chunk length and "IHDR", so the width is at byte 16
  // and the height at 20, big-endian: 00 00 04 00 is 1024. Unsigned values keep a side of 2^31 or
  // more from turning negative and passing the limit.
  const uint32_t w = be32(h + 16), hgt = be32(h + 20);
  if (w <= uint32_t(Texture::kMaxSide) && hgt <= uint32_t(Texture::kMaxSide)) return false;
  error = "the picture is " + std::to_string(w) + " x " + std::to_string(hgt) + ", larger than " +
          std::to_string(Texture::kMaxSide) + " on a side";
  return true;
}

// Takes 64-bit values so that x + w and y + h cannot overflow for int arguments. Blocks that touch
// the edge are inside: x 6, w 4 fits a width of 10.
bool InBounds(int64_t x, int64_t y, int64_t w, int64_t h, int64_t width, int64_t height) {
  return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width && y + h <= height;
}
}  // namespace

const AssetKind& Texture::Kind() {
  static const AssetKind kind{
      "texture",
      {".png", ".jpg", ".jpeg", ".rendertexture"},
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        if (file.extension() == ".rendertexture") {
          // The same object the video player draws into, not a copy.
          std::filesystem::path rel = std::filesystem::relative(file, world.resources().root());
          rel.replace_extension();
          auto rt = world.resources().Load<RenderTexture>(rel.generic_string());
          if (!rt) error = "the render texture does not load";
          return rt;
        }
        if (PngTooLarge(file, error)) return nullptr;
        SDL_Surface* surface = IMG_Load(file.string().c_str());
        if (!surface) {
          error = IMG_GetError();
          return nullptr;
        }
        // FromSurface does not take the surface over, so it is freed here whether or not a texture
        // came out.
        std::shared_ptr<Texture> t = FromSurface(surface, error);
        SDL_FreeSurface(surface);
        return t;
      }};
  return kind;
}

// Negative sizes become 0, which gives an empty texture. The pixel count uses the clamped members,
// so width_ and height_ must stay declared before pixels_. Every pixel starts as transparent
// black.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u) {}

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
  if (gpu_) SDL_DestroyTexture(gpu_);
  gpu_ = nullptr;
  gpuOwner_ = nullptr;
  // version_ starts at 1 and only grows, so 0 never equals it and a newly created renderer copy is
  // sure to be filled.
  uploaded_ = 0;
}

// The surface stays the caller's. On failure the result is null and error holds the reason.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string& error) {
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    error = "the picture is empty";
    return nullptr;
  }
  // Checked here as well because the header check covers PNG files alone; a JPEG's size is first
  // known once it is decoded.
  if (surface->w > kMaxSide || surface->h > kMaxSide) {
    error = "the picture is " + std::to_string(surface->w) + " x " + std::to_string(surface->h) + ", larger than " +
            std::to_string(kMaxSide) + " on a side";
    return nullptr;
  }
  // The two formats PNG pictures come in are copied straight into place,
  // bottom row first; anything else goes through SDL's conversion.
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_RGB24;
  SDL_Surface* rgba = direct ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return nullptr;
  }
  auto t = std::make_shared<Texture>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const bool rgb24 = rgba->format->format == SDL_PIXELFORMAT_RGB24;
  for (int row = 0; row < rgba->h; ++row) {
    // Rows are stepped by pitch, not by width, since SDL may pad them. In a picture of 3 rows,
    // surface row 0 lands in stored row 2 and row 2 in row 0.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
    uint32_t* dst = &t->pixels_[static_cast<size_t>(rgba->h - 1 - row) * rgba->w];
    if (!rgb24) {
      std::memcpy(dst, src, size_t(rgba->w) * 4);
      continue;
    }
    // RGB24 has no alpha, so each pixel is made opaque: bytes 10 20 30 (hex) become 0xff302010.
    for (int x = 0; x < rgba->w; ++x, src += 3)
      dst[x] = 0xff000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | uint32_t(src[0]);
  }
  SDL_UnlockSurface(rgba);
  // Only a converted copy belongs to this function; freeing the surface passed in would make the
  // caller free it twice.
  if (rgba != surface) SDL_FreeSurface(rgba);
  return t;
}

uint32_t Texture::GetPixel(int x, int y) const {
  // Outside the texture a read gives 0, the same value as a transparent black pixel, so the result
  // alone does not tell the two apart.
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
  // The end is computed in 64 bits so that a huge block size cannot overflow. With a width of 10,
  // x -2 and w 5 give columns 0 to 2: three per row, not five. A caller that may cross the edge
  // has to work out the clipped row length itself.
  const int x1 = int(std::min<int64_t>(width_, int64_t(x) + std::max(0, w)));
  const int y1 = int(std::min<int64_t>(height_, int64_t(y) + std::max(0, h)));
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
  // All or nothing: the bounds and the exact pixel count are checked before the first row is
  // written, so a refused block leaves the texture untouched. Like SetPixel, this does not call
  // Apply.
  if (!InBounds(x, y, w, h, width_, height_) || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    return false;
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * width_ + x], &pixels[static_cast<size_t>(row) * w],
                size_t(w) * 4);
  return true;
}

// The returned texture stays owned by this object and is destroyed when another renderer asks or
// the object goes, so callers must neither free nor keep it.
SDL_Texture* Texture::GetSdlTexture(SDL_Renderer* renderer) {
  if (!renderer || width_ == 0 || height_ == 0) return nullptr;
  // An SDL texture belongs to the renderer that created it, so a change of renderer means starting
  // over with a new one.
  if (gpuOwner_ != renderer) ReleaseGpu();
  if (!gpu_) {
    gpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!gpu_) return nullptr;
    gpuOwner_ = renderer;
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
  }
  if (uploaded_ != version_) {
    // The renderer wants the top row first: flipped through a band of rows at
    // a time, so that the scratch stays small however large the picture. It
    // is kept: nine tiles a picture would otherwise fault in fresh pages every time.
    constexpr int kBandRows = 64;
    static thread_local std::vector<uint32_t> flipped;
    // The scratch is shared by the textures drawn on this thread and only grows, so its size may
    // exceed this band; rows are packed by this texture's width. A height of 150 goes up in bands
    // of 64, 64 and 22 rows, and screen row 64 comes from stored row 85.
    const int band = std::min(height_, kBandRows);
    if (flipped.size() < size_t(band) * width_) flipped.resize(size_t(band) * width_);
    for (int top = 0; top < height_; top += band) {
      const int rows = std::min(band, height_ - top);
      for (int r = 0; r < rows; ++r)  // screen row top + r is stored row height_ - 1 - (top + r)
        std::memcpy(&flipped[size_t(r) * width_], &pixels_[size_t(height_ - 1 - top - r) * width_], size_t(width_) * 4);
      const SDL_Rect area{0, top, width_, rows};
      SDL_UpdateTexture(gpu_, &area, flipped.data(), width_ * 4);
    }
    uploaded_ = version_;
    ++uploadCount_;
    // Alpha is scanned once per upload rather than per draw, so opaque_ describes the pixels last
    // uploaded, not later unapplied writes.
    opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
  }
  return gpu_;
}

const AssetKind& RenderTexture::Kind() {
  static const AssetKind kind{
      "render texture",
      {".rendertexture"},
      [](World&, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        std::ifstream in(file, std::ios::binary);
        // Parsing without exceptions: malformed or unreadable input yields a discarded value,
        // caught by the next test. Sizes such as 640.0 are refused too, being no integers in JSON
        // terms.
        const Json j = Json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("width") || !j.contains("height") ||
            !j["width"].is_number_integer() || !j["height"].is_number_integer()) {
          error = "expected {\"width\": W, \"height\": H} in whole pixels";
          return nullptr;
        }
        // Read as 64 bits and range-checked before narrowing, so that a huge number cannot wrap
        // into a valid int.
        const int64_t w = j["width"].get<int64_t>(), h = j["height"].get<int64_t>();
        if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
          error = "the size must be 1 to " + std::to_string(kMaxSide) + " pixels on a side";
          return nullptr;
        }
        return std::make_shared<RenderTexture>(int(w), int(h));
      }};
  return kind;
}

// Clears to transparent black and marks it for upload; the size and the pixel memory are kept, so
// the texture can be drawn into again.
void RenderTexture::Release() {
  std::fill(writablePixels().begin(), writablePixels().end(), 0u);
  Apply();
}

Json DumpTextureField(const Texture* texture) {
  if (!texture) return nullptr;
  return Json{{"path", texture->path().empty() ? "(made in code)" : texture->path()},
              {"width", texture->width()},
              {"height", texture->height()}};
}

const AssetKind& Sprite::Kind() {
  static const AssetKind kind{
      "sprite", Texture::Kind().extensions,
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        // Calls the texture loader directly, which accepts the same extensions; each of its
        // results is a Texture, hence the static cast. The rectangle then covers the whole
        // picture, with the default centre pivot.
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

std::string SpriteFieldTraits::Kind() {
  return "a resource path (sprite), {\"texture\": path, \"rect\": [x, y, width, height]} or null";
}

// Accepts null, a path for a whole picture, or an object naming a texture and a rectangle.
// Malformed objects are reported under their JSON pointer and leave out as it was; a texture that
// does not load resets it.
void SpriteFieldTraits::Load(std::shared_ptr<Sprite>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_null()) return out.reset();
  if (j.is_string()) {
    out = std::dynamic_pointer_cast<Sprite>(LoadAssetForField(ctx.world, Sprite::Kind(), j.get<std::string>()));
    return;
  }
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string() || !j.contains("rect"))
    return ctx.Error(ptr, Expected(Kind(), j));
  glm::vec4 rect;
  glm::vec2 pivot(0.5f);
  // The nested loaders report through ctx.errors, so a grown count is how their failure is noticed
  // before rect or pivot is used.
  const size_t before = ctx.errors.size();
  FieldTraits<glm::vec4>::Load(rect, j["rect"], ctx, ptr + "/rect");
  if (j.contains("pivot")) FieldTraits<glm::vec2>::Load(pivot, j["pivot"], ctx, ptr + "/pivot");
  if (ctx.errors.size() != before) return;
  if (rect.z <= 0 || rect.w <= 0) return ctx.Error(ptr + "/rect", "the width and height must be above 0");
  auto texture = std::dynamic_pointer_cast<Texture>(
      LoadAssetForField(ctx.world, Texture::Kind(), j["texture"].get<std::string>()));
  if (!texture) return out.reset();  // logged by the loader, as any missing asset
  // Needs the loaded texture's size, so it comes last. On a 100 x 50 picture, [80, 0, 30, 50] is
  // refused because 80 + 30 exceeds 100.
  if (rect.x < 0 || rect.y < 0 || rect.x + rect.z > float(texture->width()) ||
      rect.y + rect.w > float(texture->height()))
    return ctx.Error(ptr + "/rect", "the rectangle leaves the " + std::to_string(texture->width()) + " x " +
                                        std::to_string(texture->height()) + " picture");
  out = Sprite::Create(texture, {rect.x, rect.y, rect.z, rect.w}, pivot);
}

// Prefers the sprite's own path, then the texture's path with the rectangle, both forms that Load
// reads. Without either path it writes a plain note that names no resource.
Json SpriteFieldTraits::Dump(const std::shared_ptr<Sprite>& v, DumpContext&) {
  if (!v) return nullptr;
  if (!v->path().empty()) return v->path();
  if (!v->texture() || v->texture()->path().empty()) return "(made in code)";
  const SpriteRect& r = v->rect();
  return Json{{"texture", v->texture()->path()}, {"rect", {r.x, r.y, r.width, r.height}}};
}

}  // namespace picturn
