#include "CoreTestTypes.h"

#include "platform/reflect/TypeBuilder.h"

PICTURN_ENUM(picturn::test::Mood, {"Calm", 0}, {"Happy", 5})

namespace picturn::test {

PICTURN_REGISTER(Recorder)
PICTURN_REGISTER(Echo)

void Settings::DescribeRecord(RecordBuilder<Settings>& r) {
  r.Field("speed", &Settings::speed).Field("steps", &Settings::steps);
}

void Recorder::Describe(TypeBuilder<Recorder>& t) {
  t.Field("tag", &Recorder::tag)
      .Field("other", &Recorder::other)
      .Field("peer", &Recorder::peer)
      .Field("onPing", &Recorder::onPing)
      .Field("mood", &Recorder::mood)
      .Field("settings", &Recorder::settings)
      .Field("pings", &Recorder::pings)
      .Op("Ping", &Recorder::Ping)
      .Op("Take", &Recorder::Take);
}

void Echo::Describe(TypeBuilder<Echo>& t) { t.Field("pings", &Echo::pings).Op("Ping", &Echo::Ping); }

}  // namespace picturn::test
