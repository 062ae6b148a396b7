// The sound a headless run writes out: the simulated device's mix, and the
// voices alone beside it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "support/Clips.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

constexpr double kToneDb = -15.3;  // a tone of test::WriteToneWav

TEST(AudioOutput, TheMixAndTheVoicesAloneAreWrittenAsTheyPlayed) {
  test::TempDir dir;
  test::WriteToneWav((dir / "jingle.wav").string(), 0.5, 440);
  test::WriteToneWav((dir / "line.wav").string(), 0.25, 660);
  test::WriteToneWav((dir / "theme.wav").string(), 21.0, 220);  // long enough to stream, but for the output
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  o.audioOut = dir / "mix.wav";
  o.audioOutVoices = dir / "voices.wav";
  {
    test::TestWorld w(o);
    const auto source = [&](const char* clip, float volume, bool voice) {
      return test::IdleSource(w.world(), clip, volume, voice);
    };
    AudioSource* jingle = source("jingle", 0.5f, false);
    AudioSource* line = source("line", 1.0f, true);
    AudioSource* theme = source("theme", 0.25f, false);
    EXPECT_TRUE(w->Get<AudioDevice>().recording());
    EXPECT_FALSE(theme->clip->streamed()) << "the output needs its samples";
    w.Frames(6);  // 0.1 s of silence
    jingle->Play();
    theme->Play();
    w.Frames(30);
    jingle->volume = 0.0f;  // heard no more from the next frame
    line->Play();
    w.Frames(60);
  }  // the files are whole once the World ends

  const test::Recording mix = test::ReadRecording((dir / "mix.wav").string());
  const test::Recording voices = test::ReadRecording((dir / "voices.wav").string());
  const test::Recording rest = mix.Minus(voices);
  ASSERT_EQ(mix.rate, 44100);
  ASSERT_EQ(voices.channels, mix.channels);
  EXPECT_NEAR(mix.seconds(), 96 / 60.0, 1e-3);
  EXPECT_EQ(voices.samples.size(), mix.samples.size());
  EXPECT_EQ(mix.Db(0, 0.1), -300) << "nothing before the clips start";
  // Tones of different pitches add in power: the jingle at half and the theme at a quarter of their volume.
  EXPECT_NEAR(rest.Db(0.11, 0.59), kToneDb + 10 * std::log10(0.5 * 0.5 + 0.25 * 0.25), 0.2);
  EXPECT_EQ(voices.Db(0, 0.6), -300);
  EXPECT_NEAR(voices.Db(0.61, 0.84), kToneDb, 0.2);
  EXPECT_EQ(voices.Db(0.86, 1.6), -300) << "the line has ended";
  EXPECT_NEAR(rest.Db(1.4, 1.6), kToneDb + 20 * std::log10(0.25), 0.2)
      << "the jingle turned down, the theme on and back up after the line";
}

}  // namespace
}  // namespace picturn
