#pragma once
// A picture in memory: RGBA pixels uploaded to the renderer on Apply, lazily,
// once per change. Pixel coordinates start at the lower-left corner, x to the
// right and y up, whatever the row order of the file.
//
// One copy at a time: a picture from a file is held as the file decoded it
// until its first upload, and from then on by the renderer alone. Reading or
// writing its pixels (the tile puzzle cuts its tiles from one) gives the CPU
// a copy again, decoded anew from the file once the first went to the
// renderer. A block cut from a file's picture is held the same way, and cut
// from the file again when read. Pictures made in code, and any picture
// written into, keep their pixels on the CPU as well. A picture decoded ahead
// for a screen may also hold a copy at that screen's size until it is first
// drawn; whichever way it is drawn first, the other goes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/base/Asset.h"
#include "engine/base/Color.h"
#include "engine/reflect/FieldTraitsFwd.h"

namespace picturn {

class Texture : public Asset {
 public:
  // PNG, JPEG and QOI files, judged by their content rather than their name;
  // a render texture's file names that render texture.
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
  bool pixelsHeld() const {
    Arrive();
    return surface_ || pixels_.size() == size_t(width_) * size_t(height_);
  }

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
  // Lets go of the renderer's copy, for a picture nothing draws for a while
  // (a closed screen's): drawn again, it goes to the renderer anew, from its
  // file when it came from one. A copy at a screen's size stays.
  void ReleaseRendererCopy() { ReleaseGpu(); }
  bool heldByRenderer() const { return gpu_ != nullptr; }
  // Every pixel fully opaque, as of the last upload: such a picture drawn
  // untinted needs no blending, which the software renderer does per pixel.
  bool opaque() const { return opaque_; }

  // A copy of the picture at a screen's size, made where it was decoded
  // (MakeCopyAtSize) and scaled as the software renderer scales a copy, so
  // that the picture drawn whole, opaque and untinted, over exactly that size
  // shows the same pixels at the cost of a plain copy. Null when there is none
  // of this size. Taking it lets go of the picture as decoded: drawn any other
  // way later, the file gives it again.
  SDL_Texture* GetSdlTextureAtSize(SDL_Renderer* renderer, int w, int h);
  bool hasCopyAtSize(int w, int h) const {
    Arrive();
    return copyW_ == w && copyH_ == h && (copyPixels_ || copyGpu_);
  }
  // Makes that copy from the picture as decoded, when it is opaque and from a
  // file, its rows shared among a few threads; call it on the thread that
  // decoded the picture, before any other sees it.
  void MakeCopyAtSize(int w, int h);

  // Made from a picture file: decoded, held as decoded until its first upload.
  // Safe on any thread: it reads the file and nothing else.
  static std::shared_ptr<Texture> Decode(const std::filesystem::path& file, std::string& error);
  // A picture whose file is being decoded elsewhere (TexturePreload), sized
  // at once from the file's header: the decoded picture that `arrival` hands
  // over, waiting for it, is taken the first time anything needs the pixels,
  // so that a scene loads without waiting for its pictures and a frame waits
  // only for those it draws. One that does not decode after all stays
  // transparent (the arrival says why). Null, with why, when the header
  // refuses the file.
  using Arrival = std::function<std::shared_ptr<Texture>()>;
  static std::shared_ptr<Texture> Arriving(const std::filesystem::path& file, Arrival arrival, std::string& error);
  // A w x h picture of the block of `picture` at (x, y), clear where the
  // block leaves it (a tile of the tile puzzle).
  static std::shared_ptr<Texture> Cut(const Texture& picture, int x, int y, int w, int h);
  // The longest side a picture file may have.
  static constexpr int kMaxSide = 4096;

 private:
  Texture(SDL_Surface* decoded, std::filesystem::path file);
  void ReleaseGpu();
  // Takes the decoded picture when it is still on its way.
  void Arrive() const {
    if (arrival_) TakeArrival();
  }
  void TakeArrival() const;
  // Gives the CPU the pixels as rows from the bottom up, from the decoded
  // picture or, once that went to the renderer, from the file.
  void EnsurePixels() const;
  // As EnsurePixels, for a write: the pixels are no longer the file's.
  void TakePixels() {
    EnsurePixels();
    file_.clear();
  }
  void Upload();
  // Fills the pixels, already sized and clear, with the block of `from` at (x, y).
  void CopyBlock(const Texture& from, int x, int y) const;
  // Once uploaded, the renderer's copy is the only one when the file can give it again.
  void DropPixels();
  int width_;
  int height_;
  mutable std::vector<uint32_t> pixels_;    // row 0 is the bottom row; empty while not held
  mutable SDL_Surface* surface_ = nullptr;  // as decoded: top row first, RGBA32 or RGB24
  std::filesystem::path file_;              // the file the pixels come from; empty once written into
  // Cut from the file's picture, of this size, at this block.
  bool cut_ = false;
  int cutX_ = 0, cutY_ = 0, sourceWidth_ = 0, sourceHeight_ = 0;
  static uint64_t NextStamp();
  uint64_t version_ = 1;
  uint64_t stamp_ = NextStamp();
  uint64_t uploaded_ = 0;
  uint64_t uploadCount_ = 0;
  bool opaque_ = false;
  SDL_Texture* gpu_ = nullptr;
  SDL_Renderer* gpuOwner_ = nullptr;
  mutable std::unique_ptr<uint32_t[]> copyPixels_;  // the copy at a screen's size, RGBA32, until it is uploaded
  SDL_Texture* copyGpu_ = nullptr;
  SDL_Renderer* copyOwner_ = nullptr;
  mutable int copyW_ = 0, copyH_ = 0;
  mutable Arrival arrival_;  // the decoded picture, while it is on its way
};

// A texture field's kind is in engine/media/TextureFields.h; declared here so
// that a component registering such a field without that header fails to
// compile, rather than taking the plain asset kind.
template <>
struct FieldTraits<std::shared_ptr<Texture>>;

}  // namespace picturn
