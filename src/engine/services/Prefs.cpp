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
#include <sys/file.h>
#include <sys/stat.h>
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

// A preferences file holds a few short values; a file far larger than any
// the game writes is not read into memory to find that out.
constexpr size_t kMaxFileBytes = size_t(1) << 20;

// Where the preferences' bytes live: a link is followed to the file it names,
// so that a save updates that file and the link stays as the parent made it.
// A loop of links, or one that cannot be read, sets ec.
fs::path Resolve(const fs::path& file, std::error_code& ec) {
  fs::path at = file;
  for (int hops = 0; hops < 40; ++hops) {
    const fs::file_status status = fs::symlink_status(at, ec);
    if (status.type() == fs::file_type::not_found) ec.clear();
    if (ec || status.type() != fs::file_type::symlink) return at;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return at;
}

std::string TypeName(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::character:
    case fs::file_type::block: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

// A parent locks the preferences by taking the write permission away from the
// file's owner; the game honours that even where it could write regardless.
bool ReadOnly(fs::perms perms) { return (perms & fs::perms::owner_write) == fs::perms::none; }

enum class ReadResult { kOk, kMissing, kFailed, kNotAFile, kTooLarge };

// Reads a regular file of at most kMaxFileBytes. Anything else found there (a
// pipe would never end, a device never stop giving) is not read at all.
ReadResult ReadWholeFile(const fs::path& file, std::string& bytes, int& error, fs::file_type& type) {
#ifndef _WIN32
  // Not blocking, so that opening a pipe does not wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    // A file in place of its folder means there is no preferences file either.
    return error == ENOENT || error == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = errno;
    type = fs::status(file).type();
    ::close(fd);
    return ReadResult::kNotAFile;
  }
  char buffer[16384];
  ReadResult result = ReadResult::kOk;
  error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      result = ReadResult::kFailed;
      break;
    }
    if (got == 0) break;
    if (bytes.size() + size_t(got) > kMaxFileBytes) {
      result = ReadResult::kTooLarge;
      break;
    }
    bytes.append(buffer, size_t(got));
  }
  ::close(fd);
  return result;
#else
  std::error_code ec;
  type = fs::status(file, ec).type();
  if (type == fs::file_type::not_found) return ReadResult::kMissing;
  if (!ec && type != fs::file_type::regular) return ReadResult::kNotAFile;
  std::FILE* f = std::fopen(file.string().c_str(), "rb");
  if (f == nullptr) {
    error = errno;
    return error == ENOENT || error == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  }
  char buffer[16384];
  size_t got = 0;
  ReadResult result = ReadResult::kOk;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (bytes.size() + got > kMaxFileBytes) {
      result = ReadResult::kTooLarge;
      break;
    }
    bytes.append(buffer, got);
  }
  if (result == ReadResult::kOk && std::ferror(f) != 0) {
    error = errno;
    result = ReadResult::kFailed;
  }
  std::fclose(f);
  return result;
#endif
}

// Writes `bytes` to `file` so that, whenever the process dies, the file holds
// either its old or its new contents in full: a temporary file in the same
// folder, flushed to disk, renamed over the old one, and the folder flushed so
// the rename itself survives a power cut. The new file keeps the old one's
// permissions. Returns 0 or the errno of the step that failed.
int WriteAtomically(const fs::path& file, const std::string& bytes) {
  const fs::path folder = FolderOf(file);
#ifndef _WIN32
  struct stat old {};
  const bool replacing = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  int error = 0;
  // A game starting meanwhile may take the temporary file for a dead save's
  // before this one locks it; the save then starts again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string name = (folder / (TemporaryPrefix(file) + "XXXXXX")).string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    // Held until the rename: the temporary file belongs to a running save.
    ::flock(fd, LOCK_EX);
    error = 0;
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
    if (error == 0 && replacing) {
      if (::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
      if (error == 0 && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);  // only root may; else as it is
      }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0 && ::rename(name.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(name.c_str());
    ::close(fd);
    if (error != ENOENT || ::access(folder.c_str(), F_OK) != 0) break;
  }
  if (error != 0) return error;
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
// just clutter. A save in progress holds a lock on its temporary file, so
// that of another game still running is left to it.
void Prefs::RemoveStaleTemporaries() const {
  std::error_code ec;
  const fs::path target = Resolve(path_, ec);
  if (ec) return;
  const std::string prefix = TemporaryPrefix(target);
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
      stale.push_back(it->path());
    }
  }
  for (const fs::path& file : stale) {
#ifndef _WIN32
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
    ::close(fd);
#else
    if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);
#endif
  }
}

