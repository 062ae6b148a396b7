/*
 * Records a frame's draws, compares them with those of the frame before and repaints only the
 * areas that differ. Between Begin and Finish, the Screen functions hand draws for the recorded
 * renderer to the recorder unless a render target is set; otherwise they go straight to SDL.
 * Finish pairs draws by hash, merges the changed areas and replays what touches them. This relies
 * on the output keeping its pixels between frames, on MarkTextureChanged after each change to a
 * texture's pixels, and on textures living until their frame is replayed.
 */
#include "engine/core/ScreenDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace picturn {

namespace {

// The recorder of the frame being drawn: one renderer draws at a time, on
// the main thread.
FrameRecorder* recording = nullptr;
// One count serves all textures, so that a new texture at a reused address gets a number of its
// own.
uint64_t lastVersion = 0;

// Where pointers are 32 bits wide, only the low half of the count can be stored: 0x100000000 would
// read back as 0, so it is stepped over.
uint64_t NewVersion() {
  ++lastVersion;
  if (static_cast<uintptr_t>(lastVersion) == 0) ++lastVersion;  // 0 means "not yet numbered"
  return lastVersion;
}

// A texture's number, given at its first draw; a new texture has none, even
// where an old one stood at the same address.
// The number is kept in the user data SDL holds for each texture, as a
// pointer's worth of bits that nothing ever follows.
void SetVersion(SDL_Texture* texture, uint64_t version) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a number stored, never a pointer followed
  SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(version)));
}

// Numbers a texture when it is first seen and returns the same number until it is marked as
// changed, so that unchanged draws hash alike in both frames. A null texture gives 0.
uint64_t VersionOf(SDL_Texture* texture) {
  if (!texture) return 0;
  auto version = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture)));
  if (version == 0) {
    version = NewVersion();
    SetVersion(texture, version);
  }
  return version;
}

// A negative size counts as empty too.
bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Rectangles that lie apart give a size of 0, not a negative one: spans of 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and a width of 0.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The smallest rectangle around both, which may take in pixels of neither. An empty rectangle
// still pulls it towards its corner, so empty ones are removed before areas are merged.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) { return !Empty(Intersection(a, b)); }

// Shared edges count as contained, so a rectangle contains itself. Settle needs this to stop
// widening an area that already equals a draw's bounds.
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Worked out in double, as the product of two ints may be too large for an int.
double Area(const SDL_Rect& r) { return double(r.w) * double(r.h); }

// Whole pixels as the software renderer takes a float rectangle: each of
// position and size cut to its whole part.
SDL_Rect Truncated(const SDL_FRect& r) { return {int(r.x), int(r.y), int(r.w), int(r.h)}; }

// Positions far beyond the output are kept within int's reach.
int Whole(double v) { return int(std::clamp(v, -1e8, 1e8)); }

// FNV-1a over the bytes of a draw: equal hashes are taken for equal draws.
class Hash {
 public:
  // Calls continue one running hash, so their order is part of the result and must be the same for
  // each draw.
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
  }
  template <class T>
  void Add(const T& value) {
    // The bytes are taken as they lie in memory, so T must have no padding: stray bytes would make
    // equal draws look different. Floats count by their bits, so 0.0 and -0.0 differ.
    Add(&value, sizeof value);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// Areas closer than this are drawn as one: each area costs a clear and a
// walk over the frame's draws.
constexpr int kNear = 32;
// Past this many areas the closest are merged.
constexpr size_t kMostAreas = 12;
// Past this share of the output, one whole frame is cheaper than its parts.
constexpr double kWholeShare = 0.6;

}  // namespace

// One recorded draw with what is needed to replay it later. Texture settings are copied in,
// because the caller may change them before Finish. Vertices and indices lie in the frame's shared
// lists and are named here by first position and count.
struct FrameRecorder::Op {
  enum Kind : uint8_t { kCopy, kGeometry, kFill, kBlend } kind = kCopy;
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  SDL_Color color{255, 255, 255, 255};  // a texture's modulation, or a fill's colour
  // When false, the whole texture is the source and src stays out of the hash.
  bool hasSrc = false;
  SDL_Rect src{};
  SDL_FRect dst{};
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  bool clipped = false;
  SDL_Rect clip{};
  SDL_Rect bounds{};   // every pixel it may touch
  SDL_Rect written{};  // the pixels it writes whatever lies under them, when it does so
  // When false, Settle widens an area that would cut through this draw.
  bool cutsExactly = true;
  uint64_t hash = 0;
};

