#pragma once
// Assets by path without extension from the resource folder, trying the known
// extensions of the wanted kind. The same path gives the same object until it
// is unloaded; an absent or unreadable asset is nothing, with one error-log line.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Asset.h"
#include "engine/base/AssetRef.h"

namespace picturn {

class Log;

class Resources final : public AssetSource {
 public:
  // Turns a located file into an asset of its kind; the World gives each kind's
  // loader what it needs (the audio device, the renderer) without this knowing it.
  using Loader =
      std::function<std::shared_ptr<Asset>(const AssetKind&, const std::filesystem::path& file, std::string& error)>;
  Resources(Log& log, std::filesystem::path root, Loader loader);

  const std::filesystem::path& root() const { return root_; }

  template <class A>
  std::shared_ptr<A> Load(std::string_view path) {
    return std::dynamic_pointer_cast<A>(Load(A::Kind(), path));
  }
  std::shared_ptr<Asset> Load(const AssetKind& kind, std::string_view path) override;

  // Whether the path names a file of the kind inside the resource folder (or
  // is loaded already), without loading it; logs the same line Load would.
  bool Check(const AssetKind& kind, std::string_view path);

  // The file a path names for a kind, or empty when none of its extensions
  // exists inside the resource folder (a link that leads out of it names none).
  std::filesystem::path Locate(const AssetKind& kind, std::string_view path) const;

  // Puts an asset made elsewhere (decoded ahead of time) in the cache under
  // its path, as if loaded; one already cached there is kept and returned.
  std::shared_ptr<Asset> Adopt(const AssetKind& kind, std::string_view path, std::shared_ptr<Asset> asset);

  // An asset handed out before its file could be checked (a video clip is
  // looked at off the frame) that turns out broken: said as Load would have
  // said it, once, and out of the cache.
  void Reject(const Asset& asset, const std::filesystem::path& file, const std::string& error);

  // ---- files on their way
  // The game may start before all its files are there: a web page's later
  // content arrives while the child plays. A file said to be coming is not
  // looked for: an asset whose file is coming reads as absent, without an
  // error line and without being kept as absent, until the file is said to
  // have arrived (or will not come: it is then looked for as any file).
  // Files are named as the platform names them, with their extension,
  // absolute or from the working folder; those outside the resource folder
  // are not the resources' business and are passed over.
  //
  // A kind with a stand-in (AssetKind::standIn: sounds) reads as present
  // instead: its asset is the stand-in, cached as any asset, and filled when
  // the file arrives (a file that then does not load is said so once).
  void ExpectFile(const std::filesystem::path& file);
  void FileArrived(const std::filesystem::path& file);
  // Whether the asset's file is still to come, for one of the kind's extensions.
  bool Coming(const AssetKind& kind, std::string_view path) const;
  size_t filesComing() const { return coming_.size(); }

  void Unload(std::string_view path);
  void UnloadAll() { cache_.clear(); }
  // How many assets the cache holds (a long run watches that it does not grow).
  size_t cached() const { return cache_.size(); }

 private:
  // Null (and one line logged) when the path leaves the folder or names no file.
  std::filesystem::path Find(const AssetKind& kind, std::string_view path);

  Log& log_;
  std::filesystem::path root_;
  Loader loader_;
  // As Locate; problem tells why a file could not even be looked at.
  std::filesystem::path Locate(const AssetKind& kind, std::string_view path, std::string& problem) const;

  // A file's name from the resource folder ("videos/3.webm"), or empty when
  // it lies outside.
  std::string InFolder(const std::filesystem::path& file) const;

  // Logs the message unless this file was already reported.
  void Report(std::string_view path, const std::string& message);

  std::map<std::pair<const AssetKind*, std::string>, std::shared_ptr<Asset>> cache_;
  // Bad files already logged, by path: a picture asked for as a sprite and as
  // a texture is one file, said once.
  std::set<std::string, std::less<>> reported_;
  std::set<std::string, std::less<>> coming_;  // files still to come, from the resource folder ("videos/3.webm")
  // Stand-ins handed out for files still to come, filled when they arrive.
  struct StandIn {
    const AssetKind* kind;
    std::string path;
    std::weak_ptr<Asset> asset;  // whoever holds it, cached or not
  };
  std::vector<StandIn> standIns_;
  std::shared_ptr<Asset> StandInFor(const AssetKind& kind, std::string_view path);
};

}  // namespace picturn
