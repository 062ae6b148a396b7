#pragma once
// The kept looks of one renderer (engine/ui/KeptLook.h), held under one
// budget of bytes, so that memory does not grow with how many pictures were
// shown. When a new look wants room, the looks drawn least recently go first;
// one let go of is simply drawn straight the next time, and may be kept again.
// A look drawn since the new one was last drawn is never let go of for it: it
// is on screen now, and letting go of it would draw it straight, a few levels
// of a channel off its copy, and trade the two frame after frame. So the
// budget is passed only by looks all on screen at once, and a kept look
// looks the same whatever else was shown before.
//
// It owns the renderer's textures the looks are kept in, so it ends before
// the renderer; the looks that use it may end before or after it.
#include <cstddef>
#include <cstdint>
#include <memory>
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

  // Two screens of the output's pixels: a screen's background kept at the
  // screen's size, with the pictures, rings, tiles and buttons over it, or
  // two screens sliding past each other. The ring puzzle keeps more while
  // it shows (its rings are kept whole, the outer ones over half a screen
  // each at 1280 x 720), given back once other looks want the room.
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
  // null when the renderer refuses. `alsoHeld` counts bytes the owner holds
  // beside it for as long as it has the picture. A target to draw into, or
  // a streaming texture to write into.
  SDL_Texture* Make(KeptLook& owner, int w, int h, uint64_t since, size_t alsoHeld = 0,
                    SDL_TextureAccess access = SDL_TEXTUREACCESS_TARGET);
  // `owner`'s picture was drawn at `tick`.
  void Drawn(const KeptLook& owner, uint64_t tick);
  // Lets go of `owner`'s picture, if it has one.
  void Release(const KeptLook& owner);
  // Lets go of looks, least recently drawn first, until `want` more bytes
  // fit or only looks drawn after `since` are left.
  void MakeRoom(size_t want, uint64_t since);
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
