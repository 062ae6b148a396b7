/*
 * Draws the local SDK's test ads straight onto the renderer and turns a touch on the close button
 * into a close. LayOut is the one source of geometry: drawing calls it with the render context's
 * size and the touch tests with the World's Screen size, so a button is hit where it is drawn as
 * long as the two sizes agree. What to show is read afresh from the SDK on each call. The screen
 * itself keeps only the press under way and a cache of rendered labels.
 */
#include "engine/ads/LocalAdScreen.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/ads/LocalAdSdk.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/ScreenDraw.h"
#include "engine/core/World.h"
#include "engine/ui/Fonts.h"

namespace picturn {

namespace {

constexpr SDL_Color kAmber{255, 197, 61, 255};
constexpr SDL_Color kInk{31, 41, 55, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kRed{217, 45, 32, 255};
constexpr SDL_Color kGrey{107, 114, 128, 255};

void Fill(SDL_Renderer* r, SDL_FRect rect, SDL_Color c) {
  // An opaque fill is a plain copy; the software renderer blends pixel by pixel otherwise.
  SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  ScreenFill(r, rect);
}

// A filled rectangle with a border of the given thickness inside it.
void Framed(SDL_Renderer* r, SDL_FRect rect, SDL_Color fill, SDL_Color border, float thickness) {
  // The border is the whole rectangle, and the fill then covers all but its edge, so a translucent
  // fill would let the border colour through. A 320 x 50 banner with thickness 2 gets a fill of
  // 316 x 46.
  Fill(r, rect, border);
  Fill(r, {rect.x + thickness, rect.y + thickness, rect.w - 2 * thickness, rect.h - 2 * thickness}, fill);
}

}  // namespace

// The SDK builds this screen as its last member, while its own constructor is still running, so
// the SDK is only stored here and not called.
LocalAdScreen::LocalAdScreen(World& world, LocalAdSdk& sdk) : world_(world), sdk_(sdk) {
  world_.Get<EventSystem>().SetPointerGrab(this);
}

// The event system may be gone before the screen is, hence the lookup that can give null. A grab
// that someone else has taken since is left alone.
LocalAdScreen::~LocalAdScreen() {
  if (EventSystem* es = world_.FindService<EventSystem>(); es && es->pointerGrab() == this) es->SetPointerGrab(nullptr);
}

// ---- where the ads lie, and the touches on them

LocalAdScreen::Layout LocalAdScreen::LayOut(int width, int height) const {
  Layout l;
  // A 1080 x 1920 window gives a unit of 3 and a banner of 960 x 150 pixels. Below 360 pixels the
  // unit stays at 1 and the width is capped instead: a 300 pixel wide window gets a banner of 300
  // x 50.
  l.unit = std::max(1.0f, float(std::min(width, height)) / 360.0f);
  const float w = std::min(320.0f * l.unit, float(width));
  const float h = (sdk_.bannerSize() == AdBannerSize::LargeBanner ? 90.0f : 50.0f) * l.unit;
  l.banner = {(float(width) - w) * 0.5f, sdk_.bannerPosition() == AdBannerPosition::Top ? 0.0f : float(height) - h, w,
              h};
  const float side = 40.0f * l.unit, margin = 12.0f * l.unit;
  // In a 1080 x 1920 window the button is 120 pixels square with its left edge at 1080 - 36 - 120
  // = 924 and its top at 36.
  l.close = {float(width) - margin - side, margin, side, side};
  return l;
}

// On false, out is left as it was, so a caller must test the result before reading it.
bool LocalAdScreen::CloseButtonCenter(glm::vec2& out) const {
  if (!sdk_.CloseButtonOffered()) return false;
  const Screen& s = world_.Get<Screen>();
  const Layout l = LayOut(s.width, s.height);
  out = {l.close.x + l.close.w * 0.5f, l.close.y + l.close.h * 0.5f};
  return true;
}

// True from the show call itself, before the opened event has gone out, and also while no close
// button is offered yet.
bool LocalAdScreen::TakesPointer() const { return sdk_.fullScreen() != LocalAdSdk::FullScreen::None; }

// The left and top edges belong to the banner, the right and bottom ones do not. A banner that is
// loading or hidden takes no press.
bool LocalAdScreen::TakesPressAt(glm::vec2 screen) const {
  if (!sdk_.bannerShown()) return false;
  const Screen& s = world_.Get<Screen>();
  const SDL_FRect b = LayOut(s.width, s.height).banner;
  return screen.x >= b.x && screen.x < b.x + b.w && screen.y >= b.y && screen.y < b.y + b.h;
}

void LocalAdScreen::OnGrabbedPointer(Phase phase, glm::vec2 screen) {
  // Every touch ends here; only a press and release on the close button does anything.
  glm::vec2 centre;
  // With no button offered, a press is forgotten. A finger that went down before the button
  // appeared therefore does not close the ad when it lifts afterwards.
  if (!CloseButtonCenter(centre)) {
    pressOnClose_ = false;
    return;
  }
  const Screen& s = world_.Get<Screen>();
  const Layout l = LayOut(s.width, s.height);
  // Measured from the centre: a side of 40 units gives a reach of 30, which is 10 units beyond
  // each drawn edge.
  const float reach = l.close.w * 0.75f;  // a little beyond the drawn button, for small fingers
  const bool on = std::abs(screen.x - centre.x) <= reach && std::abs(screen.y - centre.y) <= reach;
  // Only the press sets the flag and only the release acts on it, so a finger may slide off the
  // button and back on before it lifts.
  if (phase == Phase::Down) pressOnClose_ = on;
  if (phase == Phase::Up) {
    if (pressOnClose_ && on) sdk_.Close();
    pressOnClose_ = false;
  }
}

void LocalAdScreen::OnGrabbedBack() {
  if (!sdk_.CloseButtonOffered()) return;
  // A press under way on the close button belongs to the ad that goes: its
  // release does not close the next one.
  pressOnClose_ = false;
  sdk_.Close();
}

// ---- how the ads look

void LocalAdScreen::DrawText(SDL_Renderer* r, const std::string& text, float pixels, SDL_Color color, float cx,
                             float cy) {
  // A texture belongs to the renderer that made it, so another renderer empties the cache.
  if (labelsOwner_ != r || labels_.size() > 64) {  // a countdown makes a few; keep the cache small
    labels_.clear();
    labelsOwner_ = r;
  }
  const int size = std::max(6, int(std::lround(pixels)));
  // Text, size and colour together pick the texture. The separator keeps the parts from running
  // into each other: without it, "1" at size 12 and "11" at size 2 would begin alike.
  const std::string key = text + '\x1f' + std::to_string(size) + '\x1f' +
                          std::to_string((color.r << 24) | (color.g << 16) | (color.b << 8) | color.a);
  auto it = labels_.find(key);
  if (it == labels_.end()) {
    Label label;
    if (TTF_Font* font = world_.Get<Fonts>().Get(Fonts::kFallbackFamily, true, false, size)) {
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), color)) {
        label.texture.reset(SDL_CreateTextureFromSurface(r, s));
        label.width = s->w;
        label.height = s->h;
        SDL_FreeSurface(s);
      }
    }
    // A label that could not be rendered is stored too, without a texture, so the attempt is not
    // repeated on each frame.
    it = labels_.emplace(key, std::move(label)).first;
  }
  const Label& label = it->second;
  if (!label.texture) return;
  const SDL_FRect to{cx - float(label.width) * 0.5f, cy - float(label.height) * 0.5f, float(label.width),
                     float(label.height)};
  ScreenCopy(r, label.texture.get(), nullptr, &to);
}

