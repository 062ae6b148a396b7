#include "app/automation/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <SDL.h>

#include "app/automation/InputCommands.h"
#include "engine/ads/LocalAdSdk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/OptionsScreen.h"
#include "game/puzzles/Album.h"
#include "game/puzzles/FirstMoveHand.h"
#include "game/puzzles/RotateImage.h"
#include "game/puzzles/StickerBook.h"

namespace picturn {
namespace {

constexpr float kRadiansPerDegree = 0.01745329f;
constexpr const char* kMenu = "Canvas/Menu";
constexpr const char* kRings = "Canvas/CircularPuzzle";
constexpr const char* kTiles = "Canvas/SquarePuzzle";
constexpr const char* kAlbum = "Canvas/Album";

// Frames of game time (headless frames are 1/60 s).
constexpr int32_t Seconds(float s) { return static_cast<int32_t>(s * 60.0f); }

glm::vec2 CentreOf(const GameObject& object) {
  if (const auto* rect = dynamic_cast<const RectTransform*>(&object.transform())) return rect->rect().center();
  return {0.0f, 0.0f};
}

// A multiple of a quarter turn, within the float noise a tween leaves.
bool AtQuarter(float angle) {
  const float q = angle / 90.0f;
  return std::fabs(q - std::round(q)) < 0.01f;
}

}  // namespace

Autoplay::Autoplay(World& world, uint64_t seed) : world_(world), random_(seed ^ 0x6175746f706c6179ull) {}

std::string Autoplay::Summary() const {
  const Counts& c = counts_;
  return "autoplay: " + std::to_string(c.screensOpened) + " puzzle screens opened, " + std::to_string(c.ringDrags) +
         " ring drags, " + std::to_string(c.tileTaps) + " tile taps, " + std::to_string(c.picturesSolved) +
         " pictures solved, " + std::to_string(c.rewardsWatched) + " rewards watched and " +
         std::to_string(c.rewardsSkipped) + " skipped, " + std::to_string(c.helpHolds) + " help holds, " +
         std::to_string(c.languageSwitches) + " language switches, " + std::to_string(c.backToMenu) +
         " returns to the menu, " + std::to_string(c.adsClosed) + " ads closed, " + std::to_string(c.handsWatched) +
         " first-move hands watched and " + std::to_string(c.handsStopped) + " stopped, " +
         std::to_string(c.levelChanges) + " level changes, " + std::to_string(c.albumVisits) + " album visits, " +
         std::to_string(c.stickersReplayed) + " stickers replayed";
}

void Autoplay::ReportOnce(const std::string& key, const std::string& message) {
  if (reported_.insert(key).second) world_.log().Errorf("autoplay: {}", message);
}

GameObject* Autoplay::Active(const std::string& path, bool expected) {
  GameObject* g = world_.Find(path);
  if (!g) {
    if (expected) ReportOnce(path, path + " is not in the scene; playing on without it");
    return nullptr;
  }
  return g->activeInHierarchy() ? g : nullptr;
}

Autoplay::Screen Autoplay::Showing() {
  if (Active(kRings, false)) return Screen::Rings;
  if (Active(kTiles, false)) return Screen::Tiles;
  if (Active(kAlbum, false)) return Screen::Album;
  if (Active(kMenu, false)) return Screen::Menu;
  return Screen::Unknown;
}

bool Autoplay::Upright(float angle) const { return AtQuarter(angle) && std::lround(angle / 90.0f) % 4 == 0; }

// ---- steps

void Autoplay::Then(int32_t wait, std::function<void()> act) { steps_.push_back({std::max(wait, 0), std::move(act)}); }

void Autoplay::BeforeFrame() {
  ++frames_;
  if (steps_.empty()) Plan();
  if (steps_.empty()) return;
  Step& step = steps_.front();
  if (step.wait > 0) {
    --step.wait;
    return;
  }
  std::function<void()> act = std::move(step.act);
  steps_.pop_front();
  if (act) act();
}

void Autoplay::Press(const std::string& path, glm::vec2 offset) {
  GameObject* g = world_.Find(path);
  if (!g || !g->activeInHierarchy()) {
    // The screen changed under the finger (or the object is gone): the rest
    // of this gesture is dropped.
    steps_.clear();
    return;
  }
  pointer_ = WindowPoint(world_, *g, offset);
  InjectMouse(world_, SDL_MOUSEMOTION, pointer_);
  InjectMouse(world_, SDL_MOUSEBUTTONDOWN, pointer_);
  pointerDown_ = true;
}

void Autoplay::Move(const std::string& path, glm::vec2 offset) {
  GameObject* g = world_.Find(path);
  if (!g || !g->activeInHierarchy()) {
    steps_.clear();
    Release();
    return;
  }
  pointer_ = WindowPoint(world_, *g, offset);
  InjectMouse(world_, SDL_MOUSEMOTION, pointer_);
}

void Autoplay::Release() {
  if (!pointerDown_) return;
  InjectMouse(world_, SDL_MOUSEBUTTONUP, pointer_);
  pointerDown_ = false;
}

void Autoplay::PlanTap(const std::string& path, int32_t waitBefore) {
  Then(waitBefore, [this, path] {
    if (GameObject* g = world_.Find(path)) Press(path, CentreOf(*g));
  });
  Then(Frames(3, 9), [this] { Release(); });
}

// ---- what to do next

void Autoplay::Plan() {
  if (pointerDown_) {
    Then(0, [this] { Release(); });
    return;
  }
  // An ad lies over every screen: a child waits a little, then closes it.
  // Where its close button is, only the local SDK, which draws it, knows.
  if (LocalAdSdk* ads = world_.FindService<LocalAdSdk>()) {
    glm::vec2 centre;
    if (ads->CloseButtonCenter(centre)) {
      Then(Frames(60, 180), [this] {
        LocalAdSdk* a = world_.FindService<LocalAdSdk>();
        glm::vec2 c;
        if (!a || !a->CloseButtonCenter(c)) return;
        const ::picturn::Screen& s = world_.Get<::picturn::Screen>();
        const float kx = s.width > 0 ? float(s.windowWidth) / float(s.width) : 1.0f;
        const float ky = s.height > 0 ? float(s.windowHeight) / float(s.height) : 1.0f;
        pointer_ = {int(std::lround(c.x * kx)), int(std::lround(c.y * ky))};
        InjectMouse(world_, SDL_MOUSEMOTION, pointer_);
        InjectMouse(world_, SDL_MOUSEBUTTONDOWN, pointer_);
        pointerDown_ = true;
        ++counts_.adsClosed;
      });
      Then(Frames(3, 8), [this] { Release(); });
      return;
    }
  }

  const Screen screen = Showing();
  if (screen != screen_) {
    screen_ = screen;
    rewardSeen_ = false;
    waitedForReward_ = 0;
    handWatched_ = false;
    if (screen == Screen::Rings || screen == Screen::Tiles) {
      const int32_t puzzle = screen == Screen::Rings ? 1 : 2;
      // The first visit to each puzzle is one picture, so that both are
      // shown early: the demo shows what the game holds, and a long run
      // has met every screen by the end of its first minute.
      picturesLeftHere_ = (opened_ & puzzle) ? Frames(1, 3) : 1;
      opened_ |= puzzle;
      ++counts_.screensOpened;
      ++openedAtLevel_;
      lastPuzzle_ = puzzle;
    }
    if (screen == Screen::Album) {
      ++counts_.albumVisits;
      albumTapsLeft_ = counts_.albumVisits == 1 ? 2 : Frames(3, 6);
    }
  }
  switch (screen) {
    case Screen::Menu:
      unknownFrames_ = 0;
      PlanMenu();
      return;
    case Screen::Rings:
      unknownFrames_ = 0;
      PlanPuzzle(screen, kRings);
      return;
    case Screen::Tiles:
      unknownFrames_ = 0;
      PlanPuzzle(screen, kTiles);
      return;
    case Screen::Album:
      unknownFrames_ = 0;
      PlanAlbum();
      return;
    case Screen::Unknown: break;
  }
  ReportOnce("screen", "none of the menu and the puzzle screens is showing; pressing the back key now and then");
  unknownFrames_ += Seconds(1);
  Then(Seconds(1), [this] {
    if (unknownFrames_ < Seconds(5)) return;
    unknownFrames_ = 0;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    world_.Get<Input>().Inject(e);
  });
}

void Autoplay::ChangeLevel() {
  // The first minute plays the game's own board; then each choice holds
  // for a visit to each puzzle. The change draws nothing from the
  // generator, so the play before it is the same with or without levels.
  if (frames_ < Seconds(75) || openedAtLevel_ < 2) return;
  GameObject* corner = world_.Find("Canvas/Options");
  OptionsScreen* options = corner ? corner->GetComponent<OptionsScreen>() : nullptr;
  if (!options) {
    ReportOnce("levels", "Canvas/Options has no OptionsScreen; the level stays as it is");
    return;
  }
  static constexpr const char* kOrder[] = {"6+", "2-3", "auto", "4-5"};
  options->ChooseLevel(kOrder[nextLevel_ % std::size(kOrder)]);
  ++nextLevel_;
  openedAtLevel_ = 0;
  ++counts_.levelChanges;
}

void Autoplay::PlanMenu() {
  ChangeLevel();
  const std::string menu = kMenu;
  // Now and then the language button, else a puzzle; mostly the other one
  // than last time, so both are played (the second at once after the first).
  if (opened_ != 1 && opened_ != 2 && Chance(0.25f)) {
    GameObject* es = Active(menu + "/LanguageEs", false);
    GameObject* en = Active(menu + "/LanguageEn", false);
    if (es || en) {
      ++counts_.languageSwitches;
      PlanTap((es ? es : en)->Path(), Frames(30, 120));
      Then(Frames(30, 90));
      return;
    }
    ReportOnce("language", "neither language button of the menu is showing");
  }
  if (PlanOpenAlbum()) return;
  // Both are looked up each time, so that a missing one is said at once.
  const bool ringShown = Active(menu + "/ButtonRing") != nullptr;
  const bool tilesShown = Active(menu + "/ButtonTiles") != nullptr;
  if (!ringShown && !tilesShown) {
    Then(Seconds(1));
    return;
  }
  bool preferRings = lastPuzzle_ == 0 ? Chance(0.5f) : (lastPuzzle_ == 2) == Chance(0.75f);
  if (opened_ == 1 || opened_ == 2) preferRings = opened_ == 2;  // the one not played yet
  const bool rings = ringShown && (preferRings || !tilesShown);
  const std::string path = menu + (rings ? "/ButtonRing" : "/ButtonTiles");
  PlanTap(path, Frames(40, 150));
  Then(Frames(10, 30));
}

bool Autoplay::Solved(Screen screen, const std::string& root) {
  if (screen == Screen::Rings) {
    GameObject* rings = Active(root + "/Rings");
    RotateImage* turn = rings ? rings->GetComponent<RotateImage>() : nullptr;
    if (!turn) return false;
    const std::vector<RectTransform*> shown = turn->ShownRings();
    for (const RectTransform* ring : shown)
      if (ring->eulerAngles().z != 0.0f) return false;
    return !shown.empty();
  }
  GameObject* tiles = Active(root + "/Tiles");
  if (!tiles) return false;
  int32_t upright = 0;
  for (size_t i = 0; i < tiles->childCount(); ++i) {
    const GameObject* t = tiles->child(i);
    if (!t->activeSelf()) continue;
    if (t->transform().eulerAngles().z != 0.0f) return false;
    ++upright;
  }
  return upright > 0;
}

void Autoplay::PlanPuzzle(Screen screen, const std::string& root) {
  GameObject* video = Active(root + "/Video", false);
  if (video) {
    PlanReward(root);
    return;
  }
  if (Solved(screen, root)) {
    if (!rewardSeen_) {
      rewardSeen_ = true;
      ++counts_.picturesSolved;
    }
    // The reward starts a second after the last move.
    waitedForReward_ += 10;
    if (waitedForReward_ < Seconds(4)) {
      Then(10);
      return;
    }
    ReportOnce(root + "/reward", "no reward showed on " + root + " after a solved picture; going on with next");
  } else if (picturesLeftHere_ > 0) {
    if (PlanWatchHand(root)) return;
    if (Chance(0.03f)) {
      PlanHelp(root);
      return;
    }
    // A child sometimes skips a picture it does not like.
    if (!Chance(0.02f)) {
      if (screen == Screen::Rings) PlanRingDrag(root);
      else PlanTileTap(root);
      if (!steps_.empty()) return;
    }
  }
  rewardSeen_ = false;
  waitedForReward_ = 0;
  const bool leave = --picturesLeftHere_ <= 0;
  if (leave) ++counts_.backToMenu;
  PlanTap(root + (leave ? "/Back" : "/Next"), Frames(20, 60));
  Then(Frames(10, 30));
}

void Autoplay::PlanReward(const std::string& root) {
  if (!rewardSeen_) ++counts_.picturesSolved;
  rewardSeen_ = false;
  waitedForReward_ = 0;
  // Some rewards are watched to the end of their video, others skipped
  // after a glance.
  int32_t watch = Frames(30, 120);
  if (Chance(0.4f)) {
    double length = 8.0;
    if (GameObject* screenObject = world_.Find(root))
      if (VideoPlayer* player = screenObject->GetComponent<VideoPlayer>()) {
        // Its file may still be looked at off the frame on a busy machine:
        // its length is waited for (between frames), so that a seed plays
        // the same way however long that look takes.
        if (player->clip && player->clip->checking()) world_.Get<VideoSupport>().Wait();
        if (player->clip && player->clip->length() > 0) length = player->clip->length();
      }
    watch = Seconds(static_cast<float>(std::clamp(length, 1.0, 30.0)));
    ++counts_.rewardsWatched;
  } else {
    ++counts_.rewardsSkipped;
  }
  const bool leave = --picturesLeftHere_ <= 0;
  if (leave) ++counts_.backToMenu;
  PlanTap(root + (leave ? "/Back" : "/Next"), watch);
  Then(Frames(10, 30));
}

bool Autoplay::HandBusy(const std::string& path) {
  GameObject* g = Active(path, false);
  const FirstMoveHand* hand = g ? g->GetComponent<FirstMoveHand>() : nullptr;
  return hand && (hand->firstPending || hand->showing());
}

bool Autoplay::PlanWatchHand(const std::string& root) {
  const std::string path = root + "/Hand";
  if (handWatched_ || !HandBusy(path)) return false;
  handWatched_ = true;
  // A child watches the hand show the move, mostly to its end; now and then
  // it reaches for the board half-way, and the hand gives way at once.
  const bool toTheEnd = Chance(0.7f);
  if (toTheEnd) ++counts_.handsWatched;
  else ++counts_.handsStopped;
  const int32_t patience = toTheEnd ? Seconds(7) : Frames(80, 160);
  for (int32_t waited = 0; waited < patience; waited += 10)
    Then(10, [this, path] {
      if (!HandBusy(path)) steps_.clear();  // the hand is done: the child plays
    });
  return true;
}

void Autoplay::PlanHelp(const std::string& root) {
  const std::string help = root + "/Help";
  GameObject* g = Active(help);
  if (!g) return;
  ++counts_.helpHolds;
  Then(Frames(10, 40), [this, help] {
    if (GameObject* h = world_.Find(help)) Press(help, CentreOf(*h));
  });
  Then(Frames(60, 150), [this] { Release(); });
  Then(Frames(20, 50));
}

void Autoplay::PlanRingDrag(const std::string& root) {
  const std::string path = root + "/Rings";
  GameObject* rings = Active(path);
  RotateImage* turn = rings ? rings->GetComponent<RotateImage>() : nullptr;
  const auto* rect = rings ? dynamic_cast<const RectTransform*>(&rings->transform()) : nullptr;
  if (!turn || !rect) {
    if (rings) ReportOnce(path + "/RotateImage", path + " has no RotateImage or no UI transform; no ring is dragged");
    return;
  }
  std::vector<int32_t> turned;
  const std::vector<RectTransform*> shown = turn->ShownRings();
  for (int32_t n = 0; n < static_cast<int32_t>(shown.size()); ++n)
    if (shown[static_cast<size_t>(n)]->eulerAngles().z != 0.0f) turned.push_back(n);
  if (turned.empty()) return;
  const int32_t n = turned[static_cast<size_t>(random_.Range(0, static_cast<int>(turned.size())))];

  // The ring is picked by the distance of the press from the centre: the
  // press lands about the middle of its band.
  const float radius = turn->RingRadius(n, random_.Range(0.35f, 0.65f));
  const float start = random_.Range(0.0f, 360.0f);
  const float needed = RotateImage::Turn(shown[static_cast<size_t>(n)]->eulerAngles().z, 0.0f);
  const float sign = needed < 0 ? -1.0f : 1.0f;
  float end = needed;
  if (std::fabs(needed) > 45.0f && Chance(0.15f)) end -= sign * random_.Range(20.0f, 35.0f);  // let go too early
  std::vector<float> legs;
  if (Chance(0.3f)) legs.push_back(-sign * random_.Range(15.0f, 40.0f));  // the wrong way first
  legs.push_back(end);

  ++counts_.ringDrags;
  const auto at = [radius, start, this](float turned) {
    const float a = (start + turned) * kRadiansPerDegree;
    const float r = radius * (1.0f + random_.Range(-0.03f, 0.03f));
    return glm::vec2(std::cos(a), std::sin(a)) * r;
  };
  Then(Frames(10, 40), [this, path, p = at(0.0f)] { Press(path, p); });
  float now = 0.0f;
  for (const float leg : legs) {
    while (std::fabs(leg - now) > 0.01f) {
      const float step = random_.Range(2.5f, 7.0f);
      now = std::fabs(leg - now) <= step ? leg : now + (leg > now ? step : -step);
      Then(0, [this, path, p = at(now)] { Move(path, p); });
    }
    Then(Frames(1, 6));  // a pause where the finger turns
  }
  Then(Frames(1, 5), [this] { Release(); });
  Then(Frames(15, 45));
}

void Autoplay::PlanTileTap(const std::string& root) {
  GameObject* tiles = Active(root + "/Tiles");
  if (!tiles) return;
  std::vector<GameObject*> turned, upright;
  for (size_t i = 0; i < tiles->childCount(); ++i) {
    GameObject* t = tiles->child(i);
    if (!t->activeInHierarchy()) continue;
    const Button* button = t->GetComponent<Button>();
    const float z = t->transform().eulerAngles().z;
    if (!AtQuarter(z) || (button && !button->interactable())) continue;  // still turning
    (Upright(z) ? upright : turned).push_back(t);
  }
  if (turned.empty() && upright.empty()) {
    Then(Frames(5, 15));  // every tile is turning: wait for one
    return;
  }
  // Now and then a tile that was already right, as children do.
  std::vector<GameObject*>& from = (!upright.empty() && (turned.empty() || Chance(0.07f))) ? upright : turned;
  GameObject* tile = from[static_cast<size_t>(random_.Range(0, static_cast<int>(from.size())))];
  ++counts_.tileTaps;
  PlanTap(tile->Path(), Frames(5, 30));
  Then(Frames(18, 30));  // a quarter turn takes 0.3 s
}

}  // namespace picturn

