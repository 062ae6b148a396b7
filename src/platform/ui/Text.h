#pragma once
// A text label: UTF-8 text with the translation files' markup, drawn with
// the game's font at the label's size on screen, aligned in its rectangle
// and wrapped at its width. The drawn text is kept in a texture and drawn
// again only when something that shapes it changes; fades and tints of the
// whole label do not redraw it.
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/ui/Graphic.h"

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
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  std::string fontFamily;  // empty: the game's font
  float fontSize = 32;     // in the label's own units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;

  void Render(RenderContext& context) override;

  // How often the texture was drawn, for tests of the cache.
  int renderCount() const { return renderCount_; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  std::string text_;
  std::string cacheKey_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  SDL_Renderer* textureOwner_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  int renderCount_ = 0;
};

}  // namespace picturn
