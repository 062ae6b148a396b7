#include "engine/ui/LookCache.h"

#include <algorithm>

#include "engine/core/Render.h"
#include "engine/ui/KeptLook.h"

namespace picturn {

namespace {

// A texture to keep a look in, in `format` or, when that has no alpha (a
// window's own format usually has none), its counterpart with alpha: the
// corners round a turned picture must stay see-through.
Uint32 KeptFormat(Uint32 format) {
  switch (format) {
    case SDL_PIXELFORMAT_RGB888: return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888: return SDL_PIXELFORMAT_ABGR8888;
    case SDL_PIXELFORMAT_RGBX8888: return SDL_PIXELFORMAT_RGBA8888;
    case SDL_PIXELFORMAT_BGRX8888: return SDL_PIXELFORMAT_BGRA8888;
    default:
      return SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BYTESPERPIXEL(format) == 4 ? format
                                                                               : Uint32(SDL_PIXELFORMAT_RGBA32);
  }
}

constexpr size_t kBytesPerPixel = 4;
constexpr size_t kScreens = 2;

}  // namespace

size_t LookCache::BudgetFor(int width, int height) {
  return size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * kBytesPerPixel * kScreens;
}

LookCache::LookCache(SDL_Renderer* renderer, size_t budgetBytes) : renderer_(renderer), budget_(budgetBytes) {
  SDL_RendererInfo info{};
  keeps_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
           (info.flags & SDL_RENDERER_TARGETTEXTURE);
  // Kept in the output's own format (with alpha), so that copying it is the
  // blitter's fast path. A software renderer without a window draws into
  // the headless output, which is RGBA32.
  SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
  const Uint32 output = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_RGBA32);
  format_ = KeptFormat(output == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_RGBA32) : output);
}

LookCache::~LookCache() {
  while (!entries_.empty()) Drop(entries_.size() - 1);
}

void LookCache::SetBudget(size_t bytes) {
  budget_ = bytes;
  if (bytes_ > budget_) MakeRoom(0, UINT64_MAX);
}

SDL_Texture* LookCache::Make(KeptLook& owner, int w, int h, uint64_t since, size_t alsoHeld, SDL_TextureAccess access) {
  Release(owner);
  if (w <= 0 || h <= 0) return nullptr;
  const size_t want = size_t(w) * size_t(h) * kBytesPerPixel + alsoHeld;
  MakeRoom(want, since);
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format_, access, w, h);
  if (!texture) return nullptr;
  entries_.push_back({&owner, texture, want, clock_});
  bytes_ += want;
  return texture;
}

void LookCache::Drawn(const KeptLook& owner, uint64_t tick) {
  for (Entry& e : entries_)
    if (e.owner == &owner) e.drawn = tick;
}

void LookCache::Release(const KeptLook& owner) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == &owner) {
      Drop(i);
      return;
    }
}

void LookCache::MakeRoom(size_t want, uint64_t since) {
  while (bytes_ + want > budget_) {
    size_t oldest = entries_.size();
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].drawn <= since && (oldest == entries_.size() || entries_[i].drawn < entries_[oldest].drawn))
        oldest = i;
    if (oldest == entries_.size()) return;  // all on screen
    Drop(oldest);
  }
}

void LookCache::Drop(size_t index) {
  Entry& e = entries_[index];
  e.owner->Forget();
  SDL_DestroyTexture(e.texture);
  bytes_ -= e.bytes;
  entries_[index] = entries_.back();
  entries_.pop_back();
}

LookCache& LookCaches::For(const RenderContext& context) {
  int w = context.width, h = context.height;
  if ((w <= 0 || h <= 0) && context.renderer) SDL_GetRendererOutputSize(context.renderer, &w, &h);
  const size_t budget = LookCache::BudgetFor(w, h);
  for (const std::unique_ptr<LookCache>& c : caches_)
    if (c->renderer() == context.renderer) {
      if (c->budget() != budget) c->SetBudget(budget);
      return *c;
    }
  return *caches_.emplace_back(std::make_unique<LookCache>(context.renderer, budget));
}

}  // namespace picturn
