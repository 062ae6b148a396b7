#include "game/family/FamilyPictures.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#ifndef __EMSCRIPTEN__
#include <jpeglib.h>

// after jpeglib.h, whose types it needs
#include <jerror.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/media/PictureFile.h"
#include "engine/media/Texture.h"
#include "game/family/Exif.h"

namespace picturn {

namespace fs = std::filesystem;

namespace {

// A save in progress writes here first; such a file is never a picture.
constexpr std::string_view kTemporaryPrefix = ".saving-";
constexpr int kMaxIdDigits = 6;

FamilyResult Refused(FamilyRefusal refusal) {
  FamilyResult r;
  r.refusal = refusal;
  switch (refusal) {
    case FamilyRefusal::kNone: break;
    case FamilyRefusal::kUnreadable:
      r.message = "This file cannot be opened. Choose a photo saved on this device.";
      break;
    case FamilyRefusal::kTooLarge:
      r.message = "This file is too large: a photo may be up to " +
                  std::to_string(FamilyPictures::kMaxFileBytes >> 20) + " MB.";
      break;
    case FamilyRefusal::kNotAPicture:
      r.message = "This file is not a photo the game can use. Choose a JPEG or PNG photo.";
      break;
    case FamilyRefusal::kTooManyPixels:
      r.message = "This photo is too large. Choose a photo of up to " +
                  std::to_string(FamilyPictures::kMaxPhotoPixels / 1'000'000) + " megapixels.";
      break;
    case FamilyRefusal::kDamaged: r.message = "This photo is damaged and cannot be opened. Try another one."; break;
    case FamilyRefusal::kFull:
      r.message = "There are already " + std::to_string(FamilyPictures::kMaxPictures) +
                  " family pictures. Remove one to add another.";
      break;
    case FamilyRefusal::kNotSaved: r.message = "The picture could not be saved on this device."; break;
    case FamilyRefusal::kNoSuchPicture: r.message = "That family picture is not there any more."; break;
  }
  return r;
}

// A family picture's id: its number, 1 and up, in decimal without leading zeros.
bool IdNumber(std::string_view id, int& number) {
  if (id.empty() || id.size() > size_t(kMaxIdDigits) || id[0] < '1' || id[0] > '9') return false;
  const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
  return ec == std::errc() && end == id.data() + id.size();
}

// A picture decoded to RGB, top row first.
struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

enum class Read { kOk, kMissing, kTooLarge, kFailed };

Read ReadWhole(const fs::path& file, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || status.type() == fs::file_type::not_found) return Read::kMissing;
  if (status.type() != fs::file_type::regular) return Read::kFailed;  // a folder, a pipe, a device
  if (fs::file_size(file, ec) > FamilyPictures::kMaxFileBytes && !ec) return Read::kTooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Read::kFailed;
  bytes.clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (bytes.size() + size_t(in.gcount()) > FamilyPictures::kMaxFileBytes) return Read::kTooLarge;
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  return in.bad() ? Read::kFailed : Read::kOk;
}

FamilyRefusal DecodePng(const std::vector<uint8_t>& bytes, const PictureHeader& header, Rgb& out) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return FamilyRefusal::kDamaged;
  SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!decoded) return FamilyRefusal::kDamaged;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(decoded);
  if (!rgb) return FamilyRefusal::kDamaged;
  // A decoder that made another size than its header said is not trusted.
  FamilyRefusal refusal = FamilyRefusal::kNone;
  if (uint32_t(rgb->w) != header.width || uint32_t(rgb->h) != header.height) {
    refusal = FamilyRefusal::kDamaged;
  } else {
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(size_t(rgb->w) * size_t(rgb->h) * 3);
    for (int y = 0; y < rgb->h; ++y)
      std::memcpy(&out.pixels[size_t(y) * size_t(rgb->w) * 3],
                  static_cast<const uint8_t*>(rgb->pixels) + size_t(y) * size_t(rgb->pitch), size_t(rgb->w) * 3);
  }
  SDL_FreeSurface(rgb);
  return refusal;
}