// Draws in the order they were made, with the output size they were made for. The clip here is the
// one now in force; Keep stamps it on each draw.
struct FrameRecorder::Frame {
  std::vector<Op> ops;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  int width = 0, height = 0;
  bool clipped = false;
  SDL_Rect clip{};
  // Clearing keeps the lists' storage for the next frame. The clip is lifted as well, so each
  // frame starts without one.
  void Clear() {
    ops.clear();
    vertices.clear();
    indices.clear();
    clipped = false;
  }
};

// A texture's settings from before a replay, so that RestoreState can put them back.
struct FrameRecorder::TextureState {
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  Uint8 r = 255, g = 255, b = 255, a = 255;
};

// Call this after changing a texture's pixels and before drawing it again. Draws are compared by
// address and number, not by pixels, so without a new number the old picture would stay on the
// screen.
void MarkTextureChanged(SDL_Texture* texture) {
  if (texture) SetVersion(texture, NewVersion());
}

namespace {
// With a render target set, a draw changes that target and not the output, so it must be done at
// once and not recorded.
FrameRecorder* RecorderFor(SDL_Renderer* renderer) {
  return recording && recording->renderer() == renderer && !SDL_GetRenderTarget(renderer) ? recording : nullptr;
}
}  // namespace

void ScreenCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
  if (FrameRecorder* r = RecorderFor(renderer)) return r->Copy(texture, src, dst);
  SDL_RenderCopyF(renderer, texture, src, dst);
}

void ScreenCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
  // The cast names the float overload, since a bare nullptr would fit both.
  if (!dst) return ScreenCopy(renderer, texture, src, static_cast<const SDL_FRect*>(nullptr));
  const SDL_FRect f{float(dst->x), float(dst->y), float(dst->w), float(dst->h)};
  ScreenCopy(renderer, texture, src, &f);
}

// While recording, the arrays are copied, so the caller may reuse them as soon as this returns.
void ScreenGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                    const int* indices, int indexCount) {
  if (FrameRecorder* r = RecorderFor(renderer)) return r->Geometry(texture, vertices, vertexCount, indices, indexCount);
  SDL_RenderGeometry(renderer, texture, vertices, vertexCount, indices, indexCount);
}

namespace {
// Blends the premultiplied `texture`, placed at `to`, over the output
// within `cut` only.
void BlendPremultiplied(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& to, SDL_Rect cut) {
  Uint32 format = 0;
  int tw = 0, th = 0;
  // Pixels are matched one to one, so a texture whose size differs from its place is not drawn.
  if (!texture || SDL_QueryTexture(texture, &format, nullptr, &tw, &th) != 0 || tw != to.w || th != to.h) return;
  int bpp = 0;
  Uint32 rm = 0, gm = 0, bm = 0, am = 0;
  // The loop takes each pixel as one 32-bit word and needs its alpha; other formats draw nothing.
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &rm, &gm, &bm, &am) || bpp != 32 || am == 0) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  // Cutting to the texture's place keeps the loop within the locked pixels, and cutting to the
  // output keeps the read-back within the output.
  cut = Intersection(Intersection(cut, to), {0, 0, outW, outH});
  if (Empty(cut)) return;
  // With an alpha mask of 0xFF000000 the shift is 24, so the pixel 0x80102030 has an alpha of
  // 0x80.
  const int alphaShift = am == 0xFF ? 0 : am == 0xFF00 ? 8 : am == 0xFF0000 ? 16 : 24;
  std::vector<Uint32> under(size_t(cut.w) * size_t(cut.h));
  if (SDL_RenderReadPixels(renderer, &cut, format, under.data(), cut.w * 4) != 0) return;
  void* locked = nullptr;
  int pitch = 0;
  // SDL locks only streaming textures; with any other kind nothing is drawn.
  if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0) return;
  for (int y = 0; y < cut.h; ++y) {
    // The cut may start inside the texture: placed at y = 100 with a cut from y = 110, its row 10
    // is the first one used. The pitch is in bytes, so the row is found before the cast to pixels.
    const auto* over =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(locked) + size_t(cut.y - to.y + y) * size_t(pitch)) +
        (cut.x - to.x);
    Uint32* row = &under[size_t(y) * size_t(cut.w)];
    for (int x = 0; x < cut.w; ++x) {
      const Uint32 p = over[x];
      // The share of the output that still shows: an alpha of 255 leaves 0, so the pixel simply
      // replaces what was there, and an alpha of 0 leaves 255.
      const Uint32 keep = 255 - ((p >> alphaShift) & 0xFF);
      if (keep == 0) {
        row[x] = p;
        continue;
      }
      // Two channels at once, 16 bits apart: keep * under / 255 is each channel's
      // share of what lies under, and no sum carries into the next byte.
      const Uint32 d = row[x];
      // The odd channels are moved down by 8 bits so that they fit the same mask, and moved back
      // up in the sum.
      const Uint32 evens = PairTimesOver255(d & 0x00FF00FF, keep), odds = PairTimesOver255((d >> 8) & 0x00FF00FF, keep);
      row[x] = p + evens + (odds << 8);
    }
  }
  SDL_UnlockTexture(texture);
  // Back onto the output as a plain copy, which the software renderer does row by row.
  SDL_Texture* blended = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, cut.w, cut.h);
  if (!blended) return;
  // The blend is already worked out in these pixels; a second one would apply alpha again.
  SDL_SetTextureBlendMode(blended, SDL_BLENDMODE_NONE);
  if (SDL_UpdateTexture(blended, nullptr, under.data(), cut.w * 4) == 0)
    SDL_RenderCopy(renderer, blended, nullptr, &cut);
  // SDL may still hold the copy in a batch, so it is sent out before its texture is destroyed.
  SDL_RenderFlush(renderer);
  SDL_DestroyTexture(blended);
}
}  // namespace

