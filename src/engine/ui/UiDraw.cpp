#include "engine/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// Beyond this many pixels past the output a rectangle is cut to it before SDL
// sees it: SDL turns positions into whole numbers, and an absurd size would
// overflow them.
constexpr float kCopyReach = 8192.0f;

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

bool Finite(const SDL_Vertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
         std::isfinite(v.tex_coord.y);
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
// out mirrored that way.
void FanFromCentre(const Polygon& poly, SDL_Color color, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
  const int n = int(poly.size());
  const int base = int(vertices.size());
  ClipVertex mid{0, 0, 0, 0};
  for (const ClipVertex& c : poly) {
    mid.x += c.x / n, mid.y += c.y / n, mid.u += c.u / n, mid.v += c.v / n;
    vertices.push_back({{float(c.x), float(c.y)}, color, {float(c.u), float(c.v)}});
  }
  vertices.push_back({{float(mid.x), float(mid.y)}, color, {float(mid.u), float(mid.v)}});
  for (int i = 0; i < n; ++i) indices.insert(indices.end(), {base + n, base + i, base + (i + 1) % n});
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
      SDL_RenderGeometry(renderer_, texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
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

// A quad as four triangles round its centre (see FanFromCentre): corners
// bottom-left, top-left, top-right, bottom-right, then the centre.
constexpr int kQuadIndices[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
void QuadAroundCentre(const glm::vec2 (&c)[4], float u0, float vTop, float u1, float vBottom, SDL_Color color,
                      SDL_Vertex (&v)[5]) {
  v[0] = {{c[0].x, c[0].y}, color, {u0, vBottom}};
  v[1] = {{c[1].x, c[1].y}, color, {u0, vTop}};
  v[2] = {{c[2].x, c[2].y}, color, {u1, vTop}};
  v[3] = {{c[3].x, c[3].y}, color, {u1, vBottom}};
  const glm::vec2 mid = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
  v[4] = {{mid.x, mid.y}, color, {(u0 + u1) * 0.5f, (vTop + vBottom) * 0.5f}};
}

}  // namespace

// Where an upright, unmirrored rectangle goes as a copy: the part of the
// texture and the rectangle on screen.
struct UprightCopy {
  SDL_Rect src{};
  SDL_FRect dst{};
  bool shows = false;   // something of it is on screen
  bool beyond = false;  // it reaches beyond the output, so SDL cuts it
};

namespace {

// The copy of a rectangle, both sides cut to the output first when the
// rectangle reaches more than `reach` pixels beyond it. False when it is not
// such a rectangle (turned, mirrored, or off its texture) and must go as
// triangles.
bool FindUprightCopy(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop,
                     float u1, float vBottom, float reach, UprightCopy& out) {
  if (!texture) return false;
  // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; screen y grows down.
  const auto same = [](float a, float b) { return std::fabs(a - b) <= kAxisTolerance; };
  if (!(same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[1].y, c[2].y) && same(c[0].y, c[3].y))) return false;
  if (!(c[2].x > c[1].x && c[0].y > c[1].y && u1 > u0 && vBottom > vTop)) return false;  // mirrored or empty
  for (const glm::vec2& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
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
  out.dst = {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  return true;
}

void CopyFound(SDL_Renderer* renderer, SDL_Texture* texture, const UprightCopy& copy, SDL_Color color) {
  if (!copy.shows) return;
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyF(renderer, texture, &copy.src, &copy.dst);
}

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

}  // namespace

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
      SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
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
  SDL_Vertex v[5];
  QuadAroundCentre(c, u0, vTop, u1, vBottom, color, v);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  if (Within(v, 4, float(w), float(h))) {
    const double area =
        std::fabs(double(c[1].x - c[0].x) * (c[3].y - c[0].y) - double(c[1].y - c[0].y) * (c[3].x - c[0].x));
    if (PiecesPerSide(area, TextureSide(texture)) == 1) {
      SDL_RenderGeometry(renderer, texture, v, 5, kQuadIndices, 12);
      return;
    }
  }
  MeshBuilder mesh(renderer, texture);
  Polygon quad;
  for (int i = 0; i < 4; ++i) quad.push_back({v[i].position.x, v[i].position.y, v[i].tex_coord.x, v[i].tex_coord.y});
  mesh.Add(std::move(quad), color);
  mesh.Draw();
}

// Two looks are the same when they differ by no more than the rasteriser
// can tell, however far apart on screen they are.
constexpr float kSameLook = 1.0f / 64;

bool KeptLook::Key::Matches(const Key& o, float scale) const {
  if (content != o.content || texture != o.texture || color.r != o.color.r || color.g != o.color.g ||
      color.b != o.color.b || color.a != o.color.a || indices != o.indices || vertices.size() != o.vertices.size())
    return false;
  const float tolerance = kSameLook * std::max(1.0f, scale);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const SDL_Vertex &a = vertices[i], &b = o.vertices[i];
    if (std::fabs(a.position.x - b.position.x * scale) > tolerance ||
        std::fabs(a.position.y - b.position.y * scale) > tolerance || a.tex_coord.x != b.tex_coord.x ||
        a.tex_coord.y != b.tex_coord.y)
      return false;
  }
  return true;
}

bool KeptLook::Key::MatchesScaled(const Key& o, float& scale) const {
  const float width = right - left, keptWidth = o.right - o.left;
  if (!(width > 0 && keptWidth > 0)) return false;
  scale = width / keptWidth;
  // Grown or shrunk this much, a copy of the kept look still looks right: a
  // press, a pop or a bounce; beyond it the pixels would show.
  if (!(scale > 0.75f && scale < 1.25f)) return false;
  if (std::fabs(scale - 1) < 1e-4f) scale = 1;
  return Matches(o, scale);
}

void KeptLook::TextureDeleter::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

KeptLook::KeptLook() : quad_(5), quadIndices_(std::begin(kQuadIndices), std::end(kQuadIndices)) {}
KeptLook::~KeptLook() = default;

void KeptLook::Clear() {
  picture_.reset();
  keptValid_ = false;
  last_.texture = nullptr;
  uprightValid_ = false;
  uprightLast_.texture = nullptr;
  pictureW_ = pictureH_ = 0;
}

bool KeptLook::Adopt(SDL_Renderer* renderer) {
  if (owner_ != renderer) {
    Clear();
    owner_ = renderer;
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // Kept in the output's own format (with alpha), so that copying it is the
    // blitter's fast path. A software renderer without a window draws into
    // the headless output, which is RGBA32.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 output = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_RGBA32);
    format_ = KeptFormat(output == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_RGBA32) : output);
  }
  return software_ && !SDL_GetRenderTarget(renderer);
}

bool KeptLook::MakePicture(SDL_Renderer* renderer, int w, int h) {
  if (picture_ && pictureW_ == w && pictureH_ == h) return true;
  picture_.reset(SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_TARGET, w, h));
  pictureW_ = pictureH_ = 0;
  keptValid_ = uprightValid_ = false;
  if (!picture_) return false;
  pictureW_ = w, pictureH_ = h;
  return true;
}

