// The music and sound switches: kept in the preferences, honoured by every
// audio source of their category through the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/media/AudioSource.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSwitches.h"
#include "support/Clips.h"
#include "support/RunGame.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Runs a small game with looping music, the sound channels and a settings object, and checks what
// the two switches do to sources, buttons and stored preferences. The directory and preferences
// file belong to the fixture, while the world in tw_ is replaced by each Start, which is how a
// restart is played out. Tests flip a switch, usually let a frame pass, and then compare whether a
// source is playing with whether it is audible. The two differ on purpose: a silenced source keeps
// running.
class Switches {
 public:
  // Empty text writes no file, so the game starts without stored choices from here. Any other text
  // becomes the file as it stands, valid or not.
  explicit Switches(const std::string& storedPrefs = "") : dir_(TempDir("switches")) {
    // Five seconds outlast the few frames a test runs, so a source that falls silent does so
    // because of its switch and not because its clip ended.
    WriteToneWav(dir_ + "/tune.wav", 5.0);
    WriteToneWav(dir_ + "/voice.wav", 5.0);
    prefsFile_ = dir_ + "/prefs.json";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before Start reads it.
    if (!storedPrefs.empty()) std::ofstream(prefsFile_) << storedPrefs;
    Start();
  }
  // A new run of the game on the same preferences file.
  void Start() {
    // Ends the old world first; otherwise the new one would be built on the same preferences file
    // while the old one was still alive.
    tw_.reset();
    WorldOptions o = TestOptions();
    o.assetsRoot = dir_;
    o.prefsFile = prefsFile_;
    tw_ = std::make_unique<TestWorld>(o);
    tw_->Load(R"({"objects": [)" + SoundChannelsJson() + R"(,
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "tune", "loop": true, "category": "Music"}]},
      {"name": "Settings", "components": [{"type": "SoundSwitches", "musicOn": "Settings/MusicOn",
        "musicOff": "Settings/MusicOff", "soundOn": "Settings/SoundOn", "soundOff": "Settings/SoundOff"}],
       "children": [{"name": "MusicOn"}, {"name": "MusicOff"}, {"name": "SoundOn"}, {"name": "SoundOff"}]}]})");
    tw_->Frames(1);
    // Loaded again on each start, so that the clip comes from the resources of the world now
    // running.
    voice_ = world().resources().Load<AudioClip>("voice");
  }
  World& world() { return tw_->world(); }
  // Looked up on each call, as are the sources below, because a reference kept across Start would
  // point into the destroyed world.
  SoundSwitches& switches() { return *world().Find("Settings")->GetComponent<SoundSwitches>(); }
  AudioSource& music() { return *world().Find("Music")->GetComponent<AudioSource>(); }
  AudioSource& channel1() { return *world().Find("Sound/Channel1")->GetComponent<AudioSource>(); }
  // Plays through PlayAudio, so the clip sounds on a channel as an ordinary clip, not as a voice.
  void PlayVoice() { world().Find("Sound")->GetComponent<SoundManager>()->PlayAudio(voice_); }
  bool Shown(const char* path) { return world().Find(path)->activeSelf(); }
  void Frames(int n) { tw_->Frames(n); }

 private:
  std::string dir_;
  std::string prefsFile_;
  std::unique_ptr<TestWorld> tw_;
  std::shared_ptr<AudioClip> voice_;
};

TEST(SoundSwitches, TurningTheMusicOffSilencesItAndOnlyIt) {
  Switches s;
  s.PlayVoice();
  EXPECT_TRUE(s.music().audible());
  EXPECT_TRUE(s.Shown("Settings/MusicOn"));
  EXPECT_FALSE(s.Shown("Settings/MusicOff"));

  // The toggles are called on the component itself, and the frame after each gives the change time
  // to reach the device and the buttons.
  s.switches().ToggleMusic();
  s.Frames(1);
  EXPECT_FALSE(s.music().audible());
  EXPECT_TRUE(s.music().isPlaying());  // unheard, in step, so turning it on again resumes it
  EXPECT_TRUE(s.channel1().audible());
  EXPECT_FALSE(s.Shown("Settings/MusicOn"));
  EXPECT_TRUE(s.Shown("Settings/MusicOff"));

  s.switches().ToggleMusic();
  s.Frames(1);
  EXPECT_TRUE(s.music().audible());
}

TEST(SoundSwitches, TurningTheSoundOffSilencesEveryChannelButTheyStayBusy) {
  Switches s;
  s.switches().SetSoundOn(false);
  s.PlayVoice();  // started while off: silent from its first sample
  s.Frames(1);
  EXPECT_TRUE(s.channel1().isPlaying());
  EXPECT_FALSE(s.channel1().audible());
  EXPECT_TRUE(s.music().audible());
  EXPECT_TRUE(s.Shown("Settings/SoundOff"));
  s.PlayVoice();  // the sound channels still follow their rules: the same clip restarts on its channel
  // Channel two staying idle shows that the second play took no further channel.
  EXPECT_FALSE(s.world().Find("Sound/Channel2")->GetComponent<AudioSource>()->isPlaying());
}

TEST(SoundSwitches, TheChoiceSurvivesARestart) {
  Switches s;
  s.switches().SetMusicOn(false);
  s.switches().SetSoundOn(false);
  s.Start();
  // Both read as on when nothing is stored, so two values of off can only come from the file.
  EXPECT_FALSE(s.switches().musicIsOn());
  EXPECT_FALSE(s.switches().soundIsOn());
  EXPECT_FALSE(s.music().audible());
  EXPECT_TRUE(s.Shown("Settings/MusicOff"));
}

TEST(SoundSwitches, UnexpectedStoredValuesReadAsOn) {
  // Covers unknown words, an empty string, the wrong letter case and values of the wrong JSON
  // type; even "off" inside an array does not switch the music off.
  const char* files[] = {
      R"({"language": "en", "music": "maybe", "sound": ""})",
      R"({"language": "en", "music": "OFF", "sound": "0"})",
      R"({"language": "en", "music": false, "sound": 0})",  // not strings: the file is set aside whole
      R"({"music": ["off"], "sound": {"off": true}})",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    Switches s(file);
    EXPECT_TRUE(s.switches().musicIsOn());
    EXPECT_TRUE(s.switches().soundIsOn());
    EXPECT_TRUE(s.music().audible());
  }
}

}  // namespace
}  // namespace picturn::test
