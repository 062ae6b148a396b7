#include "engine/media/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <numeric>
#include <thread>
#include <vector>

#include <SDL_image.h>

#include "engine/core/ScreenDraw.h"
#include "engine/core/World.h"
#include "engine/media/PictureFile.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/TexturePreload.h"

namespace picturn {

namespace {

uint32_t Be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }
uint32_t Be32(const unsigned char* p) { return (Be16(p) << 16) | Be16(p + 2); }

// A file read a byte at a time, through a buffer.
class ByteReader {
 public:
  explicit ByteReader(std::ifstream& in) : in_(in) {}
  bool Get(unsigned char& c) {
    if (at_ == end_ && !Fill()) return false;
    c = static_cast<unsigned char>(buffer_[at_++]);
    return true;
  }
  void Skip(size_t n) {
    const size_t here = std::min(n, end_ - at_);
    at_ += here;
    if (n > here) {
      in_.seekg(std::streamoff(n - here), std::ios::cur);
      at_ = end_ = 0;
    }
  }

 private:
  bool Fill() {
    in_.read(buffer_, sizeof buffer_);
    end_ = size_t(in_.gcount());
    at_ = 0;
    return end_ > 0;
  }
  std::ifstream& in_;
  char buffer_[16384];
  size_t at_ = 0;
  size_t end_ = 0;
};

// The marker a JPEG's next segment starts with, after any 0xff that pad it.
bool NextMarker(ByteReader& in, unsigned char& marker) {
  unsigned char c;
  if (!in.Get(c) || c != 0xff) return false;
  do {
    if (!in.Get(c)) return false;
  } while (c == 0xff);
  marker = c;
  return true;
}

// Steps over a scan's coded pictures to the marker that ends them: there a
// 0xff is followed by a zero or a restart when it is part of the data.
bool MarkerAfterScan(ByteReader& in, unsigned char& marker) {
  unsigned char c;
  for (;;) {
    if (!in.Get(c)) return false;
    if (c != 0xff) continue;
    do {
      if (!in.Get(c)) return false;
    } while (c == 0xff);
    if (c == 0x00 || (c >= 0xd0 && c <= 0xd7)) continue;
    marker = c;
    return true;
  }
}

// A JPEG's size is in its frame header, after any number of other segments
// (comments, camera data) that are stepped over by their lengths, never read
// whole; its scans are counted up to one past the limit. False when its
// pictures' data begins before a size.
bool JpegSize(std::ifstream& file, uint32_t& width, uint32_t& height, int& scans) {
  file.seekg(2);
  ByteReader in(file);
  bool sized = false;
  unsigned char marker = 0;
  bool pending = false;  // the marker that ended a scan's data
  for (;;) {
    if (!pending && !NextMarker(in, marker)) return sized;  // a file cut short decodes as far as it goes
    pending = false;
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // markers without a length
    if (marker == 0xd9) return sized;
    unsigned char len[2];
    if (!in.Get(len[0]) || !in.Get(len[1])) return sized;
    const uint32_t length = Be16(len);
    if (length < 2) return sized;
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame && !sized) {
      unsigned char f[5];  // precision, height, width
      if (length < 2 + sizeof f) return false;
      for (unsigned char& c : f)
        if (!in.Get(c)) return false;
      height = Be16(f + 1);
      width = Be16(f + 3);
      sized = true;
      in.Skip(length - 2 - sizeof f);
      continue;
    }
    in.Skip(length - 2);
    if (marker != 0xda) continue;
    if (!sized) return false;
    if (++scans > kMaxJpegScans) return true;
    if (!MarkerAfterScan(in, marker)) return true;
    pending = true;
  }
}

}  // namespace

