// Local time of a zone of the system's database and local mean time: offsets across a change
// of summer time, old offsets with seconds, longitudes of every form, the day's end, unknown
// names, and the ticks of a day's local time axis.
#include "batch/local_time.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/command_errors.hpp"

namespace {

using namespace ionpred::batch;

struct LocalCase {
  const char* zone;
  UniversalMoment moment;
  float longitude;
  const char* want;
  const char* why;
};

// 28 March 2027 is day 87, 31 October day 304: the last Sundays of March and October, when
// Central Europe changes its clocks at 01:00 UT.
const LocalCase kLocal[] = {
    {"Europe/Berlin", {2027, 4, {18, 0, 0}}, 13.4f, "2027-01-04T19:00:00+01:00", "winter"},
    {"Europe/Berlin",
     {2027, 87, {0, 59, 59}},
     13.4f,
     "2027-03-28T01:59:59+01:00",
     "the last second before summer time"},
    {"Europe/Berlin",
     {2027, 87, {1, 0, 0}},
     13.4f,
     "2027-03-28T03:00:00+02:00",
     "summer time begins: 02:00 to 03:00 is skipped"},
    {"Europe/Berlin",
     {2027, 304, {0, 30, 0}},
     13.4f,
     "2027-10-31T02:30:00+02:00",
     "02:30 the first time"},
    {"Europe/Berlin",
     {2027, 304, {1, 30, 0}},
     13.4f,
     "2027-10-31T02:30:00+01:00",
     "02:30 again, an hour later"},
    {"Europe/Berlin",
     {1880, 1, {12, 0, 0}},
     13.4f,
     "1880-01-01T12:53:28+00:53:28",
     "before standard time: an offset with seconds"},
    {"America/New_York",
     {1990, 172, {24, 0, 0}},
     0.0f,
     "1990-06-21T20:00:00-04:00",
     "24:00 UT is 00:00 of the next day; the longitude plays no part"},
    {"UTC", {2000, 366, {23, 59, 0}}, 100.0f, "2000-12-31T23:59:00+00:00", "UTC"},
    {"LMT",
     {2027, 4, {19, 0, 0}},
     -9.1f,
     "2027-01-04T18:23:36",
     "a fractional longitude west: 240 s a degree, to the second"},
    {"LMT", {2027, 4, {19, 0, 0}}, 350.9f, "2027-01-04T18:23:36", "the same place, 0 to 360"},
    {"LMT", {1990, 172, {3, 0, 0}}, 255.0f, "1990-06-20T20:00:00", "back into the day before"},
    {"LMT", {1990, 172, {22, 0, 0}}, 151.2f, "1990-06-22T08:04:48", "on into the next day"},
    {"LMT", {1990, 1, {0, 0, 0}}, 180.0f, "1990-01-01T12:00:00", "180 east is 12 hours ahead"},
    {"LMT", {1990, 1, {0, 0, 0}}, -180.0f, "1990-01-01T12:00:00", "and so is 180 west"},
};

TEST(LocalTime, IsoTextOfZonesAndLocalMeanTime) {
  for (const LocalCase& c : kLocal) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(LocalTime(c.zone).iso(c.moment, c.longitude), c.want);
  }
}

TEST(LocalTime, AnUnknownZoneIsAUsageErrorThatNamesIt) {
  for (const char* zone : {"Mars/Base", "", "lmt", "Europe/berlin", "../../etc/passwd"}) {
    SCOPED_TRACE(zone);
    try {
      LocalTime{zone};
      ADD_FAILURE() << "taken";
    } catch (const UsageError& error) {
      EXPECT_EQ(
          std::string(error.what()).rfind(std::string("--tz: unknown time zone '") + zone + "'", 0),
          0u)
          << error.what();
    }
  }
}

std::string ticks_text(const std::vector<LocalTick>& ticks) {
  std::string text;
  for (const LocalTick& t : ticks) {
    text += (text.empty() ? "" : " ") + t.label + "@" + std::to_string(t.universal_hours);
  }
  return text;
}

TEST(LocalTime, DayTicksFollowTheLocalClock) {
  // Summer time begins at 01:00 UT: 01:00 local stands at 00:00 UT, 03:00 at 01:00 UT, and
  // no tick says 02:00.
  EXPECT_EQ(ticks_text(LocalTime("Europe/Berlin").day_ticks(2027, 87, 13.4f, 1)).substr(0, 50),
            "01:00@0.000000 03:00@1.000000 04:00@2.000000 05:00");
  // Every six hours of the clock over the day, 02:00 local to 02:00 of the next day.
  EXPECT_EQ(ticks_text(LocalTime("Europe/Berlin").day_ticks(2027, 87, 13.4f, 6)),
            "06:00@4.000000 12:00@10.000000 18:00@16.000000 00:00@22.000000");
  // The clock goes back at 01:00 UT: 02:00 local twice, at 00:00 and 01:00 UT.
  EXPECT_EQ(ticks_text(LocalTime("Europe/Berlin").day_ticks(2027, 304, 13.4f, 1)).substr(0, 44),
            "02:00@0.000000 02:00@1.000000 03:00@2.000000");
  // Local mean time 36 min 24 s behind: its whole hours 36.4 minutes after UT's.
  EXPECT_EQ(ticks_text(LocalTime("LMT").day_ticks(2027, 4, -9.1f, 12)),
            "00:00@0.606667 12:00@12.606667");
}

}  // namespace
