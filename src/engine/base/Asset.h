#pragma once
// Assets loaded by path from the resource folder. The same path gives the same
// object until it is unloaded, so "the same clip" is object identity.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace picturn {

class World;
class Asset;

// A kind of asset: the extensions tried, in order, for a path given without
// one, and the loader. A loader returns null and sets the reason on failure.
struct AssetKind {
  std::string name;
  std::vector<std::string> extensions;
  std::function<std::shared_ptr<Asset>(World&, const std::filesystem::path& file, std::string& error)> load;
  // For a kind that may be named before its file is there (a web page's
  // content arriving after the first frame): an empty asset that stands in
  // for it until the file comes, and the loaded asset's contents moved into
  // the stand-in then, so that whoever holds it has it. An asset of a kind
  // without them reads as absent until its file comes.
  std::function<std::shared_ptr<Asset>()> standIn = {};
  std::function<void(Asset& standIn, Asset& loaded)> fill = {};
};

class Asset {
 public:
  virtual ~Asset() = default;
  virtual const AssetKind& kind() const = 0;
  // The resource path it was loaded from ("audios/17"), or empty when made in code.
  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

class TextAsset final : public Asset {
 public:
  static const AssetKind& Kind();
  const AssetKind& kind() const override { return Kind(); }

  explicit TextAsset(std::string text = {}) : text(std::move(text)) {}
  std::string text;
};

}  // namespace picturn