void ScreenBlendPremultiplied(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst) {
  if (FrameRecorder* r = RecorderFor(renderer)) return r->Blend(texture, dst);
  SDL_Rect clip{};
  SDL_RenderGetClipRect(renderer, &clip);
  // SDL reports a disabled clip as an empty rectangle, so the flag has to decide whether the clip
  // or dst sets the limit.
  BlendPremultiplied(renderer, texture, dst, SDL_RenderIsClipEnabled(renderer) ? clip : dst);
}

void ScreenFill(SDL_Renderer* renderer, const SDL_FRect& rect) {
  if (FrameRecorder* r = RecorderFor(renderer)) return r->Fill(rect);
  SDL_RenderFillRectF(renderer, &rect);
}

void ScreenFill(SDL_Renderer* renderer, const SDL_Rect& rect) {
  ScreenFill(renderer, SDL_FRect{float(rect.x), float(rect.y), float(rect.w), float(rect.h)});
}

// While recording, the clip is noted for the draws that follow and does not reach the renderer
// until the replay.
void ScreenClip(SDL_Renderer* renderer, const SDL_Rect* clip) {
  if (FrameRecorder* r = RecorderFor(renderer)) return r->Clip(clip);
  SDL_RenderSetClipRect(renderer, clip);
}

// The recorder owns both frames for its whole life; Finish swaps them instead of copying.
FrameRecorder::FrameRecorder(SDL_Renderer* renderer) : renderer_(renderer), now_(new Frame()), last_(new Frame()) {}

FrameRecorder::~FrameRecorder() {
  // The shared pointer is let go first, so that no later draw is handed to a deleted recorder.
  if (recording == this) recording = nullptr;
  delete now_;
  delete last_;
}

// Must come before the frame's draws: it empties the frame to be filled and takes the output size
// to which Keep cuts each draw.
void FrameRecorder::Begin() {
  now_->Clear();
  SDL_GetRendererOutputSize(renderer_, &now_->width, &now_->height);
  width_ = now_->width;
  height_ = now_->height;
  recording = this;
  // The shared pointer routes draws here, while this flag remembers that a frame was begun, so a
  // Finish without a Begin does nothing.
  recording_ = true;
}

// Null lifts the clip. Draws already kept hold their own copy and are not affected.
void FrameRecorder::Clip(const SDL_Rect* clip) {
  now_->clipped = clip != nullptr;
  if (clip) now_->clip = *clip;
}

