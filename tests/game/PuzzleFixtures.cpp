/*
 * Builds the JSON scenes of the two puzzle screens and plays them through mouse events, as a
 * child's finger would. PuzzleWorld picks or makes a resource folder, creates the world, stores
 * the preferences and loads sound, music and canvas, leaving the puzzle screen inactive until
 * Open. Drag and Tap work in canvas units from the centre and go through Mouse, which turns them
 * into SDL events and runs one frame for each. Solve places every piece slightly wrong and then
 * corrects it with the pointer, so the puzzle's own input code does the solving.
 */
#include "game/PuzzleFixtures.h"

#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "support/RunGame.h"
#include "support/SoundChannels.h"

namespace picturn::test {
namespace fs = std::filesystem;

namespace {

const fs::path kRealResources = fs::path(PICTURN_SOURCE_DIR) / "assets/resources";

// Returns void because the ASSERT macros need it; a failed one leaves only this function, and the
// caller carries on.
void WriteCodedPng(const fs::path& file, int side) {
  // In this format red is the first byte in memory. On a little-endian machine that is the lowest
  // byte of the uint32_t, where CodedPixel puts it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < side; ++y) {
    // Files run top row first; pictures count y from the bottom.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + (side - 1 - y) * s->pitch);
    for (int x = 0; x < side; ++x) row[x] = CodedPixel(x, y);
  }
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// A file or folder of the real resources in the copy: hard links where both
// share a disk, else copies. Not symbolic links, which would lead out of the
// copy's folder and so be refused as any such asset is.
void Mirror(const fs::path& from, const fs::path& to) {
  // With an error code the linking attempt reports failure instead of throwing. It may have
  // finished some of the files by then, so the plain copy has to overwrite; that one throws if it
  // fails too.
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
  if (ec) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The real resource folder, or a copy of it whose pictures differ.
std::string ResourceRoot(int32_t first, const PuzzleOptions& o) {
  // With nothing to change, the real folder is used directly and no copy is made.
  if (o.pictures.empty() && o.allPictures == PictureFile::Real) return kRealResources.string();
  // The counter gives each copy made in this run its own folder, pictures1, pictures2 and so on,
  // so worlds with different pictures don't share one.
  static int count = 0;
  const fs::path root = TempDir("pictures" + std::to_string(++count));
  // Only folders are mirrored, not loose files at the top. The puzzles folder is left out because
  // it is filled picture by picture below.
  for (const auto& entry : fs::directory_iterator(kRealResources))
    if (entry.is_directory() && entry.path().filename() != "puzzles")
      Mirror(entry.path(), root / entry.path().filename());
  fs::create_directories(root / "puzzles");
  // Only the kCycleLength pictures from first on are made; an entry in o.pictures outside that
  // range has no effect.
  for (int32_t n = first; n < first + PuzzleScreen::kCycleLength; ++n) {
    const auto it = o.pictures.find(n);
    // An entry for a single picture wins over the setting for all of them.
    const PictureFile kind = it != o.pictures.end() ? it->second : o.allPictures;
    const fs::path file = root / "puzzles" / (std::to_string(n) + ".png");
    switch (kind) {
      case PictureFile::Real: Mirror(kRealResources / "puzzles" / file.filename(), file); break;
      case PictureFile::Missing: break;
      case PictureFile::Garbage: std::ofstream(file) << "this is not a picture"; break;
      case PictureFile::Coded900: WriteCodedPng(file, 900); break;
      case PictureFile::Coded1000: WriteCodedPng(file, 1000); break;
    }
  }
  return root.string();
}

std::string Canvas(const std::string& screen) {
  return R"({"name": "Canvas", "transform": {"type": "RectTransform", "sizeDelta": [1280, 720]},
             "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [)" +
         screen + "]}";
}

std::string Music() {
  return R"({"name": "Music", "components": [{"type": "AudioSource", "clip": "music/theme", "loop": true}]})";
}

// The solution picture, the video surface and the drawn celebration
// (hidden, inert until a family picture is solved), as both screens have them.
std::string SharedParts(const std::string& screen, const std::string& board, const std::string& path) {
  // Gives three objects separated by commas, without brackets, to be spliced into a children list.
  // The texture name is built from screen, so "ring" gives video/ring_reward, which must match the
  // targetTexture of that screen's VideoPlayer. The board's side serves as both width and height.
  return R"({"name": "Video", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [)" + board + "," +
         board + R"(]}, "components": [{"type": "RawImage", "texture": "video/)" + screen + R"(_reward"}]},
    {"name": "Solution", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                       "pivot": [1, 1]},
     "components": [{"type": "Image", "raycastTarget": false},
                    {"type": "UIScaleTween", "From": [0.25, 0.25, 1], "To": [0.5, 0.5, 1], "Duration": 0.5}]},
    {"name": "Celebration", "active": false, "transform": {"type": "RectTransform"},
     "components": [{"type": "DrawnCelebration", "photo": ")" +
         path + R"(/Celebration/Photo", "soundManager": "Sound", "jingle": "audios/21"}],
     "children": [{"name": "Photo", "transform": {"type": "RectTransform"}, "components": [{"type": "RawImage"}]}]})";
}

// Gives bare fields with no comma at either end, so the caller supplies those around them.
// videoPlayer points at the screen object itself, since the VideoPlayer component sits there.
std::string SharedFields(const std::string& path) {
  return R"("solution": ")" + path + R"(/Solution", "videoPlayer": ")" + path + R"(", "rawImageVideo": ")" + path +
         R"(/Video", "audioFinish": "sfx/finish", "audioCorrect": "sfx/correct", "soundManager": "Sound",
         "musicManager": "Music")";
}

}  // namespace

