#include "engine/services/Resources.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/services/Log.h"

namespace picturn {

const AssetKind& TextAsset::Kind() {
  static const AssetKind kind{
      "text",
      {".txt", ".json", ".md", ".csv", ".tsv", ".xml", ".bytes"},
      [](World&, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
          error = "cannot be read";
          return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return std::make_shared<TextAsset>(text.str());
      }};
  return kind;
}

Resources::Resources(Log& log, std::filesystem::path root, Loader loader)
    : log_(log), root_(std::move(root)), loader_(std::move(loader)) {}

std::filesystem::path Resources::Locate(const AssetKind& kind, std::string_view path) const {
  std::string problem;
  return Locate(kind, path, problem);
}

std::filesystem::path Resources::Locate(const AssetKind& kind, std::string_view path, std::string& problem) const {
  for (const std::string& ext : kind.extensions) {
    std::filesystem::path file = root_ / (std::string(path) + ext);
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(file, ec).type();
    if (type == std::filesystem::file_type::regular) {
      // A link may lead anywhere: only what really lies in the folder is an asset.
      std::error_code real, base;
      const std::filesystem::path rel =
          std::filesystem::canonical(file, real).lexically_relative(std::filesystem::canonical(root_, base));
      if (!real && !base && !rel.empty() && *rel.begin() != "..") return file;
      if (problem.empty()) problem = file.string() + " leads outside the resource folder";
      continue;
    }
    // A folder the game may not look into is not a missing file: say which.
    if (ec && type != std::filesystem::file_type::not_found && problem.empty())
      problem = file.string() + " cannot be read: " + ec.message();
  }
  return {};
}

std::filesystem::path Resources::Find(const AssetKind& kind, std::string_view path) {
  // Paths come from scene files: keep them inside the resource folder.
  const std::filesystem::path rel(path);
  bool escapes = path.empty() || rel.is_absolute();
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes) {
    Report(path, fmt::format("asset \"{}\" ({}): not a path inside the resource folder", path, kind.name));
    return {};
  }
  std::string problem;
  std::filesystem::path file = Locate(kind, path, problem);
  if (file.empty()) {
    if (!problem.empty()) Report(path, fmt::format("asset \"{}\" ({}): {}", path, kind.name, problem));
    else Report(path, fmt::format("asset \"{}\" ({}): no such file in {}", path, kind.name, root_.string()));
    return {};
  }
  // A file there but closed to the game is said so, not blamed on its contents.
  errno = 0;
  if (!std::ifstream(file, std::ios::binary)) {
    Report(path, fmt::format("asset \"{}\" ({}): {} cannot be read: {}", path, kind.name, file.string(),
                             errno ? std::strerror(errno) : "it cannot be opened"));
    return {};
  }
  return file;
}

bool Resources::Check(const AssetKind& kind, std::string_view path) {
  if (cache_.count(std::make_pair(&kind, std::string(path)))) return true;
  if (Coming(kind, path)) return bool(kind.standIn);
  return !Find(kind, path).empty();
}

std::shared_ptr<Asset> Resources::Load(const AssetKind& kind, std::string_view path) {
  const auto key = std::make_pair(&kind, std::string(path));
  if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (Coming(kind, path)) return StandInFor(kind, path);  // else asked again once it is there
  const std::filesystem::path file = Find(kind, path);
  if (file.empty()) return nullptr;
  std::string error;
  std::shared_ptr<Asset> asset = loader_(kind, file, error);
  if (!asset) {
    Report(path, fmt::format("asset \"{}\" ({}): {} does not load: {}", path, kind.name, file.string(),
                             error.empty() ? "unknown reason" : error));
    return nullptr;
  }
  asset->SetPath(std::string(path));
  reported_.erase(key.second);
  cache_[key] = asset;
  return asset;
}

