#pragma once
// Drawing helpers shared by the UI graphics: quads and meshes through
// SDL_RenderGeometry, so rotated and scaled elements draw as they stand.
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/base/Color.h"

namespace picturn {

SDL_Color ToSdlColor(const Color& c);

// A textured quad: corners on screen bottom-left, top-left, top-right,
// bottom-right; texture coordinates as SDL takes them (v = 0 at the top row).
void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&corners)[4], float u0, float vTop,
              float u1, float vBottom, SDL_Color color);

// A textured triangle mesh, cut to the output where it reaches beyond.
void DrawMesh(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices);

// Linear filtering and alpha blending for a texture about to be drawn; an
// opaque picture drawn untinted is copied without blending.
void PrepareTexture(SDL_Texture* texture, bool opaque = false);

}  // namespace picturn
