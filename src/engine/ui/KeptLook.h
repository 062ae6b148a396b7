#pragma once
// What a turned picture (or a ring band), or an upright one drawn grown or
// shrunk, looked like on screen, kept so that one standing still is drawn
// again as a plain copy. The software renderer fills a turned triangle pixel
// by pixel, several times the cost of a copy, and scales a copy pixel by
// pixel too; the rings and tiles of a puzzle, the background and most
// pictures stand still most of the time.
// A picture is kept once it has been drawn the same way two frames running,
// so one that moves every frame (a ring being dragged) costs nothing extra.
// An upright picture drawn grown or shrunk whose fade or tint changes from
// frame to frame while its shape holds (a screen fading in) keeps its pixels
// at full strength, lays each frame's fade into them and blends them with
// the sums SDL's own faded copy makes (engine/core/ScreenDraw.h), which the
// software renderer makes pixel by pixel at many times the cost.
// Other renderers draw a turned quad as cheaply as an upright one, and for
// them this draws straight through.
// The kept pictures of every element drawn with one renderer share one
// budget (engine/ui/LookCache.h): a look let go of there is drawn straight
// again, and kept again once it stands still.
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace picturn {

class LookCache;
struct UprightCopy;

class KeptLook {
 public:
  KeptLook();
  ~KeptLook();
  KeptLook(const KeptLook&) = delete;
  KeptLook& operator=(const KeptLook&) = delete;

  // As the free functions of engine/ui/UiDraw.h, drawing with the renderer
  // of `looks`, which keeps the picture; `content` changes whenever
  // the texture's pixels (or the texture) change. A look is the picture, its
  // tint and its shape on screen: one that only moves (a screen sliding in) is
  // still the same look, and one grown or shrunk a little (a press, a bounce)
  // is drawn as a copy of it at that size.
  void DrawQuad(LookCache& looks, SDL_Texture* texture, uint64_t content, const glm::vec2 (&corners)[4], float u0,
                float vTop, float u1, float vBottom, SDL_Color color);
  void DrawMesh(LookCache& looks, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
                const std::vector<int>& indices);
  // Lets go of the kept picture (its memory), as when the picture is drawn upright.
  void Clear();

  // For tests and measures: how many times a kept picture was copied, and
  // how many times one was made.
  int copies() const { return copies_; }
  int builds() const { return builds_; }
  int scaledCopies() const { return scaledCopies_; }  // of the copies, those drawn grown or shrunk
  int fades() const { return fades_; }  // of the copies, those blended faded from the pixels at full strength
  bool kept() const { return picture_ != nullptr; }  // whether a picture of it is kept now

 private:
  friend class LookCache;
  struct Key {
    uint64_t content = 0;
    SDL_Texture* texture = nullptr;
    SDL_Color color{};
    float left = 0, top = 0, right = 0, bottom = 0;  // on screen
    std::vector<SDL_Vertex> vertices;                // positions from (left, top)
    std::vector<int> indices;
    // The same look, wherever on screen, `o` grown by `scale`.
    bool Matches(const Key& o, float scale = 1) const;
    // The same look as `o` wherever on screen and a little grown or shrunk;
    // `scale` tells how much.
    bool MatchesScaled(const Key& o, float& scale) const;
  };
  // Draws through the kept picture; false when the cache does not apply and
  // the caller draws straight.
  bool Draw(LookCache& looks, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
            const std::vector<int>& indices);
  // Fills `next_` from what is to be drawn; false when the cache does not apply.
  bool MakeKey(LookCache& looks, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
               const std::vector<int>& indices);
  bool Build(LookCache& looks);
  // Takes up the cache of the renderer drawn with, and counts this draw;
  // true when looks are kept for what it draws now.
  bool Adopt(LookCache& looks);
  // `picture_` at this size, made anew when it is not; room for it is made
  // of looks not drawn since this one was drawn last.
  bool MakePicture(LookCache& looks, int w, int h);
  // Draws the kept picture anew, w x h: `draw` fills it, alone on its target.
  // Every rebuild of a kept picture comes through here.
  template <class DrawInto>
  bool Rebuild(LookCache& looks, int w, int h, const DrawInto& draw);
  // The cache let go of the picture: what it showed is no longer kept.
  void Forget();
  // Copies the kept picture; counted as drawn now.
  void CopyPicture(const SDL_Rect* dst, const SDL_FRect* scaledDst);

  // An upright picture drawn grown or shrunk: what of the texture, and at
  // which size on screen.
  struct UprightKey {
    uint64_t content = 0;
    SDL_Texture* texture = nullptr;
    SDL_Color color{};
    SDL_Rect src{};
    int w = 0, h = 0;
    bool operator==(const UprightKey& o) const;
    // The same but for the tint and fade.
    bool SameShape(const UprightKey& o) const;
  };
  // Draws an upright picture through the kept one; false when the caller
  // copies it straight.
  bool DrawUpright(LookCache& looks, SDL_Texture* texture, uint64_t content, const UprightCopy& found,
                   const glm::vec2 (&corners)[4], float u0, float vTop, float u1, float vBottom, SDL_Color color);
  bool BuildUpright(LookCache& looks, const UprightKey& key);
  // Draws the look at `dst` faded and tinted as the key says, from `full_`,
  // which is drawn first when it does not show this shape; `picture_` then
  // holds the faded pixels, premultiplied. False when the caller draws it
  // straight.
  bool Fade(LookCache& looks, const UprightKey& key, const SDL_Rect& dst);
  // Lets go of `full_`.
  void DropFull();
  UprightKey upright_;      // what `picture_` shows, when uprightValid_
  UprightKey uprightLast_;  // what was drawn upright last time
  bool uprightValid_ = false;
  // The picture of `fullKey_` untinted and unfaded, in the cache's format, w
  // x h rows without gaps, while `picture_` holds a fade of it; counted in
  // the cache with `picture_`.
  std::vector<Uint32> full_;
  UprightKey fullKey_;

  Key kept_;  // what `picture_` shows
  Key last_;  // what was drawn last time
  Key next_;  // what is drawn now
  bool keptValid_ = false;
  LookCache* cache_ = nullptr;            // the cache holding `picture_`, while it holds one
  const LookCache* drawnWith_ = nullptr;  // the cache of the last draw, only compared
  uint64_t lastDrawn_ = 0;                // when, by that cache's clock
  uint64_t drawnBefore_ = 0;              // the draw before that one
  SDL_Texture* picture_ = nullptr;        // owned by `cache_`
  int pictureW_ = 0, pictureH_ = 0;
  float keptFractionX_ = 0, keptFractionY_ = 0;  // where in its first pixel the kept look starts
  int copies_ = 0, builds_ = 0, scaledCopies_ = 0, fades_ = 0;
  std::vector<SDL_Vertex> quad_, scratch_;
  std::vector<int> quadIndices_;
};

}  // namespace picturn