// The last step of each kind of draw: stamps the clip, cuts the bounds to what can show, hashes
// what decides the pixels and stores the draw. It takes the current clip from now_, so Clip must
// be called before the draws it is meant for.
void FrameRecorder::Keep(Op& op) {
  const SDL_Rect output{0, 0, width_, height_};
  op.clipped = now_->clipped;
  op.clip = now_->clip;
  op.bounds = Intersection(op.bounds, output);
  if (op.clipped) op.bounds = Intersection(op.bounds, op.clip);
  if (Empty(op.bounds)) return;  // nothing of it shows
  // An empty rectangle marks a draw that cannot hide others, and is left as it is.
  if (!Empty(op.written)) {
    op.written = Intersection(op.written, output);
    if (op.clipped) op.written = Intersection(op.written, op.clip);
  }
  Hash h;
  h.Add(op.kind);
  h.Add(reinterpret_cast<uintptr_t>(op.texture));
  // The address alone would miss new pixels in the same texture.
  h.Add(VersionOf(op.texture));
  h.Add(op.blend);
  h.Add(op.scale);
  h.Add(op.color);
  h.Add(op.hasSrc);
  if (op.hasSrc) h.Add(op.src);
  h.Add(op.dst);
  h.Add(op.clipped);
  if (op.clipped) h.Add(op.clip);
  // The vertices themselves are hashed and not their place in the list. That place shifts when an
  // earlier draw grows, which would make every later geometry look changed.
  if (op.vertexCount) h.Add(&now_->vertices[size_t(op.firstVertex)], sizeof(SDL_Vertex) * size_t(op.vertexCount));
  if (op.indexCount) h.Add(&now_->indices[size_t(op.firstIndex)], sizeof(int) * size_t(op.indexCount));
  op.hash = h.value();
  now_->ops.push_back(op);
}

void FrameRecorder::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
  if (!texture) return;
  Op op;
  op.kind = Op::kCopy;
  op.texture = texture;
  // Settings are read at the time of the call, so the caller sets them before drawing, as with a
  // direct SDL copy.
  SDL_GetTextureBlendMode(texture, &op.blend);
  SDL_GetTextureScaleMode(texture, &op.scale);
  SDL_GetTextureColorMod(texture, &op.color.r, &op.color.g, &op.color.b);
  SDL_GetTextureAlphaMod(texture, &op.color.a);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  op.hasSrc = src != nullptr;
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, tw, th};
  if (src) op.src = *src;
  // A null dst means the whole output, as it does in SDL.
  op.dst = dst ? *dst : SDL_FRect{0, 0, float(width_), float(height_)};
  const SDL_Rect to = Truncated(op.dst);
  op.bounds = to;
  // A copy at its own size is cut exactly, pixel for pixel; a scaled one
  // steps through its source from where the cut starts, so it is drawn whole
  // or not at all.
  op.cutsExactly = from.w == to.w && from.h == to.h;
  // Only an unblended copy with its source fully inside the texture is taken to write every pixel
  // of its place. DrawArea skips whatever lies under such a draw, so too wide a claim here would
  // leave old pixels showing.
  const bool withinTexture = from.x >= 0 && from.y >= 0 && from.x + from.w <= tw && from.y + from.h <= th;
  if (op.blend == SDL_BLENDMODE_NONE && withinTexture) op.written = to;
  Keep(op);
}

