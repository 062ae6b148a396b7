// The drawn celebration on a small World: started again while it plays it
// starts over and finishes once; a part the scene left out is one error
// line and the rest still plays and ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Texture.h"
#include "game/motion/Confetti.h"
#include "game/puzzles/DrawnCelebration.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// What the scene gives the celebration; `drop` names a field left unset.
std::string Scene(const std::string& drop = "") {
  // Each object reference is added in the loop below unless `drop` names it; the empty default
  // matches none, so all are set. `photo` and `bounce` point at the same object, so dropping
  // `photo` still leaves the bounce its target.
  std::string fields = R"("type": "DrawnCelebration", "seconds": 2.0, "rainSeconds": 1.0, "jingle": "audios/21")";
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"photo", "C/Photo"},
                                    {"bounce", "C/Photo"},
                                    {"confetti", "C/Confetti"},
                                    {"soundManager", "Sound"}})
    if (name != drop) fields += R"(, ")" + name + R"(": ")" + value + R"(")";
  return R"({"objects": [)" + SoundChannelsJson() +
         R"(, {"name": "C", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
         "components": [{)" +
         fields + R"(}],
         "children": [
           {"name": "Photo", "transform": {"type": "RectTransform", "sizeDelta": [300, 300]},
            "components": [{"type": "RawImage"}, {"type": "UIScaleTween", "From": [0.2, 0.2, 1], "To": [1, 1, 1],
                            "Duration": 0.5, "Ease": "EaseOutElastic"}]},
           {"name": "Confetti", "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
            "components": [{"type": "Confetti", "count": 20, "stars": 4, "star": "menu/star"}]}]}]})";
}

// Loads the scene, which has the celebration's object inactive, and counts how often it reports
// its end.
struct Celebrating {
  TestWorld tw;
  DrawnCelebration* celebration = nullptr;
  int finished = 0;
  explicit Celebrating(const std::string& drop = "") {
    tw.Load(Scene(drop));
    celebration = tw->Find("C")->GetComponent<DrawnCelebration>();
    // The listener captures `this`, so a Celebrating must stay where it was built: a copy or a
    // move would leave the count going to the old object.
    celebration->onFinished.AddListener([this] { ++finished; });
  }
  // A part switched off is passed as null, which is how the cases without a picture or a spoken
  // line are made.
  void Start(bool withPicture = true, bool withLine = true) {
    celebration->Celebrate(withPicture ? tw->resources().Load<Texture>("puzzles/1") : nullptr,
                           withLine ? tw->resources().Load<AudioClip>("videos_voices_es/1") : nullptr);
  }
};

TEST(DrawnCelebration, StartedAgainWhileItPlaysStartsOverAndFinishesOnce) {
  Celebrating r;
  r.Start();
  r.tw.Frames(90);  // 1.5 of its 2 seconds
  r.Start();
  // Three seconds since the first start but only 1.5 since the second, so an end timed from the
  // first would already have come.
  r.tw.Frames(90);
  EXPECT_TRUE(r.celebration->celebrating()) << "the second start counts its time afresh";
  EXPECT_EQ(r.finished, 0);
  // Now 130 frames, about 2.2 seconds, since the second start: past the two it lasts. The count
  // must be exactly 1, so the interrupted run reports no end of its own.
  r.tw.Frames(40);
  EXPECT_FALSE(r.celebration->celebrating());
  EXPECT_FALSE(r.tw->Find("C")->activeSelf());
  EXPECT_EQ(r.finished, 1);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(r.tw->log().ErrorLines().empty()) << r.tw->log().ErrorLines().front();
}

TEST(DrawnCelebration, APartLeftOutIsOneErrorLineAndTheRestPlaysAndEnds) {
  struct Case {
    const char* what;
    std::string drop;
    bool picture, line;
    const char* said;
  };
  // The first two rows leave a field out of the scene; the last two keep the scene whole and pass
  // null to Celebrate instead. Both ways must end in a single line holding the text in `said`.
  const Case cases[] = {
      {"no photo", "photo", true, true, "no photo is set"},
      {"no sound manager", "soundManager", true, true, "no sound manager is set"},
      {"no picture", "", false, true, "no picture to celebrate"},
      {"no line", "", true, false, "no spoken line is given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Celebrating r(c.drop);
    r.Start(c.picture, c.line);
    // Half a second in, inside the one second of rain, so stars must be falling whichever part is
    // absent.
    r.tw.Frames(30);
    EXPECT_GT(r.tw->Find("C/Confetti")->GetComponent<Confetti>()->starsFalling(), 0) << "it still rains";
    // 130 frames in all, past the 120 of the celebration's two seconds, so it ends on time even
    // without its sound or picture.
    r.tw.Frames(100);
    EXPECT_EQ(r.finished, 1) << "and ends";
    const auto errors = r.tw->log().ErrorLines();
    // An ASSERT, since the checks after it read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DrawnCelebration on C: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace picturn::test
