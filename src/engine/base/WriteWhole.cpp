#include "engine/base/WriteWhole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace picturn {

bool WriteWhole(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
  std::filesystem::path part = file;
  part += ".part";
  errno = 0;
  std::FILE* f = std::fopen(part.string().c_str(), "wb");
  if (!f) {
    error = errno ? std::strerror(errno) : "it cannot be created";
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
#ifndef _WIN32
  ok = ok && ::fsync(::fileno(f)) == 0;
#endif
  int failure = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(part, file, ec);
    if (ec) {
      ok = false;
      failure = ec.value();
    }
  }
  if (!ok) {
    std::filesystem::remove(part, ec);
    error = failure ? std::strerror(failure) : "it could not be written whole";
    return false;
  }
#ifndef _WIN32
  // The rename itself survives a power cut once the folder is on disk; a
  // filesystem that cannot flush a folder still has the file in place.
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
#endif
  return true;
}

}  // namespace picturn
