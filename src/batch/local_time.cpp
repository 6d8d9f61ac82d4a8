/*
 * Turns moments of universal time into local time, either through a zone's offset from the date
 * library or, when the zone pointer is null, through an offset computed from longitude. The
 * constructor makes that choice once, and the other methods branch on the pointer. Days and times
 * become whole seconds from 1970-01-01 00:00, so that adding an offset carries over midnight,
 * month and year by itself. The tick computation goes the other way, from round local hours back
 * to the universal moments that show them.
 */
#include "batch/local_time.hpp"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "batch/command_errors.hpp"
#include "batch/dates.hpp"

namespace ionpred::batch {

namespace {

using std::chrono::seconds;

constexpr long kSecondsPerDay = 86400;
constexpr long kSecondsPerHour = 3600;

date::sys_days sys_day(int year, int day_of_year) {
  const ionpred::CalendarDate d = ionpred::date_of_day(year, day_of_year);
  return date::sys_days(date::year_month_day(date::year(d.year),
                                             date::month(static_cast<unsigned>(d.month)),
                                             date::day(static_cast<unsigned>(d.day))));
}

// An hour of 24 needs no special case: its 86400 seconds land on 00:00 of the next day.
date::sys_seconds sys_time(const UniversalMoment& m) {
  return sys_day(m.year, m.day_of_year) +
         seconds(m.time.hour * kSecondsPerHour + m.time.minute * 60 + m.time.second);
}

// The date and clock time of seconds counted from 1970-01-01 00:00, to the second.
std::string date_and_clock(long long count) {
  // Rounding down, not toward zero, keeps the seconds within the day at 0 to 86399 before 1970
  // too: -1 gives 1969-12-31 and 86399, so 23:59:59.
  const date::sys_days day = date::floor<date::days>(date::sys_seconds(seconds(count)));
  const date::year_month_day ymd(day);
  const long long in_day = count - day.time_since_epoch().count() * kSecondsPerDay;
  char clock[64];
  std::snprintf(clock, sizeof clock, "T%02lld:%02lld:%02lld", in_day / kSecondsPerHour,
                in_day / 60 % 60, in_day % 60);
  return date_text({static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                    static_cast<int>(unsigned(ymd.day()))}) +
         clock;
}

}  // namespace

std::string utc_offset_text(long offset) {
  const char sign = offset < 0 ? '-' : '+';
  // The sign is split off first because dividing -1800 by 3600 gives 0, which would lose the minus
  // of "-00:30".
  const long size = std::labs(offset);
  char text[64];
  if (size % 60 == 0) {
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", sign, size / kSecondsPerHour, size / 60 % 60);
  } else {
    std::snprintf(text, sizeof text, "%c%02ld:%02ld:%02ld", sign, size / kSecondsPerHour,
                  size / 60 % 60, size % 60);
  }
  return text;
}

LocalTime::LocalTime(const std::string& zone) : name_(zone) {
  if (zone == kLocalMeanTime) return;
  try {
    // The zone belongs to the library's database, so this class holds a plain pointer and never
    // frees it.
    zone_ = date::locate_zone(zone);
  } catch (const std::exception&) {
    // An unknown name, or no zone database to look it up in.
    throw UsageError("--tz: unknown time zone '" + zone + "' (an IANA name such as " +
                     "Europe/Berlin, or LMT for local mean time)");
  }
}

long LocalTime::offset_seconds(const UniversalMoment& moment, float longitude) const {
  if (zone_ != nullptr) {
    return static_cast<long>(zone_->get_info(sys_time(moment)).offset.count());
  }
  // fmod keeps the sign and leaves a value between -360 and 360, so one turn at most brings it
  // into range: 270 becomes -90, which is -21600 seconds, and -180 becomes 180, which is 43200.
  double east = std::fmod(static_cast<double>(longitude), 360.0);
  if (east > 180.0) east -= 360.0;
  if (east <= -180.0) east += 360.0;
  return std::lround(east * 240.0);
}

std::string LocalTime::iso(const UniversalMoment& moment, float longitude) const {
  const long offset = offset_seconds(moment, longitude);
  const std::string local =
      date_and_clock(static_cast<long long>(sys_time(moment).time_since_epoch().count()) + offset);
  return zone_ == nullptr ? local : local + utc_offset_text(offset);
}

std::vector<LocalTick> LocalTime::day_ticks(int year, int day_of_year, float longitude,
                                            int step_hours) const {
  const long long day_start =
      sys_day(year, day_of_year).time_since_epoch().count() * kSecondsPerDay;
  const long long day_end = day_start + kSecondsPerDay;
  const long step = step_hours * kSecondsPerHour;
  const auto offset_at = [&](long long utc) {
    if (zone_ == nullptr) return offset_seconds({year, day_of_year, {}}, longitude);
    return static_cast<long>(zone_->get_info(date::sys_seconds(seconds(utc))).offset.count());
  };
  // The local clock's span over the day, and its whole multiples of the step within it.
  const long long first_local = day_start + offset_at(day_start);
  const long long last_local = day_end + offset_at(day_end);
  // Rounds down for a positive divisor, where plain division would round negative counts before
  // 1970 up toward zero.
  const auto floor_div = [](long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); };
  std::vector<LocalTick> ticks;
  // Starts at the first multiple of the step not before first_local; the -1 keeps one that falls
  // exactly on it. With a step of 10800, both 3600 and 10800 start at 10800. The step must be
  // positive, as it is a divisor and advances the loop.
  for (long long local = (floor_div(first_local - 1, step) + 1) * step; local <= last_local;
       local += step) {
    std::vector<long long> universal;  // the moments that show this clock time
    if (zone_ == nullptr) {
      universal.push_back(local - offset_at(day_start));
    } else {
      const date::local_info info = zone_->get_info(date::local_seconds(seconds(local)));
      // A skipped clock time leaves the list empty and so gets no tick.
      if (info.result != date::local_info::nonexistent) {
        universal.push_back(local - info.first.offset.count());
      }
      if (info.result == date::local_info::ambiguous) {
        universal.push_back(local - info.second.offset.count());
      }
    }
    const long long in_day = local - floor_div(local, kSecondsPerDay) * kSecondsPerDay;
    char label[48];
    std::snprintf(label, sizeof label, "%02lld:00", in_day / kSecondsPerHour);
    for (const long long utc : universal) {
      // Near an offset change a clock time can map outside the day; both midnights are kept, so a
      // tick may stand at 0 or 24 hours.
      if (utc < day_start || utc > day_end) continue;
      ticks.push_back({static_cast<double>(utc - day_start) / kSecondsPerHour, label});
    }
  }
  return ticks;
}

}  // namespace ionpred::batch