void KeptLook::DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const glm::vec2 (&c)[4],
                        float u0, float vTop, float u1, float vBottom, SDL_Color color) {
  UprightCopy copy;
  if (FindUprightCopy(renderer, texture, c, u0, vTop, u1, vBottom, kCopyReach, copy)) {
    if (!copy.shows) return;
    // Upright: kept when drawn grown or shrunk (the software renderer scales
    // a copy pixel by pixel, a plain copy goes row by row), else copied.
    if (!DrawUpright(renderer, texture, content, copy, c, u0, vTop, u1, vBottom, color)) {
      if (picture_ && !uprightValid_) Clear();  // upright again: the turned look is no use
      CopyFound(renderer, texture, copy, color);
    }
    return;
  }
  for (const glm::vec2& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  SDL_Vertex v[5];
  QuadAroundCentre(c, u0, vTop, u1, vBottom, color, v);
  quad_.assign(v, v + 5);
  if (!Draw(renderer, texture, content, quad_, quadIndices_))
    picturn::DrawQuad(renderer, texture, c, u0, vTop, u1, vBottom, color);
}

void KeptLook::DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content,
                        const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (!Draw(renderer, texture, content, vertices, indices)) picturn::DrawMesh(renderer, texture, vertices, indices);
}

bool KeptLook::Draw(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content,
                    const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (!MakeKey(renderer, texture, content, vertices, indices)) return false;
  float scale = 1;
  bool kept = keptValid_ && next_.MatchesScaled(kept_, scale);
  // Grown or shrunk by less than half a pixel (the last swings of an elastic
  // bounce): the kept look as it stands, a plain copy rather than a scaled one.
  if (kept && std::fabs(scale - 1) * float(std::max(pictureW_, pictureH_)) < 0.5f) scale = 1;
  // Come to rest at another size (a pop that ends grown, or a look first
  // kept in the middle of a bounce): kept anew at that size, since a grown
  // copy costs the software renderer several plain ones.
  if (kept && scale != 1 && next_.Matches(last_)) kept = false;
  // A new look is drawn straight the first time and kept once it is drawn
  // the same way again: what moves every frame is never kept. One that only
  // slides, grows or shrinks is the kept look copied there at that size.
  if (!kept) {
    scale = 1;
    if (!(next_.Matches(last_) && Build(renderer))) {
      std::swap(last_, next_);
      return false;
    }
  }
  if (scale == 1) {
    const SDL_Rect dst{int(std::lround(next_.left - keptFractionX_)), int(std::lround(next_.top - keptFractionY_)),
                       pictureW_, pictureH_};
    SDL_RenderCopy(renderer, picture_.get(), nullptr, &dst);
  } else {
    const SDL_FRect dst{next_.left - keptFractionX_ * scale, next_.top - keptFractionY_ * scale, pictureW_ * scale,
                        pictureH_ * scale};
    SDL_RenderCopyF(renderer, picture_.get(), nullptr, &dst);
    ++scaledCopies_;
  }
  ++copies_;
  std::swap(last_, next_);
  return true;
}

