#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>

namespace picturn {

SDL_Color ToSdlColor(const Color& c) {
  const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&c)[4], float u0, float vTop, float u1,
              float vBottom, SDL_Color color) {
  const SDL_Vertex v[4] = {{{c[0].x, c[0].y}, color, {u0, vBottom}},
                           {{c[1].x, c[1].y}, color, {u0, vTop}},
                           {{c[2].x, c[2].y}, color, {u1, vTop}},
                           {{c[3].x, c[3].y}, color, {u1, vBottom}}};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, texture, v, 4, kIndices, 6);
}

void PrepareTexture(SDL_Texture* texture) {
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

}  // namespace picturn
