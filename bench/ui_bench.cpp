// The UI toolkit's drawing cost against the same pictures drawn by bare SDL
// calls, on the software renderer at 1280 x 720, each pair in one run:
//   a mix like the game's screens: a full-screen background, 150 upright
//     pictures, 30 turned ones and 40 text labels;
//   the game's real main scene, against bare copies of its pictures and labels,
//   and against the same copies made once at their size on screen (what the
//   menu would cost if no picture of it were scaled in the frame: its
//   background is a 1920 x 1080 picture, its buttons 512-pixel ones).
// The physical floor of a frame that shows a full-screen picture: one opaque
// copy the size of the output, at 1280 x 720 and at a phone's 1170 x 2532.
// The bare side draws each picture the fastest way SDL offers (a copy where
// nothing is turned, triangles where it is; opaque pictures unblended). Prints
// each ratio from medians when run with repetitions (scripts/bench does).
//   build/default/bench/ui_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"

namespace picturn {
namespace {

constexpr int kW = 1280, kH = 720, kUpright = 150, kTurned = 30, kLabels = 40;

// One picture as the bare side draws it.
struct BareDraw {
  SDL_Texture* texture = nullptr;
  bool turned = false;
  SDL_Rect src{};
  SDL_FRect dst{};
  SDL_Vertex v[4]{};
  SDL_Color color{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Texture* atSize = nullptr;  // the picture scaled once to its size on screen
  SDL_Rect atSizeDst{};
};

class Scene {
 public:
  Scene() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    WorldOptions o;
    o.logToConsole = false;
    o.assetsRoot = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources";
    o.fixedClock = true;
    o.simulatedAudio = true;
    world_ = std::make_unique<World>(o);
    Screen& s = world_->Get<Screen>();
    s.width = s.windowWidth = kW;
    s.height = s.windowHeight = kH;
  }
  virtual ~Scene() {
    for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    world_.reset();
    SDL_DestroyRenderer(renderer_);
  }