bool ReadPictureHeader(const std::filesystem::path& file, PictureHeader& header, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "the file cannot be read";
    return false;
  }
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const size_t got = size_t(in.gcount());
  in.clear();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (got >= 8 && std::memcmp(h, kPng, 8) == 0) {
    header.format = PictureFormat::Png;
    if (got < 24 || std::memcmp(h + 12, "IHDR", 4) != 0) {
      error = "the PNG picture's header is cut short";
      return false;
    }
    header.width = Be32(h + 16);
    header.height = Be32(h + 20);
    return true;
  }
  if (got >= 4 && std::memcmp(h, "qoif", 4) == 0) {
    header.format = PictureFormat::Qoi;
    if (got < 14) {
      error = "the QOI picture's header is cut short";
      return false;
    }
    header.width = Be32(h + 4);
    header.height = Be32(h + 8);
    return true;
  }
  if (got >= 3 && h[0] == 0xff && h[1] == 0xd8 && h[2] == 0xff) {
    header.format = PictureFormat::Jpeg;
    int scans = 0;
    if (!JpegSize(in, header.width, header.height, scans)) {
      error = "the JPEG picture has no size before its data";
      return false;
    }
    if (scans > kMaxJpegScans) {
      error = "the JPEG picture comes in more than " + std::to_string(kMaxJpegScans) + " scans";
      return false;
    }
    return true;
  }
  error = "not a PNG, JPEG or QOI picture";
  return false;
}

bool SizeAllowed(uint32_t width, uint32_t height, std::string& error) {
  if (width == 0 || height == 0) {
    error = "the picture is empty";
    return false;
  }
  if (width <= uint32_t(Texture::kMaxSide) && height <= uint32_t(Texture::kMaxSide)) return true;
  error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + ", larger than " +
          std::to_string(Texture::kMaxSide) + " on a side";
  return false;
}