void FrameRecorder::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) {
  if (!vertices || vertexCount <= 0) return;
  Op op;
  op.kind = Op::kGeometry;
  op.texture = texture;
  if (texture) {
    SDL_GetTextureBlendMode(texture, &op.blend);
    SDL_GetTextureScaleMode(texture, &op.scale);
    SDL_GetTextureColorMod(texture, &op.color.r, &op.color.g, &op.color.b);
    SDL_GetTextureAlphaMod(texture, &op.color.a);
  } else {
    // Without a texture, the renderer's own blend mode governs the draw, so that one is recorded.
    SDL_GetRenderDrawBlendMode(renderer_, &op.blend);
  }
  float x0 = vertices[0].position.x, y0 = vertices[0].position.y, x1 = x0, y1 = y0;
  for (int i = 0; i < vertexCount; ++i) {
    const SDL_FPoint& p = vertices[i].position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // drawn as nothing
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // One pixel is added on each side for pixels touched at the edges: x from 10.2 to 20.5 gives a
  // left of 9, a right of 22 and a width of 13.
  const int left = Whole(std::floor(x0)) - 1, top = Whole(std::floor(y0)) - 1;
  op.bounds = {left, top, Whole(std::ceil(x1)) + 1 - left, Whole(std::ceil(y1)) + 1 - top};
  op.firstVertex = int(now_->vertices.size());
  op.vertexCount = vertexCount;
  // The vertices must be in the frame before Keep runs, because it hashes them from there.
  now_->vertices.insert(now_->vertices.end(), vertices, vertices + vertexCount);
  // Indices are stored unchanged, counting from the draw's own first vertex, as the replay passes
  // SDL a pointer to that vertex.
  if (indices && indexCount > 0) {
    op.firstIndex = int(now_->indices.size());
    op.indexCount = indexCount;
    now_->indices.insert(now_->indices.end(), indices, indices + indexCount);
  }
  // Keep returns nothing, so an unchanged count is the sign that it dropped the draw.
  const size_t kept = now_->ops.size();
  Keep(op);
  if (now_->ops.size() == kept) {  // not kept: its vertices go too
    now_->vertices.resize(size_t(op.firstVertex));
    if (op.indexCount) now_->indices.resize(size_t(op.firstIndex));
  }
}

void FrameRecorder::Blend(SDL_Texture* texture, const SDL_Rect& dst) {
  if (!texture) return;
  Op op;
  op.kind = Op::kBlend;
  op.texture = texture;
  // This mode only goes into the hash; the replay calls BlendPremultiplied, which does not use it.
  // The written area stays empty, since the result depends on what lies under.
  op.blend = SDL_BLENDMODE_BLEND;
  op.dst = {float(dst.x), float(dst.y), float(dst.w), float(dst.h)};
  op.bounds = dst;
  Keep(op);
}

void FrameRecorder::Fill(const SDL_FRect& rect) {
  Op op;
  op.kind = Op::kFill;
  // A fill has no texture, so its colour and blend mode are the renderer's at the time of the
  // call.
  SDL_GetRenderDrawColor(renderer_, &op.color.r, &op.color.g, &op.color.b, &op.color.a);
  SDL_GetRenderDrawBlendMode(renderer_, &op.blend);
  op.dst = rect;
  op.bounds = Truncated(rect);
  if (op.blend == SDL_BLENDMODE_NONE) op.written = op.bounds;
  Keep(op);
}

// Adds the bounds of changed draws to areas: equal draws are paired, the longest run in unchanged
// order is kept, and the rest is reported unless a steady draw covers it. The result may overlap
// or repeat; Settle joins it.
void FrameRecorder::FindChanges(std::vector<SDL_Rect>& areas) const {
  const std::vector<Op>& before = last_->ops;
  const std::vector<Op>& after = now_->ops;
  // Draws are paired by their hash, each with the first of the same in the
  // other frame not yet taken, in order.
  std::vector<int> byHashBefore(before.size()), byHashAfter(after.size());
  // Positions are sorted and not the draws, whose own order is the drawing order and is needed
  // below.
  for (size_t i = 0; i < before.size(); ++i) byHashBefore[i] = int(i);
  for (size_t i = 0; i < after.size(); ++i) byHashAfter[i] = int(i);
  const auto order = [](const std::vector<Op>& ops) {
    return [&ops](int a, int b) {
      // Equal hashes fall back on position, so the second of two identical draws pairs with the
      // second in the other frame.
      return ops[size_t(a)].hash != ops[size_t(b)].hash ? ops[size_t(a)].hash < ops[size_t(b)].hash : a < b;
    };
  };
  std::sort(byHashBefore.begin(), byHashBefore.end(), order(before));
  std::sort(byHashAfter.begin(), byHashAfter.end(), order(after));
  std::vector<int> pairedWith(after.size(), -1);
  std::vector<bool> beforePaired(before.size(), false);
  // Walks both lists as a merge does, passing over the smaller hash. With 3, 5, 5 before and 5, 7
  // after, the 3 is passed over, the first 5 is paired, and the second stays unpaired because 5 <
  // 7.
  for (size_t i = 0, j = 0; i < byHashBefore.size() && j < byHashAfter.size();) {
    const uint64_t a = before[size_t(byHashBefore[i])].hash, b = after[size_t(byHashAfter[j])].hash;
    if (a < b) {
      ++i;
    } else if (b < a) {
      ++j;
    } else {
      pairedWith[size_t(byHashAfter[j])] = byHashBefore[i];
      beforePaired[size_t(byHashBefore[i])] = true;
      ++i, ++j;
    }
  }
  // Paired draws that kept their order draw the same pixels; of those whose
  // order changed, the fewest are taken as changed: all but the longest run
  // that kept its order.
  std::vector<int> tails, tailAt, previous(after.size(), -1);
  // tails[n] is the lowest earlier position that ends a run of n + 1 draws, and tailAt[n] is the
  // draw at that end. For pairs 2, 0, 1, the 0 replaces the 2 and the 1 is appended: draws 1 and 2
  // form the run, and draw 0 counts as changed.
  for (size_t k = 0; k < after.size(); ++k) {
    const int p = pairedWith[k];
    if (p < 0) continue;
    const auto at = std::lower_bound(tails.begin(), tails.end(), p);
    const size_t n = size_t(at - tails.begin());
    // The link is fixed now, because tailAt may later name a draw that comes after this one.
    if (n > 0) previous[k] = tailAt[n - 1];
    if (at == tails.end()) {
      tails.push_back(p);
      tailAt.push_back(int(k));
    } else {
      *at = p;
      tailAt[n] = int(k);
    }
  }
  std::vector<bool> inOrder(after.size(), false);
  // Follows the links back from the end of the longest run; without any pairs, nothing is marked.
  for (int k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = previous[size_t(k)]) inOrder[size_t(k)] = true;
  // A change hidden under a draw that stayed as it was and writes every
  // pixel of it, in both frames, changes nothing on the screen (a menu that
  // breathes under an opaque screen laid over it).
  std::vector<size_t> covers;
  for (size_t k = 0; k < after.size(); ++k)
    if (inOrder[k] && !Empty(after[k].written)) covers.push_back(k);
  // A draw can hide only what was drawn before it. With a beforeIndex of -1 places are compared in
  // the new frame, otherwise in the earlier one through the cover's partner.
  const auto hidden = [&](const SDL_Rect& bounds, size_t afterIndex, int beforeIndex) {
    for (size_t j : covers)
      if ((beforeIndex < 0 ? j > afterIndex : pairedWith[j] > beforeIndex) && Contains(after[j].written, bounds))
        return true;
    return false;
  };
  for (size_t k = 0; k < after.size(); ++k)
    if (!inOrder[k] && !hidden(after[k].bounds, k, -1)) areas.push_back(after[k].bounds);
  // A draw that is gone leaves its old place to be repainted.
  for (size_t i = 0; i < before.size(); ++i)
    if (!beforePaired[i] && !hidden(before[i].bounds, 0, int(i))) areas.push_back(before[i].bounds);
}

// Repeats until nothing changes, since a widened area may come near another and a joined one may
// cut another scaled draw. It ends because areas either grow, within the output at most, or become
// fewer. Expects areas already cut to the output, with no empty ones.
void FrameRecorder::Settle(std::vector<SDL_Rect>& areas) const {
  // One area is grown by kNear on each side: with one ending at x = 100, another starting at 130
  // is close and one starting at 132 is not.
  const auto close = [](const SDL_Rect& a, const SDL_Rect& b) {
    return Overlap({a.x - kNear, a.y - kNear, a.w + 2 * kNear, a.h + 2 * kNear}, b);
  };
  for (bool changed = true; changed;) {
    changed = false;
    // A draw that cannot be cut exactly and is cut by an area widens it.
    for (SDL_Rect& area : areas)
      for (const Op& op : now_->ops)
        if (!op.cutsExactly && Overlap(op.bounds, area) && !Contains(area, op.bounds)) {
          area = Union(area, op.bounds);
          changed = true;
        }
    for (size_t i = 0; i < areas.size(); ++i)
      for (size_t j = i + 1; j < areas.size(); ++j)
        if (close(areas[i], areas[j])) {
          areas[i] = Union(areas[i], areas[j]);
          areas.erase(areas.begin() + std::ptrdiff_t(j));
          changed = true;
          // The grown area may now reach ones already passed over, so the search starts again just
          // after i.
          j = i;
        }
    // One pair is joined in each round, and the outer loop comes back while there are still too
    // many.
    if (areas.size() > kMostAreas) {
      // The two whose union wastes the least become one.
      size_t bi = 0, bj = 1;
      double best = -1;
      for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) {
          // Two areas of 10 x 10 side by side with 80 pixels between them have a union of 1000
          // pixels and waste 800.
          const double waste = Area(Union(areas[i], areas[j])) - Area(areas[i]) - Area(areas[j]);
          if (best < 0 || waste < best) best = waste, bi = i, bj = j;
        }
      areas[bi] = Union(areas[bi], areas[bj]);
      areas.erase(areas.begin() + std::ptrdiff_t(bj));
      changed = true;
    }
  }
}