#ifndef __EMSCRIPTEN__
// The decoder reports an error by a jump back to the decoding, which then
// lets go of what it holds; a file that ends before its picture does is a
// damaged file, not a grey-bottomed picture.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  bool cutShort = false;
};

void JpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }

void JpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrors*>(info->err)->cutShort = true;
}

// The smallest eighths of the photo's size whose short side is still at
// least the game's picture size (the whole size for a smaller photo).
unsigned ScaleEighths(uint32_t width, uint32_t height) {
  const uint64_t shortSide = std::min(width, height);
  for (unsigned n = 1; n < 8; ++n)
    if ((shortSide * n + 7) / 8 >= uint64_t(FamilyPictures::kPictureSize)) return n;
  return 8;
}

FamilyRefusal DecodeJpeg(const std::vector<uint8_t>& bytes, const PictureHeader& header, Rgb& out) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFailed;
  errors.manager.emit_message = JpegMessage;
  // Nothing of this frame with a destructor lives between here and the jump
  // back; the rows are written into the caller's picture.
  if (setjmp(errors.back) != 0) {
    jpeg_destroy_decompress(&info);
    out = {};
    return FamilyRefusal::kDamaged;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  FamilyRefusal refusal = FamilyRefusal::kNone;
  if (info.image_width != header.width || info.image_height != header.height) refusal = FamilyRefusal::kDamaged;
  info.out_color_space = JCS_RGB;
  info.scale_num = ScaleEighths(info.image_width, info.image_height);
  info.scale_denom = 8;
  jpeg_calc_output_dimensions(&info);
  std::string unused;
  if (refusal == FamilyRefusal::kNone &&
      (info.output_components != 3 || !SizeAllowed(info.output_width, info.output_height, unused)))
    refusal = FamilyRefusal::kTooManyPixels;
  const size_t stride = size_t(info.output_width) * 3;
  if (refusal == FamilyRefusal::kNone) {
    try {
      out.pixels.resize(stride * info.output_height);
    } catch (const std::bad_alloc&) {
      refusal = FamilyRefusal::kTooManyPixels;
    }
  }
  if (refusal != FamilyRefusal::kNone) {
    jpeg_destroy_decompress(&info);
    return refusal;
  }
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.pixels.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (!errors.cutShort) return FamilyRefusal::kNone;
  out = {};
  return FamilyRefusal::kDamaged;
}
#else
// The browser decodes photos itself and hands the game a PNG.
FamilyRefusal DecodeJpeg(const std::vector<uint8_t>&, const PictureHeader&, Rgb&) {
  return FamilyRefusal::kNotAPicture;
}
#endif

// The stored pixel that shows at (x, y) of the upright picture, for a
// stored picture of width w and height h.
void StoredAt(int orientation, int x, int y, int w, int h, int& sx, int& sy) {
  switch (orientation) {
    case 2: sx = w - 1 - x, sy = y; break;
    case 3: sx = w - 1 - x, sy = h - 1 - y; break;
    case 4: sx = x, sy = h - 1 - y; break;
    case 5: sx = y, sy = x; break;
    case 6: sx = y, sy = h - 1 - x; break;
    case 7: sx = w - 1 - y, sy = h - 1 - x; break;
    case 8: sx = w - 1 - y, sy = x; break;
    default: sx = x, sy = y; break;
  }
}

// The upright square the crop names, cut from the stored picture.
Rgb UprightSquare(const Rgb& stored, int orientation, FamilyCrop crop) {
  const bool turned = orientation >= 5;
  const int width = turned ? stored.height : stored.width;
  const int height = turned ? stored.width : stored.height;
  const int side = std::min(width, height);
  const auto place = [side](float centre, int extent) {
    if (!std::isfinite(centre)) centre = 0.5f;
    const double left = std::round(double(std::clamp(centre, 0.0f, 1.0f)) * extent - side / 2.0);
    return std::clamp(int(left), 0, extent - side);
  };
  const int left = place(crop.x, width), top = place(crop.y, height);
  Rgb square;
  square.width = square.height = side;
  square.pixels.resize(size_t(side) * size_t(side) * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      int sx = 0, sy = 0;
      StoredAt(orientation, left + x, top + y, stored.width, stored.height, sx, sy);
      std::memcpy(&square.pixels[(size_t(y) * size_t(side) + size_t(x)) * 3],
                  &stored.pixels[(size_t(sy) * size_t(stored.width) + size_t(sx)) * 3], 3);
    }
  }
  return square;
}

