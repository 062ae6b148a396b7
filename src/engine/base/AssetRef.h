#pragma once
// An asset named by a scene file and loaded when it is first used, not when
// the scene loads: a voice of the language not chosen, a puzzle's pictures
// and sounds until that puzzle opens. At scene load only the file's presence
// is checked (a missing one is logged then, as for any asset field); the
// decoding waits for get(). The same path still gives the same object, from
// the resource cache, so "the same clip" is still object identity.
//
// A component declares `AssetRef<AudioClip> voice;` and registers it with
// `Field("voice", &T::voice)` like any other field; scenes write its resource
// path as for a plain asset field.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/Asset.h"

namespace picturn {

// Where references load their assets from: the World's resources.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The asset at a resource path, cached by path; null (logged) when it does not load.
  virtual std::shared_ptr<Asset> Load(const AssetKind& kind, std::string_view path) = 0;
};

template <class A>
class AssetRef {
 public:
  AssetRef() = default;
  // An asset already at hand (made in code, or loaded on purpose).
  AssetRef(std::shared_ptr<A> asset) : asset_(std::move(asset)), tried_(true) {  // NOLINT: converts like a pointer
    if (asset_) path_ = asset_->path();
  }
  // One that loads from the resources on first use.
  AssetRef(AssetSource& source, std::string path) : source_(&source), path_(std::move(path)) {}

  // The asset, loaded on the first call; null when nothing is named or it does
  // not load (logged once, by the resources).
  const std::shared_ptr<A>& get() const {
    if (!tried_) {
      tried_ = true;
      if (source_ && !path_.empty()) asset_ = std::dynamic_pointer_cast<A>(source_->Load(A::Kind(), path_));
    }
    return asset_;
  }
  A* operator->() const { return get().get(); }
  // Whether an asset is named: true before it loads, without loading it.
  explicit operator bool() const { return asset_ || (!tried_ && source_ && !path_.empty()); }
  bool loaded() const { return asset_ != nullptr; }
  const std::string& path() const { return path_; }

  void reset() { *this = AssetRef(); }

 private:
  AssetSource* source_ = nullptr;
  std::string path_;
  mutable std::shared_ptr<A> asset_;
  mutable bool tried_ = false;
};

}  // namespace picturn
