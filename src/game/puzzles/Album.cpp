#include "game/puzzles/Album.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TexturePreload.h"
#include "engine/media/VideoModule.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/UIShakeTween.h"
#include "game/puzzles/StickerBook.h"

namespace picturn {

namespace {

// The shortest a reward played again lasts: its video's length, and as long
// without a video to show (the videos' module missing, the file broken).
constexpr double kRewardSeconds = 3.0;
// Share of a sticker's cell that the sticker fills; the rest is the gap between two.
constexpr float kStickerShare = 0.86f;

RectTransform* RectOf(GameObject* object) {
  return object ? dynamic_cast<RectTransform*>(&object->transform()) : nullptr;
}

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

PICTURN_REGISTER(Album)

void Album::Describe(TypeBuilder<Album>& t) {
  t.Field("stickerToInstantiate", &Album::stickerToInstantiate)
      .Field("previousPage", &Album::previousPage)
      .Field("nextPage", &Album::nextPage)
      .Field("book", &Album::book)
      .Field("bookTall", &Album::bookTall)
      .Field("bookPicture", &Album::bookPicture)
      .Field("bookTallPicture", &Album::bookTallPicture)
      .Field("videoPlayer", &Album::videoPlayer)
      .Field("rawImageVideo", &Album::rawImageVideo)
      .Field("soundManager", &Album::soundManager)
      .Field("voiceOpen_es", &Album::voiceOpen_es)
      .Field("voiceOpen_en", &Album::voiceOpen_en)
      .Field("wiggleSeconds", &Album::wiggleSeconds)
      .Field("page", &Album::page)
      .Field("stickers", &Album::stickers)
      .Field("replaying", &Album::replaying)
      .Op("NextPage", &Album::NextPage)
      .Op("PreviousPage", &Album::PreviousPage)
      .Op("EndReplay", &Album::EndReplay);
}

std::string Album::Who() const { return "Album on " + gameObject().Path(); }

// The stored album is read once the game has started, so that a value it
// cannot read is said at start, not when a child first opens the book.
void Album::Awake() { stickers = StickerBook::Read(world()); }

void Album::OnEnable() {
  // The videos' module opens while the child looks at the page, so that the
  // first reward played again need not wait for it.
  world().Get<VideoSupport>().Request();
  MakeStickers();
  stickers = StickerBook::Read(world());
  arrangedFor_ = glm::vec2(-1.0f);
  Arrange();
  ShowPage(0);
  const bool english = world().prefs().GetString("language") == "en";
  Say((english ? voiceOpen_en : voiceOpen_es).get(), true);
}

void Album::OnDisable() {
  if (replaying != 0) StopReplay(true);
  UnloadDrawings();
}

void Album::Update() {
  Arrange();
  if (replaying == 0) return;
  VideoPlayer* player = videoPlayer.get();
  if (!replayShown_) {
    // Shown before its first picture is drawn, the surface would show an
    // empty frame; a video that is slow to open is not waited for long.
    if (player && player->isPlaying() && player->frame() < 0 && world().time().time() < showBy_) return;
    ShowReplay();
  }
  const double playing = world().time().time() - replayStarted_;
  if ((!player || !player->isPlaying()) && playing >= kRewardSeconds) StopReplay(false);
}

void Album::MakeStickers() {
  if (!made_.empty()) return;
  GameObject* tmpl = stickerToInstantiate.get();
  GameObject* area = tmpl ? tmpl->parent() : nullptr;
  if (!area) {
    if (!reportedNoTemplate_)
      world().log().Errorf("{}: the sticker template is not set or has no parent; the album shows no stickers", Who());
    reportedNoTemplate_ = true;
    return;
  }
  const Ref<Album> self(this);
  for (int32_t n = StickerBook::kFirst; n <= StickerBook::kLast; ++n) {
    GameObject* sticker = world().Instantiate(*tmpl, area);
    sticker->SetName("Sticker" + std::to_string(n));
    if (RectTransform* rect = RectOf(sticker)) {
      rect->SetAnchorMin({0.5f, 0.5f});
      rect->SetAnchorMax({0.5f, 0.5f});
      rect->SetPivot({0.5f, 0.5f});
    }
    if (Button* button = sticker->GetComponent<Button>())
      button->onClick.AddListener([self, n] {
        if (Album* album = self.get()) album->PressSticker(n);
      });
    made_.emplace_back(sticker);
  }
  wiggleEnds_.assign(made_.size(), 0.0);
}

GameObject* Album::Sticker(int32_t number) const {
  if (number < StickerBook::kFirst || number > static_cast<int32_t>(made_.size())) return nullptr;
  return made_[static_cast<size_t>(number - 1)].get();
}

bool Album::Solved(int32_t number) const { return std::binary_search(stickers.begin(), stickers.end(), number); }

void Album::ShowPage(int32_t p) {
  page = std::clamp(p, 0, kPages - 1);
  std::vector<std::pair<Image*, std::string>> drawings;
  for (int32_t n = StickerBook::kFirst; n <= StickerBook::kLast; ++n) {
    GameObject* sticker = Sticker(n);
    if (!sticker) continue;
    const bool shown = (n - 1) / kPerPage == page;
    Image* image = sticker->GetComponent<Image>();
    if (shown && image) {
      drawings.emplace_back(image, Solved(n) ? StickerPath(n) : OutlinePath(n));
    } else if (image && image->sprite) {
      // The other page's drawings are not kept while it is not seen.
      image->sprite.reset();
      world().resources().Unload(StickerPath(n));
      world().resources().Unload(OutlinePath(n));
    }
    sticker->SetActive(shown);
  }
  Draw(drawings);
  SetActive(previousPage, page > 0);
  SetActive(nextPage, page < kPages - 1);
}

void Album::Draw(const std::vector<std::pair<Image*, std::string>>& drawings) {
  // Decoded on worker threads, all at once: the frame that shows them waits
  // for none, and the first to draw them only for what is left (the album
  // slides in from the side meanwhile).
  TexturePreload& preload = world().Get<TexturePreload>();
  for (const auto& [image, path] : drawings) preload.Request(path);
  for (const auto& [image, path] : drawings) {
    if (std::shared_ptr<Texture> texture = world().resources().Load<Texture>(path)) {
      const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
      image->sprite = Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f});
    }
    preload.Forget(path);  // one in the cache already took no decoding
  }
}