bool KeptLook::MakeKey(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content,
                       const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (!renderer || !texture || vertices.empty()) return false;
  if (!Adopt(renderer)) return false;
  const SDL_Color color = vertices.front().color;
  float x0 = vertices.front().position.x, y0 = vertices.front().position.y, x1 = x0, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    if (!Finite(v)) return false;
    if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a) return false;
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  for (int i : indices)
    if (i < 0 || size_t(i) >= vertices.size()) return false;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  // Kept whole, off-screen parts included, so that a picture sliding in stays
  // the same look; one larger than the screen is not worth its memory.
  if (double(x1 - x0 + 2) * double(y1 - y0 + 2) > double(outW) * double(outH)) return false;
  next_.content = content;
  next_.texture = texture;
  next_.color = color;
  next_.left = x0, next_.top = y0, next_.right = x1, next_.bottom = y1;
  next_.indices.assign(indices.begin(), indices.end());
  next_.vertices.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    next_.vertices[i] = vertices[i];
    next_.vertices[i].position.x -= x0;
    next_.vertices[i].position.y -= y0;
  }
  return true;
}

bool KeptLook::Build(SDL_Renderer* renderer) {
  const float originX = std::floor(next_.left), originY = std::floor(next_.top);
  const int w = int(std::ceil(next_.right) - originX), h = int(std::ceil(next_.bottom) - originY);
  if (w <= 0 || h <= 0) return false;
  if (!MakePicture(renderer, w, h)) return false;
  uprightValid_ = false;
  SDL_SetTextureBlendMode(picture_.get(), SDL_BLENDMODE_BLEND);
  if (SDL_SetRenderTarget(renderer, picture_.get()) != 0) {
    Clear();
    return false;
  }
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, r, g, b, a);
  // The picture goes in tinted, alpha and all, without blending; the blend
  // onto the screen comes when the kept picture is copied, which is then a
  // plain blended copy (a tinted copy goes pixel by pixel in the software
  // renderer).
  keptFractionX_ = next_.left - originX, keptFractionY_ = next_.top - originY;
  scratch_ = next_.vertices;
  for (SDL_Vertex& v : scratch_) v.position.x += keptFractionX_, v.position.y += keptFractionY_;
  SDL_Texture* texture = next_.texture;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  picturn::DrawMesh(renderer, texture, scratch_, next_.indices);
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetRenderTarget(renderer, nullptr);
  kept_ = next_;
  keptValid_ = true;
  ++builds_;
  return true;
}

