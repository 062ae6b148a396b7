// A spoken line over the rest of the sound: while a voice is heard the
// jingle and the music go down, smoothly, and come back smoothly after it.
// On the simulated device, frame by frame and in the sound it writes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioSource.h"
#include "game/sound/SoundManager.h"
#include "support/Clips.h"
#include "support/RunGame.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

constexpr float kMusicVolume = 0.45f;  // as the game's scene sets it
constexpr double kFrame = 1.0 / 60.0;
// At least this far down while a voice is heard.
const float kDucked = std::pow(10.0f, -12.0f / 20.0f);

double Db(float gain) { return gain > 0 ? 20.0 * std::log10(gain) : -300.0; }

// The five channels and the music; a jingle of 3 s and two spoken lines
// of 1 s, at three pitches so that their sound can be told apart.
class Voices {
 public:
  Voices() : dir_(TempDir("ducking")) {
    WriteToneWav(dir_ + "/jingle.wav", 3.0, 440);
    WriteToneWav(dir_ + "/line.wav", 1.0, 660);
    WriteToneWav(dir_ + "/other.wav", 1.0, 880);
    WriteToneWav(dir_ + "/theme.wav", 4.0, 220);
    WorldOptions o = TestOptions();
    o.assetsRoot = dir_;
    o.audioOut = dir_ + "/mix.wav";
    o.audioOutVoices = dir_ + "/voices.wav";
    tw_ = std::make_unique<TestWorld>(o);
    tw_->Load(R"({"objects": [)" + SoundChannelsJson() + R"(,
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "theme", "loop": true, "category": "Music",
        "volume": 0.45}]}]})");
    tw_->Frames(1);
  }

  World& world() { return tw_->world(); }
  SoundManager& sound() { return *world().Find("Sound")->GetComponent<SoundManager>(); }
  std::shared_ptr<AudioClip> Clip(const char* name) { return world().resources().Load<AudioClip>(name); }
  // The channel playing this clip now (null if none): what it is heard at.
  const AudioSource* Playing(const char* clip) {
    for (int i = 1; i <= 5; ++i) {
      const AudioSource* a = world().Find("Sound/Channel" + std::to_string(i))->GetComponent<AudioSource>();
      if (a->isPlaying() && a->clip && a->clip->path() == clip) return a;
    }
    return nullptr;
  }
  float Heard(const char* clip) {
    const AudioSource* a = Playing(clip);
    return a ? a->heardVolume() : 0.0f;
  }
  float Music() { return world().Find("Music")->GetComponent<AudioSource>()->heardVolume(); }
  void Frames(int n) { tw_->Frames(n); }
  // What it wrote out, once the World has ended.
  Recording Rest() {
    tw_.reset();
    const Recording mix = ReadRecording(dir_ + "/mix.wav");
    return mix.Minus(ReadRecording(dir_ + "/voices.wav"));
  }

 private:
  std::string dir_;
  std::unique_ptr<TestWorld> tw_;
};

// The jingle's level and the music's now, then after each of `frames` frames.
struct Levels {
  std::vector<float> jingle, music;
};
Levels Track(Voices& v, int frames) {
  Levels l;
  for (int i = 0; i <= frames; ++i) {
    if (i > 0) v.Frames(1);
    l.jingle.push_back(v.Heard("jingle"));
    l.music.push_back(v.Music());
  }
  return l;
}

// The largest change in dB from one frame to the next.
double LargestStepDb(const std::vector<float>& levels) {
  double step = 0;
  for (size_t i = 1; i < levels.size(); ++i) step = std::max(step, std::fabs(Db(levels[i]) - Db(levels[i - 1])));
  return step;
}

