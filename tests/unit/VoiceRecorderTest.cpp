// A parent's line recorded from a headless capture file: cut to the words,
// levelled like the game's own lines, refused when it holds no words, and
// saved whole where the game's clip loader reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "engine/media/AudioClip.h"
#include "engine/media/VoiceRecorder.h"
#include "engine/media/WavWriter.h"
#include "support/Clips.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// The rate of every capture file written here. One cycle of the 440 Hz test tone takes about 100
// samples.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Level against full scale: 1.0 is 0 dB, 0.1 is -20 dB, and a level of zero gives minus infinity.
double Db(double level) { return 20 * std::log10(level); }

// What the microphone hears: stretches of sound one after the other.
struct Stretch {
  double seconds;
  std::function<float(double t)> sound;  // t from the stretch's start
};

// A room's hiss, far under the silence level, between the words.
Stretch Hush(double seconds) {
  // The generator sits behind a shared pointer because a plain capture would be const inside the
  // lambda. Copies of one stretch therefore draw from one shared sequence. The fixed seed gives
  // the same hiss on every run, with peaks no higher than 1e-4, or -80 dB.
  auto noise = std::make_shared<std::mt19937>(5);
  return {seconds, [noise](double) { return std::uniform_real_distribution<float>(-1e-4f, 1e-4f)(*noise); }};
}

Stretch Tone(double seconds, double amplitude) {
  return {seconds, [amplitude](double t) { return float(amplitude * std::sin(2 * kPi * 440 * t)); }};
}

// A soft tone with sharp clicks ten times a second: its peaks stand far
// above its RMS, so that levelling it needs the limiter.
Stretch Clicks(double seconds) {
  return {seconds, [](double t) {
            // At 44100 samples a second, 0.2 ms is about nine samples in every 4410. The whole has
            // an RMS near -34 dB and peaks near -10 dB, and a plain gain would lift both by the
            // same amount.
            const double click = std::fmod(t, 0.1) < 0.0002 ? 0.3 : 0.0;
            return float(0.02 * std::sin(2 * kPi * 440 * t) + click);
          }};
}

void WriteCapture(const std::filesystem::path& file, const std::vector<Stretch>& stretches) {
  std::vector<float> s;
  // Time starts again at zero in each stretch, so a tone begins on a zero crossing wherever it
  // stands in the file. A fraction of a sample at a stretch's end is dropped.
  for (const Stretch& part : stretches)
    for (int i = 0; i < int(part.seconds * kRate); ++i) s.push_back(part.sound(double(i) / kRate));
  test::WriteBytes(file, {});
  const std::string wav = WavWriter::Encode(s.data(), int64_t(s.size()), kRate, 1);
  test::WriteBytes(file, std::vector<char>(wav.begin(), wav.end()));
}

struct Levels {
  // The floor that Measure returns for an empty line, whose mean would otherwise divide by zero.
  double rmsDb = -300, peakDb = -300;
};
Levels Measure(const std::vector<float>& s) {
  double sum = 0, peak = 0;
  for (float x : s) {
    sum += double(x) * x;
    peak = std::max(peak, double(std::fabs(x)));
  }
  if (s.empty()) return {};
  return {Db(std::sqrt(sum / double(s.size()))), Db(peak)};
}

// Records for `seconds` of game time, a frame at a time, then stops.
void Record(test::TestWorld& w, VoiceRecorder& recorder, double seconds) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the callers check the
  // recorder's state afterwards.
  ASSERT_TRUE(recorder.Start()) << recorder.error();
  // Sixty frames make a second, so 3.0 seconds is 180 frames. Rounding keeps an inexact product
  // from losing a frame.
  for (int frame = 0; frame < int(std::lround(seconds * 60)); ++frame) {
    w.Frames(1);
    recorder.Update();
  }
  recorder.Stop();
}

class VoiceRecorderTest : public ::testing::Test {
 protected:
  // Only names the path; each test writes capture.wav itself before it makes its world.
  WorldOptions Options() {
    WorldOptions o = test::TestOptions();
    o.captureWav = dir / "capture.wav";
    return o;
  }
  // A member of the fixture, so the folder outlives the worlds and recorders local to a test body,
  // and each test gets a folder of its own.
  test::TempDir dir;
};

