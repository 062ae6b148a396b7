#include "game/puzzles/PicturePreparer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/TexturePreload.h"
#include "game/family/FamilyPictures.h"
#include "game/puzzles/PictureCycle.h"

namespace picturn {

namespace {

std::string Language(World& world) {
  // Nothing stored yet reads as Spanish, the game's first language.
  const std::string code = world.prefs().GetString("language");
  return code.empty() ? "es" : code;
}

// A family picture, decoded from its file in the family's folder with the
// checks of every picture file; null, with one line, when it is gone or
// broken (the cycle then passes over it).
std::shared_ptr<Texture> LoadFamilyPicture(World& world, int32_t n) {
  const std::string id = PictureMedia::FamilyId(n);
  const std::filesystem::path file = world.Get<FamilyPictures>().PathOf(id);
  std::string error = "it is no longer kept";
  std::shared_ptr<Texture> picture = file.empty() ? nullptr : Texture::Decode(file, error);
  if (!picture) world.log().Warningf("the family picture {} is passed over: {}", id, error);
  return picture;
}

}  // namespace

void PicturePreparer::ChoosePictures(World& world) {
  // "game" (or nothing stored): the game's pictures alone.
  const std::string source = world.prefs().GetString("picture_source");
  const bool family = source == "family", both = source == "both";
  std::vector<int32_t> numbers;
  if (family || both)
    for (const std::string& id : world.Get<FamilyPictures>().List())
      numbers.push_back(PictureMedia::kFamilyFirst + std::stoi(id));
  if (family && numbers.empty() && !warnedNoFamily_) {
    world.log().Warning("the family's pictures are chosen but none is kept: the game's pictures are played");
    warnedNoFamily_ = true;
  }
  const bool withRange = !family || numbers.empty();
  cycle_.SetPictures(withRange, std::move(numbers));
}

PictureMedia PicturePreparer::Take(World& world, int32_t n) {
  const std::string language = Language(world);
  PictureMedia media;
  if (next_ && next_->number == n) {
    media = std::move(*next_);
    next_.reset();
  } else {
    Drop(world);
    media.number = n;
  }
  if (media.language != language) {
    // The menu changed the language since this picture was prepared: the
    // line in the other language will not be heard.
    if (media.voiceLoaded && n != playing_.number) world.resources().Unload(PictureMedia::VoicePath(media.language, n));
    media.language = language;
    media.voice.reset();
    media.voiceLoaded = false;
  }
  if (!media.pictureLoaded)
    media.picture =
        media.family() ? LoadFamilyPicture(world, n) : world.Get<TexturePreload>().Load(PictureMedia::PicturePath(n));
  media.pictureLoaded = true;
  return media;
}

void PicturePreparer::Unload(World& world, const PictureMedia& media) const {
  if (media.number == 0 || media.number == playing_.number || media.family()) return;
  Resources& resources = world.resources();
  resources.Unload(PictureMedia::PicturePath(media.number));
  resources.Unload(PictureMedia::VideoPath(media.number));
  resources.Unload(PictureMedia::SoundPath(media.number));
  resources.Unload(PictureMedia::VoicePath(media.language, media.number));
}

void PicturePreparer::Drop(World& world) {
  if (!next_) return;
  // Its decoding may still be running; what it loaded already is in the
  // cache, which would otherwise keep every picture ever prepared.
  if (!next_->family()) world.Get<TexturePreload>().Forget(PictureMedia::PicturePath(next_->number));
  Unload(world, *next_);
  next_.reset();
}

void PicturePreparer::Begin(World& world, int32_t n) {
  Drop(world);
  next_.emplace();
  next_->number = n;
  next_->language = Language(world);
  // A family picture is decoded in its step, from the family's folder.
  if (!next_->family()) world.Get<TexturePreload>().Request(PictureMedia::PicturePath(n));
}

PictureMedia* PicturePreparer::Step(World& world) {
  const int32_t n = cycle_.PeekNext(world);
  if (n == 0) return nullptr;
  if (!next_ || next_->number != n) {
    Begin(world, n);
    return nullptr;
  }
  // One step a frame, so that no frame carries more than one of them; the
  // picture is taken once its decoding off the frame is done.
  PictureMedia& next = *next_;
  TexturePreload& preload = world.Get<TexturePreload>();
  const std::string path = PictureMedia::PicturePath(n);
  if (!next.pictureLoaded && next.family()) {
    next.picture = LoadFamilyPicture(world, n);
    next.pictureLoaded = true;
    return nullptr;
  }
  if (!next.pictureLoaded && preload.Ready(path)) {
    next.picture = preload.Load(path);
    next.pictureLoaded = true;
    return nullptr;
  }
  if (next.LoadOneMore(world)) return nullptr;
  return next.pictureLoaded && !next.boardPrepared ? &next : nullptr;
}

void PicturePreparer::PrepareOpening(World& world, bool ahead) {
  // Every opening starts a fresh cycle.
  cycle_.Restart();
  Drop(world);
  ChoosePictures(world);
  openingPrepared_ = ahead;
  if (!ahead) return;
  cycle_.CreateList(world);
  if (const int32_t n = cycle_.PeekNext(world)) Begin(world, n);
}

void PicturePreparer::Open(World& world) {
  if (!openingPrepared_) {
    cycle_.Restart();
    Drop(world);
    ChoosePictures(world);
  }
  openingPrepared_ = false;
}

}  // namespace picturn
