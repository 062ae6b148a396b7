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

}  // namespace

void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop, float u1,
              float vBottom, SDL_Color color) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const float fw = float(w), fh = float(h);
  bool within = true;
  for (const glm::vec2& p : c) within = within && p.x >= 0 && p.y >= 0 && p.x <= fw && p.y <= fh;
  if (within) {
    const SDL_Vertex v[4] = {{{c[0].x, c[0].y}, color, {u0, vBottom}},
                             {{c[1].x, c[1].y}, color, {u0, vTop}},
                             {{c[2].x, c[2].y}, color, {u1, vTop}},
                             {{c[3].x, c[3].y}, color, {u1, vBottom}}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, kIndices, 6);
    return;
  }
  // Cut to the output first: the software renderer mishandles large quads
  // that reach far beyond it (a huge label hanging off the screen).
  std::vector<ClipVertex> poly = {{c[0], {u0, vBottom}}, {c[1], {u0, vTop}}, {c[2], {u1, vTop}}, {c[3], {u1, vBottom}}};
  {
    std::vector<ClipVertex> scratch;
    ClipAgainst(poly, 0, 0, false, scratch);
    ClipAgainst(poly, 0, fw, true, scratch);
    ClipAgainst(poly, 1, 0, false, scratch);
    ClipAgainst(poly, 1, fh, true, scratch);
    if (poly.size() < 3) return;
  }
  SDL_Vertex v[16];
  int idx[42];
  const int n = int(std::min<size_t>(poly.size(), 16));
  for (int i = 0; i < n; ++i) v[i] = {{poly[i].p.x, poly[i].p.y}, color, {poly[i].uv.x, poly[i].uv.y}};
  int k = 0;
  for (int i = 1; i + 1 < n; ++i) {
    idx[k++] = 0;
    idx[k++] = i;
    idx[k++] = i + 1;
  }
  SDL_RenderGeometry(renderer, texture, v, n, idx, k);
}

void DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const float fw = float(w), fh = float(h);
  bool within = true;
  for (const SDL_Vertex& v : vertices)
    within = within && v.position.x >= 0 && v.position.y >= 0 && v.position.x <= fw && v.position.y <= fh;
  if (within) {
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
    return;
  }
  // As for quads: each triangle cut to the output, as a small fan.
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
  if (!outIdx.empty()) SDL_RenderGeometry(renderer, texture, out.data(), int(out.size()), outIdx.data(), int(outIdx.size()));
}

void PrepareTexture(SDL_Texture* texture) {
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

}  // namespace picturn
