#pragma once
// A text label: UTF-8 text with the translation files' markup, drawn with
// the game's font at the label's size on screen, aligned in its rectangle
// and wrapped at its width. The drawn text is kept in a texture and drawn
// again only when something that shapes it changes; fades and tints of the
// whole label do not redraw it. While its size on screen changes from frame
// to frame (a title bouncing in, a squashed button) the texture is drawn
// scaled, and drawn again by the font only when the size has gone far from
// it; once the size holds still, the text is drawn crisp at that size.
#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/ui/Graphic.h"

namespace picturn {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
  PICTURN_TYPE(Text, Graphic)

 public:
  // The most a label holds, far past any line of the game's texts: what is
  // longer is cut there, at a character's start, with one warning.
  static constexpr size_t kMaxTextBytes = 16 * 1024;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  std::string fontFamily;  // empty: the game's font
  float fontSize = 32;     // in the label's own units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;

  void Render(RenderContext& context) override;

  // How often the texture was drawn by the font, for tests of the cache.
  int renderCount() const { return renderCount_; }

  // The sizes on screen, in pixels per unit of the label, at which a label
  // whose size is changing has its text drawn: a quarter of an octave apart,
  // so that a bounce draws a handful of times and every showing of the same
  // motion draws at the same sizes. The step at or above pixelsPerUnit.
  static float MotionStepAbove(float pixelsPerUnit);

 private:
  // What the picture of the text depends on, apart from its size on screen.
  struct Shape {
    std::string text, fontFamily;
    float fontSize = 0, wrapWidth = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    SDL_Color color{};
    bool Same(const Text& t, float wrapAt, SDL_Color base) const;
  };
  // The text drawn by the font at that size into the texture; false when nothing came of it.
  bool Draw(SDL_Renderer* renderer, float pixelsPerUnit);
  // The texture with a fade and a tint laid into its pixels; null when it cannot be made.
  SDL_Texture* Faded(SDL_Renderer* renderer, SDL_Color over);

  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::string text_;
  Shape shape_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  // On the software renderer, which blends a faded or tinted copy several
  // times slower than a plain one: the drawn pixels, and the faded copy of
  // them for the fade and tint it was made for.
  bool software_ = false;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> pixels_;
  std::unique_ptr<SDL_Texture, TextureDeleter> faded_;
  SDL_Color fadedFor_{};
  SDL_Renderer* textureOwner_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  float drawnPixelsPerUnit_ = 0;  // the size the font drew the texture at; 0: not drawn for this shape
  // The size on screen in this frame and in the one before.
  float currentPixelsPerUnit_ = 0, previousPixelsPerUnit_ = 0;
  int64_t sizeFrame_ = -1;
  int renderCount_ = 0;
  bool reportedLong_ = false;
};

}  // namespace picturn