bool KeptLook::UprightKey::operator==(const UprightKey& o) const {
  return content == o.content && texture == o.texture && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
         src.h == o.src.h && w == o.w && h == o.h;
}

bool KeptLook::DrawUpright(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t content, const UprightCopy& found,
                           const glm::vec2 (&c)[4], float u0, float vTop, float u1, float vBottom, SDL_Color color) {
  if (!Adopt(renderer)) return false;
  // Kept as much of it as shows, so that a picture larger than the screen
  // (a background covering it) costs no more than the screen.
  UprightCopy copy = found;
  if (found.beyond && !(FindUprightCopy(renderer, texture, c, u0, vTop, u1, vBottom, 0, copy) && copy.shows))
    return false;
  // The renderer puts a copy at whole pixels, dropping the fractions.
  UprightKey next{content, texture, color, copy.src, int(copy.dst.w), int(copy.dst.h)};
  if (next.w <= 0 || next.h <= 0) return false;
  if (next.w == copy.src.w && next.h == copy.src.h) return false;  // drawn at its size: a copy is the cheapest
  // A new size is drawn straight the first time and kept once it is drawn
  // the same way again: a picture that grows every frame is never kept.
  if (!(uprightValid_ && next == upright_)) {
    if (!(next == uprightLast_ && BuildUpright(renderer, next))) {
      uprightLast_ = next;
      return false;
    }
  }
  uprightLast_ = next;
  const SDL_Rect dst{int(copy.dst.x), int(copy.dst.y), next.w, next.h};
  SDL_RenderCopy(renderer, picture_.get(), nullptr, &dst);
  ++copies_;
  return true;
}

bool KeptLook::BuildUpright(SDL_Renderer* renderer, const UprightKey& key) {
  if (!MakePicture(renderer, key.w, key.h)) return false;
  keptValid_ = false;
  if (SDL_SetRenderTarget(renderer, picture_.get()) != 0) {
    Clear();
    return false;
  }
  // Scaled in as SDL would scale it onto the screen, tint and alpha laid in,
  // without blending: every pixel of the kept picture is written.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(key.texture, &blend);
  SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(key.texture, key.color.r, key.color.g, key.color.b);
  SDL_SetTextureAlphaMod(key.texture, key.color.a);
  SDL_RenderCopy(renderer, key.texture, &key.src, nullptr);
  SDL_SetTextureBlendMode(key.texture, blend);
  SDL_SetRenderTarget(renderer, nullptr);
  // An opaque picture shown whole stays a copy without blending.
  const bool opaque = blend == SDL_BLENDMODE_NONE && key.color.a == 255;
  SDL_SetTextureBlendMode(picture_.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  upright_ = key;
  uprightValid_ = true;
  ++builds_;
  return true;
}

void PrepareTexture(SDL_Texture* texture, bool opaque) {
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace picturn