TEST(VoiceDucking, TheJingleAndTheMusicGoDownUnderALineAndComeBackSmoothlyAfterIt) {
  Voices v;
  EXPECT_FLOAT_EQ(v.Music(), kMusicVolume) << "no voice yet";
  const double start = kFrame;  // the reward, one frame into the run: its sound and its line together
  v.sound().PlayAudio(v.Clip("jingle"));
  v.sound().PlayVoice(v.Clip("line"));

  const Levels down = Track(v, 12);
  EXPECT_LE(down.jingle[1], kDucked) << "the jingle starts with the line: it starts down";
  EXPECT_FLOAT_EQ(down.music.front(), kMusicVolume);
  EXPECT_GT(down.music[1], kMusicVolume * kDucked) << "the music, already playing, ramps down: no cut";
  EXPECT_LE(down.music.back(), kMusicVolume * kDucked) << "at least 12 dB down within a fifth of a second";
  EXPECT_TRUE(std::is_sorted(down.music.rbegin(), down.music.rend())) << "only down";
  EXPECT_LE(LargestStepDb(down.music), 6.0);

  v.Frames(30);  // 0.7 s into the line
  EXPECT_LE(v.Heard("jingle"), kDucked);
  EXPECT_LE(v.Music(), kMusicVolume * kDucked);
  EXPECT_FLOAT_EQ(v.Heard("line"), 1.0f) << "the voice itself stands at its own volume";

  v.Frames(19);  // the line has ended
  ASSERT_EQ(v.Playing("line"), nullptr);
  const Levels up = Track(v, 60);
  for (const std::vector<float>* level : {&up.jingle, &up.music}) {
    EXPECT_TRUE(std::is_sorted(level->begin(), level->end())) << "only up";
    EXPECT_LT((*level)[6], 0.5f * level->back()) << "smoothly, not straight back";
    EXPECT_LE(LargestStepDb(*level), 3.0);
  }
  EXPECT_FLOAT_EQ(up.jingle.back(), 1.0f) << "back to full within a second";
  EXPECT_FLOAT_EQ(up.music.back(), kMusicVolume);

  // The sound written out: the jingle with the music, under the line and after it.
  v.Frames(60);
  const Recording rest = v.Rest();
  const double under = rest.Db(start + 0.25, start + 0.95), after = rest.Db(start + 2.1, start + 2.9);
  EXPECT_GT(after, -30.0) << "the jingle and the music sound";
  EXPECT_LE(under, after - 12.0);
  EXPECT_GT(rest.Db(start, start + 0.05), under + 4.0) << "the music on its way down as the line starts";
}

TEST(VoiceDucking, TwoLinesOverlappingHoldTheRestDownUntilTheLastEnds) {
  Voices v;
  v.sound().PlayAudio(v.Clip("jingle"));
  v.sound().PlayVoice(v.Clip("line"));
  v.Frames(30);
  const float underOne = v.Heard("jingle");
  EXPECT_LE(underOne, kDucked);
  v.sound().PlayVoice(v.Clip("other"));  // half a second into the first
  v.Frames(42);
  ASSERT_EQ(v.Playing("line"), nullptr);
  ASSERT_NE(v.Playing("other"), nullptr);
  EXPECT_FLOAT_EQ(v.Heard("jingle"), underOne) << "down as far as under one voice, and not up between the two";
  EXPECT_FLOAT_EQ(v.Heard("other"), 1.0f) << "a voice does not duck another";
  v.Frames(19);  // the second has ended
  ASSERT_EQ(v.Playing("other"), nullptr);
  const std::vector<float> up = Track(v, 60).jingle;
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_FLOAT_EQ(up.back(), 1.0f);
}

TEST(VoiceDucking, AVoiceNobodyHearsDucksNothing) {
  Voices v;
  v.world().Get<AudioDevice>().SetCategoryMuted(AudioCategory::Sound, true);  // the grown-ups' sound switch
  v.Frames(1);
  v.sound().PlayVoice(v.Clip("line"));
  v.Frames(30);
  ASSERT_NE(v.Playing("line"), nullptr) << "it plays unheard";
  EXPECT_FLOAT_EQ(v.Music(), kMusicVolume);
}

}  // namespace
}  // namespace picturn::test