void LocalAdScreen::Draw(RenderContext& context) {
  SDL_Renderer* r = context.renderer;
  if (!r || context.width <= 0 || context.height <= 0) return;
  ScreenClip(r, nullptr);  // over the whole screen, letterbox bars included
  SDL_BlendMode before = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(r, &before);
  const Layout l = LayOut(context.width, context.height);
  // The banner goes first, so that a full-screen ad covers it.
  if (sdk_.bannerShown()) DrawBanner(r, l);
  if (sdk_.fullScreen() != LocalAdSdk::FullScreen::None) DrawFullScreen(r, l, context.width, context.height);
  SDL_SetRenderDrawBlendMode(r, before);  // the scene draws with the renderer as it found it
}

void LocalAdScreen::DrawBanner(SDL_Renderer* r, const Layout& l) {
  const bool large = sdk_.bannerSize() == AdBannerSize::LargeBanner;
  Framed(r, l.banner, kAmber, kInk, 2 * l.unit);
  const float cx = l.banner.x + l.banner.w * 0.5f, cy = l.banner.y + l.banner.h * 0.5f;
  if (large) {
    // Offsets are from the middle of the 90 units: the two lines are centred 29 and 63 units below
    // the top edge.
    DrawText(r, "TEST AD", 26 * l.unit, kRed, cx, cy - 16 * l.unit);
    DrawText(r, "LARGE BANNER 320 × 90", 16 * l.unit, kInk, cx, cy + 18 * l.unit);
  } else {
    DrawText(r, "TEST AD · BANNER 320 × 50", 16 * l.unit, kInk, cx, cy);
  }
}

