#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL_ttf.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Render.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiDraw.h"

PICTURN_ENUM(picturn::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
             {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})

namespace picturn {

PICTURN_REGISTER(Text)

void Text::Describe(TypeBuilder<Text>& t) {
  t.Property("text", &Text::text, &Text::SetText)
      .Field("fontFamily", &Text::fontFamily)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("richText", &Text::richText)
      .Op("SetText", &Text::SetText);
}

namespace {

// The length of the text's first bytes up to at most limit, not splitting a character.
size_t CutAt(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t at = limit;
  while (at > 0 && limit - at < 3 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

void Text::SetText(const std::string& t) {
  // Only what can be kept is read; a broken byte grows to three as U+FFFD.
  text_ = SanitizeUtf8(std::string_view(t).substr(0, CutAt(t, kMaxTextBytes)));
  if (t.size() <= kMaxTextBytes && text_.size() <= kMaxTextBytes) return;
  const size_t length = std::max(t.size(), text_.size());
  text_.resize(CutAt(text_, kMaxTextBytes));
  if (!reportedLong_)
    world().log().Warningf("Text on {}: a text of {} bytes, more than the {} a label holds, is cut there",
                           gameObject().Path(), length, kMaxTextBytes);
  reportedLong_ = true;
}

namespace {

struct Piece {
  std::string text;
  TTF_Font* font;
  SDL_Color color;
  int x = 0, width = 0;
};
struct Line {
  std::vector<Piece> pieces;
  int width = 0, ascent = 0, height = 0;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Lays the runs out in lines of at most maxWidth pixels (0: no limit), a
// word at a time; a word longer than a line stands alone on its line.
std::vector<Line> LayOut(const std::vector<TextRun>& runs, Fonts& fonts, const std::string& family, float pixelsPerUnit,
                         float fontSize, SDL_Color base, int maxWidth) {
  std::vector<Line> lines(1);
  TTF_Font* first = nullptr;
  const auto trimEnd = [](Line& l) {
    while (!l.pieces.empty() && !l.pieces.back().text.empty() && IsSpace(l.pieces.back().text[0])) {
      l.width -= l.pieces.back().width;
      l.pieces.pop_back();
    }
  };
  for (const TextRun& run : runs) {
    const int px = std::max(1, int(std::lround((run.size > 0 ? run.size : fontSize) * pixelsPerUnit)));
    TTF_Font* font = fonts.Get(family, run.bold, run.italic, px);
    if (!font) continue;
    if (!first) first = font;
    const SDL_Color color = run.color ? ToSdlColor(*run.color) : base;
    const std::string& s = run.text;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        trimEnd(lines.back());
        lines.emplace_back();
        ++i;
        continue;
      }
      size_t j = i;
      const bool space = IsSpace(s[i]);
      while (j < s.size() && s[j] != '\n' && IsSpace(s[j]) == space) ++j;
      Piece p{s.substr(i, j - i), font, color};
      TTF_SizeUTF8(font, p.text.c_str(), &p.width, nullptr);
      Line* line = &lines.back();
      if (!space && maxWidth > 0 && !line->pieces.empty() && line->width + p.width > maxWidth) {
        trimEnd(*line);
        lines.emplace_back();
        line = &lines.back();
      }
      if (!(space && line->pieces.empty() && lines.size() > 1 && maxWidth > 0)) {  // no space opens a wrapped line
        p.x = line->width;
        line->width += p.width;
        line->ascent = std::max(line->ascent, TTF_FontAscent(font));
        line->height = std::max(line->height, TTF_FontLineSkip(font));
        line->pieces.push_back(std::move(p));
      }
      i = j;
    }
  }
  for (Line& l : lines)
    if (l.height == 0 && first) {
      l.height = TTF_FontLineSkip(first);
      l.ascent = TTF_FontAscent(first);
    }
  return lines;
}

}  // namespace

bool Text::Shape::Same(const Text& t, float wrapAt, SDL_Color base) const {
  return text == t.text_ && fontFamily == t.fontFamily && fontSize == t.fontSize && wrapWidth == wrapAt &&
         alignment == t.alignment && richText == t.richText && color.r == base.r && color.g == base.g &&
         color.b == base.b;
}

namespace {

// While the size on screen changes, the texture is drawn up to this much
// larger or down to this much smaller than the font drew it before the font
// draws it again: a little blur for a few frames of a motion, and no
// shimmer of a picture squeezed too far.
constexpr float kMostStretch = 1.1f;
constexpr float kMostShrink = 0.7f;
constexpr float kMotionStepsPerOctave = 4;

// An upright, unmirrored block drawn at the size the font drew it goes to
// whole pixels with the texture's own size, so that it is copied pixel for
// pixel: a width a hair short of the texture's would be stretched, slowly
// and blurred. The corner is cut to a whole pixel as SDL cuts a copy's.
void SnapToPixels(glm::vec2 (&c)[4], int width, int height) {
  const auto same = [](float a, float b) { return std::fabs(a - b) <= 0.5f; };
  if (!(same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[1].y, c[2].y) && same(c[0].y, c[3].y))) return;
  if (!(same(c[2].x - c[1].x, float(width)) && same(c[0].y - c[1].y, float(height))))
    return;  // turned a half, or mirrored
  const float x = std::floor(c[1].x), y = std::floor(c[1].y);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  c[0] = {x, y + float(height)};
  c[1] = {x, y};
  c[2] = {x + float(width), y};
  c[3] = {x + float(width), y + float(height)};
}

}  // namespace

float Text::MotionStepAbove(float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return pixelsPerUnit;
  // A hair below a step counts as on it, so that rounding never skips a step.
  const float step =
      std::exp2(std::ceil(std::log2(pixelsPerUnit) * kMotionStepsPerOctave - 1e-3f) / kMotionStepsPerOctave);
  return std::max(step, pixelsPerUnit);
}

bool Text::Draw(SDL_Renderer* renderer, float pixelsPerUnit) {
  texture_.reset();
  faded_.reset();
  pixels_.reset();
  if (textureOwner_ != renderer) {
    SDL_RendererInfo info{};
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }
  textureOwner_ = renderer;
  drawnPixelsPerUnit_ = pixelsPerUnit;
  ++renderCount_;
  const int maxWidth = shape_.wrapWidth > 0 ? std::max(1, int(std::floor(shape_.wrapWidth * pixelsPerUnit + 0.5f))) : 0;
  const int column = int(shape_.alignment) % 3;
  bool ok = true;
  std::vector<TextRun> runs;
  if (shape_.richText) runs = ParseMarkup(shape_.text, ok);
  else {
    runs.emplace_back();
    runs.back().text = shape_.text;
  }
  Fonts& fonts = world().Get<Fonts>();
  const std::vector<Line> lines =
      LayOut(runs, fonts, shape_.fontFamily, pixelsPerUnit, shape_.fontSize, shape_.color, maxWidth);
  int w = 0, h = 0;
  for (const Line& l : lines) {
    w = std::max(w, l.width);
    h += l.height;
  }
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  if (!canvas) return false;
  SDL_FillRect(canvas.get(), nullptr, 0);
  int y = 0;
  for (const Line& l : lines) {
    const int indent = column == 0 ? 0 : column == 1 ? (w - l.width) / 2 : w - l.width;
    for (const Piece& p : l.pieces) {
      if (IsSpace(p.text[0])) continue;
      SurfacePtr glyphs(TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color), SDL_FreeSurface);
      if (!glyphs) continue;
      // Copied, not blended: the pieces sit side by side on a clear canvas.
      SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
      SDL_Rect at{indent + p.x, y + l.ascent - TTF_FontAscent(p.font), glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs.get(), nullptr, canvas.get(), &at);
    }
    y += l.height;
  }
  texture_.reset(SDL_CreateTextureFromSurface(renderer, canvas.get()));
  if (!texture_) return false;
  textureWidth_ = w;
  textureHeight_ = h;
  if (software_) pixels_.reset(canvas.release());
  return true;
}

SDL_Texture* Text::Faded(SDL_Renderer* renderer, SDL_Color over) {
  if (!pixels_) return nullptr;
  const auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  if (faded_ && same(over, fadedFor_)) return faded_.get();
  if (!faded_) {
    faded_.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixels_->w, pixels_->h));
    if (!faded_) return nullptr;
  }
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(faded_.get(), nullptr, &out, &pitch) != 0) {
    faded_.reset();
    return nullptr;
  }
  const PixelFade fade(SDL_PIXELFORMAT_ARGB8888, over);
  for (int y = 0; y < pixels_->h; ++y)
    fade.Row(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels_->pixels) + y * pixels_->pitch),
             reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + y * pitch), pixels_->w);
  SDL_UnlockTexture(faded_.get());
  MarkTextureChanged(faded_.get());
  fadedFor_ = over;
  return faded_.get();
}

