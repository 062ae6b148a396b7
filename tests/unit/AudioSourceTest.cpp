#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "engine/reflect/FieldTraits.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    test::WriteWav(dir / "sfx/half.wav", 0.5);
    test::WriteWav(dir / "music/theme.wav", 0.25);
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    w = std::make_unique<test::TestWorld>(o);
  }
  AudioSource* NewSource(const std::string& clipPath, bool playOnAwake = false) {
    GameObject* g = (*w)->CreateGameObject("Source");
    auto* s = g->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->clip = (*w)->resources().Load<AudioClip>(clipPath);
    return s;
  }
  test::TempDir dir;
  std::unique_ptr<test::TestWorld> w;
};

TEST_F(AudioSourceTest, ClipIsOneObjectPerPathWithItsLength) {
  auto a = (*w)->resources().Load<AudioClip>("sfx/half");
  ASSERT_TRUE(a);
  EXPECT_EQ((*w)->resources().Load<AudioClip>("sfx/half"), a);
  EXPECT_NEAR(a->length(), 0.5, 0.002);
  EXPECT_TRUE((*w)->Get<AudioDevice>().simulated());
}

TEST_F(AudioSourceTest, BusyForExactlyTheClipInUnscaledTime) {
  AudioSource* s = NewSource("sfx/half");
  (*w)->time().SetTimeScale(0.25f);  // sound is not slowed by the time scale
  w->Frames(1, 0.1);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  w->Frames(4, 0.1);
  EXPECT_TRUE(s->isPlaying()) << "0.4 s into a 0.5 s clip";
  w->Frames(1, 0.1);
  EXPECT_FALSE(s->isPlaying()) << "played to its end";
}

TEST_F(AudioSourceTest, RestartPlaysFromTheStartAndStopIdles) {
  AudioSource* s = NewSource("sfx/half");
  s->Play();
  w->Frames(3, 0.1);
  s->Play();
  w->Frames(4, 0.1);
  EXPECT_TRUE(s->isPlaying()) << "0.4 s after the restart";
  w->Frames(1, 0.1);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->clip.reset();
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "an empty clip sounds nothing";
}

TEST_F(AudioSourceTest, MusicStartsAndStopsWithItsObject) {
  AudioSource* music = NewSource("music/theme", true);
  music->loop = true;
  GameObject& object = music->gameObject();
  object.SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  w->Frames(10, 0.1);
  EXPECT_TRUE(music->isPlaying()) << "a looping clip goes on past its length";
  object.SetActive(false);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioSourceTest, ApplicationPauseHoldsTheClip) {
  AudioSource* s = NewSource("sfx/half");
  s->Play();
  w->Frames(2, 0.1);
  (*w)->SetApplicationPaused(true);
  w->Frames(10, 0.1);
  (*w)->SetApplicationPaused(false);
  EXPECT_TRUE(s->isPlaying());
  w->Frames(2, 0.1);
  EXPECT_TRUE(s->isPlaying());
  w->Frames(1, 0.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DumpShowsClipAndPlayingAndScriptsCanPlay) {
  AudioSource* s = NewSource("sfx/half");
  Json d = DumpFields(w->world(), *s);
  EXPECT_EQ(d["clip"], "sfx/half");
  EXPECT_EQ(d["isPlaying"], false);
  const FieldInfo* playing = s->type().FindField("isPlaying");
  ASSERT_TRUE(playing);
  LoadContext ctx(w->world());
  playing->load(*s, Json(true), ctx, "");
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(DumpFields(w->world(), *s)["isPlaying"], true);
}

TEST_F(AudioSourceTest, EachSourceHasItsOwnChannel) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 12; ++i) sources.push_back(NewSource("sfx/half"));  // more than the mixer starts with
  for (AudioSource* s : sources) s->Play();
  sources[3]->Stop();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sources[i]->isPlaying(), i != 3) << i;
}

TEST(AudioDevice, RealMixerPlaysWithoutASoundCard) {
  test::TempDir dir;
  test::WriteWav(dir / "a.wav", 2.0);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  o.simulatedAudio = false;
  test::TestWorld w(o);
  AudioDevice& device = w->Get<AudioDevice>();
  ASSERT_TRUE(device.session()) << "the dummy driver stands in for a missing sound card";
  EXPECT_LE(AudioDevice::kBufferSamples, 512);
  GameObject* g = w->CreateGameObject("S");
  auto* s = g->AddComponent<AudioSource>();
  s->clip = w->resources().Load<AudioClip>("a");
  ASSERT_TRUE(s->clip);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_LE(w->log().ErrorLines().size(), 1u) << "at most the one line about the missing sound card";
}

}  // namespace
}  // namespace picturn
