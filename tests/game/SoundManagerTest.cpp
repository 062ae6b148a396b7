// The five sound channels over the simulated audio device: which channel a
// clip lands on, restarts, the overflow channel and stopping.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/AudioClip.h"
#include "game/sound/SoundManager.h"
#include "support/Clips.h"
#include "support/RunGame.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Clips A to F last one second; S half a second.
class SoundChannels {
 public:
  // The files are written before the scene is loaded, and manager_ is looked up last because the
  // object exists only after Load.
  SoundChannels() : dir_(TempDir("sound")), tw_(Options(dir_)) {
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) WriteToneWav(dir_ + "/" + name + ".wav", 1.0);
    WriteToneWav(dir_ + "/S.wav", 0.5);
    tw_.Load("{\"objects\": [" + SoundChannelsJson() + "]}");
    manager_ = tw_->Find("Sound")->GetComponent<SoundManager>();
  }

  // "-" gives a null clip, the empty clip of the steps.
  std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return name == "-" ? nullptr : tw_->resources().Load<AudioClip>(name);
  }
  SoundManager& manager() { return *manager_; }
  // Counts 60 frames to the second, so 0.6 becomes 36 frames. Rounding keeps a product a hair
  // below a whole number from losing a frame.
  void Wait(double seconds) { tw_.Frames(static_cast<int>(std::lround(seconds * 60))); }

  std::string State() { return ChannelState(tw_.world()); }
  // The clips busy as voices, channel by channel.
  std::string Voices() {
    std::string s;
    for (int i = 1; i <= 5; ++i) {
      const AudioSource* a = tw_->Find("Sound/Channel" + std::to_string(i))->GetComponent<AudioSource>();
      // Both conditions are needed: a channel playing an ordinary clip is no voice, and one whose
      // clip has ended no longer counts. The clip is read only on a channel that is playing.
      if (a->isPlaying() && a->voice) s += (s.empty() ? "" : " ") + a->clip->path();
    }
    // A lone dash stands for no voices, so a step can state that case as text too.
    return s.empty() ? "-" : s;
  }

 private:
  // Static because it runs in the initialiser list, before the rest of the object is built.
  static WorldOptions Options(const std::string& dir) {
    WorldOptions o = TestOptions();
    o.assetsRoot = dir;
    return o;
  }
  // Must stay ahead of tw_, whose options are made from it during construction.
  std::string dir_;
  TestWorld tw_;
  SoundManager* manager_ = nullptr;
};

// A state lists the five channels in order. A star marks a channel that is still sounding, a bare
// letter a clip that has ended or was stopped but is still held, and a dash a channel with no
// clip.
struct ChannelCase {
  const char* what;
  // Steps: "play A", "play -" (the empty clip), "say A" (as a voice), "stop A", "wait 0.6",
  // "state A* B* - - -", "voices A" (the clips busy as voices).
  std::vector<std::string> steps;
};

class SoundManagerCases : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(SoundManagerCases, ChannelsAfterEachStep) {
  // Built anew for each case, so no channel carries a clip over from the case before.
  SoundChannels sc;
  for (const std::string& step : GetParam().steps) {
    SCOPED_TRACE(step);
    std::istringstream in(step);
    std::string verb, arg;
    in >> verb;
    // Takes the whole rest of the step, not one word, because a state such as "A* B* - - -"
    // contains spaces.
    std::getline(in >> std::ws, arg);
    if (verb == "play") sc.manager().PlayAudio(sc.Clip(arg));
    else if (verb == "say") sc.manager().PlayVoice(sc.Clip(arg));
    else if (verb == "voices") EXPECT_EQ(sc.Voices(), arg);
    else if (verb == "stop") sc.manager().StopAudio(sc.Clip(arg));
    else if (verb == "wait") sc.Wait(std::stod(arg));
    else if (verb == "state") EXPECT_EQ(sc.State(), arg);
    else FAIL() << "unknown step";
  }
}

// The waits are chosen around the clip lengths. In the restart case A, one second long, is played
// again after 0.6; after another 0.6 it would have ended without the restart but is still busy,
// and 0.5 more brings it to 1.1 and the end. S, at half a second, is over after any wait of 0.6.
// With five clips sounding, a further one replaces only what channel five holds, so F takes the
// place of E there.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundManagerCases,
    ::testing::Values(ChannelCase{"two clips take channels one and two", {"play A", "play B", "state A* B* - - -"}},
                      ChannelCase{"a clip still sounding restarts on its channel from its beginning",
                                  {"play A", "wait 0.6", "play A", "state A* - - - -", "wait 0.6", "state A* - - - -",
                                   "wait 0.5", "state A - - - -"}},
                      ChannelCase{"the lowest idle channel wins",
                                  {"play S", "play B", "wait 0.6", "state S B* - - -", "play C", "state C* B* - - -"}},
                      ChannelCase{"the fifth clip takes the idle overflow channel",
                                  {"play A", "play B", "play C", "play D", "play E", "state A* B* C* D* E*"}},
                      ChannelCase{"a sixth clip cuts the overflow channel off",
                                  {"play A", "play B", "play C", "play D", "play E", "play F", "state A* B* C* D* F*"}},
                      ChannelCase{"a clip that has ended goes to whichever channel is idle, not its old one",
                                  {"play S", "play A", "wait 0.6", "play B", "state B* A* - - -", "play S",
                                   "state B* A* S* - -"}},
                      ChannelCase{"stopping a clip that ended or never played does nothing",
                                  {"play S", "play A", "wait 0.6", "stop S", "stop F", "state S A* - - -"}},
                      ChannelCase{"stopping a clip busy on channel four stops only channel four",
                                  {"play A", "play B", "play C", "play D", "stop D", "state A* B* C* D -"}},
                      ChannelCase{"the empty clip on a full set of channels silences the overflow channel",
                                  {"play A", "play B", "play C", "play D", "play E", "play -", "state A* B* C* D* -"}},
                      ChannelCase{"a voice takes its channel by the same rules, and a clip played after it is none",
                                  {"play A", "say B", "state A* B* - - -", "voices B", "say A", "state A* B* - - -",
                                   "voices A B", "play B", "voices A", "play C", "play D", "play E", "say F",
                                   "state A* B* C* D* F*", "voices A F"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameterised test name, so
      // spaces and commas become underscores. Two descriptions must not become equal this way,
      // since names within the suite have to be unique.
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

}  // namespace
}  // namespace picturn::test
