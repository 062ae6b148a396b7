#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace picturn {

class Log;

// The stored preferences: string values by string key, kept between runs in
// one JSON object (the game stores the chosen language under "language").
//
// Every change is written to disk at once, atomically: a crash at any moment
// leaves either the old or the new complete file. A broken file found at
// start is reported in the error log and set aside as "<name>.broken", never
// silently lost; the game then starts with empty preferences. A value that
// is not text drops only its own key (with a warning, and a copy of the file
// kept aside the same way).
//
// The file at the path is the family's: a link is followed, and its target
// updated, the link kept; a file whose owner has no write permission (a
// parent's lock), a folder, a pipe or a device is never written, renamed or
// read (one warning, and the values live on in memory for this run). Files
// larger than any the game writes (1 MiB) are not read whole, but set aside
// as broken. A second game starting never takes the save of one running.
class Prefs {
 public:
  // An empty path keeps the preferences in memory only and writes nothing.
  Prefs(std::filesystem::path file, Log& log);
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The user's configuration folder: $XDG_CONFIG_HOME/picturn/prefs.json,
  // else $HOME/.config/picturn/prefs.json; on Windows, macOS and the mobile
  // platforms SDL's per-user folder for the game.
  static std::filesystem::path DefaultPath();

  // A key never written reads as the fallback.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  // Bytes that are not UTF-8 are stored as U+FFFD, in memory as on disk, so a
  // value reads the same before and after a restart.
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Writes the file; false, with one error-log line, when it could not (a
  // file left alone says so once).
  bool Save();
  const std::filesystem::path& path() const;

 private:
  void Load();
  void RemoveStaleTemporaries() const;
  void KeepCopyAside(const std::string& bytes, const std::string& ignored);

  std::filesystem::path path_;
  Log& log_;
  std::map<std::string, std::string, std::less<>> values_;
  bool warned_ = false;  // that the file is left alone was said
};

}  // namespace picturn
