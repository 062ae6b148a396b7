#pragma once
// What a video player draws into and a raw image shows. A scene names one by
// a small file, "video/Reward.rendertexture" holding {"width": 512,
// "height": 512}, so that the player and the image share one object.
#include <memory>

#include "engine/base/Asset.h"
#include "engine/media/Texture.h"
#include "engine/reflect/FieldTraitsFwd.h"

namespace picturn {

class RenderTexture final : public Texture {
 public:
  static const AssetKind& Kind();
  const AssetKind& kind() const override { return Kind(); }

  RenderTexture(int width, int height) : Texture(width, height) {}
  // Discards the contents: transparent black until something draws again.
  void Release();
};

// A render texture field's kind is in engine/media/TextureFields.h; declared
// here so that a component registering such a field without that header fails
// to compile, rather than taking the plain asset kind.
template <>
struct FieldTraits<std::shared_ptr<RenderTexture>>;

}  // namespace picturn