void LocalAdScreen::DrawFullScreen(SDL_Renderer* r, const Layout& l, int width, int height) {
  const float w = float(width), h = float(height), u = l.unit;
  const LocalAdSdkState s = sdk_.state();
  const LocalAdSdkSettings& settings = sdk_.settings();
  if (sdk_.fullScreen() == LocalAdSdk::FullScreen::Interstitial) {
    Fill(r, {0, 0, w, h}, {30, 58, 95, 255});
    const SDL_FRect card{w * 0.15f, h * 0.18f, w * 0.7f, h * 0.64f};
    Framed(r, card, kWhite, kAmber, 6 * u);
    const float cx = card.x + card.w * 0.5f;
    DrawText(r, "TEST AD", 56 * u, kRed, cx, card.y + card.h * 0.32f);
    DrawText(r, "INTERSTITIAL", 24 * u, kInk, cx, card.y + card.h * 0.58f);
    DrawText(r, "made by the game's local ad SDK: no network", 11 * u, kGrey, cx, card.y + card.h * 0.8f);
  } else {
    Fill(r, {0, 0, w, h}, {45, 27, 78, 255});
    DrawText(r, "TEST AD · REWARDED VIDEO", 22 * u, kWhite, w * 0.5f, 40 * u);
    if (!sdk_.rewardPaid()) {
      // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1. The small subtraction keeps a
      // hair over a whole second, such as 4.0004, from reading 5.
      DrawText(r, std::to_string(int(std::ceil(s.secondsLeft - 1e-3))), 110 * u, kAmber, w * 0.5f, h * 0.5f);
      DrawText(r, "the reward comes at the end", 14 * u, kWhite, w * 0.5f, h * 0.5f + 80 * u);
    } else {
      DrawText(r, "REWARD: " + std::to_string(settings.rewardAmount) + " " + settings.rewardName, 36 * u, kAmber,
               w * 0.5f, h * 0.5f);
    }
    // The video's progress along the bottom.
    const float done = settings.videoSeconds > 0 ? 1.0f - s.secondsLeft / settings.videoSeconds : 1.0f;
    const SDL_FRect track{w * 0.1f, h - 28 * u, w * 0.8f, 8 * u};
    Fill(r, track, {255, 255, 255, 70});
    // With 2 of 5 seconds left, done is 0.6 and the bar covers 60% of the track. A video length of
    // 0 counts as finished.
    Fill(r, {track.x, track.y, track.w * std::clamp(done, 0.0f, 1.0f), track.h}, kAmber);
  }
  const float cx = l.close.x + l.close.w * 0.5f, cy = l.close.y + l.close.h * 0.5f;
  if (s.closeButton) {
    Framed(r, l.close, kInk, kWhite, 2 * u);
    DrawText(r, "X", 22 * u, kWhite, cx, cy);
  } else if (sdk_.fullScreen() == LocalAdSdk::FullScreen::Interstitial) {
    // Until the button is offered, its place shows the seconds to wait: with 3 seconds set and 0.5
    // gone, 2.5 is rounded up to 3. The floor of 1 below keeps a 0 from flashing up in the last
    // millisecond.
    const double left =
        std::ceil(settings.closeButtonSeconds - (world_.time().unscaledTime() - sdk_.fullScreenShownAt()) - 1e-3);
    DrawText(r, std::to_string(std::max(1, int(left))), 16 * u, kWhite, cx, cy);
  }
}

}  // namespace picturn
