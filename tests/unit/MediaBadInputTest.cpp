// Broken, empty, tiny and huge media: each is nothing with one error line
// naming its path, or a valid asset where it decodes; never a crash or a hang.
#include <gtest/gtest.h>

#include <functional>

#include "engine/media/AudioClip.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources";

std::vector<char> Head(const std::filesystem::path& file, double fraction) {
  std::vector<char> b = test::ReadBytes(file);
  b.resize(size_t(double(b.size()) * fraction));
  return b;
}

struct BadInput {
  const char* name;
  const AssetKind& (*kind)();
  const char* file;  // written under the resource folder
  std::function<bool(const std::filesystem::path&)> make;
  bool loads;
};

TEST(MediaBadInput, EachIsNothingWithOneLineOrAValidAsset) {
  const std::filesystem::path realPng = kAssets / "puzzles/1.png";
  const std::filesystem::path realOgg = kAssets / "audios/1.ogg";
  const std::filesystem::path realWebm = kAssets / "videos/1.webm";
  const auto bytes = [](std::vector<char> b) {
    return [b](const std::filesystem::path& f) {
      test::WriteBytes(f, b);
      return true;
    };
  };
  const std::vector<BadInput> cases = {
      {"garbage PNG", &Texture::Kind, "p/garbage.png", bytes(test::Garbage(5000)), false},
      {"truncated PNG", &Texture::Kind, "p/truncated.png", bytes(Head(realPng, 0.3)), false},
      {"zero-byte PNG", &Texture::Kind, "p/empty.png", bytes({}), false},
      {"1 x 1 PNG", &Texture::Kind, "p/one.png",
       [](const auto& f) { return test::WritePng(f, 1, 1, [](int, int) { return 0xff00ff00u; }); }, true},
      {"8000 x 8000 PNG", &Texture::Kind, "p/huge.png",
       [](const auto& f) {
         // Palette pixels keep the fixture small to make; the header alone is refused.
         SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8000, 8000, 8, SDL_PIXELFORMAT_INDEX8);
         if (!s) return false;
         const bool ok = IMG_SavePNG(s, f.string().c_str()) == 0;
         SDL_FreeSurface(s);
         return ok;
       },
       false},
      {"garbage OGG", &AudioClip::Kind, "a/garbage.ogg", bytes(test::Garbage(5000)), false},
      {"zero-byte OGG", &AudioClip::Kind, "a/empty.ogg", bytes({}), false},
      {"truncated OGG header", &AudioClip::Kind, "a/truncated.ogg", bytes(Head(realOgg, 0.01)), false},
      {"PNG named as OGG", &AudioClip::Kind, "a/picture.ogg", bytes(test::ReadBytes(realPng)), false},
      {"garbage WebM", &VideoClip::Kind, "v/garbage.webm", bytes(test::Garbage(5000)), false},
      {"zero-byte WebM", &VideoClip::Kind, "v/empty.webm", bytes({}), false},
      {"OGG named as WebM", &VideoClip::Kind, "v/sound.webm", bytes(test::ReadBytes(realOgg)), false},
      {"truncated WebM", &VideoClip::Kind, "v/truncated.webm", bytes(Head(realWebm, 0.6)), true},
      {"absent file", &VideoClip::Kind, "v/absent.webm", [](const auto&) { return true; }, false},
  };
  test::TempDir dir;
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) != "absent file") {
      ASSERT_TRUE(c.make(dir / c.file));
    }
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    test::TestWorld w(o);
    std::string path = c.file;
    path = path.substr(0, path.rfind('.'));
    std::shared_ptr<Asset> asset = w->resources().Load(c.kind(), path);
    // A video's file is looked at off the frame: its verdict comes once that is done.
    if (VideoSupport* video = w->FindService<VideoSupport>()) video->Wait();
    if (const auto clip = std::dynamic_pointer_cast<VideoClip>(asset);
        clip && clip->state() == VideoClip::State::Broken)
      asset.reset();
    EXPECT_EQ(asset != nullptr, c.loads);
    const auto& errors = w->log().ErrorLines();
    if (c.loads) {
      EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
      EXPECT_EQ(w->resources().Load(c.kind(), path), nullptr) << "asked again, still nothing";
      EXPECT_EQ(errors.size(), 1u) << "a bad file is logged once however often it is asked for";
    }
  }
}

TEST(MediaBadInput, VideoBrokenMidwayStopsAndReportsOnce) {
  test::TempDir dir;
  std::vector<char> b = test::ReadBytes(kAssets / "videos/1.webm");
  ASSERT_GT(b.size(), 1000u);
  const std::vector<char> noise = test::Garbage(b.size() / 5, 11);
  std::copy(noise.begin(), noise.end(), b.begin() + long(b.size() / 2));
  test::WriteBytes(dir / "videos/broken.webm", b);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  GameObject* g = w->CreateGameObject("Video");
  auto* p = g->AddComponent<VideoPlayer>();
  p->playOnAwake = false;
  p->targetTexture = std::make_shared<RenderTexture>(64, 64);
  p->clip = w->resources().Load<VideoClip>("videos/broken");
  w->Get<VideoSupport>().Wait();
  ASSERT_TRUE(p->clip) << "its first half is whole";
  EXPECT_EQ(p->clip->state(), VideoClip::State::Ready);
  p->Play();
  const double length = p->clip->length() > 0 ? p->clip->length() : 10.0;
  for (int f = 0; f < int((length + 2) * 60) && p->isPlaying(); ++f) w.Frames(1);
  EXPECT_FALSE(p->isPlaying());
  ASSERT_EQ(w->log().ErrorLines().size(), 1u);
  EXPECT_NE(w->log().ErrorLines()[0].find("videos/broken"), std::string::npos);
}

}  // namespace
}  // namespace picturn