TEST_F(VoiceRecorderTest, TheWordsAreCutFromTheSilenceAndLevelledLikeTheGamesLines) {
  const struct Case {
    const char* what;
    Stretch words;
  } cases[] = {
      {"a quiet voice, brought up", Tone(1.2, 0.01)},
      {"a loud voice, brought down", Tone(1.2, 0.9)},
      {"sharp peaks, held under the ceiling", Clicks(1.2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file lasts 0.7 + 1.2 + 0.9 = 2.8 seconds and the recording 3.0, so the last 0.2 seconds
    // lie past its end.
    WriteCapture(dir / "capture.wav", {Hush(0.7), c.words, Hush(0.9)});
    test::TestWorld w(Options());
    VoiceRecorder recorder(w.world());
    Record(w, recorder, 3.0);
    ASSERT_EQ(recorder.state(), VoiceRecorder::State::Ready);
    EXPECT_NEAR(recorder.recordedSeconds(), 3.0, 0.02) << "everything heard until Stop, silence past the file's end";
    EXPECT_NEAR(double(recorder.samples().size()) / recorder.rate(), 1.2, 0.003) << "cut to the words";
    const Levels line = Measure(recorder.samples());
    EXPECT_NEAR(line.rmsDb, VoiceRecorder::kLineRmsDb, 1.0);
    EXPECT_LT(line.peakDb, VoiceRecorder::kPeakCeilingDb);
    // The first 5 ms, 220 samples or just over two cycles of the tone. Hiss left at the front
    // would measure below -80 dB and fail the check.
    const Levels start = Measure({recorder.samples().begin(), recorder.samples().begin() + kRate / 200});
    EXPECT_GT(start.rmsDb, -30) << "the line starts on its first word, not on the silence before";
    ASSERT_TRUE(recorder.clip());
    EXPECT_NEAR(recorder.clip()->length(), 1.2, 0.003) << "the clip a source plays is the line";
  }
}

TEST_F(VoiceRecorderTest, ARecordingStopsByItselfAtFiveSeconds) {
  WriteCapture(dir / "capture.wav", {Tone(7.0, 0.2)});
  test::TestWorld w(Options());
  VoiceRecorder recorder(w.world());
  ASSERT_TRUE(recorder.Start());
  // Six seconds of frames is only a bound, so a recorder that never stops fails the checks below
  // instead of hanging the test. Stop is not called here: Update has to end the recording.
  for (int frame = 0; frame < 6 * 60; ++frame) {
    w.Frames(1);
    recorder.Update();
    if (!recorder.recording()) break;
  }
  EXPECT_EQ(recorder.state(), VoiceRecorder::State::Ready);
  EXPECT_DOUBLE_EQ(recorder.recordedSeconds(), VoiceRecorder::kMaxSeconds);
  EXPECT_NEAR(double(recorder.samples().size()) / recorder.rate(), VoiceRecorder::kMaxSeconds, 0.01);
  // The recorder is updated once a frame, so the stop may be seen up to a frame late; one and a
  // half frames, 25 ms, allows for that.
  EXPECT_NEAR(w->time().unscaledTime(), VoiceRecorder::kMaxSeconds, 1.5 / 60) << "at five seconds, not later";
}

TEST_F(VoiceRecorderTest, ARecordingWithoutWordsIsRefusedAndNothingIsWritten) {
  const struct Case {
    const char* what;
    std::vector<Stretch> heard;
    // The last case is expected to be Ready: its sound runs from the first click to the end of the
    // second, 0.01 + 0.4 + 0.01 = 0.42 seconds with the gap counted, while the single word of 0.25
    // seconds is too short.
    VoiceRecorder::State state;
  } cases[] = {
      {"only the room", {Hush(2.0)}, VoiceRecorder::State::Silent},
      {"a word too short", {Hush(0.5), Tone(0.25, 0.3), Hush(1.0)}, VoiceRecorder::State::TooShort},
      {"two clicks, far apart but each too short",
       {Tone(0.01, 0.3), Hush(0.4), Tone(0.01, 0.3)},
       VoiceRecorder::State::Ready},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCapture(dir / "capture.wav", c.heard);
    test::TestWorld w(Options());
    VoiceRecorder recorder(w.world());
    Record(w, recorder, 2.0);
    EXPECT_EQ(recorder.state(), c.state);
    std::string error;
    // Save is tried in every state. Its result, the file on disk and the clip must agree: all
    // there when Ready, none otherwise.
    const bool saved = recorder.Save(dir / "line.wav", error);
    EXPECT_EQ(saved, c.state == VoiceRecorder::State::Ready) << error;
    EXPECT_EQ(std::filesystem::exists(dir / "line.wav"), saved);
    EXPECT_EQ(recorder.clip() != nullptr, saved);
    // The cases share one folder, so a line saved by one would spoil the next one's check that no
    // file exists. Removing a missing file does nothing.
    std::filesystem::remove(dir / "line.wav");
  }
}

TEST_F(VoiceRecorderTest, WithoutACaptureFileARecordingHearsSilence) {
  WorldOptions o = test::TestOptions();
  test::TestWorld w(o);
  VoiceRecorder recorder(w.world());
  // Start must succeed even with no capture file named, and the time still counts.
  Record(w, recorder, 1.0);
  EXPECT_EQ(recorder.state(), VoiceRecorder::State::Silent);
  EXPECT_NEAR(recorder.recordedSeconds(), 1.0, 0.02);
}

TEST_F(VoiceRecorderTest, AnUnreadableCaptureFileFailsTheStartWithOneErrorLine) {
  test::WriteBytes(dir / "capture.wav", test::Garbage(4000));
  test::TestWorld w(Options());
  VoiceRecorder recorder(w.world());
  EXPECT_FALSE(recorder.Start());
  EXPECT_EQ(recorder.state(), VoiceRecorder::State::Failed);
  EXPECT_NE(recorder.error().find("capture.wav"), std::string::npos) << recorder.error();
  EXPECT_EQ(w->log().ErrorLines().size(), 1u);
}

TEST_F(VoiceRecorderTest, TheLineIsSavedWholeOverTheOldOneAndLoadsAsAClip) {
  WriteCapture(dir / "capture.wav", {Hush(0.3), Tone(1.0, 0.1), Hush(0.3)});
  test::TestWorld w(Options());
  VoiceRecorder recorder(w.world());
  Record(w, recorder, 2.0);
  ASSERT_EQ(recorder.state(), VoiceRecorder::State::Ready);

  const std::filesystem::path file = dir / "family" / "1.wav";
  std::filesystem::create_directories(file.parent_path());
  // An old file of three bytes is put in place first, so that the save has something to replace.
  test::WriteBytes(file, {'o', 'l', 'd'});
  std::string error;
  ASSERT_TRUE(recorder.Save(file, error)) << error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
      << "no temporary file is left beside it";
  const test::Recording back = test::ReadRecording(file.string());
  EXPECT_EQ(back.rate, recorder.rate());
  // Compared exactly, not nearly: the samples held in memory must be the very values the saved
  // file reads back as.
  EXPECT_EQ(back.samples, recorder.samples());

  const auto clip = std::dynamic_pointer_cast<AudioClip>(AudioClip::Kind().load(w.world(), file, error));
  // The cast gives null both when the load fails and when it yields another type, so this catches
  // either.
  ASSERT_TRUE(clip) << error;
  EXPECT_NEAR(clip->length(), 1.0, 0.003);

  // A save that cannot be made leaves what was there.
  EXPECT_FALSE(recorder.Save(dir / "missing" / "1.wav", error));
  EXPECT_FALSE(error.empty());
  // Counts the top level only. A failed save must neither create the missing folder nor leave a
  // partial file here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "capture.wav and family/";
}

}  // namespace
}  // namespace picturn
