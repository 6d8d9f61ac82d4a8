// Local time beside universal time in ionpred-map's outputs: the civil time of a zone of the
// system's zone database (IANA names, /usr/share/zoneinfo), or local mean time from the
// longitude. The only part of the project that reads the zone database.
#pragma once

#include <string>
#include <vector>

#include "ionpred/calendar.hpp"

namespace date {
class time_zone;
}

namespace ionpred::batch {

// The name that asks for local mean time instead of a zone.
inline constexpr const char* kLocalMeanTime = "LMT";

// A moment of a day of the year: the day and its universal time (24:00 is 00:00 of the next
// day).
struct UniversalMoment {
  int year;
  int day_of_year;
  ionpred::UniversalTime time;
};

// A tick of a local time axis: where it stands, in hours of universal time after 00:00 of
// the day, and its label ("03:00").
struct LocalTick {
  double universal_hours;
  std::string label;
};

// An offset from universal time as ISO 8601 writes it: "+01:00", "-05:00", "+00:53:28".
std::string utc_offset_text(long seconds);

class LocalTime {
 public:
  // Given:  zone   an IANA zone name ("Europe/Berlin", "UTC") or kLocalMeanTime
  // Throws UsageError "--tz: unknown time zone 'Mars/Base'" for a name that is neither, and
  // when the zone database cannot be read.
  explicit LocalTime(const std::string& zone);

  // The name as given: what the column and the axis are labelled with.
  const std::string& name() const { return name_; }
  bool mean_time() const { return zone_ == nullptr; }

  // Seconds that local time is ahead of universal time at the moment and longitude
  // (degrees east, any of its forms): the zone's offset then, or for local mean time 240
  // seconds a degree, to the nearest second, from the longitude within -180 to 180 (180
  // east is 12 hours ahead).
  long offset_seconds(const UniversalMoment& moment, float longitude) const;

  // The local time as ISO 8601 to the second: with the zone's offset,
  // "2027-01-04T19:00:00+01:00" (seconds of the offset too when it has any, as old zone
  // offsets do: "+00:53:28"); local mean time without one, "2027-01-04T18:23:36".
  std::string iso(const UniversalMoment& moment, float longitude) const;

  // The ticks of a local time axis over one day of universal time (00:00 to 24:00 UT of the
  // day): the local clock's whole hours that are multiples of `step_hours`, in order, each
  // labelled "HH:00". A change of the zone's offset within the day shows as two ticks
  // closer or further apart; an hour that the change skips has no tick, one that it
  // repeats has two.
  std::vector<LocalTick> day_ticks(int year, int day_of_year, float longitude,
                                   int step_hours) const;

 private:
  std::string name_;
  const date::time_zone* zone_ = nullptr;  // null for local mean time
};

}  // namespace ionpred::batch
