// Sound clips as they load: short ones decoded whole, long ones streamed from
// their file, Ogg files cut short reported once and played as far as they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources";

// Where the file's last Ogg page starts: a cut there leaves whole pages, none marked as the end.
size_t LastPageStart(const std::vector<char>& b) {
  for (size_t i = b.size() - 4; i > 0; --i)
    if (std::memcmp(b.data() + i, "OggS", 4) == 0) return i;
  return 0;
}

TEST(AudioClip, AnOggFileCutShortPlaysWhatIsThereWithOneWarningNamingIt) {
  struct Case {
    const char* name;
    const char* source;  // under the game's resources
    double keep;         // fraction of the file kept; 0: up to its last page
    bool cutShort;
  };
  const Case cases[] = {
      {"whole voice", "audios/1.ogg", 1.0, false},          {"voice cut mid-page", "audios/1.ogg", 0.6, true},
      {"voice cut at a page", "audios/1.ogg", 0, true},     {"whole music", "music/theme.ogg", 1.0, false},
      {"music cut mid-page", "music/theme.ogg", 0.5, true},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<char> whole = test::ReadBytes(kAssets / c.source);
    std::vector<char> bytes = whole;
    bytes.resize(c.keep > 0 ? size_t(double(whole.size()) * c.keep) : LastPageStart(whole));
    test::WriteBytes(dir / "clip.ogg", bytes);
    EXPECT_EQ(OggFileCutShort(dir / "clip.ogg"), c.cutShort);

    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    test::TestWorld w(o);
    const auto clip = w->resources().Load<AudioClip>("clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(w->log().ErrorLines().empty());
    const auto& warnings = w->log().WarningLines();
    if (!c.cutShort) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find((dir / "clip.ogg").string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("cut short"), std::string::npos) << warnings[0];
    // It plays as far as it goes: shorter than the whole clip, and not silent.
    test::WriteBytes(dir / "whole.ogg", whole);
    const auto full = w->resources().Load<AudioClip>("whole");
    ASSERT_NE(full, nullptr);
    EXPECT_GT(clip->length(), 0.0);
    EXPECT_LT(clip->length(), full->length());
  }
}

TEST(AudioClip, TheMusicStreamsAndShortClipsAreDecodedWhole) {
  test::TestWorld w;  // the game's resources
  const auto theme = w->resources().Load<AudioClip>("music/theme");
  const auto voice = w->resources().Load<AudioClip>("menu/welcome_es");
  ASSERT_NE(theme, nullptr);
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(theme->streamed());
  EXPECT_EQ(theme->chunk(), nullptr);
  EXPECT_NEAR(theme->length(), 41.7, 0.5);
  EXPECT_FALSE(voice->streamed());
  EXPECT_NE(voice->chunk(), nullptr);
  EXPECT_LT(voice->length(), AudioClip::kStreamSeconds);
}

// On the real mixer (the dummy driver where there is no sound card): a
// streamed clip plays, stops, and hands over to another streamed one.
TEST(AudioClip, StreamedClipsPlayOneAtATimeOnTheMixer) {
  WorldOptions o = test::TestOptions();
  o.simulatedAudio = false;
  o.assetsRoot = kAssets;
  test::TestWorld w(o);
  const auto theme = w->resources().Load<AudioClip>("music/theme");
  ASSERT_NE(theme, nullptr);
  ASSERT_TRUE(theme->streamed());
  AudioSource* first = w->CreateGameObject("Music")->AddComponent<AudioSource>();
  AudioSource* second = w->CreateGameObject("Other")->AddComponent<AudioSource>();
  AudioSource* voice = w->CreateGameObject("Voice")->AddComponent<AudioSource>();
  for (AudioSource* s : {first, second, voice}) s->playOnAwake = false;
  first->clip = second->clip = theme;
  first->loop = true;
  voice->clip = w->resources().Load<AudioClip>("menu/welcome_en");

  first->Play();
  voice->Play();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(voice->isPlaying()) << "a decoded clip sounds beside the streamed one";
  second->Play();
  EXPECT_FALSE(first->isPlaying()) << "the second streamed clip takes over";
  EXPECT_TRUE(second->isPlaying());
  second->Stop();
  EXPECT_FALSE(second->isPlaying());
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_TRUE(w->log().ErrorLines().empty());
}

// Without a sound card the game says so in one warning line, and the sound
// libraries' own complaints stay off the console.
TEST(AudioClip, NoSoundCardIsOneWarningWithoutTheLibrariesNoise) {
  testing::internal::CaptureStderr();
  {
    WorldOptions o = test::TestOptions();
    o.simulatedAudio = false;
    o.logToConsole = true;
    test::TestWorld w(o);
    const auto& session = w->Get<AudioDevice>().session();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(w->log().ErrorLines().empty());
    if (session->onDummyDriver()) {
      const auto& warnings = w->log().WarningLines();
      // The mixer is opened once per process: only the first World to open it says so.
      EXPECT_LE(warnings.size(), 1u);
      for (const std::string& line : warnings) EXPECT_NE(line.find("no sound card"), std::string::npos) << line;
    }
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;  // ALSA's own prefix
  EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
}

}  // namespace
}  // namespace picturn