namespace {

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
    : width_(decoded ? decoded->w : 0), height_(decoded ? decoded->h : 0), surface_(decoded), file_(std::move(file)) {}

uint64_t Texture::NextStamp() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

Texture::~Texture() {
  ReleaseGpu();
  if (copyGpu_) SDL_DestroyTexture(copyGpu_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::ReleaseGpu() {
  if (gpu_) SDL_DestroyTexture(gpu_);
  gpu_ = nullptr;
  gpuOwner_ = nullptr;
  uploaded_ = 0;
}

namespace {}  // namespace

bool PngChunksWhole(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(0, std::ios::end);
  const auto size = uint64_t(in.tellg());
  for (uint64_t at = 8;;) {
    unsigned char chunk[8] = {};
    in.seekg(std::streamoff(at));
    in.read(reinterpret_cast<char*>(chunk), sizeof chunk);
    if (!in || size_t(in.gcount()) < sizeof chunk) {
      error = "the PNG picture is cut short: it has no end chunk";
      return false;
    }
    const uint64_t length = Be32(chunk);
    if (length > 0x7fffffffu || at + 12 + length > size) {
      error = "the PNG picture is cut short: a chunk runs past the end of the file";
      return false;
    }
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
}

namespace {

// The file's picture as SDL decodes it, top row first, in one of the two
// formats PNG pictures come in (anything else converted to RGBA); null with
// the reason when it is not a format the game uses, does not decode or is
// too large.
SDL_Surface* DecodeFile(const std::filesystem::path& file, std::string& error) {
  PictureHeader header;
  if (!ReadPictureHeader(file, header, error) || !SizeAllowed(header.width, header.height, error)) return nullptr;
  if (header.format == PictureFormat::Png && !PngChunksWhole(file, error)) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  // The decoder of the format the header named, and no other.
  SDL_Surface* surface = nullptr;
  switch (header.format) {
    case PictureFormat::Png: surface = IMG_LoadPNG_RW(rw); break;
    case PictureFormat::Jpeg: surface = IMG_LoadJPG_RW(rw); break;
    case PictureFormat::Qoi: surface = IMG_LoadQOI_RW(rw); break;
  }
  SDL_RWclose(rw);
  if (!surface) {
    error = IMG_GetError();
    if (error.empty()) error = "the picture does not decode";
    return nullptr;
  }
  // A decoder that made another size than its header said is not trusted either.
  if (!SizeAllowed(uint32_t(std::max(0, surface->w)), uint32_t(std::max(0, surface->h)), error)) {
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

std::shared_ptr<Texture> Texture::Arriving(const std::filesystem::path& file, Arrival arrival, std::string& error) {
  PictureHeader header;
  if (!ReadPictureHeader(file, header, error) || !SizeAllowed(header.width, header.height, error)) return nullptr;
  std::shared_ptr<Texture> t(new Texture(nullptr, file));
  t->width_ = int(header.width);
  t->height_ = int(header.height);
  t->arrival_ = std::move(arrival);
  return t;
}

void Texture::TakeArrival() const {
  const Arrival arrival = std::move(arrival_);
  arrival_ = nullptr;
  const std::shared_ptr<Texture> decoded = arrival();
  if (!decoded || decoded->width_ != width_ || decoded->height_ != height_) return;  // stays transparent
  std::swap(surface_, decoded->surface_);
  std::swap(copyPixels_, decoded->copyPixels_);
  copyW_ = decoded->copyW_;
  copyH_ = decoded->copyH_;
}

std::shared_ptr<Texture> Texture::Decode(const std::filesystem::path& file, std::string& error) {
  SDL_Surface* decoded = DecodeFile(file, error);
  if (!decoded) return nullptr;
  return std::shared_ptr<Texture>(new Texture(decoded, file));
}

std::shared_ptr<Texture> Texture::Cut(const Texture& picture, int x, int y, int w, int h) {
  auto cut = std::make_shared<Texture>(w, h);
  cut->CopyBlock(picture, x, y);
  if (!picture.file_.empty()) {
    cut->file_ = picture.file_;
    cut->cut_ = true;
    cut->cutX_ = x, cut->cutY_ = y;
    cut->sourceWidth_ = picture.width_, cut->sourceHeight_ = picture.height_;
  }
  return cut;
}

void Texture::CopyBlock(const Texture& from, int x, int y) const {
  from.Arrive();
  if (from.surface_ && from.pixels_.empty()) {
    // Straight from the picture as decoded, a row at a time: cutting a
    // picture's tiles does not give the CPU a second copy of it whole.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = int(std::min<int64_t>(from.width_, int64_t(x) + width_));
    const int y1 = int(std::min<int64_t>(from.height_, int64_t(y) + height_));
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<uint32_t> row(size_t(from.width_));
    SDL_LockSurface(from.surface_);
    for (int r = y0; r < y1; ++r) {  // row r from the bottom is the decoded picture's row height - 1 - r
      DecodedRows(from.surface_, from.height_ - 1 - r, 1, row.data());
      std::memcpy(&pixels_[size_t(r - y) * width_ + size_t(x0 - x)], &row[size_t(x0)], size_t(x1 - x0) * 4);
    }
    SDL_UnlockSurface(from.surface_);
    return;
  }
  const std::vector<uint32_t> block = from.GetPixels(x, y, width_, height_);
  if (block.empty()) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int w = int(std::min<int64_t>(from.width_, int64_t(x) + width_)) - x0;
  const int h = int(block.size() / size_t(w));
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[size_t(y0 - y + row) * width_ + size_t(x0 - x)], &block[size_t(row) * w], size_t(w) * 4);
}

void Texture::EnsurePixels() const {
  Arrive();
  const size_t count = size_t(width_) * size_t(height_);
  if (pixels_.size() == count) return;
  if (cut_ && !file_.empty()) {
    // Cut again from the file; one gone or changed since leaves it clear.
    pixels_.assign(count, 0u);
    std::string error;
    const std::shared_ptr<Texture> source = Decode(file_, error);
    if (source && source->width_ == sourceWidth_ && source->height_ == sourceHeight_) CopyBlock(*source, cutX_, cutY_);
    return;
  }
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
  Arrive();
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

namespace {

// Rows of the copy that a band may stretch on its own and still come out as
// SDL's linear stretch over the whole: where the step down the source is
// exact in SDL's 16.16 fixed point and each band starts on a whole source
// row, every row of a band samples the very rows, at the very fractions, that
// the whole stretch samples for it. 0 when no split is exact: one stretch.
int ExactBandRows(int sourceRows, int rows, int bands) {
  const int64_t whole = int64_t(sourceRows) << 16;
  if (bands < 2 || rows > sourceRows || whole % rows != 0) return 0;
  const int unit = rows / std::gcd(sourceRows, rows);  // the fewest rows that start on a source row
  const int band = ((rows + bands - 1) / bands + unit - 1) / unit * unit;
  return band < rows ? band : 0;
}

}  // namespace

void Texture::MakeCopyAtSize(int w, int h) {
  if (!surface_ || file_.empty() || w <= 0 || h <= 0 || copyPixels_ || copyGpu_) return;
  // Only a picture with no alpha in its file is sure to be opaque: the copy
  // is drawn unblended.
  if (surface_->format->format != SDL_PIXELFORMAT_RGB24) return;
  // The stretch takes four bytes a pixel: the rows as the upload would send
  // them. Neither buffer is cleared first (every pixel is written), so their
  // pages are first touched by the bands, each on a thread of its own.
  std::unique_ptr<uint32_t[]> rgba(new uint32_t[size_t(width_) * size_t(height_)]);
  std::unique_ptr<uint32_t[]> copy(new uint32_t[size_t(w) * size_t(h)]);
  const int bands = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  const int bandRows = ExactBandRows(height_, h, bands);
  const auto convert = [&](int top, int n) {
    for (int r = top; r < top + n; ++r) DecodedRows(surface_, r, 1, rgba.get() + size_t(r) * size_t(width_));
  };
  // SDL's own linear stretch, the one the software renderer scales a copy
  // with, from source rows to copy rows; each call on surfaces of its own, so
  // that bands share nothing but the pixels each reads.
  const auto stretch = [&](int sourceTop, int sourceRows, int top, int n) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(rgba.get() + size_t(sourceTop) * size_t(width_), width_,
                                                           sourceRows, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(copy.get() + size_t(top) * size_t(w), w, n, 32, w * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
    const bool done = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    return done;
  };
  SDL_LockSurface(surface_);
  std::vector<std::thread> threads;
  std::vector<char> done;
  if (bandRows > 0) {
    // Each band converts the source rows it reads and stretches its own rows.
    const int bandCount = (h + bandRows - 1) / bandRows;
    done.assign(size_t(bandCount), 0);
    const auto band = [&](int k) {
      const int top = k * bandRows, n = std::min(bandRows, h - top);
      const int sourceTop = int(int64_t(top) * height_ / h), sourceRows = int(int64_t(n) * height_ / h);
      convert(sourceTop, sourceRows);
      done[size_t(k)] = stretch(sourceTop, sourceRows, top, n);
    };
    for (int k = 1; k < bandCount; ++k) threads.emplace_back(band, k);
    band(0);
    for (std::thread& t : threads) t.join();
  } else {
    const int rows = (height_ + bands - 1) / bands;
    for (int top = rows; top < height_; top += rows) threads.emplace_back(convert, top, std::min(rows, height_ - top));
    convert(0, std::min(rows, height_));
    for (std::thread& t : threads) t.join();
    done.push_back(stretch(0, height_, 0, h));
  }
  SDL_UnlockSurface(surface_);
  const bool made = std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
  if (!made) return;
  copyPixels_ = std::move(copy);
  copyW_ = w;
  copyH_ = h;
}

SDL_Texture* Texture::GetSdlTextureAtSize(SDL_Renderer* renderer, int w, int h) {
  Arrive();
  if (!renderer || !hasCopyAtSize(w, h)) return nullptr;
  if (copyGpu_ && copyOwner_ == renderer) return copyGpu_;
  if (!copyPixels_) return nullptr;  // uploaded for another renderer, and let go of since
  if (copyGpu_) SDL_DestroyTexture(copyGpu_);
  copyGpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  copyOwner_ = renderer;
  if (!copyGpu_) return nullptr;
  SDL_UpdateTexture(copyGpu_, nullptr, copyPixels_.get(), w * 4);
  SDL_SetTextureBlendMode(copyGpu_, SDL_BLENDMODE_NONE);
  copyPixels_.reset();
  // The renderer's copy is the picture from now on, until it is drawn another way.
  if (surface_ && !file_.empty()) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  return copyGpu_;
}

SDL_Texture* Texture::GetSdlTexture(SDL_Renderer* renderer) {
  if (!renderer || width_ == 0 || height_ == 0) return nullptr;
  Arrive();
  // Drawn at its own size after all: the copy at a screen's size goes.
  copyPixels_.reset();
  if (copyGpu_) SDL_DestroyTexture(copyGpu_);
  copyGpu_ = nullptr;
  copyW_ = copyH_ = 0;
  if (gpuOwner_ != renderer) ReleaseGpu();
  if (!gpu_) {
    gpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!gpu_) return nullptr;
    gpuOwner_ = renderer;
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
  }
  if (uploaded_ != version_) {
    Upload();
    MarkTextureChanged(gpu_);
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