// Red and green hold the low eight bits of x and y, and blue holds four more bits of each, so
// pixels stay distinct up to 4095. For (300, 500): red is 44, green is 244 and blue is 1 + 16 =
// 17. Alpha is always full.
uint32_t CodedPixel(int x, int y) {
  const uint32_t r = uint32_t(x) & 0xff, g = uint32_t(y) & 0xff;
  const uint32_t b = ((uint32_t(x) >> 8) & 0xf) | (((uint32_t(y) >> 8) & 0xf) << 4);
  return 0xff000000u | (b << 16) | (g << 8) | r;
}

PuzzleWorld::PuzzleWorld(const std::string& screenJson, const std::string& screen, int32_t first,
                         const PuzzleOptions& options)
    : screenName_(screen) {
  WorldOptions o = TestOptions();
  o.seed = options.seed;
  o.assetsRoot = ResourceRoot(first, options);
  o.videoModule = options.videoModule;
  o.dataFolder = options.dataFolder;
  tw_ = std::make_unique<TestWorld>(o);
  // The preferences live in the world, so they can be stored only once it exists, and they are
  // stored before Load so that the scene finds them in place.
  if (!options.language.empty()) world().prefs().SetString("language", options.language);
  if (!options.pictureSource.empty()) world().prefs().SetString("picture_source", options.pictureSource);
  tw_->Load(R"({"objects": [)" + SoundChannelsJson() + "," + Music() + "," + Canvas(screenJson) + "]}");
  Frames(1);
}

std::string PuzzleWorld::Channels() { return ChannelState(world()); }

// Channels that have stopped but still hold the clip don't count, so the result is the number of
// copies sounding at this moment.
int PuzzleWorld::Playing(const std::string& clipPath) {
  int n = 0;
  for (int i = 1; i <= 5; ++i) {
    const AudioSource* a = Find("Sound/Channel" + std::to_string(i))->GetComponent<AudioSource>();
    if (a->isPlaying() && a->clip && a->clip->path() == clipPath) ++n;
  }
  return n;
}

bool PuzzleWorld::MusicOn() {
  const AudioSource* music = Find("Music")->GetComponent<AudioSource>();
  return Find("Music")->activeSelf() && music->isPlaying();
}