void Album::Arrange() {
  GameObject* tmpl = stickerToInstantiate.get();
  RectTransform* area = RectOf(tmpl ? tmpl->parent() : nullptr);
  if (!area) return;
  const glm::vec2 size = area->rect().size();
  if (size == arrangedFor_) return;
  arrangedFor_ = size;
  const bool tall = size.y > size.x;
  SetActive(book, !tall);
  SetActive(bookTall, tall);
  ShowPicture(tall ? book : bookTall, "");
  ShowPicture(tall ? bookTall : book, tall ? bookTallPicture : bookPicture);
  const int32_t columns = tall ? 3 : 5, rows = kPerPage / columns;
  const float cell = std::min(size.x / static_cast<float>(columns), size.y / static_cast<float>(rows));
  for (size_t i = 0; i < made_.size(); ++i) {
    RectTransform* rect = RectOf(made_[i].get());
    if (!rect) continue;
    const int32_t slot = static_cast<int32_t>(i) % kPerPage, column = slot % columns, row = slot / columns;
    rect->SetAnchoredPosition({(static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * cell,
                               (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * cell});
    rect->SetSize({cell * kStickerShare, cell * kStickerShare});
  }
}

void Album::PressSticker(int32_t number) {
  GameObject* sticker = Sticker(number);
  if (!sticker || replaying != 0) return;
  const double now = world().time().time();
  if (!Solved(number)) {
    // Not a sticker yet: a wiggle says so, and taps during it add nothing.
    double& ends = wiggleEnds_[static_cast<size_t>(number - 1)];
    if (now < ends) return;
    if (UIShakeTween* shake = sticker->GetComponent<UIShakeTween>()) shake->PlayTween();
    ends = now + wiggleSeconds;
    return;
  }
  if (SoundManager* sound = soundManager.get()) {
    sound->StopAudio(voiceOpen_es.get());
    sound->StopAudio(voiceOpen_en.get());
  }
  media_ = PictureMedia{};
  media_.number = number;
  media_.language = world().prefs().GetString("language", "es");
  if (media_.language.empty()) media_.language = "es";
  media_.LoadRest(world());
  if (VideoPlayer* player = videoPlayer.get()) {
    // The surface must not show the last reward's picture before this one's first.
    if (player->targetTexture) player->targetTexture->Release();
    player->clip = media_.video;
    player->Play();
    player->Hold(true);
  } else {
    world().log().Errorf("{}: no video player is set; a sticker's reward plays without its video", Who());
  }
  replaying = number;
  replayShown_ = false;
  showBy_ = now + kFirstPictureSeconds;
  Update();  // shown at once when its first picture is ready
}

void Album::ShowReplay() {
  replayShown_ = true;
  replayStarted_ = world().time().time();
  SetActive(rawImageVideo, true);
  if (VideoPlayer* player = videoPlayer.get()) player->Hold(false);
  Say(media_.sound, false);
  Say(media_.voice, true);
}

void Album::EndReplay() {
  if (replaying != 0) StopReplay(true);
}

void Album::StopReplay(bool early) {
  SetActive(rawImageVideo, false);
  if (VideoPlayer* player = videoPlayer.get()) {
    // Seldom played, the album's video keeps no decoder open between rewards.
    player->Close();
    if (player->targetTexture) player->targetTexture->Release();
    player->clip.reset();
  }
  // Ended by the child, its sounds end with it; played through, they are over
  // or close to it, and end on their own.
  if (SoundManager* sound = soundManager.get(); sound && early) {
    if (media_.sound) sound->StopAudio(media_.sound);
    if (media_.voice) sound->StopAudio(media_.voice);
  }
  Resources& resources = world().resources();
  resources.Unload(PictureMedia::VideoPath(media_.number));
  resources.Unload(PictureMedia::SoundPath(media_.number));
  resources.Unload(PictureMedia::VoicePath(media_.language, media_.number));
  media_ = PictureMedia{};
  replaying = 0;
}

void Album::Say(const std::shared_ptr<AudioClip>& line, bool voice) {
  SoundManager* sound = soundManager.get();
  if (!sound) {
    world().log().Errorf("{}: no sound manager is set", Who());
    return;
  }
  if (voice) sound->PlayVoice(line);
  else sound->PlayAudio(line);
}

void Album::ShowPicture(const Ref<GameObject>& on, const std::string& path) {
  Image* image = on ? on->GetComponent<Image>() : nullptr;
  if (!image) return;
  if (path.empty()) {
    // The book of the other shape is not kept while it is not seen.
    if (image->sprite && image->sprite->texture()) world().resources().Unload(image->sprite->texture()->path());
    image->sprite.reset();
    return;
  }
  if (image->sprite && image->sprite->texture() && image->sprite->texture()->path() == path) return;
  Draw({{image, path}});
}

void Album::UnloadDrawings() {
  ShowPicture(book, "");
  ShowPicture(bookTall, "");
  for (int32_t n = StickerBook::kFirst; n <= static_cast<int32_t>(made_.size()); ++n) {
    if (GameObject* sticker = Sticker(n))
      if (Image* image = sticker->GetComponent<Image>()) image->sprite.reset();
    world().resources().Unload(StickerPath(n));
    world().resources().Unload(OutlinePath(n));
  }
}

}  // namespace picturn