// Ends the recording, paints the frame and keeps it as the one to compare the next with. Returns
// false when nothing was painted, either because no draw changed or because no frame was begun.
bool FrameRecorder::Finish() {
  if (recording == this) recording = nullptr;
  if (!recording_) return false;
  recording_ = false;
  const SDL_Rect output{0, 0, width_, height_};
  drawn_.clear();
  // Without an earlier frame of the same size, the output holds nothing that the new draws can be
  // compared with.
  bool whole = !haveLast_ || last_->width != now_->width || last_->height != now_->height;
  if (!whole) {
    FindChanges(drawn_);
    for (SDL_Rect& area : drawn_) area = Intersection(area, output);
    drawn_.erase(std::remove_if(drawn_.begin(), drawn_.end(), Empty), drawn_.end());
    Settle(drawn_);
    double share = 0;
    for (const SDL_Rect& area : drawn_) share += Area(area);
    // On an output of 1000 x 500, areas that add up to more than 300000 pixels lead to a whole
    // frame.
    whole = share > kWholeShare * Area(output);
  }
  // Must come before the first replayed draw, which overwrites the colour, the blend mode and the
  // texture settings.
  SaveState(*now_);
  if (whole) {
    drawn_.assign(1, output);
    DrawAll(*now_);
  } else {
    for (const SDL_Rect& area : drawn_) DrawArea(*now_, area);
  }
  // Must come before the swap, as it takes the caller's clip from now_, which is still the frame
  // just recorded.
  RestoreState();
  std::swap(now_, last_);
  haveLast_ = true;
  // Runs after the swap, since the check replays last_. A checkEvery_ of 60 checks frames 60, 120
  // and so on, 0 turns it off, and after ten messages no more checks are made.
  if (checkEvery_ > 0 && finished_ % uint64_t(checkEvery_) == 0 && mismatches_.size() < 10) {
    if (std::string difference; !MatchesWhole(difference))
      mismatches_.push_back("frame " + std::to_string(finished_) + ": " + difference);
  }
  ++finished_;
  return !drawn_.empty();
}