void Resources::Report(std::string_view path, const std::string& message) {
  // A bad file is said once by its path, however often the game asks for it
  // again (a screen opened anew, a cycle come round); it is still tried each time.
  if (reported_.insert(std::string(path)).second) log_.Error(message);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the asset is moved into the cache
std::shared_ptr<Asset> Resources::Adopt(const AssetKind& kind, std::string_view path, std::shared_ptr<Asset> asset) {
  if (!asset) return nullptr;
  auto [it, inserted] = cache_.try_emplace(std::make_pair(&kind, std::string(path)), std::move(asset));
  if (inserted) it->second->SetPath(std::string(path));
  return it->second;
}

void Resources::Reject(const Asset& asset, const std::filesystem::path& file, const std::string& error) {
  const AssetKind& kind = asset.kind();
  const auto key = std::make_pair(&kind, asset.path());
  if (const auto it = cache_.find(key); it != cache_.end() && it->second.get() == &asset) cache_.erase(it);
  Report(asset.path(), fmt::format("asset \"{}\" ({}): {} does not load: {}", asset.path(), kind.name, file.string(),
                                   error.empty() ? "unknown reason" : error));
}

std::string Resources::InFolder(const std::filesystem::path& file) const {
  // Both sides absolute, so that a page's "/assets/resources/videos/3.webm"
  // and a folder given from the working folder meet.
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::absolute(root_, ec).lexically_normal();
  const std::filesystem::path whole = std::filesystem::absolute(file, ec).lexically_normal();
  if (ec) return {};
  const std::filesystem::path rel = whole.lexically_relative(root);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return {};
  return rel.generic_string();
}

void Resources::ExpectFile(const std::filesystem::path& file) {
  if (std::string rel = InFolder(file); !rel.empty()) coming_.insert(std::move(rel));
}

void Resources::FileArrived(const std::filesystem::path& file) {
  if (const std::string rel = InFolder(file); !rel.empty()) coming_.erase(rel);
  // Each stand-in whose file is in now gets its contents; one held by no one is dropped.
  for (auto it = standIns_.begin(); it != standIns_.end();) {
    const std::shared_ptr<Asset> standIn = it->asset.lock();
    if (standIn && Coming(*it->kind, it->path)) {
      ++it;
      continue;
    }
    if (standIn) {
      const AssetKind& kind = *it->kind;
      const auto key = std::make_pair(&kind, it->path);
      std::string error;
      const std::filesystem::path found = Find(kind, it->path);
      const std::shared_ptr<Asset> loaded = found.empty() ? nullptr : loader_(kind, found, error);
      if (loaded) {
        kind.fill(*standIn, *loaded);
      } else {
        // Left empty for whoever holds it; the next load tries the file again.
        if (const auto c = cache_.find(key); c != cache_.end() && c->second == standIn) cache_.erase(c);
        if (!found.empty())
          Report(it->path, fmt::format("asset \"{}\" ({}): {} does not load: {}", it->path, kind.name, found.string(),
                                       error.empty() ? "unknown reason" : error));
      }
    }
    it = standIns_.erase(it);
  }
}

std::shared_ptr<Asset> Resources::StandInFor(const AssetKind& kind, std::string_view path) {
  if (!kind.standIn) return nullptr;
  std::shared_ptr<Asset> asset = kind.standIn();
  asset->SetPath(std::string(path));
  cache_[std::make_pair(&kind, std::string(path))] = asset;
  standIns_.push_back(StandIn{&kind, std::string(path), asset});
  return asset;
}

bool Resources::Coming(const AssetKind& kind, std::string_view path) const {
  if (coming_.empty()) return false;
  std::string name(path);
  const size_t stem = name.size();
  for (const std::string& ext : kind.extensions) {
    name.resize(stem);
    name += ext;
    if (coming_.count(name)) return true;
  }
  return false;
}

void Resources::Unload(std::string_view path) {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->first.second == path) it = cache_.erase(it);
    else ++it;
  }
}

}  // namespace picturn