// How each of `to` pixels along a line is made from `from` pixels: the
// average of those it covers when shrinking, between the two nearest when
// growing.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Taps(int from, int to) {
  std::vector<Tap> taps(static_cast<size_t>(to));
  const double step = double(from) / double(to);
  for (int i = 0; i < to; ++i) {
    Tap& t = taps[size_t(i)];
    if (from >= to) {
      const double begin = i * step, end = (i + 1) * step;
      t.first = int(begin);
      for (int s = t.first; s < from && s < end; ++s)
        t.weights.push_back(float((std::min(end, s + 1.0) - std::max(begin, double(s))) / step));
    } else {
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
      t.first = std::min(int(centre), from - 2 < 0 ? 0 : from - 2);
      const float f = float(centre - t.first);
      t.weights = from > 1 ? std::vector<float>{1.0f - f, f} : std::vector<float>{1.0f};
    }
  }
  return taps;
}

// A square picture scaled to size x size, across then down.
std::vector<uint8_t> Scaled(const Rgb& square, int size) {
  const int from = square.width;
  const std::vector<Tap> taps = Taps(from, size);
  std::vector<float> across(size_t(from) * size_t(size) * 3);
  for (int y = 0; y < from; ++y) {
    const uint8_t* row = &square.pixels[size_t(y) * size_t(from) * 3];
    for (int x = 0; x < size; ++x) {
      const Tap& t = taps[size_t(x)];
      float sum[3] = {0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k)
        for (int c = 0; c < 3; ++c) sum[c] += t.weights[k] * row[(size_t(t.first) + k) * 3 + size_t(c)];
      for (int c = 0; c < 3; ++c) across[(size_t(y) * size_t(size) + size_t(x)) * 3 + size_t(c)] = sum[c];
    }
  }
  std::vector<uint8_t> out(size_t(size) * size_t(size) * 3);
  for (int y = 0; y < size; ++y) {
    const Tap& t = taps[size_t(y)];
    for (int x = 0; x < size * 3; ++x) {
      float sum = 0;
      for (size_t k = 0; k < t.weights.size(); ++k)
        sum += t.weights[k] * across[(size_t(t.first) + k) * size_t(size) * 3 + size_t(x)];
      out[size_t(y) * size_t(size) * 3 + size_t(x)] = uint8_t(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
  return out;
}

// The picture's PNG file, made in memory.
bool EncodePng(std::vector<uint8_t>& rgb, int size, std::string& png) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), size, size, 24, size * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) return false;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    return false;
  }
  // Where the encoder writes: the string, and how far into it it has got.
  struct Sink {
    std::string* out;
    size_t at;
  };
  Sink sink{&png, 0};
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return Sint64(static_cast<Sink*>(ops->hidden.unknown.data1)->out->size());
  };
  rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
    auto* sk = static_cast<Sink*>(ops->hidden.unknown.data1);
    const Sint64 at = whence == RW_SEEK_SET   ? offset
                      : whence == RW_SEEK_CUR ? Sint64(sk->at) + offset
                                              : Sint64(sk->out->size()) + offset;
    if (at < 0) return -1;
    sk->at = size_t(at);
    return at;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
    auto* sk = static_cast<Sink*>(ops->hidden.unknown.data1);
    const size_t n = size * count;
    if (sk->out->size() < sk->at + n) sk->out->resize(sk->at + n);
    std::memcpy(sk->out->data() + sk->at, data, n);
    sk->at += n;
    return count;
  };
  rw->close = [](SDL_RWops* ops) -> int {
    SDL_FreeRW(ops);
    return 0;
  };
  png.clear();
  const bool saved = IMG_SavePNG_RW(surface, rw, 1) == 0;
  SDL_FreeSurface(surface);
  return saved && !png.empty();
}

}  // namespace

