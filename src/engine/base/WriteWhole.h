#pragma once
// A file written whole or not at all: the bytes go to a file beside it,
// flushed to the disk, then renamed into place, and the folder is flushed so
// the rename survives a power cut. A disk that fills up, or a kill part-way,
// leaves the old file or none, never a cut one; the file beside it is
// "<file>.part" and is removed on failure.
#include <filesystem>
#include <string>

namespace picturn {

// False with `error` saying why when the file could not be written whole.
bool WriteWhole(const std::filesystem::path& file, const std::string& bytes, std::string& error);

}  // namespace picturn
