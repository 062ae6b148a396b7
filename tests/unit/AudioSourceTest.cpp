/*
 * Checks when audio sources count as playing, and how loud the mixer plays them. The fixture's
 * tests use the simulated device, where a clip's progress follows the frames the test runs, so
 * ends can be checked to the frame. The AudioDevice tests turn simulation off and ask SDL_mixer
 * itself for its channels and volumes. Clips are WAV files written to a temporary folder that
 * serves as the assets root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <SDL_mixer.h>

#include "engine/core/Scene.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "engine/reflect/FieldTraits.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// Writes a 0.5 s effect and a 0.25 s music clip, then opens a World on their folder. Most tests
// step it by 0.1 s, so the effect lasts five frames.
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
  // Declared after the folder, so it is destroyed first and the folder object outlives the World
  // that reads from it.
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
  // A frame before Play, so that the clip's time has to count from Play and not from the World's
  // start.
  w->Frames(1, 0.1);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  w->Frames(4, 0.1);
  EXPECT_TRUE(s->isPlaying()) << "0.4 s into a 0.5 s clip";
  // The fifth frame reaches 0.5 s. Slowed by the time scale, the clip would be only 0.125 s in and
  // still playing.
  w->Frames(1, 0.1);
  EXPECT_FALSE(s->isPlaying()) << "played to its end";
}

TEST_F(AudioSourceTest, RestartPlaysFromTheStartAndStopIdles) {
  AudioSource* s = NewSource("sfx/half");
  s->Play();
  w->Frames(3, 0.1);
  // Without a restart the clip would end at 0.5 s, two frames from here; the check after four
  // frames tells the two apart.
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
  // Switched off and on again, so that the start comes from the activation, with clip and loop
  // already set.
  object.SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  // One second, four times the length of the 0.25 s clip.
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
  // A full second passes while paused, twice the clip's length. Only the 0.2 s before the pause
  // and the 0.3 s after it count, so the clip ends on the third frame after resuming.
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
  // Writing true to the reflected field starts the clip, without a call to Play.
  playing->load(*s, Json(true), ctx, "");
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(DumpFields(w->world(), *s)["isPlaying"], true);
}

TEST_F(AudioSourceTest, EachSourceHasItsOwnChannel) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 12; ++i) sources.push_back(NewSource("sfx/half"));  // more than the mixer starts with
  // All twelve share one clip object, so playing has to be tracked by source: stopping the fourth
  // must leave the other eleven sounding.
  for (AudioSource* s : sources) s->Play();
  sources[3]->Stop();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sources[i]->isPlaying(), i != 3) << i;
}

// A clip still on its way (a web page's sounds arrive after the first
// frame) stands in silent: a source told to play it plays it once its file
// has come, one stopped meanwhile stays quiet, and everyone holds the one clip.
TEST_F(AudioSourceTest, AClipOnItsWayPlaysOnceItsFileComesUnlessStoppedMeanwhile) {
  Resources& resources = (*w)->resources();
  // Announced before the first load, as the file does not exist yet and would otherwise be
  // missing.
  resources.ExpectFile(dir / "sfx/late.wav");
  EXPECT_TRUE(resources.Check(AudioClip::Kind(), "sfx/late")) << "a sound on its way reads as there";
  AudioSource* told = NewSource("sfx/late");
  AudioSource* stopped = NewSource("sfx/late");
  ASSERT_NE(told->clip, nullptr);
  EXPECT_EQ(told->clip, stopped->clip);
  EXPECT_TRUE(told->clip->onItsWay());
  told->Play();
  stopped->Play();
  stopped->Stop();
  w->Frames(3, 0.1);
  EXPECT_FALSE(told->isPlaying()) << "nothing to sound yet";

  test::WriteWav(dir / "sfx/late.wav", 0.5);
  resources.FileArrived(dir / "sfx/late.wav");
  EXPECT_FALSE(told->clip->onItsWay());
  EXPECT_NEAR(told->clip->length(), 0.5, 0.002);
  EXPECT_EQ(resources.Load<AudioClip>("sfx/late"), told->clip) << "filled in place";
  w->Frames(1, 0.1);
  EXPECT_TRUE(told->isPlaying());
  EXPECT_FALSE(stopped->isPlaying());
  // Six frames have now run since the arrival, 0.6 s, which covers the 0.5 s clip even if it
  // started only with the first of them.
  w->Frames(5, 0.1);
  EXPECT_FALSE(told->isPlaying()) << "played for the clip's length from its arrival";
  EXPECT_TRUE(w->world().log().ErrorLines().empty()) << w->world().log().ErrorLines().front();
}

TEST_F(AudioSourceTest, AClipThatArrivesBrokenStaysSilentIsSaidOnceAndIsLookedForAgain) {
  Resources& resources = (*w)->resources();
  resources.ExpectFile(dir / "sfx/bad.wav");
  AudioSource* s = NewSource("sfx/bad");
  ASSERT_NE(s->clip, nullptr);
  s->Play();
  // The temporary stream closes at the end of the statement, so the text is in the file before its
  // arrival is reported.
  std::ofstream(dir / "sfx/bad.wav") << "not a sound";
  resources.FileArrived(dir / "sfx/bad.wav");
  w->Frames(2, 0.1);
  EXPECT_FALSE(s->isPlaying());
  ASSERT_EQ(w->world().log().ErrorLines().size(), 1u);
  EXPECT_NE(w->world().log().ErrorLines()[0].find("sfx/bad"), std::string::npos);
  // Not kept as the empty stand-in: a later load reads the file again.
  test::WriteWav(dir / "sfx/bad.wav", 0.25);
  const auto again = resources.Load<AudioClip>("sfx/bad");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, s->clip);
  EXPECT_NEAR(again->length(), 0.25, 0.002);
}

TEST(AudioDevice, RealMixerPlaysWithoutASoundCard) {
  test::TempDir dir;
  test::WriteWav(dir / "a.wav", 2.0);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  // Leaves the simulated device for SDL_mixer, where real time moves the clip on. At 2 s it cannot
  // end between Play and the check.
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

// The mixer's own volumes, on the dummy driver: a chunk's channel and the
// streamed music go down while a voice sounds, and back once it stops.
TEST(AudioDevice, RealMixerDucksTheChannelsAndTheMusicUnderAVoice) {
  test::TempDir dir;
  test::WriteWav(dir / "jingle.wav", 3.0);
  test::WriteWav(dir / "line.wav", 3.0);
  test::WriteWav(dir / "theme.wav", 21.0);  // long enough to stream
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  o.simulatedAudio = false;
  test::TestWorld w(o);
  // The sources differ in kind as well as volume: the jingle and the line are short enough for
  // mixer channels, while the theme plays through the mixer's separate music stream.
  const auto source = [&](const char* clip, float volume, bool voice) {
    return test::IdleSource(w.world(), clip, volume, voice);
  };
  AudioSource* jingle = source("jingle", 1.0f, false);
  AudioSource* line = source("line", 1.0f, true);
  AudioSource* theme = source("theme", 0.5f, false);
  ASSERT_TRUE(theme->clip->streamed());
  theme->loop = true;
  theme->Play();
  jingle->Play();
  // One frame, so that the volumes are applied before the mixer is asked for them.
  w.Frames(1);
  // The channel the mixer plays the jingle's samples on.
  int channel = -1;
  // Passing -1 returns the number of channels without changing it. Mix_Playing is asked first
  // because Mix_GetChunk may still name the last chunk of a channel that has stopped.
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
    if (Mix_Playing(c) && Mix_GetChunk(c) == jingle->clip->chunk()) channel = c;
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  // The theme's own volume of 0.5 gives 64 of 128.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

  line->Play();
  // A quarter of a second at 60 frames a second, by which time the ducking must have reached its
  // full depth.
  w.Frames(15);
  // 12 dB down is a factor of about 0.251: the channel may be at most 32 of 128, and the music,
  // already at 64, at most 16.
  const float ducked = std::pow(10.0f, -12.0f / 20.0f);
  EXPECT_LE(Mix_Volume(channel, -1), std::lround(MIX_MAX_VOLUME * ducked));
  EXPECT_LE(Mix_VolumeMusic(-1), std::lround(MIX_MAX_VOLUME / 2 * ducked));
  const int lineChannel = [&] {
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
      if (Mix_Playing(c) && Mix_GetChunk(c) == line->clip->chunk()) return c;
    return -1;
  }();
  EXPECT_EQ(Mix_Volume(lineChannel, -1), MIX_MAX_VOLUME) << "the voice itself is not ducked";

  line->Stop();
  // The volumes have one second of frames to come back, each to its own level and not to a common
  // one.
  w.Frames(60);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
}

}  // namespace
}  // namespace picturn