FamilyPictures::FamilyPictures(World& world)
    : FamilyPictures(world.options().dataFolder.empty() ? fs::path() : world.options().dataFolder / "family") {}

FamilyPictures::FamilyPictures(fs::path folder) : folder_(std::move(folder)) {
  if (!folder_.empty()) RemoveStaleTemporaries();
}

fs::path FamilyPictures::UserDataFolder() {
#ifdef __EMSCRIPTEN__
  // The page mounts the browser's storage of this site there before the game starts.
  return fs::path("/persist/picturn");
#endif
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
  // The XDG rule: a relative XDG_DATA_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "picturn";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return fs::path(home) / ".local" / "share" / "picturn";
#endif
  if (char* folder = SDL_GetPrefPath("picturn", "picturn")) {
    fs::path path(folder);
    SDL_free(folder);
    return path;
  }
  return fs::path();
}

std::vector<std::string> FamilyPictures::List() const {
  std::vector<int> numbers;
  std::error_code ec;
  if (folder_.empty()) return {};
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    int number = 0;
    std::error_code typeError;
    if (p.extension() == ".png" && IdNumber(p.stem().string(), number) && it->is_regular_file(typeError))
      numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::string> ids;
  ids.reserve(numbers.size());
  for (const int n : numbers) ids.push_back(std::to_string(n));
  return ids;
}

fs::path FamilyPictures::PathOf(std::string_view id) const {
  int number = 0;
  if (folder_.empty() || !IdNumber(id, number)) return {};
  fs::path file = folder_ / (std::string(id) + ".png");
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file : fs::path();
}

FamilyResult FamilyPictures::Remove(std::string_view id) {
  const fs::path file = PathOf(id);
  if (file.empty()) return Refused(FamilyRefusal::kNoSuchPicture);
  std::error_code ec;
  if (!fs::remove(file, ec) || ec) return Refused(FamilyRefusal::kNotSaved);
  FamilyResult r;
  r.id = std::string(id);
  r.count = int(List().size());
  r.message = "removed family picture " + r.id;
  return r;
}

FamilyResult FamilyPictures::Add(const fs::path& file, FamilyCrop crop) {
  if (folder_.empty()) return Refused(FamilyRefusal::kNotSaved);
  if (List().size() >= size_t(kMaxPictures)) return Refused(FamilyRefusal::kFull);

  std::vector<uint8_t> bytes;
  switch (ReadWhole(file, bytes)) {
    case Read::kOk: break;
    case Read::kMissing:
    case Read::kFailed: return Refused(FamilyRefusal::kUnreadable);
    case Read::kTooLarge: return Refused(FamilyRefusal::kTooLarge);
  }
  // The header is judged from the file, the decoding from the bytes read:
  // the bytes must be of the format the header named, and the decoders
  // check the size again, so a file changed in between gains nothing.
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0;
  const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
  if (!png && !jpeg) return Refused(FamilyRefusal::kNotAPicture);
  PictureHeader header;
  std::string error;
  if (!ReadPictureHeader(file, header, error)) return Refused(FamilyRefusal::kDamaged);
  if ((header.format == PictureFormat::Png) != png || (header.format == PictureFormat::Jpeg) != jpeg)
    return Refused(FamilyRefusal::kDamaged);
  if (header.width == 0 || header.height == 0) return Refused(FamilyRefusal::kDamaged);

  Rgb decoded;
  int orientation = 1;
  FamilyRefusal refusal = FamilyRefusal::kNone;
  if (png) {
    if (!SizeAllowed(header.width, header.height, error)) return Refused(FamilyRefusal::kTooManyPixels);
    if (!PngChunksWhole(file, error)) return Refused(FamilyRefusal::kDamaged);
    refusal = DecodePng(bytes, header, decoded);
  } else {
    if (uint64_t(header.width) * header.height > kMaxPhotoPixels) return Refused(FamilyRefusal::kTooManyPixels);
    if (ReadJpegOrientation(bytes, orientation) != ExifRead::kOk) return Refused(FamilyRefusal::kDamaged);
    refusal = DecodeJpeg(bytes, header, decoded);
  }
  if (refusal != FamilyRefusal::kNone) return Refused(refusal);
  bytes = {};

  // Each step lets go of the one before: the decoded photo, then its square.
  const int decodedWidth = decoded.width, decodedHeight = decoded.height;
  Rgb square = UprightSquare(decoded, orientation, crop);
  decoded = {};
  std::vector<uint8_t> picture = Scaled(square, kPictureSize);
  square = {};
  std::string encoded;
  if (!EncodePng(picture, kPictureSize, encoded)) return Refused(FamilyRefusal::kNotSaved);
  FamilyResult r = Save(encoded);
  if (!r.ok()) return r;
  r.decodedWidth = decodedWidth;
  r.decodedHeight = decodedHeight;
  r.count = int(List().size());
  r.message = "added family picture " + std::to_string(r.count) + " of " + std::to_string(kMaxPictures);
  return r;
}

