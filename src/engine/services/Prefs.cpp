#include "engine/services/Prefs.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace picturn {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Temporary files of a save in progress are named "<name>.tmp-XXXXXX", in the
// folder of the preferences file so that the final rename stays on one disk.
std::string TemporaryPrefix(const fs::path& file) { return file.filename().string() + ".tmp-"; }

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Well-formed UTF-8 as JSON needs it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if (next < (k == 1 ? lo : 0x80) || next > (k == 1 ? hi : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The file must always be valid JSON, so bytes that are not UTF-8 become
// U+FFFD, the same replacement the JSON writer makes.
std::string ToUtf8(std::string_view s) {
  if (IsUtf8(s)) return std::string(s);
  return json::parse(json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

enum class ReadResult { kOk, kMissing, kFailed };

ReadResult ReadWholeFile(const fs::path& file, std::string& bytes, int& error) {
  std::FILE* f = std::fopen(file.string().c_str(), "rb");
  if (f == nullptr) {
    error = errno;
    // A file in place of its folder means there is no preferences file either.
    return error == ENOENT || error == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  }
  char buffer[16384];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(f) != 0;
  error = failed ? errno : 0;
  std::fclose(f);
  return failed ? ReadResult::kFailed : ReadResult::kOk;
}

// Writes `bytes` to `file` so that, whenever the process dies, the file holds
// either its old or its new contents in full: a temporary file in the same
// folder, flushed to disk, renamed over the old one, and the folder flushed so
// the rename itself survives a power cut. Returns 0 or the errno of the step
// that failed.
int WriteAtomically(const fs::path& file, const std::string& bytes) {
  const fs::path folder = FolderOf(file);
#ifndef _WIN32
  std::string name = (folder / (TemporaryPrefix(file) + "XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(name.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    return error;
  }
  // Some filesystems refuse to flush a folder; the new file is in place
  // already, so that is no failure of the save.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
#else
  // Windows has no folder flush; the rename (MoveFileEx, replacing) is still
  // all-or-nothing.
  static unsigned counter = 0;
  const fs::path temporary =
      folder / (TemporaryPrefix(file) + std::to_string(std::rand()) + "-" + std::to_string(++counter));
  std::FILE* f = std::fopen(temporary.string().c_str(), "wb");
  if (f == nullptr) return errno;
  int error = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) error = errno;
  if (std::fclose(f) != 0 && error == 0) error = errno;
  std::error_code ec;
  if (error == 0) {
    fs::rename(temporary, file, ec);
    if (ec) error = ec.value();
  }
  if (error != 0) fs::remove(temporary, ec);
  return error;
#endif
}

}  // namespace

Prefs::Prefs(std::filesystem::path file, Log& log) : path_(std::move(file)), log_(log) {
  if (path_.empty()) return;
  try {
    RemoveStaleTemporaries();
    Load();
  } catch (const std::exception& e) {
    values_.clear();
    log_.Errorf("Preferences {}: could not be read ({}); starting with empty preferences", path_.string(), e.what());
  } catch (...) {
    values_.clear();
  }
}

std::filesystem::path Prefs::DefaultPath() {
  try {
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's storage of this site there before the game starts.
    return fs::path("/persist/picturn/prefs.json");
#endif
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
    // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "picturn" / "prefs.json";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return fs::path(home) / ".config" / "picturn" / "prefs.json";
#endif
    if (char* folder = SDL_GetPrefPath("picturn", "picturn")) {
      fs::path file = fs::path(folder) / "prefs.json";
      SDL_free(folder);
      return file;
    }
    return fs::path("prefs.json");
  } catch (...) {
    return fs::path("prefs.json");
  }
}

// Saves killed mid-way (a crash, the phone ending the app) leave their
// temporary files behind; the real file is whole either way, so they are
// just clutter.
void Prefs::RemoveStaleTemporaries() const {
  const std::string prefix = TemporaryPrefix(path_);
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(FolderOf(path_), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
      stale.push_back(it->path());
    }
  }
  for (const fs::path& file : stale) fs::remove(file, ec);
}

void Prefs::Load() {
  std::string bytes;
  int error = 0;
  switch (ReadWholeFile(path_, bytes, error)) {
    case ReadResult::kMissing: return;
    case ReadResult::kFailed:
      log_.Errorf("Preferences {}: could not be read ({}); starting with empty preferences", path_.string(),
                  ErrnoText(error));
      return;
    case ReadResult::kOk: break;
  }

  std::string reason;
  std::string ignored;  // the keys whose values are not text, for the warning
  try {
    const json document = json::parse(bytes);
    if (!document.is_object()) {
      reason = std::string("the file holds a JSON ") + document.type_name() + ", not an object";
    } else {
      for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
          // One odd value must not cost the child the rest (the language
          // above all): that key alone reads as never written.
          if (!ignored.empty()) ignored += ", ";
          const std::string type = value.type_name();
          ignored += "\"" + key + (type == "object" || type == "array" ? "\" is an " : "\" is a ") + type;
          continue;
        }
        values_.insert_or_assign(key, value.get<std::string>());
      }
    }
  } catch (const json::exception& e) {
    reason = bytes.empty() ? std::string("the file is empty") : std::string(e.what());
  }
  if (reason.empty()) {
    if (!ignored.empty()) KeepCopyAside(bytes, ignored);
    return;
  }

  values_.clear();
  fs::path broken = path_;
  broken += ".broken";
  std::error_code ec;
  fs::rename(path_, broken, ec);
  if (ec) {
    log_.Errorf(
        "Preferences {} are broken ({}) and could not be moved aside to {} ({}); starting with empty preferences",
        path_.string(), reason, broken.string(), ec.message());
  } else {
    log_.Errorf("Preferences {} are broken ({}); moved aside to {}; starting with empty preferences", path_.string(),
                reason, broken.string());
  }
}