namespace picturn {

bool Autoplay::PlanOpenAlbum() {
  // A scene without the book plays as if the album did not exist: no choice
  // is drawn for it, so a seed plays the same as in such a scene.
  const std::string book = std::string(kMenu) + "/Book";
  if (!world_.Find(book) || opened_ == 0) return false;
  // The first time as soon as a sticker is won, a short look, so that a
  // long run has met the album by the end of its first minute; then now and
  // then once both puzzles have been played.
  if (counts_.albumVisits == 0 && StickerBook::Read(world_).empty()) return false;  // nothing won yet
  if (counts_.albumVisits > 0 && (opened_ != 3 || !Chance(0.15f))) return false;
  if (!Active(book)) return false;
  PlanTap(book, Frames(30, 90));
  Then(Frames(20, 40));
  return true;
}

void Autoplay::PlanAlbum() {
  const std::string root = kAlbum;
  if (Active(root + "/Video", false)) {
    // A sticker's reward plays again: watched to its end, now and then cut short.
    if (Chance(0.1f)) PlanTap(root + "/Video", Frames(30, 90));
    else Then(Seconds(0.5f));
    return;
  }
  if (albumTapsLeft_-- <= 0) {
    ++counts_.backToMenu;
    PlanTap(root + "/Back", Frames(30, 90));
    Then(Frames(10, 30));
    return;
  }
  const Album* album = world_.Find(root) ? world_.Find(root)->GetComponent<Album>() : nullptr;
  if (!album) {
    ReportOnce(root + "/Album", root + " has no Album; going back to the menu");
    albumTapsLeft_ = 0;
    return;
  }
  std::vector<std::string> solved, outlines;
  for (int32_t n = 1; n <= 30; ++n) {
    const GameObject* sticker = album->Sticker(n);
    if (!sticker || !sticker->activeInHierarchy()) continue;
    const bool inColour = std::binary_search(album->stickers.begin(), album->stickers.end(), n);
    (inColour ? solved : outlines).push_back(sticker->Path());
  }
  const std::string turn = root + (album->page == 0 ? "/Next" : "/Previous");
  // The first look finds the sticker just won, turning the page to it, and
  // plays it again.
  float pick = 0.0f;
  if (counts_.albumVisits > 1) pick = random_.Range(0.0f, 1.0f);
  else if (solved.empty()) pick = 1.0f;
  if (!solved.empty() && pick < 0.55f) {
    ++counts_.stickersReplayed;
    PlanTap(solved[static_cast<size_t>(random_.Range(0, static_cast<int>(solved.size())))], Frames(30, 100));
    Then(Frames(20, 40));  // the reward shows with its video's first picture
  } else if (!outlines.empty() && pick < 0.75f) {
    PlanTap(outlines[static_cast<size_t>(random_.Range(0, static_cast<int>(outlines.size())))], Frames(30, 100));
    Then(Frames(30, 50));  // the wiggle
  } else if (Active(turn, false)) {
    PlanTap(turn, Frames(30, 100));
    Then(Frames(10, 30));
  } else {
    Then(Frames(30, 60));
  }
}

}  // namespace picturn
