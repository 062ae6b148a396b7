#include "engine/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ScreenDraw.h"

namespace picturn {

SDL_Color ToSdlColor(const Color& c) {
  const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

namespace {

// SDL's software renderer overflows its fixed-point sums on a textured
// triangle whose screen area times the texture's size is large (a full-screen
// 1024-pixel picture crashes it), so big triangles go in pieces below that.
constexpr double kMaxAreaTimesSide = double(1 << 28);

// Corners this close count as lying on one line of pixels.
constexpr float kAxisTolerance = 1e-3f;

struct ClipVertex {
  double x, y, u, v;
  double at(int axis) const { return axis == 0 ? x : y; }
};
using Polygon = std::vector<ClipVertex>;

// Keeps the part of a convex polygon on the inner side of one axis-aligned
// line. Doubles: a corner millions of pixels away still cuts precisely.
void ClipAgainst(Polygon& poly, int axis, double bound, bool keepBelow, Polygon& scratch) {
  scratch.clear();
  const auto inside = [&](const ClipVertex& v) { return keepBelow ? v.at(axis) <= bound : v.at(axis) >= bound; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const ClipVertex& a = poly[i];
    const ClipVertex& b = poly[(i + 1) % poly.size()];
    if (inside(a)) scratch.push_back(a);
    if (inside(a) != inside(b)) {
      const double t = (bound - a.at(axis)) / (b.at(axis) - a.at(axis));
      ClipVertex c{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
      if (axis == 0) c.x = bound;  // exactly on the line, whatever the rounding
      else c.y = bound;
      scratch.push_back(c);
    }
  }
  poly.swap(scratch);
}

void ClipToBox(Polygon& poly, double x0, double y0, double x1, double y1, Polygon& scratch) {
  ClipAgainst(poly, 0, x0, false, scratch);
  if (poly.size() >= 3) ClipAgainst(poly, 0, x1, true, scratch);
  if (poly.size() >= 3) ClipAgainst(poly, 1, y0, false, scratch);
  if (poly.size() >= 3) ClipAgainst(poly, 1, y1, true, scratch);
}

double Area(const Polygon& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const ClipVertex& a = p[i];
    const ClipVertex& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) * 0.5;
}

bool Within(const SDL_Vertex* v, size_t n, float w, float h) {
  for (size_t i = 0; i < n; ++i)
    if (!(v[i].position.x >= 0 && v[i].position.y >= 0 && v[i].position.x <= w && v[i].position.y <= h)) return false;
  return true;
}

int TextureSide(SDL_Texture* texture) {
  if (!texture) return 0;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  return std::max(tw, th);
}

// Pieces per side for a triangle or polygon of this area on screen; the area
// is never more than the output's, so the count stays small.
int PiecesPerSide(double area, int textureSide) {
  const double load = area * textureSide / kMaxAreaTimesSide;
  return load <= 1 ? 1 : static_cast<int>(std::ceil(std::sqrt(load)));
}

// A convex polygon as triangles round its centre. Not as a fan from one
// corner: the software renderer takes two triangles that make an upright
// rectangle for a plain copy, and a picture turned by a quarter turn comes
// out mirrored that way. The centre is there twice, taken in turns, so that
// no two triangles in a row share two corners (see kQuadIndices).
void FanFromCentre(const Polygon& poly, SDL_Color color, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
  const int n = int(poly.size());
  const int base = int(vertices.size());
  ClipVertex mid{0, 0, 0, 0};
  for (const ClipVertex& c : poly) {
    mid.x += c.x / n, mid.y += c.y / n, mid.u += c.u / n, mid.v += c.v / n;
    vertices.push_back({{float(c.x), float(c.y)}, color, {float(c.u), float(c.v)}});
  }
  const SDL_Vertex centre{{float(mid.x), float(mid.y)}, color, {float(mid.u), float(mid.v)}};
  vertices.insert(vertices.end(), {centre, centre});
  for (int i = 0; i < n; ++i) indices.insert(indices.end(), {base + n + i % 2, base + i, base + (i + 1) % n});
}

// Gathers convex pieces, cut to the output and small enough for the software
// renderer, as one batch of triangles.
class MeshBuilder {
 public:
  MeshBuilder(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    w_ = w;
    h_ = h;
    side_ = TextureSide(texture);
  }
  double width() const { return w_; }
  double height() const { return h_; }

  void Add(Polygon poly, SDL_Color color) {
    ClipToBox(poly, 0, 0, w_, h_, scratch_);
    if (poly.size() < 3) return;
    const int n = PiecesPerSide(Area(poly), side_);
    if (n == 1) return Fan(poly, color);
    double x0 = poly[0].x, y0 = poly[0].y, x1 = x0, y1 = y0;
    for (const ClipVertex& c : poly) {
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        cell_ = poly;
        ClipToBox(cell_, x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * j / n, x0 + (x1 - x0) * (i + 1) / n,
                  y0 + (y1 - y0) * (j + 1) / n, scratch_);
        if (cell_.size() >= 3) Fan(cell_, color);
      }
  }
  void Draw() {
    if (!indices_.empty())
      ScreenGeometry(renderer_, texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                     int(indices_.size()));
  }

 private:
  void Fan(const Polygon& poly, SDL_Color color) { FanFromCentre(poly, color, vertices_, indices_); }

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  double w_ = 0, h_ = 0;
  int side_ = 0;
  Polygon scratch_, cell_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace

bool FindUprightCopy(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop,
                     float u1, float vBottom, float reach, UprightCopy& out) {
  if (!texture) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  return FindUprightCopy(renderer, tw, th, c, u0, vTop, u1, vBottom, reach, out);
}

bool FindUprightCopy(SDL_Renderer* renderer, int textureWidth, int textureHeight, const glm::vec2 (&c)[4], float u0,
                     float vTop, float u1, float vBottom, float reach, UprightCopy& out) {
  const int tw = textureWidth, th = textureHeight;
  // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; screen y grows down.
  const auto same = [](float a, float b) { return std::fabs(a - b) <= kAxisTolerance; };
  if (!(same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[1].y, c[2].y) && same(c[0].y, c[3].y))) return false;
  if (!(c[2].x > c[1].x && c[0].y > c[1].y && u1 > u0 && vBottom > vTop)) return false;  // mirrored or empty
  for (const glm::vec2& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (tw <= 0 || th <= 0) return false;

  double x0 = c[1].x, y0 = c[1].y, x1 = c[2].x, y1 = c[0].y;
  double s0 = double(u0) * tw, t0 = double(vTop) * th, s1 = double(u1) * tw, t1 = double(vBottom) * th;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  out.shows = true;
  out.beyond = x0 < 0 || y0 < 0 || x1 > w || y1 > h;
  if (x0 < -reach || y0 < -reach || x1 > w + reach || y1 > h + reach) {
    // Cut to the output first, taking as much off the texture's rectangle.
    const double cx0 = std::max(x0, 0.0), cy0 = std::max(y0, 0.0), cx1 = std::min(x1, double(w)),
                 cy1 = std::min(y1, double(h));
    if (!(cx1 > cx0 && cy1 > cy0)) {
      out.shows = false;  // nothing of it shows
      return true;
    }
    const double ks = (s1 - s0) / (x1 - x0), kt = (t1 - t0) / (y1 - y0);
    s0 += (cx0 - x0) * ks, s1 -= (x1 - cx1) * ks, t0 += (cy0 - y0) * kt, t1 -= (y1 - cy1) * kt;
    x0 = cx0, y0 = cy0, x1 = cx1, y1 = cy1;
  }
  out.src = {int(std::lround(s0)), int(std::lround(t0)), std::max(1, int(std::lround(s1 - s0))),
             std::max(1, int(std::lround(t1 - t0)))};
  // A texture rectangle beyond the texture would be cut by SDL and squeezed:
  // leave those to the geometry path.
  const SDL_Rect& src = out.src;
  if (src.x < 0 || src.y < 0 || src.x + src.w > tw || src.y + src.h > th) return false;
  // The renderer puts a copy at whole pixels, dropping the fractions of its
  // position and of its size apart, so two pictures that meet at an edge
  // could leave a pixel between them. Each edge goes to its own whole pixel
  // instead, the one its position's fraction dropped gives: the pictures on
  // either side of an edge meet there, with no gap and no pixel drawn twice.
  const double left = std::trunc(x0), top = std::trunc(y0);
  out.dst = {float(left), float(top), float(std::trunc(x1) - left), float(std::trunc(y1) - top)};
  return true;
}

namespace {

// An upright, unmirrored rectangle goes to SDL as a copy: the software
// renderer blits it (the geometry call would fill it pixel by pixel), and an
// accelerated renderer draws it as one quad either way.
bool CopyUpright(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop, float u1,
                 float vBottom, SDL_Color color) {
  UprightCopy copy;
  if (!FindUprightCopy(renderer, texture, c, u0, vTop, u1, vBottom, kCopyReach, copy)) return false;
  CopyFound(renderer, texture, copy, color);
  return true;
}

}  // namespace

PixelFade::PixelFade(Uint32 format, SDL_Color over) {
  int bpp = 0;
  Uint32 masks[4] = {};
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &masks[0], &masks[1], &masks[2], &masks[3]) || bpp != 32) return;
  const Uint8 mods[4] = {over.r, over.g, over.b, over.a};
  Uint8 byMask[4] = {255, 255, 255, 255};  // a byte no channel uses (the X of XRGB) keeps its value
  for (int c = 0; c < 4; ++c)
    for (int place = 0; place < 4; ++place)
      if (masks[c] == Uint32(0xFF) << (8 * place)) {
        byMask[place] = mods[c];
        if (c == 3) alphaPlace_ = place;
      }
  for (int place = 0; place < 4; ++place)
    for (int v = 0; v < 256; ++v) table_[place][v] = Uint8(v * byMask[place] / 255);
  fades_ = true;
}

void PixelFade::Row(const Uint32* from, Uint32* to, int count) const {
  for (int x = 0; x < count; ++x) {
    const Uint32 p = from[x];
    to[x] = Uint32(table_[0][p & 0xFF]) | Uint32(table_[1][(p >> 8) & 0xFF]) << 8 |
            Uint32(table_[2][(p >> 16) & 0xFF]) << 16 | Uint32(table_[3][p >> 24]) << 24;
  }
}

void PixelFade::RowPremultiplied(const Uint32* from, Uint32* to, int count) const {
  Row(from, to, count);
  if (alphaPlace_ < 0) return;
  const int alphaShift = 8 * alphaPlace_;
  const Uint32 alphaMask = Uint32(0xFF) << alphaShift;
  for (int x = 0; x < count; ++x) {
    const Uint32 p = to[x], a = (p >> alphaShift) & 0xFF;
    if (a == 255) continue;
    const Uint32 colours = PairTimesOver255(p & 0x00FF00FF, a) | PairTimesOver255((p >> 8) & 0x00FF00FF, a) << 8;
    to[x] = (colours & ~alphaMask) | (p & alphaMask);
  }
}

void DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices) {
  for (const SDL_Vertex& v : vertices)
    if (!Finite(v)) return;  // nothing sensible to draw
  for (int i : indices)
    if (i < 0 || size_t(i) >= vertices.size()) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  if (Within(vertices.data(), vertices.size(), float(w), float(h))) {
    // Wholly on screen: only triangles too big for the software renderer need cutting.
    const int side = TextureSide(texture);
    bool small = true;
    for (size_t t = 0; t + 2 < indices.size() && small; t += 3) {
      const SDL_FPoint& a = vertices[size_t(indices[t])].position;
      const SDL_FPoint& b = vertices[size_t(indices[t + 1])].position;
      const SDL_FPoint& c = vertices[size_t(indices[t + 2])].position;
      const double area = std::fabs(double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x)) * 0.5;
      small = PiecesPerSide(area, side) == 1;
    }
    if (small) {
      ScreenGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
      return;
    }
  }
  // Each triangle cut to the output first: the software renderer mishandles
  // triangles that reach far beyond it (a huge label hanging off the screen).
  MeshBuilder mesh(renderer, texture);
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    Polygon poly;
    for (int k = 0; k < 3; ++k) {
      const SDL_Vertex& v = vertices[size_t(indices[t + k])];
      poly.push_back({v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y});
    }
    mesh.Add(std::move(poly), vertices[size_t(indices[t])].color);
  }
  mesh.Draw();
}