// The picture is written whole under a temporary name, flushed to disk, and
// only then given its own: a link that fails when the name is taken, so a
// second game adding at the same moment takes the next number rather than
// writing over this picture.
FamilyResult FamilyPictures::Save(const std::string& png) {
  std::error_code ec;
  fs::create_directories(folder_.parent_path(), ec);
#ifndef _WIN32
  // The family's photos are for this user alone.
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return Refused(FamilyRefusal::kNotSaved);
#else
  fs::create_directory(folder_, ec);
#endif
  int next = 1;
  for (const std::string& id : List()) next = std::max(next, std::stoi(id) + 1);

#ifndef _WIN32
  std::string temporary = (folder_ / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Refused(FamilyRefusal::kNotSaved);
  // Held until the picture has its name: the file belongs to a running save.
  ::flock(fd, LOCK_EX);
  bool written = true;
  for (size_t at = 0; at < png.size();) {
    const ssize_t n = ::write(fd, png.data() + at, png.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    at += size_t(n);
  }
  if (written && ::fsync(fd) != 0) written = false;
  std::string id;
  while (written && next < 1'000'000) {
    const fs::path target = folder_ / (std::to_string(next) + ".png");
#ifdef __EMSCRIPTEN__
    // The browser's file system has no links; one game runs per page.
    if (::rename(temporary.c_str(), target.c_str()) == 0) {
#else
    if (::link(temporary.c_str(), target.c_str()) == 0) {
#endif
      id = std::to_string(next);
      break;
    }
    if (errno != EEXIST) break;
    ++next;
  }
  ::unlink(temporary.c_str());
  ::close(fd);
  if (id.empty()) return Refused(FamilyRefusal::kNotSaved);
  // Some filesystems refuse to flush a folder; the picture is in place already.
  const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
#else
  const fs::path temporary = folder_ / (std::string(kTemporaryPrefix) + std::to_string(std::rand()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(png.data(), std::streamsize(png.size()));
    if (!out.flush()) return Refused(FamilyRefusal::kNotSaved);
  }
  const std::string id = std::to_string(next);
  fs::rename(temporary, folder_ / (id + ".png"), ec);
  if (ec) {
    fs::remove(temporary, ec);
    return Refused(FamilyRefusal::kNotSaved);
  }
#endif
  FamilyResult r;
  r.id = id;
  return r;
}

// A save killed mid-way leaves its temporary file; the pictures are whole
// either way, so it is only clutter. One another game is still writing is
// locked, and left to it.
void FamilyPictures::RemoveStaleTemporaries() const {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(kTemporaryPrefix)) stale.push_back(it->path());
  }
  for (const fs::path& p : stale) {
#ifndef _WIN32
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    ::unlink(p.c_str());
    if (fd >= 0) ::close(fd);
#else
    fs::remove(p, ec);
#endif
  }
}

}  // namespace picturn