  void DrawUi() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    RenderContext context{*world_, renderer_, kW, kH};
    world_->Render(context);
    SDL_RenderFlush(renderer_);
  }
  void DrawBare() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const BareDraw& d : draws_) {
      SDL_SetTextureBlendMode(d.texture, d.blend);
      if (d.turned) {
        SDL_RenderGeometry(renderer_, d.texture, d.v, 4, indices, 6);
      } else {
        SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
        SDL_SetTextureAlphaMod(d.texture, d.color.a);
        SDL_RenderCopyF(renderer_, d.texture, &d.src, &d.dst);
      }
    }
    SDL_RenderFlush(renderer_);
  }
  // The same, every upright picture from its copy at its size on screen.
  void DrawBareAtSize() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const BareDraw& d : draws_) {
      if (d.turned || !d.atSize) {
        SDL_SetTextureBlendMode(d.texture, d.blend);
        if (d.turned) SDL_RenderGeometry(renderer_, d.texture, d.v, 4, indices, 6);
        else SDL_RenderCopyF(renderer_, d.texture, &d.src, &d.dst);
        continue;
      }
      SDL_SetTextureColorMod(d.atSize, d.color.r, d.color.g, d.color.b);
      SDL_SetTextureAlphaMod(d.atSize, d.color.a);
      SDL_RenderCopy(renderer_, d.atSize, nullptr, &d.atSizeDst);
    }
    SDL_RenderFlush(renderer_);
  }

 protected:
  // Lays the UI out and draws it once (filling the text cache, as a screen's
  // first frame does), then works out the bare side's list from what is shown.
  void Prepare() {
    world_->Get<EventSystem>().Process();
    DrawUi();
    for (size_t i = 0; i < world_->rootCount(); ++i) Collect(*world_->root(i));
    for (BareDraw& d : draws_) ScaleOnce(d);
  }

  // The upright picture's copy at its size on screen, drawn once by SDL's own scaling.
  void ScaleOnce(BareDraw& d) {
    if (d.turned) return;
    d.atSizeDst = {int(std::floor(d.dst.x)), int(std::floor(d.dst.y)), std::max(1, int(std::lround(d.dst.w))),
                   std::max(1, int(std::lround(d.dst.h)))};
    if (d.atSizeDst.w == d.src.w && d.atSizeDst.h == d.src.h) return;  // already at its size: the bare copy
    d.atSize =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, d.atSizeDst.w, d.atSizeDst.h);
    if (!d.atSize) return;
    owned_.push_back(d.atSize);
    SDL_SetRenderTarget(renderer_, d.atSize);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(d.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(d.texture, 255);
    SDL_RenderCopy(renderer_, d.texture, &d.src, nullptr);
    SDL_RenderFlush(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureScaleMode(d.atSize, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(d.atSize, d.blend);
  }

  // Walks depth first, adding an object before its children and its image before its text;
  // DrawBare keeps that order, so later entries cover earlier ones. An inactive object hides its
  // whole subtree, while one without a RectTransform still has its children visited.
  void Collect(const GameObject& g) {
    if (!g.activeInHierarchy()) return;
    const auto* rt = dynamic_cast<const RectTransform*>(&g.transform());
    if (rt) {
      if (const Image* image = g.GetComponent<Image>(); image && image->enabled()) AddImage(*rt, *image);
      if (const Text* text = g.GetComponent<Text>(); text && text->enabled()) AddText(*rt, *text);
    }
    for (size_t i = 0; i < g.childCount(); ++i) Collect(*g.child(i));
  }

  void AddImage(const RectTransform& rt, const Image& image) {
    const std::shared_ptr<Sprite>& s = image.activeSprite();
    if (!s || !s->texture()) return;
    BareDraw d;
    d.texture = s->texture()->GetSdlTexture(renderer_);
    SDL_SetTextureScaleMode(d.texture, SDL_ScaleModeLinear);
    const SpriteRect& sr = s->rect();
    const int th = s->texture()->height(), tw = s->texture()->width();
    d.color = ToSdlColor(image.DrawColor());
    d.blend = s->texture()->opaque() && d.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const auto world = rt.GetWorldCorners();
    d.turned = std::fabs(world[0].x - world[1].x) > 1e-3f || std::fabs(world[1].y - world[2].y) > 1e-3f;
    if (d.turned) {
      const float uv[4][2] = {{sr.x / tw, 1 - sr.y / th},
                              {sr.x / tw, 1 - (sr.y + sr.height) / th},
                              {(sr.x + sr.width) / tw, 1 - (sr.y + sr.height) / th},
                              {(sr.x + sr.width) / tw, 1 - sr.y / th}};
      for (int k = 0; k < 4; ++k) {
        const glm::vec2 p = WorldToScreen(world[k], {kW, kH});
        d.v[k] = {{p.x, p.y}, d.color, {uv[k][0], uv[k][1]}};
      }
    } else {
      const glm::vec4 r = rt.screenRect();
      d.src = {int(sr.x), int(th - sr.y - sr.height), int(sr.width), int(sr.height)};
      d.dst = {r.x, r.y, r.z, r.w};
    }
    draws_.push_back(d);
  }

  void AddText(const RectTransform& rt, const Text& text) {
    const glm::vec4 r = rt.screenRect();
    // Drawn width over laid-out width: a 240-unit rect shown 360 pixels wide gives 1.5, and a font
    // size of 24 becomes 36. The max keeps an empty rect from dividing by zero.
    const float scale = r.z / std::max(1.0f, rt.rect().width);
    TTF_Font* font = world_->Get<Fonts>().Get(text.fontFamily, false, false, int(std::lround(text.fontSize * scale)));
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.text().c_str(), ToSdlColor(text.color));
    // SDL_ttf gives no surface for text of zero width, so an empty label adds nothing.
    if (!s) return;
    // The text colour is already in the rendered pixels, so d.color stays white and the modulation
    // in DrawBare changes nothing.
    BareDraw d;
    d.texture = SDL_CreateTextureFromSurface(renderer_, s);
    owned_.push_back(d.texture);
    SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
    d.src = {0, 0, s->w, s->h};
    d.dst = {r.x + (r.z - float(s->w)) / 2, r.y + (r.w - float(s->h)) / 2, float(s->w), float(s->h)};
    SDL_FreeSurface(s);
    draws_.push_back(d);
  }

  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<World> world_;
  std::vector<BareDraw> draws_;
  std::vector<SDL_Texture*> owned_;
};

