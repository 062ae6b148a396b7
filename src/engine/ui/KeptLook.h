#pragma once
// What a turned picture (or a ring band), or an upright one drawn grown or
// shrunk, looked like on screen, kept so that one standing still is drawn
// again as a plain copy. The software renderer fills a turned triangle pixel
// by pixel, several times the cost of a copy, and scales a copy pixel by
// pixel too; the rings and tiles of a puzzle, the background and most
// pictures stand still most of the time.
// A picture is kept once it has been drawn the same way two frames running,
// so one that moves every frame (a ring being dragged) costs nothing extra.
// Other renderers draw a turned quad as cheaply as an upright one, and for
// them this draws straight through.
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace picturn {

struct UprightCopy;

class KeptLook {
 public:
  KeptLook();
  ~KeptLook();
  KeptLook(const KeptLook&) = delete;
  KeptLook& operator=(const KeptLook&) = delete;

  // As the free functions of engine/ui/UiDraw.h; `content` changes whenever
  // the texture's pixels (or the texture) change. A look is the picture, its
  // tint and its shape on screen: one that only moves (a screen sliding in) is
  // still the same look, and one grown or shrunk a little (a press, a bounce)
  // is drawn as a copy of it at that size.
  void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const glm::vec2 (&corners)[4], float u0,
                float vTop, float u1, float vBottom, SDL_Color color);
  void DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
                const std::vector<int>& indices);
  // Lets go of the kept picture (its memory), as when the picture is drawn upright.
  void Clear();

  // For tests and measures: how many times a kept picture was copied, and
  // how many times one was made.
  int copies() const { return copies_; }
  int builds() const { return builds_; }
  int scaledCopies() const { return scaledCopies_; }  // of the copies, those drawn grown or shrunk

 private:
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
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const;
  };
  // Draws through the kept picture; false when the cache does not apply and
  // the caller draws straight.
  bool Draw(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
            const std::vector<int>& indices);
  // Fills `next_` from what is to be drawn; false when the cache does not apply.
  bool MakeKey(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
               const std::vector<int>& indices);
  bool Build(SDL_Renderer* renderer);
  // Takes up a renderer; true when looks are kept for what it draws now.
  bool Adopt(SDL_Renderer* renderer);
  // `picture_` at this size, made anew when it is not.
  bool MakePicture(SDL_Renderer* renderer, int w, int h);

  // An upright picture drawn grown or shrunk: what of the texture, and at
  // which size on screen.
  struct UprightKey {
    uint64_t content = 0;
    SDL_Texture* texture = nullptr;
    SDL_Color color{};
    SDL_Rect src{};
    int w = 0, h = 0;
    bool operator==(const UprightKey& o) const;
  };
  // Draws an upright picture through the kept one; false when the caller
  // copies it straight.
  bool DrawUpright(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const UprightCopy& found,
                   const glm::vec2 (&corners)[4], float u0, float vTop, float u1, float vBottom, SDL_Color color);
  bool BuildUpright(SDL_Renderer* renderer, const UprightKey& key);
  UprightKey upright_;      // what `picture_` shows, when uprightValid_
  UprightKey uprightLast_;  // what was drawn upright last time
  bool uprightValid_ = false;

  Key kept_;  // what `picture_` shows
  Key last_;  // what was drawn last time
  Key next_;  // what is drawn now
  bool keptValid_ = false;
  std::unique_ptr<SDL_Texture, TextureDeleter> picture_;
  int pictureW_ = 0, pictureH_ = 0;
  float keptFractionX_ = 0, keptFractionY_ = 0;  // where in its first pixel the kept look starts
  SDL_Renderer* owner_ = nullptr;
  bool software_ = false;
  Uint32 format_ = SDL_PIXELFORMAT_RGBA32;
  int copies_ = 0, builds_ = 0, scaledCopies_ = 0;
  std::vector<SDL_Vertex> quad_, scratch_;
  std::vector<int> quadIndices_;
};

}  // namespace picturn
