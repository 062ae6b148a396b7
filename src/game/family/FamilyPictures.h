#pragma once
// The family's own pictures: photos a parent adds, kept as the game's own
// square copies in the user's data folder, one PNG each at the size of the
// game's pictures. Nothing of the parent's original file is kept, neither
// its bytes beyond the picture nor its name or path.
//
// A photo comes from outside the game and is judged as hostile until it has
// passed every check: its format by its first bytes (JPEG or PNG, whatever
// its name), its file size, and the size its header declares, all before
// any decoding. A camera's JPEG of up to kMaxPhotoPixels is decoded scaled
// down by the decoder itself, to the smallest size still at least
// kPictureSize on its short side, so its full size is never held in memory.
// A PNG has no such scaled decoding: one larger than a content picture may
// be (Texture::kMaxSide on a side) is refused by its size. The picture is
// turned upright by the JPEG's Exif orientation, cut to a square, scaled to
// kPictureSize and written atomically (a temporary file in the same folder,
// flushed, then given its name), so a game killed mid-save leaves either no
// picture or a whole one; the temporary file left is ignored, and removed
// when the pictures are next opened.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace picturn {

// Why a picture was not added or removed; kNone when it was.
enum class FamilyRefusal {
  kNone,
  kUnreadable,     // no file there, or not one that can be read
  kTooLarge,       // more bytes than any photo the game takes
  kNotAPicture,    // not a JPEG or a PNG, by its content
  kTooManyPixels,  // larger than the game decodes
  kDamaged,        // cut short, or does not decode, or its camera data lies
  kFull,           // kMaxPictures kept already
  kNotSaved,       // the data folder could not be written
  kNoSuchPicture,  // no family picture of that id
};

struct FamilyResult {
  FamilyRefusal refusal = FamilyRefusal::kNone;
  // For the grown-ups' corner and the command line, in English: what was
  // done, or a friendly word on why not and what to do.
  std::string message;
  std::string id;  // the picture added
  int count = 0;   // family pictures kept afterwards
  // The size the photo was decoded at, before it was turned and cut.
  int decodedWidth = 0;
  int decodedHeight = 0;
  bool ok() const { return refusal == FamilyRefusal::kNone; }
};

// The square's centre as fractions of the upright photo's width and height
// (0 left or top, 1 right or bottom); clamped so the square stays inside.
struct FamilyCrop {
  float x = 0.5f;
  float y = 0.5f;
};

class FamilyPictures : public WorldService {
 public:
  static constexpr int kMaxPictures = 30;
  static constexpr int kPictureSize = 1024;  // the side of the game's own pictures
  static constexpr uint64_t kMaxFileBytes = uint64_t(48) << 20;
  static constexpr uint64_t kMaxPhotoPixels = 50'000'000;

  // The folder "family" inside the World's data folder; none (nothing kept,
  // every add refused) when the World has no data folder.
  explicit FamilyPictures(World& world);
  // Pictures kept in this folder, made when the first is added. Temporary
  // files of a save that never finished are removed here.
  explicit FamilyPictures(std::filesystem::path folder);

  // The user's data folder of the game: $XDG_DATA_HOME/picturn (a relative
  // XDG_DATA_HOME is ignored), else ~/.local/share/picturn; on other systems
  // SDL's per-user folder for the game.
  static std::filesystem::path UserDataFolder();

  // An id is the picture's number, one past the highest kept (its file is
  // "<id>.png"), so the number of the newest picture, once removed, is given
  // again to the next.
  FamilyResult Add(const std::filesystem::path& file, FamilyCrop crop = {});
  // The ids of the pictures kept, oldest first.
  std::vector<std::string> List() const;
  // The kept picture's file; empty for an id not kept.
  std::filesystem::path PathOf(std::string_view id) const;
  FamilyResult Remove(std::string_view id);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  void RemoveStaleTemporaries() const;
  FamilyResult Save(const std::string& png);

  std::filesystem::path folder_;
};

}  // namespace picturn
