#pragma once
// How a UI element's picture becomes SDL draw calls: quads and meshes through
// SDL_RenderGeometry, so rotated and scaled elements draw as they stand. An
// upright, unmirrored picture goes as a copy, which the software renderer
// blits; anything else goes as triangles, cut to the output first and into
// pieces small enough for the software renderer, so an element of any size
// draws, and one whose corners are not numbers draws nothing. What a turned
// picture looked like, kept and copied again, is engine/ui/KeptLook.h.
#include <cmath>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/base/Color.h"
#include "engine/core/ScreenDraw.h"

namespace picturn {

SDL_Color ToSdlColor(const Color& c);

// A textured quad: corners on screen bottom-left, top-left, top-right,
// bottom-right; texture coordinates as SDL takes them (v = 0 at the top row).
void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&corners)[4], float u0, float vTop,
              float u1, float vBottom, SDL_Color color);

// A textured triangle mesh, cut to the output where it reaches beyond.
void DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices);

// A quad or a mesh of one colour, with no texture (an image without a
// sprite), blended over what is drawn and cut as the textured ones are. An
// upright quad goes as a fill of the whole pixels whose centres it covers.
// The renderer's draw colour and blend mode are left as they were.
void FillQuad(SDL_Renderer* renderer, const glm::vec2 (&corners)[4], SDL_Color color);
void FillMesh(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

// Linear filtering and alpha blending for a texture about to be drawn; an
// opaque picture drawn untinted is copied without blending.
void PrepareTexture(SDL_Texture* texture, bool opaque = false);

// A fade and a tint laid into 32-bit pixels as SDL's copy lays them on each
// pixel before it blends: every channel times its share of `over` over 255,
// cut down to a whole number.
class PixelFade {
 public:
  // For pixels in `format` (four bytes each); a format of another size fades nothing.
  PixelFade(Uint32 format, SDL_Color over);
  bool fades() const { return fades_; }
  // `count` pixels from `from` into `to`, which may be the same.
  void Row(const Uint32* from, Uint32* to, int count) const;
  // The same, then each colour times the faded alpha over 255, cut down, as
  // SDL's blend does before it adds what lies under (ScreenBlendPremultiplied).
  void RowPremultiplied(const Uint32* from, Uint32* to, int count) const;

 private:
  Uint8 table_[4][256];  // by the byte's place in the pixel, lowest first
  int alphaPlace_ = -1;  // the alpha's byte; none: -1
  bool fades_ = false;
};

// The pieces of a quad's drawing that a kept look draws through as well.

// Beyond this many pixels past the output a rectangle is cut to it before SDL
// sees it: SDL turns positions into whole numbers, and an absurd size would
// overflow them.
inline constexpr float kCopyReach = 8192.0f;

// Where an upright, unmirrored rectangle goes as a copy: the part of the
// texture and the rectangle on screen, its edges on whole pixels (each edge
// where its position's fraction dropped puts it, so that rectangles that
// meet at an edge meet on screen).
struct UprightCopy {
  SDL_Rect src{};
  SDL_FRect dst{};
  bool shows = false;   // something of it is on screen
  bool beyond = false;  // it reaches beyond the output, so SDL cuts it
};

// The copy of a rectangle, both sides cut to the output first when the
// rectangle reaches more than `reach` pixels beyond it. False when it is not
// such a rectangle (turned, mirrored, or off its texture) and must go as
// triangles.
bool FindUprightCopy(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop,
                     float u1, float vBottom, float reach, UprightCopy& out);
// The same for a texture of this size.
bool FindUprightCopy(SDL_Renderer* renderer, int textureWidth, int textureHeight, const glm::vec2 (&c)[4], float u0,
                     float vTop, float u1, float vBottom, float reach, UprightCopy& out);

// Draws the copy found, tinted; nothing when none of it shows.
inline void CopyFound(SDL_Renderer* renderer, SDL_Texture* texture, const UprightCopy& copy, SDL_Color color) {
  if (!copy.shows) return;
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  ScreenCopy(renderer, texture, &copy.src, &copy.dst);
}

// A quad as four triangles round its centre, not as a fan from one corner (a
// picture turned by a quarter turn would come out mirrored): corners
// bottom-left, top-left, top-right, bottom-right, then the centre twice.
//
// The software renderer takes two triangles in a row that share two corners
// and whose corners line up with the screen's axes for an upright rectangle,
// judged by their positions alone, and copies the texture's rectangle between
// two of their texture points instead: a picture turned by exactly 45 degrees
// then showed a white square. Neighbouring triangles take turns with the two
// copies of the centre, so no two in a row share more than one corner.
inline constexpr int kQuadVertices = 6;
inline constexpr int kQuadIndices[12] = {4, 0, 1, 5, 1, 2, 4, 2, 3, 5, 3, 0};
inline void QuadAroundCentre(const glm::vec2 (&c)[4], float u0, float vTop, float u1, float vBottom, SDL_Color color,
                             SDL_Vertex (&v)[kQuadVertices]) {
  v[0] = {{c[0].x, c[0].y}, color, {u0, vBottom}};
  v[1] = {{c[1].x, c[1].y}, color, {u0, vTop}};
  v[2] = {{c[2].x, c[2].y}, color, {u1, vTop}};
  v[3] = {{c[3].x, c[3].y}, color, {u1, vBottom}};
  const glm::vec2 mid = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
  v[4] = {{mid.x, mid.y}, color, {(u0 + u1) * 0.5f, (vTop + vBottom) * 0.5f}};
  v[5] = v[4];
}

// Every coordinate of the vertex a number.
inline bool Finite(const SDL_Vertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
         std::isfinite(v.tex_coord.y);
}

}  // namespace picturn
