#pragma once
// Fonts for text labels, found through fontconfig by family and style (in
// the browser: among the fonts bundled with the page) and opened once per
// pixel size. The game's face is Comic Neue; a family that
// is not installed falls back to DejaVu Sans, with one error-log line.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <SDL_ttf.h>

#include "engine/core/World.h"

namespace picturn {

class Fonts final : public WorldService {
 public:
  static constexpr const char* kDefaultFamily = "Comic Neue";
  static constexpr const char* kFallbackFamily = "DejaVu Sans";

  explicit Fonts(World& world);
  ~Fonts() override;

  // The font of that family, style and pixel size; null when no font at all can be opened.
  TTF_Font* Get(const std::string& family, bool bold, bool italic, int pixelSize);

  // Starts reading the system's font configuration on a thread of its own
  // (a few milliseconds of start-up), so that the first label does not wait
  // for it; the first lookup waits for that reading to end. Optional.
  static void ReadSystemFontsAhead();

 private:
  struct Face {
    std::string file;
    int syntheticStyle = TTF_STYLE_NORMAL;  // bold or italic drawn by the rasteriser when the family has no such face
  };
  const Face* FindFace(const std::string& family, bool bold, bool italic);

  World& world_;
  bool ready_ = false;
  std::map<std::tuple<std::string, bool, bool>, Face> faces_;
  std::set<std::string> reported_;  // families already reported missing
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>> open_;
};

}  // namespace picturn
