// The grown-ups' corner of the real main scene as a parent holds it: the bar
// under the button grows across, on screen, while the hold lasts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The pixel at (x, y) as 0xRRGGBB.
uint32_t Pixel(const SDL_Surface& s, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4;
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8) return false;
  return true;
}

TEST(GrownUpsHoldBar, TheBarIsDrawnHalfGrownHalfwayThroughTheHold) {
  const std::string shot = ScreenshotsDir() + "/hold_bar_half.png";
  const GameRun run = RunScript(
      "frames 2\n"
      "pointer down Canvas/Menu/GrownUps\n"
      "wait 1\n"
      "screenshot " +
      shot +
      "\n"
      "dump Canvas/Menu/GrownUps/Progress\n"
      "pointer up\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  nlohmann::json bar;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') bar = nlohmann::json::parse(line);
  ASSERT_TRUE(bar.contains("transform")) << run.out;
  EXPECT_NEAR(bar["transform"]["localScale"][0].get<float>(), 0.5f, 0.05f);
  const auto rect = bar["transform"]["screenRect"];  // the grown part: x, y, width, height
  const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  ASSERT_GT(w, 20.0f);

  SurfacePtr loaded(IMG_Load(shot.c_str()), SDL_FreeSurface);
  ASSERT_TRUE(loaded) << IMG_GetError();
  SurfacePtr image(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  const uint32_t colour = 0xFF5A5F;  // the bar's, from the scene
  const int mid = int(y + h / 2);
  EXPECT_TRUE(Near(Pixel(*image, int(x + w / 2), mid), colour)) << std::hex << Pixel(*image, int(x + w / 2), mid);
  EXPECT_TRUE(Near(Pixel(*image, int(x + 4), mid), colour));
  // The half still to come is not drawn yet.
  EXPECT_FALSE(Near(Pixel(*image, int(x + w * 1.5f), mid), colour));
}

}  // namespace
}  // namespace picturn::test