void Text::Render(RenderContext& context) {
  if (!context.renderer || text_.empty()) return;
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->rect();
  if (!(r.width > 0 && r.height > 0) || !(fontSize > 0)) return;
  const Color tint = DrawColor();
  if (tint.a <= 0) return;
  // Drawn at the label's size on screen, so that text stays sharp at any scale.
  const glm::mat4& m = transform().localToWorldMatrix();
  const float pixelsPerUnit = glm::length(glm::vec3(m[0]));
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return;
  // Moving: the size differs from the one of the frame before. A second
  // drawing of the same frame (a screenshot) sees the frame as it was.
  const int64_t frame = world().time().frameCount();
  if (frame != sizeFrame_) {
    sizeFrame_ = frame;
    previousPixelsPerUnit_ = currentPixelsPerUnit_;
  }
  currentPixelsPerUnit_ = pixelsPerUnit;
  const bool moving = previousPixelsPerUnit_ > 0 && pixelsPerUnit != previousPixelsPerUnit_;

  const float wrapWidth = wrap ? r.width : 0;
  const SDL_Color base = ToSdlColor({color.r, color.g, color.b, 1});
  const bool sameShape = shape_.Same(*this, wrapWidth, base);
  bool draw = textureOwner_ != context.renderer || !sameShape || !(drawnPixelsPerUnit_ > 0);
  if (!draw && pixelsPerUnit != drawnPixelsPerUnit_) {
    const float k = pixelsPerUnit / drawnPixelsPerUnit_;
    draw = !moving || k > kMostStretch || k < kMostShrink;
  }
  if (draw) {
    if (!sameShape) shape_ = Shape{text_, fontFamily, fontSize, wrapWidth, alignment, richText, base};
    // In motion, at the step above: room to grow for a while before the font draws again.
    Draw(context.renderer, moving ? MotionStepAbove(pixelsPerUnit) : pixelsPerUnit);
  }
  if (!texture_) return;

  // The block of text placed in the rectangle by the alignment, in local units.
  const float bw = textureWidth_ / drawnPixelsPerUnit_, bh = textureHeight_ / drawnPixelsPerUnit_;
  const int column = int(alignment) % 3, row = int(alignment) / 3;
  const float x0 = column == 0 ? r.x : column == 1 ? r.x + (r.width - bw) * 0.5f : r.x + r.width - bw;
  const float yTop = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + bh) * 0.5f : r.y + bh;
  glm::vec2 corners[4] = {LocalToScreen(context, {x0, yTop - bh}), LocalToScreen(context, {x0, yTop}),
                          LocalToScreen(context, {x0 + bw, yTop}), LocalToScreen(context, {x0 + bw, yTop - bh})};
  if (pixelsPerUnit == drawnPixelsPerUnit_) SnapToPixels(corners, textureWidth_, textureHeight_);
  // The label's own colour is in the texture; only the alpha and the control's tint go on top.
  SDL_Color over = ToSdlColor({stateTint().r, stateTint().g, stateTint().b, tint.a});
  SDL_Texture* drawn = texture_.get();
  if (over.r == 255 && over.g == 255 && over.b == 255 && over.a == 255) {
    faded_.reset();  // the fade is over: its copy goes
  } else if (SDL_Texture* faded = software_ ? Faded(context.renderer, over) : nullptr) {
    drawn = faded;
    over = {255, 255, 255, 255};
  }
  PrepareTexture(drawn);
  DrawQuad(context.renderer, drawn, corners, 0, 0, 1, 1, over);
}

}  // namespace picturn
