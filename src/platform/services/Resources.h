#pragma once
// Assets by path without extension from the resource folder, trying the known
// extensions of the wanted kind. The same path gives the same object until it
// is unloaded; an absent or unreadable asset is nothing, with one error-log line.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Asset.h"

namespace picturn {

class World;

class Resources {
 public:
  Resources(World& world, std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  template <class A>
  std::shared_ptr<A> Load(std::string_view path) {
    return std::dynamic_pointer_cast<A>(Load(A::Kind(), path));
  }
  std::shared_ptr<Asset> Load(const AssetKind& kind, std::string_view path);

  // The file a path names for a kind, or empty when none of its extensions exists.
  std::filesystem::path Locate(const AssetKind& kind, std::string_view path) const;

  // Puts an asset made elsewhere (decoded ahead of time) in the cache under
  // its path, as if loaded; one already cached there is kept and returned.
  std::shared_ptr<Asset> Adopt(const AssetKind& kind, std::string_view path, std::shared_ptr<Asset> asset);

  void Unload(std::string_view path);
  void UnloadAll() { cache_.clear(); }

 private:
  World& world_;
  std::filesystem::path root_;
  std::map<std::pair<const AssetKind*, std::string>, std::shared_ptr<Asset>> cache_;
};

}  // namespace picturn
