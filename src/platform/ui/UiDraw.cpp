#include "platform/ui/UiDraw.h"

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
// 1024-pixel picture crashes it), so big quads go in pieces below that.
constexpr double kMaxAreaTimesSide = double(1 << 28);

int PiecesPerSide(SDL_Texture* texture, const glm::vec2 (&c)[4]) {
  if (!texture) return 1;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const glm::vec2 a = c[1] - c[0], b = c[3] - c[0];
  const double area = std::fabs(double(a.x) * b.y - double(a.y) * b.x);
  const double load = area * std::max(tw, th) / kMaxAreaTimesSide;
  return load <= 1 ? 1 : static_cast<int>(std::ceil(std::sqrt(load)));
}

struct ClipVertex {
  glm::vec2 p, uv;
};

// Keeps the part of a convex polygon on the inner side of one edge of the output.
void ClipAgainst(std::vector<ClipVertex>& poly, int axis, float bound, bool keepBelow, std::vector<ClipVertex>& scratch) {
  scratch.clear();
  const auto inside = [&](const ClipVertex& v) { return keepBelow ? v.p[axis] <= bound : v.p[axis] >= bound; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const ClipVertex& a = poly[i];
    const ClipVertex& b = poly[(i + 1) % poly.size()];
    if (inside(a)) scratch.push_back(a);
    if (inside(a) != inside(b)) {
      const float t = (bound - a.p[axis]) / (b.p[axis] - a.p[axis]);
      scratch.push_back({a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t});
    }
  }
  poly.swap(scratch);
}

bool Within(const SDL_Vertex* v, size_t n, float w, float h) {
  for (size_t i = 0; i < n; ++i)
    if (!(v[i].position.x >= 0 && v[i].position.y >= 0 && v[i].position.x <= w && v[i].position.y <= h)) return false;
  return true;
}

}  // namespace

void DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const float fw = float(w), fh = float(h);
  if (Within(vertices.data(), vertices.size(), fw, fh)) {
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
    return;
  }
  // Each triangle cut to the output first, as a small fan: the software
  // renderer mishandles triangles that reach far beyond it (a huge label
  // hanging off the screen).
  std::vector<SDL_Vertex> out;
  std::vector<int> outIdx;
  std::vector<ClipVertex> poly, scratch;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    poly.clear();
    for (int k = 0; k < 3; ++k) {
      const SDL_Vertex& v = vertices[size_t(indices[t + k])];
      poly.push_back({{v.position.x, v.position.y}, {v.tex_coord.x, v.tex_coord.y}});
    }
    ClipAgainst(poly, 0, 0, false, scratch);
    ClipAgainst(poly, 0, fw, true, scratch);
    ClipAgainst(poly, 1, 0, false, scratch);
    ClipAgainst(poly, 1, fh, true, scratch);
    if (poly.size() < 3) continue;
    const int base = int(out.size());
    const SDL_Color color = vertices[size_t(indices[t])].color;
    for (const ClipVertex& c : poly) out.push_back({{c.p.x, c.p.y}, color, {c.uv.x, c.uv.y}});
    for (int i = 1; i + 1 < int(poly.size()); ++i) outIdx.insert(outIdx.end(), {base, base + i, base + i + 1});
  }
  if (!outIdx.empty())
    SDL_RenderGeometry(renderer, texture, out.data(), int(out.size()), outIdx.data(), int(outIdx.size()));
}

void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop, float u1,
              float vBottom, SDL_Color color) {
  // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  const int n = PiecesPerSide(texture, c);
  if (n == 1) {
    const SDL_Vertex v[4] = {{{c[0].x, c[0].y}, color, {u0, vBottom}},
                             {{c[1].x, c[1].y}, color, {u0, vTop}},
                             {{c[2].x, c[2].y}, color, {u1, vTop}},
                             {{c[3].x, c[3].y}, color, {u1, vBottom}}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (Within(v, 4, float(w), float(h))) {
      SDL_RenderGeometry(renderer, texture, v, 4, kIndices, 6);
      return;
    }
    DrawMesh(renderer, texture, std::vector<SDL_Vertex>(v, v + 4), std::vector<int>(kIndices, kIndices + 6));
    return;
  }
  // A grid of (n + 1) x (n + 1) points across the quad, i along the bottom edge, j up.
  std::vector<SDL_Vertex> v;
  v.reserve(size_t(n + 1) * (n + 1));
  for (int j = 0; j <= n; ++j) {
    const float t = float(j) / n;
    for (int i = 0; i <= n; ++i) {
      const float s = float(i) / n;
      const glm::vec2 p = c[0] + (c[3] - c[0]) * s + (c[1] - c[0]) * t;
      v.push_back({{p.x, p.y}, color, {u0 + (u1 - u0) * s, vBottom + (vTop - vBottom) * t}});
    }
  }
  std::vector<int> idx;
  idx.reserve(size_t(n) * n * 6);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * (n + 1) + i;
      idx.insert(idx.end(), {k, k + n + 1, k + n + 2, k, k + n + 2, k + 1});
    }
  DrawMesh(renderer, texture, v, idx);
}

void PrepareTexture(SDL_Texture* texture) {
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

}  // namespace picturn
