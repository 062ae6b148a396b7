#pragma once
// The album of solved pictures, opened from the menu: a book whose two pages
// hold the fifteen pictures of each puzzle as stickers (the tile puzzle's on
// the first, the ring puzzle's on the second). A solved picture's sticker is
// in colour, one not yet solved is its outline. A tap on a sticker plays the
// picture's reward again (its video, the video's sound and its spoken line,
// in the language chosen now, all starting with the video's first picture,
// or half a second on at most), and the book shows again once the video is
// over or the surface is tapped; a tap on an outline only wiggles it.
//
// The stickers are made from the template the first time the album opens,
// named "Sticker" and the picture's number, and laid out in the template's
// parent, five across and three down on a wide screen, three across and five
// down on a tall one. Their drawings load while the album is open, and go
// when it closes. The stickers follow the stored album (StickerBook) each
// time it opens; the puzzles stick a solved picture in.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoPlayer.h"
#include "game/puzzles/PictureMedia.h"
#include "game/sound/SoundManager.h"

namespace picturn {

class GameObject;
class Image;

class Album : public Component {
  PICTURN_TYPE(Album, Component)

 public:
  static constexpr int32_t kPages = 2;
  static constexpr int32_t kPerPage = 15;

  Ref<GameObject> stickerToInstantiate;  // inactive; its parent is the area the stickers fill
  Ref<GameObject> previousPage;          // the page-turning buttons, each shown where it leads somewhere
  Ref<GameObject> nextPage;
  Ref<GameObject> book;      // the book's page on a wide screen
  Ref<GameObject> bookTall;  // and on a tall one
  // The pictures of the two, loaded while the album is open: large, and
  // seldom seen, they take no memory on the menu and in the puzzles.
  std::string bookPicture;
  std::string bookTallPicture;
  Ref<VideoPlayer> videoPlayer;   // plays a replayed reward, once through
  Ref<GameObject> rawImageVideo;  // the video surface, shown only while a reward plays again
  Ref<SoundManager> soundManager;
  AssetRef<AudioClip> voiceOpen_es;  // said as the album opens
  AssetRef<AudioClip> voiceOpen_en;
  float wiggleSeconds = 0.5f;  // how long an outline's wiggle lasts; another tap waits for its end

  // The page shown: 0 for pictures 1 to 15, 1 for 16 to 30.
  int32_t page = 0;
  // The pictures whose stickers are in colour, ascending.
  std::vector<int32_t> stickers;
  // The picture whose reward plays again (0: none).
  int32_t replaying = 0;

  void NextPage() { ShowPage(page + 1); }
  void PreviousPage() { ShowPage(page - 1); }
  // A tap on a sticker: its reward again if the picture is solved, else a wiggle.
  void PressSticker(int32_t number);
  // The replayed reward ends early (a tap on its video) and the book shows again.
  void EndReplay();

  // The sticker of a picture, once the album has opened; null before.
  GameObject* Sticker(int32_t number) const;
  static std::string StickerPath(int32_t n) { return "album/sticker_" + std::to_string(n); }
  static std::string OutlinePath(int32_t n) { return "album/outline_" + std::to_string(n); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MakeStickers();
  void ShowPage(int32_t p);
  // Each image takes the drawing of its path.
  void Draw(const std::vector<std::pair<Image*, std::string>>& drawings);
  // Lays the stickers out in their area and shows the book of its shape,
  // with its picture;
  // again whenever the area changes size.
  void Arrange();
  bool Solved(int32_t number) const;
  void Say(const std::shared_ptr<AudioClip>& line, bool voice);
  // The reward's surface, its video let go, its sound and its spoken line.
  void ShowReplay();
  void StopReplay(bool early);
  void UnloadDrawings();
  // A book's picture on its image; an empty path lets it go.
  void ShowPicture(const Ref<GameObject>& on, const std::string& path);
  std::string Who() const;

  std::vector<Ref<GameObject>> made_;  // by picture number - 1
  std::vector<double> wiggleEnds_;     // game time each sticker's wiggle ends
  glm::vec2 arrangedFor_{-1.0f};
  PictureMedia media_;  // the reward playing again
  bool replayShown_ = false;
  double showBy_ = 0;         // game time by which the reward shows, its first picture ready or not
  double replayStarted_ = 0;  // game time it showed
  // The longest a reward waits for its video's first picture.
  static constexpr double kFirstPictureSeconds = 0.5;
  bool reportedNoTemplate_ = false;
};

}  // namespace picturn