// Mostly upright pictures, some turned, some text, over a full-screen background.
class Mix : public Scene {
 public:
  Mix() {
    picture_ = std::make_shared<Texture>(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        picture_->SetPixel(x, y, 0xFF000000u | uint32_t(x * 2) | uint32_t(y * 2) << 8 | uint32_t((x ^ y) & 0xFF) << 16);
    picture_->Apply();
    const auto sprite = Sprite::Create(picture_, {0, 0, 128, 128});
    background_ = std::make_shared<Texture>(1920, 1080);
    // Fills 4 x 4 blocks, k % 4 being the column and k / 4 the row. Both sides are multiples of 4,
    // so no block passes the edge: the last one ends at 1916 + 3 = 1919.
    for (int y = 0; y < 1080; y += 4)
      for (int x = 0; x < 1920; x += 4)
        for (int k = 0; k < 16; ++k)
          background_->SetPixel(x + k % 4, y + k / 4, 0xFF204060u + uint32_t((x + y) & 0x3F));
    background_->Apply();

    GameObject* canvas = world_->CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    canvas->AddComponent<Canvas>()->SetReferenceResolution({kW, kH});
    GameObject* bg = world_->CreateGameObject("Background", canvas, &RectTransform::StaticType());
    auto& bgRt = static_cast<RectTransform&>(bg->transform());
    bgRt.SetAnchorMin({0, 0});
    bgRt.SetAnchorMax({1, 1});
    bgRt.SetSizeDelta({0, 0});
    bg->AddComponent<Image>()->sprite = Sprite::Create(background_, {0, 0, 1920, 1080});
    for (int i = 0; i < kUpright + kTurned; ++i) {
      GameObject* g = world_->CreateGameObject("Image", canvas, &RectTransform::StaticType());
      auto& rt = static_cast<RectTransform&>(g->transform());
      rt.SetAnchoredPosition({float((i * 97) % 1180 - 590), float((i * 53) % 620 - 310)});
      rt.SetSizeDelta({80, 80});
      // Indices 150 to 179 get the angles 333, 340 and so on, past 361 and up to 176. None is a
      // multiple of 90, so AddImage takes all thirty as turned.
      if (i >= kUpright) rt.SetLocalEulerAngles({0, 0, float(i * 7 % 360 + 3)});
      Image* image = g->AddComponent<Image>();
      image->sprite = sprite;
      image->color = Color{1, 1, 1, 0.9f};
    }
    for (int i = 0; i < kLabels; ++i) {
      GameObject* g = world_->CreateGameObject("Label", canvas, &RectTransform::StaticType());
      auto& rt = static_cast<RectTransform&>(g->transform());
      rt.SetAnchoredPosition({float((i * 211) % 1000 - 500), float((i * 67) % 600 - 300)});
      rt.SetSizeDelta({240, 40});
      Text* t = g->AddComponent<Text>();
      t->SetText("¡Hola, niños! " + std::to_string(i));
      t->fontSize = 24;
    }
    // Comes last: objects made after it would be drawn by the toolkit but be absent from the bare
    // list.
    Prepare();
  }

 private:
  std::shared_ptr<Texture> picture_, background_;
};

// The game's own menu, as the game loads it.
class MainScene : public Scene {
 public:
  MainScene() {
    const auto loaded = LoadScene(*world_, std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/scenes/main.scene.json");
    if (!loaded) {
      for (const std::string& e : loaded.errors) std::fprintf(stderr, "%s\n", e.c_str());
      return;
    }
    // The menu as it shows once its fade and its title's bounce are over (its
    // first frame would show the background alone: the menu fades in from nothing).
    for (int frame = 0; frame < 90; ++frame) {
      world_->BeginFrame(1.0 / 60);
      world_->RunStartAndUpdate();
      world_->Get<TweenEngine>().Update();
      world_->RunDelayedCalls();
    }
    Prepare();
  }
};

// One object for each scene type, built on the first call and kept until the program ends. Both
// benchmarks of a pair thus share a scene, and its building stays outside their timing loops.
template <class S>
S& Shared() {
  static S s;
  return s;
}

void BM_MixToolkit(benchmark::State& state) {
  auto& s = Shared<Mix>();
  for (auto _ : state) s.DrawUi();
}
void BM_MixBareSdl(benchmark::State& state) {
  auto& s = Shared<Mix>();
  for (auto _ : state) s.DrawBare();
}
void BM_MainSceneToolkit(benchmark::State& state) {
  auto& s = Shared<MainScene>();
  for (auto _ : state) s.DrawUi();
}
void BM_MainSceneBareSdl(benchmark::State& state) {
  auto& s = Shared<MainScene>();
  for (auto _ : state) s.DrawBare();
}
void BM_MainSceneBareSdlAtSize(benchmark::State& state) {
  auto& s = Shared<MainScene>();
  for (auto _ : state) s.DrawBareAtSize();
}
// One opaque picture the size of the output copied over all of it, unscaled
// and unblended: no frame that shows a full-screen picture costs less.
void BM_FloorOneFullScreenCopy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xff7f4f2fu);
  SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

BENCHMARK(BM_FloorOneFullScreenCopy)->Args({kW, kH})->Args({1170, 2532})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixToolkit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MixBareSdl)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MainSceneToolkit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MainSceneBareSdl)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MainSceneBareSdlAtSize)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Keeps the median CPU time per frame of each benchmark (or its only run), for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // The bare function name, without suffixes such as the minimum time, so that main can look
      // it up by the name it registered.
      const std::string name = r.run_name.function_name;
      // With repetitions the median aggregate is kept and the single runs are passed over; without
      // them no median is reported, so the one run counts.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") perFrame[name] = r.GetAdjustedCPUTime();
      else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) perFrame[name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace picturn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  picturn::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ratio = [&](const char* label, const char* ours, const char* floor) {
    const auto a = reporter.perFrame.find(ours), b = reporter.perFrame.find(floor);
    if (a != reporter.perFrame.end() && b != reporter.perFrame.end() && b->second > 0)
      std::printf("%s, toolkit / bare SDL, median CPU time per frame: %.3f\n", label, a->second / b->second);
  };
  ratio("Mix", "BM_MixToolkit", "BM_MixBareSdl");
  ratio("Main scene", "BM_MainSceneToolkit", "BM_MainSceneBareSdl");
  ratio("Main scene, pictures at their size", "BM_MainSceneToolkit", "BM_MainSceneBareSdlAtSize");
  benchmark::Shutdown();
  return 0;
}
