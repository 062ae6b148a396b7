/*
 * Turns a square about its z axis and draws it as two triangles. Update and Spin both add to the
 * transform's local z angle, so their turns add up, and Render reads the resulting angle, position
 * and scale.
 */
#include "app/DemoSquare.h"

#include <cmath>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Render.h"
#include "engine/core/ScreenDraw.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

PICTURN_REGISTER(DemoSquare)

void DemoSquare::Describe(TypeBuilder<DemoSquare>& t) {
  t.Field("color", &DemoSquare::color)
      .Field("size", &DemoSquare::size)
      .Field("spinSpeed", &DemoSquare::spinSpeed)
      .Field("turnsStarted", &DemoSquare::turnsStarted)
      .Op("Spin", &DemoSquare::Spin);
}

void DemoSquare::Spin(float degrees) {
  ++turnsStarted;
  // The turn happens at once, and local x and y angles are reset to 0.
  transform().SetLocalEulerAngles({0, 0, transform().localEulerAngles().z + degrees});
}

void DemoSquare::Update() {
  // At 45 degrees per second, a frame of 0.02 s adds 0.9 degrees.
  if (spinSpeed != 0)
    transform().SetLocalEulerAngles({0, 0, transform().localEulerAngles().z + spinSpeed * world().time().deltaTime()});
}

void DemoSquare::Render(RenderContext& context) {
  if (!context.renderer || size <= 0) return;
  // Positions are pixels from the middle of the screen, y up.
  const glm::vec3 p = transform().position();
  // Screen y grows downwards, hence the minus: in 800x600, position (100, 50) lands at (500, 250).
  const float cx = context.width * 0.5f + p.x, cy = context.height * 0.5f - p.y;
  const float angle = glm::radians(transform().eulerAngles().z);
  // Half a side; x scale serves both directions, so the shape stays square.
  const float h = size * 0.5f * transform().lossyScale().x;
  const SDL_Color c{static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                    static_cast<Uint8>(color.b * 255), static_cast<Uint8>(color.a * 255)};
  SDL_Vertex v[4];
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0] * std::cos(angle) - corners[i][1] * std::sin(angle);
    const float y = corners[i][0] * std::sin(angle) + corners[i][1] * std::cos(angle);
    // Corners are turned with y up, then flipped here, so positive angles look counter-clockwise.
    v[i] = {{cx + x, cy - y}, c, {0, 0}};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  ScreenGeometry(context.renderer, nullptr, v, 4, indices, 6);
}

}  // namespace picturn