// Repaints the last finished frame from its record and does nothing before the first one. Its
// textures must still exist; one repainted since then shows its new pixels.
void FrameRecorder::DrawWhole() {
  if (!haveLast_) return;
  SaveState(*last_);
  DrawAll(*last_);
  RestoreState();
}

// Tells how much the last Finish painted: 1 for a whole frame, 0 when nothing changed. DrawWhole
// does not alter it.
double FrameRecorder::drawnShare() const {
  if (width_ <= 0 || height_ <= 0) return 0;
  double share = 0;
  for (const SDL_Rect& area : drawn_) share += Area(area);
  return share / (double(width_) * double(height_));
}

void FrameRecorder::DrawAll(const Frame& frame) { DrawArea(frame, {0, 0, frame.width, frame.height}, true); }

// Replays, in recorded order, the draws that touch the area. With whole set, no clip is added to
// the draws' own, and area must be the full output.
void FrameRecorder::DrawArea(const Frame& frame, const SDL_Rect& area, bool whole) {
  // Draws under the last one that writes all of the area unseen are hidden
  // by it; with none, the area starts black, as a whole frame does.
  size_t first = 0;
  bool covered = false;
  // Searches from the topmost draw down, so as many hidden draws as possible are skipped. Testing
  // before the decrement keeps the unsigned index from passing below zero.
  for (size_t i = frame.ops.size(); i-- > 0;)
    if (!Empty(frame.ops[i].written) && Contains(frame.ops[i].written, area)) {
      first = i;
      covered = true;
      break;
    }
  if (!covered) {
    SDL_RenderSetClipRect(renderer_, whole ? nullptr : &area);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (whole) {
      SDL_RenderClear(renderer_);
    } else {
      // Blending is turned off so that the fill replaces the old pixels whatever mode the last
      // draw left set.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, &area);
    }
  }
  for (size_t i = first; i < frame.ops.size(); ++i)
    if (Overlap(frame.ops[i].bounds, area)) DrawOp(frame, frame.ops[i], whole ? nullptr : &area);
}

