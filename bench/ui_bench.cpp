// The UI toolkit's drawing cost against the same quads drawn by bare SDL
// calls, on the software renderer at 1280 x 720: 200 turned images and 50
// text labels. Prints the ratio of the two at the end.
//   build/default/bench/ui_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Render.h"
#include "platform/core/World.h"
#include "platform/media/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"

namespace picturn {
namespace {

constexpr int kW = 1280, kH = 720, kImages = 200, kLabels = 50;

struct Bench {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<World> world;
  std::shared_ptr<Texture> picture;
  // What the bare loop draws: the same quads, worked out once.
  struct Quad {
    SDL_Vertex v[4];
    SDL_Texture* texture;
  };
  std::vector<Quad> quads;
  std::vector<SDL_Texture*> labelTextures;

  Bench() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer = SDL_CreateSoftwareRenderer(surface.get());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    WorldOptions o;
    o.logToConsole = false;
    world = std::make_unique<World>(o);
    Screen& s = world->Get<Screen>();
    s.width = s.windowWidth = kW;
    s.height = s.windowHeight = kH;

    picture = std::make_shared<Texture>(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        picture->SetPixel(x, y, 0xFF000000u | uint32_t(x * 2) | uint32_t(y * 2) << 8 | uint32_t((x ^ y) & 0xFF) << 16);
    picture->Apply();
    const auto sprite = Sprite::Create(picture, {0, 0, 128, 128});

    GameObject* canvas = world->CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    canvas->AddComponent<Canvas>()->SetReferenceResolution({kW, kH});
    for (int i = 0; i < kImages; ++i) {
      GameObject* g = world->CreateGameObject("Image", canvas, &RectTransform::StaticType());
      auto& rt = static_cast<RectTransform&>(g->transform());
      rt.SetAnchoredPosition({float((i * 97) % 1180 - 590), float((i * 53) % 620 - 310)});
      rt.SetSizeDelta({80, 80});
      rt.SetLocalEulerAngles({0, 0, float(i * 7)});
      Image* image = g->AddComponent<Image>();
      image->sprite = sprite;
      image->color = Color{1, 1, 1, 0.9f};
    }
    for (int i = 0; i < kLabels; ++i) {
      GameObject* g = world->CreateGameObject("Label", canvas, &RectTransform::StaticType());
      auto& rt = static_cast<RectTransform&>(g->transform());
      rt.SetAnchoredPosition({float((i * 211) % 1000 - 500), float((i * 67) % 600 - 300)});
      rt.SetSizeDelta({240, 40});
      Text* t = g->AddComponent<Text>();
      t->SetText("¡Hola, niños! " + std::to_string(i));
      t->fontSize = 24;
    }
    world->Get<EventSystem>().Process();
    DrawUi();  // fills the text cache, as the first frame of a screen does

    // The bare loop: the same quads and label textures, vertices worked out once.
    SDL_Texture* tex = picture->GetSdlTexture(renderer);
    for (int i = 0; i < kImages; ++i) {
      const auto* g = canvas->child(size_t(i));
      const auto corners = static_cast<const RectTransform&>(g->transform()).GetWorldCorners();
      Quad q{};
      const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      for (int k = 0; k < 4; ++k) {
        const glm::vec2 p = WorldToScreen(corners[k], {kW, kH});
        q.v[k] = {{p.x, p.y}, {255, 255, 255, 230}, {uv[k][0], uv[k][1]}};
      }
      q.texture = tex;
      quads.push_back(q);
    }
    Fonts& fonts = world->Get<Fonts>();
    TTF_Font* font = fonts.Get("", false, false, 24);
    for (int i = 0; i < kLabels; ++i) {
      const std::string text = "¡Hola, niños! " + std::to_string(i);
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
      labelTextures.push_back(SDL_CreateTextureFromSurface(renderer, s));
      const auto* g = canvas->child(size_t(kImages + i));
      const glm::vec2 at = WorldToScreen(g->transform().position(), {kW, kH});
      labelRects.push_back({int(at.x) - 120, int(at.y) - 20, s->w, s->h});
      SDL_FreeSurface(s);
    }
  }
  ~Bench() {
    for (SDL_Texture* t : labelTextures) SDL_DestroyTexture(t);
    world.reset();
    picture.reset();
    SDL_DestroyRenderer(renderer);
  }

  void DrawUi() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    RenderContext context{*world, renderer, kW, kH};
    world->Render(context);
    SDL_RenderFlush(renderer);
  }
  void DrawBare() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Quad& q : quads) {
      SDL_SetTextureScaleMode(q.texture, SDL_ScaleModeLinear);
      SDL_RenderGeometry(renderer, q.texture, q.v, 4, indices, 6);
    }
    for (size_t i = 0; i < labelTextures.size(); ++i) SDL_RenderCopy(renderer, labelTextures[i], nullptr, &labelRects[i]);
    SDL_RenderFlush(renderer);
  }
  std::vector<SDL_Rect> labelRects;
};

Bench& Shared() {
  static Bench b;
  return b;
}

void BM_UiToolkit(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) b.DrawUi();
}
BENCHMARK(BM_UiToolkit)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareSdl(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) b.DrawBare();
}
BENCHMARK(BM_BareSdl)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Keeps each benchmark's time per frame, to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) perFrame[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace picturn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  picturn::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ui = reporter.perFrame.find("BM_UiToolkit/min_time:2.000");
  const auto bare = reporter.perFrame.find("BM_BareSdl/min_time:2.000");
  if (ui != reporter.perFrame.end() && bare != reporter.perFrame.end() && bare->second > 0)
    std::printf("UI toolkit / bare SDL, CPU time per frame: %.3f\n", ui->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