// Counts lines, so a line that mentions the text twice counts once.
int PuzzleWorld::ErrorsMentioning(const std::string& text) {
  int n = 0;
  for (const std::string& line : Errors())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

void PuzzleWorld::Mouse(uint32_t type, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  // The origin moves from the centre to the top left corner and y turns over: (100, 50) becomes
  // pixel (740, 310). Positions are rounded to whole pixels.
  const int x = static_cast<int>(std::lround(640.0f + at.x)), y = static_cast<int>(std::lround(360.0f - at.y));
  // SDL_Event is a union, so only the fields belonging to this kind of event may be filled in.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  world().Get<Input>().Inject(e);
  // One frame for each event, so that a press, its moves and its release are handled in separate
  // frames.
  Frames(1);
}

void PuzzleWorld::PointerDown(glm::vec2 at) { Mouse(SDL_MOUSEBUTTONDOWN, at); }
void PuzzleWorld::PointerMove(glm::vec2 at) { Mouse(SDL_MOUSEMOTION, at); }
void PuzzleWorld::PointerUp(glm::vec2 at) { Mouse(SDL_MOUSEBUTTONUP, at); }

// ---- the ring puzzle

namespace {
std::string RingScreen() {
  const std::string p = "Canvas/CircularPuzzle";
  // Anchors at the corners with a zero sizeDelta stretch each ring over the whole disc, so the
  // four images lie on top of one another.
  auto ring = [](const char* name) {
    return R"({"name": ")" + std::string(name) +
           R"(", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "components": [{"type": "Image", "raycastTarget": false, "ringClip": true}]})";
  };
  // PuzzleImages and RotateImage's rings list the same four objects from the inside out. Keep both
  // in this order, which is also the one ring(i) uses for its index.
  return R"({"name": "CircularPuzzle", "active": false,
    "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "CircularPuzzle", )" +
         SharedFields(p) + R"(, "PuzzleImages": [")" + p + R"(/Rings/InnerCircle", ")" + p + R"(/Rings/MidCircle", ")" +
         p + R"(/Rings/OuterCircle", ")" + p + R"(/Rings/RimCircle"], "rotateImage": ")" + p +
         R"(/Rings", "backgroundImage": ")" + p + R"(/Rings"},
      {"type": "VideoPlayer", "targetTexture": "video/ring_reward", "playOnAwake": false}],
    "children": [
      {"name": "Rings", "transform": {"type": "RectTransform", "sizeDelta": [1000, 1000]},
       "components": [{"type": "Image"}, {"type": "RotateImage", "InnerCircle": ")" +
         p + R"(/Rings/InnerCircle", "MidCircle": ")" + p + R"(/Rings/MidCircle", "OuterCircle": ")" + p +
         R"(/Rings/OuterCircle", "rings": [")" + p + R"(/Rings/InnerCircle", ")" + p + R"(/Rings/MidCircle", ")" + p +
         R"(/Rings/OuterCircle", ")" + p + R"(/Rings/RimCircle"]}],
       "children": [)" +
         ring("InnerCircle") + "," + ring("MidCircle") + "," + ring("OuterCircle") + "," + ring("RimCircle") + "]}," +
         SharedParts("ring", "1000", p) + "]}";
}
}  // namespace

RingPuzzle::RingPuzzle(const PuzzleOptions& options)
    : PuzzleWorld(RingScreen(), "CircularPuzzle", CircularPuzzle::kFirstPicture, options) {}

// The index runs from 0, the innermost, to 3; it is not checked.
Transform& RingPuzzle::ring(int i) {
  static const char* names[] = {"InnerCircle", "MidCircle", "OuterCircle", "RimCircle"};
  return Find(std::string("Canvas/CircularPuzzle/Rings/") + names[i])->transform();
}

// The row is rings - 2, so rings must be 2, 3 or 4 and i less than rings; the unused places in the
// shorter rows are 0. For i = 1 of three rings the band runs from 0.33 to 0.66, and Radius gives
// 500 * 0.99 / 2 = 247.5.
float RingPuzzle::Edge(int i, int rings) {
  static const float edges[3][4] = {
      {0.33f, 0.99f}, {0.33f, 0.66f, 0.99f}, {0.99f / 7.0f, 0.99f * 3.0f / 7.0f, 0.99f * 5.0f / 7.0f, 0.99f}};
  return edges[rings - 2][i];
}