void Prefs::Load() {
  std::error_code ec;
  const fs::path target = Resolve(path_, ec);
  if (ec) {
    warned_ = true;
    log_.Warningf(
        "Preferences {}: the link cannot be followed ({}); it is left alone and changes are kept for "
        "this run only",
        path_.string(), ec.message());
    return;
  }
  std::string bytes;
  int error = 0;
  fs::file_type type = fs::file_type::unknown;
  std::string reason;
  switch (ReadWholeFile(target, bytes, error, type)) {
    case ReadResult::kMissing: return;
    case ReadResult::kFailed:
      log_.Errorf("Preferences {}: could not be read ({}); starting with empty preferences", path_.string(),
                  ErrnoText(error));
      return;
    case ReadResult::kNotAFile:
      warned_ = true;
      log_.Warningf("Preferences {}: {} is {}; it is left alone and the preferences are kept for this run only",
                    path_.string(), target.string(), TypeName(type));
      return;
    case ReadResult::kTooLarge: reason = fmt::format("larger than {} KiB", kMaxFileBytes / 1024); break;
    case ReadResult::kOk: break;
  }

  std::string ignored;  // the keys whose values are not text, for the warning
  if (reason.empty()) {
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
  }
  if (reason.empty()) {
    if (!ignored.empty()) KeepCopyAside(bytes, ignored);
    return;
  }

  values_.clear();
  // A locked file stays exactly as the parent left it; saves are refused too.
  if (ReadOnly(fs::status(target, ec).permissions())) {
    log_.Errorf("Preferences {} are broken ({}) and read-only, so left as they are; starting with empty preferences",
                path_.string(), reason);
    return;
  }
  fs::path broken = target;
  broken += ".broken";
  fs::rename(target, broken, ec);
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
  std::error_code ec;
  fs::path broken = Resolve(path_, ec);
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
    // What is saved must load again.
    if (text.size() > kMaxFileBytes) {
      log_.Errorf("Preferences {}: could not save (the values come to more than {} KiB)", path_.string(),
                  kMaxFileBytes / 1024);
      return false;
    }

    std::error_code ec;
    fs::create_directories(FolderOf(path_), ec);
    if (ec) {
      log_.Errorf("Preferences {}: could not save ({})", path_.string(), ec.message());
      return false;
    }
    // What sits at the path is the parent's: a locked file, a pipe or a
    // device is left alone, and the values live on in memory for this run.
    const fs::path target = Resolve(path_, ec);
    const fs::file_status status = fs::status(target, ec);
    std::string refusal;
    if (ec && status.type() != fs::file_type::not_found) refusal = "the link cannot be followed (" + ec.message() + ")";
    else if (status.type() == fs::file_type::regular && ReadOnly(status.permissions()))
      refusal = "the file is read-only";
    else if (status.type() != fs::file_type::regular && status.type() != fs::file_type::not_found)
      refusal = target.string() + " is " + TypeName(status.type());
    if (!refusal.empty()) {
      if (!warned_)
        log_.Warningf("Preferences {}: not saved, {}; changes are kept for this run only", path_.string(), refusal);
      warned_ = true;
      return false;
    }
    if (const int error = WriteAtomically(target, text); error != 0) {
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