void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop, float u1,
              float vBottom, SDL_Color color) {
  if (CopyUpright(renderer, texture, c, u0, vTop, u1, vBottom, color)) return;
  // Turned, mirrored or untextured: triangles, cut to the output and into
  // pieces small enough for the software renderer.
  for (const glm::vec2& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  SDL_Vertex v[kQuadVertices];
  QuadAroundCentre(c, u0, vTop, u1, vBottom, color, v);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  if (Within(v, 4, float(w), float(h))) {
    const double area =
        std::fabs(double(c[1].x - c[0].x) * (c[3].y - c[0].y) - double(c[1].y - c[0].y) * (c[3].x - c[0].x));
    if (PiecesPerSide(area, TextureSide(texture)) == 1) {
      ScreenGeometry(renderer, texture, v, kQuadVertices, kQuadIndices, 12);
      return;
    }
  }
  MeshBuilder mesh(renderer, texture);
  Polygon quad;
  for (int i = 0; i < 4; ++i) quad.push_back({v[i].position.x, v[i].position.y, v[i].tex_coord.x, v[i].tex_coord.y});
  mesh.Add(std::move(quad), color);
  mesh.Draw();
}

namespace {

// Sets the draw state for an untextured fill and puts back what it found.
class FillState {
 public:
  FillState(SDL_Renderer* renderer, SDL_Color color) : renderer_(renderer) {
    SDL_GetRenderDrawColor(renderer, &r_, &g_, &b_, &a_);
    SDL_GetRenderDrawBlendMode(renderer, &blend_);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    // An opaque colour needs no blending: the software renderer fills it at once.
    SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  ~FillState() {
    SDL_SetRenderDrawColor(renderer_, r_, g_, b_, a_);
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
  }
  FillState(const FillState&) = delete;
  FillState& operator=(const FillState&) = delete;

 private:
  SDL_Renderer* renderer_;
  Uint8 r_ = 0, g_ = 0, b_ = 0, a_ = 0;
  SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
};

}  // namespace

void FillQuad(SDL_Renderer* renderer, const glm::vec2 (&c)[4], SDL_Color color) {
  if (color.a == 0) return;
  for (const glm::vec2& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const auto same = [](float a, float b) { return std::fabs(a - b) <= kAxisTolerance; };
  const bool upright = same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[1].y, c[2].y) && same(c[0].y, c[3].y);
  if (!upright) {
    FillState state(renderer, color);
    return DrawQuad(renderer, nullptr, c, 0, 0, 1, 1, color);
  }
  // Whole pixels, cut to the output first: an absurd rectangle would overflow SDL's.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const auto edge = [](double v, int limit) { return int(std::lround(std::clamp(v, 0.0, double(limit)))); };
  const int x0 = edge(std::min(c[1].x, c[2].x), w), x1 = edge(std::max(c[1].x, c[2].x), w);
  const int y0 = edge(std::min(c[1].y, c[0].y), h), y1 = edge(std::max(c[1].y, c[0].y), h);
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  FillState state(renderer, color);
  ScreenFill(renderer, rect);
}

void FillMesh(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (vertices.empty() || vertices.front().color.a == 0) return;
  FillState state(renderer, vertices.front().color);
  DrawMesh(renderer, nullptr, vertices, indices);
}

void PrepareTexture(SDL_Texture* texture, bool opaque) {
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace picturn
