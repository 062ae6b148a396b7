#pragma once
// Every draw onto the screen goes through these calls. They draw at once,
// unless a FrameRecorder is recording the frame: then each call is kept, and
// once the frame is whole it is compared with the frame before, and only the
// parts of the screen whose drawing changed are drawn again, over what the
// screen still holds of the last frame. A frame in which nothing changed
// draws nothing. Draws into a texture (a render target) always go at once.
//
// The software renderer pays for every pixel it touches, and most of a
// child's screen stands still while a ring turns or a button breathes; an
// accelerated renderer draws a whole frame for about the cost of a part, and
// is never recorded.
//
// What a texture holds is told by a number kept with it (its user data):
// whatever changes a texture's pixels after it has been drawn says so with
// MarkTextureChanged, or the screen would keep showing its old pixels.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

namespace picturn {

// The texture's pixels changed (it was uploaded to, or drawn into).
void MarkTextureChanged(SDL_Texture* texture);

// A copy with the texture's colour and alpha modulation, blend mode and
// scale mode as they stand; a null source is the whole texture, a null
// destination the whole output.
void ScreenCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
void ScreenCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst);
// Triangles, textured (null: in the vertices' colours) as SDL_RenderGeometry draws them.
void ScreenGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                    const int* indices, int indexCount);
// A picture whose every channel is already premultiplied (times its alpha
// over 255, cut down) blended at its own size at `dst`, each channel as
// c + (255 - alpha) * under / 255, cut down: the sums SDL's blitter makes of
// a faded or tinted copy, which it makes pixel by pixel at many times the
// cost. The texture is a streaming one of the software renderer, whose
// pixels are read where they lie; it is drawn over what the output holds,
// read back.
void ScreenBlendPremultiplied(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst);
// Each of the two bytes at bits 0 and 16 of `pair` times `k` (at most 255)
// over 255, cut down, as SDL's blitter divides; no sum carries into the
// other byte. (x + (x >> 8) + 1) >> 8 is x / 255 for every x up to 255 * 255.
inline Uint32 PairTimesOver255(Uint32 pair, Uint32 k) {
  const Uint32 x = pair * k;
  return ((x + ((x >> 8) & 0x00FF00FF) + 0x00010001) >> 8) & 0x00FF00FF;
}
// A rectangle in the renderer's draw colour and blend mode as they stand.
void ScreenFill(SDL_Renderer* renderer, const SDL_FRect& rect);
void ScreenFill(SDL_Renderer* renderer, const SDL_Rect& rect);
// What the following draws are cut to; null: the whole output.
void ScreenClip(SDL_Renderer* renderer, const SDL_Rect* clip);

class FrameRecorder {
 public:
  explicit FrameRecorder(SDL_Renderer* renderer);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  // Starts a frame: the screen's draws are kept from now on, the clip is the
  // whole output.
  void Begin();
  // Ends the frame and draws it: the parts that changed since the last frame,
  // or all of it when nothing of the last frame can be trusted. True when
  // anything was drawn (and so is worth presenting).
  bool Finish();
  // Draws the last frame again, whole.
  void DrawWhole();
  // The screen no longer holds the last frame (the window lost its pixels):
  // the next is drawn whole.
  void Forget() { haveLast_ = false; }

  // Draws the frame just finished again whole and compares it with what the
  // partial redraw left on the screen; false with the differing pixels'
  // count and extent in `difference`. The screen then holds the whole draw.
  bool MatchesWhole(std::string& difference);

  // From now on every this many frames (0: never) the frame is drawn again
  // whole after its partial redraw and the two compared; each difference is
  // kept, with its frame, in mismatches (at most the first ten).
  void CheckEvery(int frames) { checkEvery_ = frames; }
  const std::vector<std::string>& mismatches() const { return mismatches_; }

  // What the last Finish drew, in output pixels.
  const std::vector<SDL_Rect>& drawnAreas() const { return drawn_; }
  // The share of the output the last Finish drew, 0 to 1 (more where areas overlap).
  double drawnShare() const;

 private:
  friend void ScreenCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
  friend void ScreenGeometry(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
  friend void ScreenFill(SDL_Renderer*, const SDL_FRect&);
  friend void ScreenBlendPremultiplied(SDL_Renderer*, SDL_Texture*, const SDL_Rect&);
  friend void ScreenClip(SDL_Renderer*, const SDL_Rect*);

  struct Op;
  struct Frame;
  struct TextureState;

  void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
  void Fill(const SDL_FRect& rect);
  void Blend(SDL_Texture* texture, const SDL_Rect& dst);
  void Clip(const SDL_Rect* clip);
  // Keeps a draw whose bounds and state are filled in, with its hash.
  void Keep(Op& op);

  // The areas whose drawing differs between the last frame and this one.
  void FindChanges(std::vector<SDL_Rect>& areas) const;
  // Grows areas so that no draw that cannot be cut exactly (a scaled copy)
  // is cut by one; merges areas that overlap or lie close.
  void Settle(std::vector<SDL_Rect>& areas) const;
  void DrawAll(const Frame& frame);
  // Draws the frame's draws that reach into the area, cut to it unless the
  // area is the whole output.
  void DrawArea(const Frame& frame, const SDL_Rect& area, bool whole = false);
  void DrawOp(const Frame& frame, const Op& op, const SDL_Rect* area);
  // The draw state of the renderer and of every texture the frame drew,
  // taken before replaying and put back after, so the game finds them as it
  // left them.
  void SaveState(const Frame& frame);
  void RestoreState();

  SDL_Renderer* renderer_;
  Frame* now_;
  Frame* last_;
  bool haveLast_ = false;
  bool recording_ = false;
  int width_ = 0, height_ = 0;
  std::vector<SDL_Rect> drawn_;
  int checkEvery_ = 0;
  uint64_t finished_ = 0;  // frames finished
  std::vector<std::string> mismatches_;
  std::vector<TextureState> saved_;
  SDL_Color savedColor_{};
  SDL_BlendMode savedBlend_ = SDL_BLENDMODE_NONE;
};

}  // namespace picturn
