#pragma once
// The kept looks of one renderer (engine/ui/KeptLook.h), held under one
// budget of bytes, so that memory does not grow with how many pictures were
// shown. When a new look wants room, the looks drawn least recently go first;
// one let go of is simply drawn straight the next time, and may be kept again.
// A look drawn since the new one was last drawn is never let go of for it: it
// is on screen now, and trading the two frame after frame would draw both
// straight and build both. The new look is drawn straight instead.
//
// It owns the renderer's textures the looks are kept in, so it ends before
// the renderer; the looks that use it may end before or after it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/core/World.h"

namespace picturn {

class KeptLook;
struct RenderContext;

class LookCache {
 public:
  LookCache(SDL_Renderer* renderer, size_t budgetBytes);
  ~LookCache();
  LookCache(const LookCache&) = delete;
  LookCache& operator=(const LookCache&) = delete;

  // Two screens of the output's pixels: what one screen keeps (the
  // background at the screen's size, the rings and tiles of a puzzle over it,
  // the buttons) comes to about a screen and a half, and two screens sliding
  // past each other share it between them.
  static size_t BudgetFor(int width, int height);

  SDL_Renderer* renderer() const { return renderer_; }
  // Whether looks are kept for this renderer: a software one that can draw
  // into textures. Others draw a turned quad as cheaply as an upright one.
  bool keeps() const { return keeps_; }
  // The format a look is kept in: the output's own, with alpha.
  Uint32 format() const { return format_; }

  size_t budget() const { return budget_; }
  // A smaller budget lets go of the least recently drawn looks at once.
  void SetBudget(size_t bytes);
  size_t bytes() const { return bytes_; }
  size_t count() const { return entries_.size(); }

 private:
  friend class KeptLook;
  struct Entry {
    KeptLook* owner = nullptr;
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    uint64_t drawn = 0;
  };
  // A tick of the clock that orders draws, for a look drawn now.
  uint64_t Tick() { return ++clock_; }
  // A w x h picture for `owner` in place of any it had, made room for by
  // letting go of looks last drawn at or before `since`, least recent first;
  // null when that does not make room or the renderer refuses.
  SDL_Texture* Make(KeptLook& owner, int w, int h, uint64_t since);
  // `owner`'s picture was drawn at `tick`.
  void Drawn(const KeptLook& owner, uint64_t tick);
  // Lets go of `owner`'s picture, if it has one.
  void Release(const KeptLook& owner);
  // Lets go of looks, least recently drawn first, until `want` more bytes
  // fit; only those drawn at or before `since`. False when they do not fit.
  bool MakeRoom(size_t want, uint64_t since);
  void Drop(size_t index);

  SDL_Renderer* renderer_;
  size_t budget_;
  size_t bytes_ = 0;
  uint64_t clock_ = 0;
  bool keeps_ = false;
  Uint32 format_ = SDL_PIXELFORMAT_RGBA32;
  std::vector<Entry> entries_;
};

// The World's look caches, one for each renderer it is drawn with, each
// budgeted from the size of its output. The World already ends before any
// renderer it drew with (its pictures live on them too), so its caches do.
class LookCaches : public WorldService {
 public:
  explicit LookCaches(World& /*world*/) {}
  // The cache for the renderer drawn with, its budget fitted to the output.
  LookCache& For(const RenderContext& context);

 private:
  std::vector<std::unique_ptr<LookCache>> caches_;
};

}  // namespace picturn