void FrameRecorder::DrawOp(const Frame& frame, const Op& op, const SDL_Rect* area) {
  if (area) {
    // This is not empty here: DrawArea passes only draws whose bounds, already cut by their clip,
    // overlap the area.
    const SDL_Rect clip = op.clipped ? Intersection(op.clip, *area) : *area;
    SDL_RenderSetClipRect(renderer_, &clip);
  } else {
    SDL_RenderSetClipRect(renderer_, op.clipped ? &op.clip : nullptr);
  }
  if (op.kind == Op::kBlend) {
    const SDL_Rect output{0, 0, width_, height_};
    SDL_Rect cut = area ? *area : output;
    if (op.clipped) cut = Intersection(cut, op.clip);
    BlendPremultiplied(renderer_, op.texture, Truncated(op.dst), cut);
    return;
  }
  // One texture may be drawn several times in a frame with different colours or modes but holds
  // one set at a time, so each draw sets its own again.
  if (op.texture) {
    SDL_SetTextureBlendMode(op.texture, op.blend);
    SDL_SetTextureScaleMode(op.texture, op.scale);
    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
    SDL_SetTextureAlphaMod(op.texture, op.color.a);
  }
  switch (op.kind) {
    case Op::kCopy: SDL_RenderCopyF(renderer_, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst); break;
    case Op::kGeometry:
      if (!op.texture) SDL_SetRenderDrawBlendMode(renderer_, op.blend);
      // Pointers into the lists are taken only at replay; during recording the lists may grow and
      // move.
      SDL_RenderGeometry(renderer_, op.texture, &frame.vertices[size_t(op.firstVertex)], op.vertexCount,
                         op.indexCount ? &frame.indices[size_t(op.firstIndex)] : nullptr, op.indexCount);
      break;
    case Op::kFill:
      SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
      SDL_SetRenderDrawBlendMode(renderer_, op.blend);
      SDL_RenderFillRectF(renderer_, &op.dst);
      break;
    case Op::kBlend: break;  // drawn above
  }
}

// Notes the renderer's colour and blend mode and the settings of each texture the frame uses, so
// that a replay leaves no trace in them. RestoreState must follow before saved_ is filled again.
void FrameRecorder::SaveState(const Frame& frame) {
  SDL_GetRenderDrawColor(renderer_, &savedColor_.r, &savedColor_.g, &savedColor_.b, &savedColor_.a);
  SDL_GetRenderDrawBlendMode(renderer_, &savedBlend_);
  saved_.clear();
  for (const Op& op : frame.ops)
    if (op.texture) saved_.push_back({op.texture});
  // Sorting by address puts repeats side by side, as std::unique drops only neighbours.
  std::sort(saved_.begin(), saved_.end(),
            [](const TextureState& a, const TextureState& b) { return a.texture < b.texture; });
  saved_.erase(std::unique(saved_.begin(), saved_.end(),
                           [](const TextureState& a, const TextureState& b) { return a.texture == b.texture; }),
               saved_.end());
  for (TextureState& s : saved_) {
    SDL_GetTextureBlendMode(s.texture, &s.blend);
    SDL_GetTextureScaleMode(s.texture, &s.scale);
    SDL_GetTextureColorMod(s.texture, &s.r, &s.g, &s.b);
    SDL_GetTextureAlphaMod(s.texture, &s.a);
  }
}

void FrameRecorder::RestoreState() {
  for (const TextureState& s : saved_) {
    SDL_SetTextureBlendMode(s.texture, s.blend);
    SDL_SetTextureScaleMode(s.texture, s.scale);
    SDL_SetTextureColorMod(s.texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(s.texture, s.a);
  }
  SDL_SetRenderDrawColor(renderer_, savedColor_.r, savedColor_.g, savedColor_.b, savedColor_.a);
  SDL_SetRenderDrawBlendMode(renderer_, savedBlend_);
  // Clip kept the caller's clip off the renderer during recording; Finish puts it in force here
  // for the direct draws that follow.
  SDL_RenderSetClipRect(renderer_, now_->clipped ? &now_->clip : nullptr);
}

// Reads the output as the areas left it, replays the whole frame and compares the two pixel by
// pixel; the output then holds the whole drawing. A failed read returns true, so it cannot be told
// from a match.
bool FrameRecorder::MatchesWhole(std::string& difference) {
  if (!haveLast_ || width_ <= 0 || height_ <= 0) return true;
  const size_t n = size_t(width_) * size_t(height_);
  std::vector<uint32_t> partial(n), whole(n);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, partial.data(), width_ * 4) != 0) return true;
  DrawWhole();
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, whole.data(), width_ * 4) != 0) return true;
  size_t count = 0;
  // The box starts inside out, so the first difference sets all four sides: a single one at (5, 7)
  // is reported as 1 x 1 at (5, 7).
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const size_t i = size_t(y) * size_t(width_) + size_t(x);
      if (partial[i] == whole[i]) continue;
      ++count;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (count == 0) return true;
  difference = std::to_string(count) + " pixels differ, within " + std::to_string(x1 - x0 + 1) + " x " +
               std::to_string(y1 - y0 + 1) + " at (" + std::to_string(x0) + ", " + std::to_string(y0) + ")";
  return false;
}

}  // namespace picturn
