/*
 * Registers the test components, their record and their enum with the engine's type system, so
 * that scene text can name them and SendMessage can find the operations listed here by name.
 */
#include "CoreTestTypes.h"

#include "engine/core/TypeBuilder.h"

// The numbers must stay equal to those of the enum in the header.
PICTURN_ENUM(picturn::test::Mood, {"Calm", 0}, {"Happy", 5})

namespace picturn::test {

PICTURN_REGISTER(StepRecorder)
PICTURN_REGISTER(Echo)

void Settings::DescribeRecord(RecordBuilder<Settings>& r) {
  r.Field("speed", &Settings::speed).Field("steps", &Settings::steps);
}

void StepRecorder::Describe(TypeBuilder<StepRecorder>& t) {
  t.Field("tag", &StepRecorder::tag)
      .Field("other", &StepRecorder::other)
      .Field("peer", &StepRecorder::peer)
      .Field("onPing", &StepRecorder::onPing)
      .Field("mood", &StepRecorder::mood)
      .Field("settings", &StepRecorder::settings)
      .Field("pings", &StepRecorder::pings)
      .Op("Ping", &StepRecorder::Ping)
      .Op("Take", &StepRecorder::Take);
}

void Echo::Describe(TypeBuilder<Echo>& t) { t.Field("pings", &Echo::pings).Op("Ping", &Echo::Ping); }

}  // namespace picturn::test
