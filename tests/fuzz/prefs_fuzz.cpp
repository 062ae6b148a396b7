// Any bytes found in the preferences file: loading never crashes, and what
// loads can be saved and loaded again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "fuzz/FuzzInputSize.h"

namespace {

// Every save flushes the file to disk, which on a disk costs far more than
// the loading it tests: the scratch folder lives in memory where the system
// has such a folder (a flush there returns at once).
std::filesystem::path ScratchParent() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// One scratch folder per fuzzing process, removed when it exits.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (ScratchParent() / "picturn-prefs-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

}  // namespace

// Room for values far longer than any preference.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  picturn::fuzz::DefaultMaxLen(argc, argv, 1 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Folder() / "prefs.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  picturn::Log log;
  log.SetConsole(false);
  log.SetCapture(true);
  {
    picturn::Prefs prefs(file, log);
    // Saving what loaded must give a file that loads without complaint.
    prefs.SetString("language", prefs.GetString("language", "es"));
  }
  log.ClearCaptured();
  picturn::Prefs again(file, log);
  if (!log.ErrorLines().empty()) std::abort();
  return 0;
}
