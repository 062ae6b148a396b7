/*
 * Turns a small JSON file giving a width and height into a blank texture to draw on, and wipes
 * such a texture back to transparent.
 */
#include "engine/media/RenderTexture.h"

#include <algorithm>
#include <fstream>

#include "engine/reflect/FieldTraits.h"

namespace picturn {

const AssetKind& RenderTexture::Kind() {
  static const AssetKind kind{
      "render texture",
      {".rendertexture"},
      [](World&, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        std::ifstream in(file, std::ios::binary);
        // With exceptions off, malformed text or a file that did not open gives a discarded value,
        // which the next test turns into an error.
        const Json j = Json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("width") || !j.contains("height") ||
            !j["width"].is_number_integer() || !j["height"].is_number_integer()) {
          error = "expected {\"width\": W, \"height\": H} in whole pixels";
          return nullptr;
        }
        // Read as 64 bits so the range check comes before narrowing: 4294967297 cut to a 32-bit
        // int would be 1 and pass.
        const int64_t w = j["width"].get<int64_t>(), h = j["height"].get<int64_t>();
        if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
          error = "the size must be 1 to " + std::to_string(kMaxSide) + " pixels on a side";
          return nullptr;
        }
        return std::make_shared<RenderTexture>(int(w), int(h));
      }};
  return kind;
}

void RenderTexture::Release() {
  std::fill(writablePixels().begin(), writablePixels().end(), 0u);
  Apply();
}

}  // namespace picturn