void RingPuzzle::SetAngle(int i, float degrees) { ring(i).SetEulerAngles({0, 0, degrees}); }

// Positive angles run counterclockwise, as y points up. With release false the pointer stays down,
// so a test can look at the ring while it is still held.
void RingPuzzle::Drag(float radius, float fromDegrees, float turn, float step, bool release) {
  const auto at = [radius](float degrees) {
    const float r = degrees / 57.29578f;
    return glm::vec2(radius * std::cos(r), radius * std::sin(r));
  };
  PointerDown(at(fromDegrees));
  // Rounded up so that no move exceeds step: a turn of -25 in steps of 10 takes three moves of
  // about 8.3 degrees. Even a turn of 0 makes one move.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / step)));
  for (int s = 1; s <= steps; ++s) PointerMove(at(fromDegrees + turn * static_cast<float>(s) / steps));
  if (release) PointerUp(at(fromDegrees + turn));
}

// Each ring is set to 30 degrees and dragged back by 25, which leaves 5, near enough for it to
// snap upright on release. The ring count goes to Radius so that the press lands in the right band
// on discs of two, three or four rings. Pressing at angle 0 keeps the point on screen, since the
// outer bands reach beyond the 360 units above the centre.
void RingPuzzle::Solve() {
  const int rings = input().ringCount();
  for (int i = 0; i < rings; ++i) {
    SetAngle(i, 30.0f);
    Drag(Radius(i, rings), 0.0f, -25.0f);
  }
}

// ---- the tile puzzle

namespace {
std::string TileScreen() {
  const std::string p = "Canvas/SquarePuzzle";
  // The inactive Tile is the pattern named by pieceToInstantiate; the tiles that tests turn and
  // tap are the ones in the puzzle's pieces.
  return R"({"name": "SquarePuzzle", "active": false,
    "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "SquarePuzzle", )" +
         SharedFields(p) + R"(, "pieceToInstantiate": ")" + p + R"(/Tiles/Tile", "audioRotate": "sfx/rotate"},
      {"type": "VideoPlayer", "targetTexture": "video/tile_reward", "playOnAwake": false}],
    "children": [
      {"name": "Tiles", "transform": {"type": "RectTransform", "sizeDelta": [0, 0], "localScale": [0.5, 0.5, 1],
                                      "anchoredPosition": [-170, -170]},
       "children": [{"name": "Tile", "active": false, "transform": {"type": "RectTransform"},
                     "components": [{"type": "Image"}, {"type": "Button"}]}]},)" +
         SharedParts("tile", "512", p) + "]}";
}
}  // namespace

TilePuzzle::TilePuzzle(const PuzzleOptions& options)
    : PuzzleWorld(TileScreen(), "SquarePuzzle", SquarePuzzle::kFirstPicture, options) {}

void TilePuzzle::SetAngle(int slot, float degrees) { tile(slot)->transform().SetEulerAngles({0, 0, degrees}); }

void TilePuzzle::Tap(int slot) {
  const glm::vec4 r = static_cast<RectTransform&>(tile(slot)->transform()).screenRect();
  // screenRect is in pixels from the top left, so this undoes the conversion Mouse will make: a
  // rectangle at (600, 320) of 80 by 80 has its centre at pixel (640, 360), which is (0, 0) here.
  const glm::vec2 centre(r.x + r.z * 0.5f - 640.0f, 360.0f - (r.y + r.w * 0.5f));
  PointerDown(centre);
  PointerUp(centre);
}

}  // namespace picturn::test

namespace picturn::test {

void TilePuzzle::Solve() {
  // A tap turns a tile by a quarter, so from 90 degrees one tap brings it upright. The loop
  // doesn't wait for a turn to end before tapping the next tile; the turns overlap, and the wait
  // after the loop covers the last one.
  for (int slot = 0; slot < static_cast<int>(puzzle().pieces.size()); ++slot) {
    SetAngle(slot, 90.0f);
    Tap(slot);
  }
  Seconds(0.35);  // the last turn ends
}

}  // namespace picturn::test