// The next save drops the values that are not text, so the file as it was is
// kept beside it first: nothing a parent or a tool wrote there is lost.
void Prefs::KeepCopyAside(const std::string& bytes, const std::string& ignored) {
  fs::path broken = path_;
  broken += ".broken";
  const int error = WriteAtomically(broken, bytes);
  if (error != 0) {
    log_.Warningf("Preferences {}: values that are not text are ignored ({}); the file could not be copied to {} ({})",
                  path_.string(), ignored, broken.string(), ErrnoText(error));
  } else {
    log_.Warningf("Preferences {}: values that are not text are ignored ({}); the file as it was is kept in {}",
                  path_.string(), ignored, broken.string());
  }
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  try {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(fallback);
  } catch (...) {
    return {};
  }
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  try {
    values_.insert_or_assign(ToUtf8(key), ToUtf8(value));
  } catch (const std::exception& e) {
    log_.Errorf("Preferences: could not store \"{}\" ({})", key, e.what());
    return;
  }
  Save();
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Save();
}

bool Prefs::Save() {
  if (path_.empty()) return true;
  try {
    json document = json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    std::error_code ec;
    fs::create_directories(FolderOf(path_), ec);
    if (ec) {
      log_.Errorf("Preferences {}: could not save ({})", path_.string(), ec.message());
      return false;
    }
    if (const int error = WriteAtomically(path_, text); error != 0) {
      log_.Errorf("Preferences {}: could not save ({})", path_.string(), ErrnoText(error));
      return false;
    }
#ifdef __EMSCRIPTEN__
    // The file lives in memory until the page copies it into the browser's storage.
    // The block is JavaScript, which the C++ formatter would break.
    // clang-format off
    EM_ASM({
      if (typeof Module.picturnPersist === 'function') Module.picturnPersist();
    });
    // clang-format on
#endif
    return true;
  } catch (const std::exception& e) {
    log_.Errorf("Preferences {}: could not save ({})", path_.string(), e.what());
    return false;
  }
}

const std::filesystem::path& Prefs::path() const { return path_; }

}  // namespace picturn
