/*
 * Turns the text of command options into checked values: numbers, places, days, times and grid
 * coordinates. Each parser either returns a value within its limits or throws UsageError through
 * refuse, so callers need no error result. Times are handled as minutes after 00:00, up to 1440
 * for 24:00, and become hours and minutes only when stored. Days depend on the year, which has to
 * be parsed before them.
 */
#include "batch/command_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include "batch/command_errors.hpp"
#include "batch/number_text.hpp"
#include "dialogue/number_item.hpp"
#include "ionpred/calendar.hpp"

namespace ionpred::batch {

using namespace console;

namespace {

constexpr int kMaxStepDecimals = 6;  // decimals of a grid step
constexpr int kMinutesPerDay = 1440;
constexpr int kDefaultRangeStep = 60;  // minutes between the times of a range

[[noreturn]] void refuse(std::string_view option, const std::string& what) {
  throw UsageError(std::string(option) + ": " + what);
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// A time "H" or "H:MM", as minutes after 00:00, or -1.
int minutes_of(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view hours = text.substr(0, colon);
  int h = -1;
  auto [end, error] = std::from_chars(hours.data(), hours.data() + hours.size(), h);
  // Text left over after the number makes the whole time invalid, as in "6h".
  if (hours.empty() || error != std::errc{} || end != hours.data() + hours.size()) return -1;
  int m = 0;
  if (colon != std::string_view::npos) {
    const std::string_view minutes = text.substr(colon + 1);
    auto [m_end, m_error] = std::from_chars(minutes.data(), minutes.data() + minutes.size(), m);
    // Minutes need exactly two characters: "6:05" is taken, "6:5" is not.
    if (minutes.size() != 2 || m_error != std::errc{} || m_end != minutes.data() + 2) return -1;
    if (m > 59) return -1;
  }
  if (h < 0 || h > 24) return -1;
  // The hour test lets 24 through, so the total decides: 24:00 is 1440 and passes, 24:01 is 1441
  // and does not.
  const int total = 60 * h + m;
  return total <= kMinutesPerDay ? total : -1;
}

ionpred::UniversalTime time_of(int minutes) {
  // 1440 becomes 24:00, not 00:00, so the end of the day stays apart from its start.
  return {minutes / 60, minutes % 60};
}

// Decimals of a plain decimal text ("2.5" has 1), or -1 when the text is not one.
int decimals_of(std::string_view text) {
  int digits = 0;
  // Stays -1 until a point is seen, which also exposes a second point. "2." has 0 decimals, and
  // "." alone is refused for want of a digit.
  int decimals = -1;
  for (const char c : text) {
    if (c == '.') {
      if (decimals >= 0) return -1;
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (decimals >= 0) ++decimals;
    } else {
      return -1;
    }
  }
  return digits > 0 ? (decimals < 0 ? 0 : decimals) : -1;
}

// Coordinates from `first` by `step` while they stay below `end` (or at it, when `inclusive`),
// each the single nearest to its decimal value with `decimals` decimals.
std::vector<float> coordinates(double first, double step, double end, bool inclusive,
                               int decimals) {
  std::vector<float> values;
  // Half of 1e-7, far below the smallest step of 1e-6: it absorbs rounding in the product without
  // letting in an extra coordinate.
  const double tolerance = 0.5 * std::pow(10.0, -kMaxStepDecimals - 1);
  for (long k = 0;; ++k) {
    // Computed afresh from k, because adding the step repeatedly would pile up rounding errors.
    const double value = first + static_cast<double>(k) * step;
    if (inclusive ? value > end + tolerance : value >= end - tolerance) break;
    char text[64];
    // Printing with the step's decimals removes the noise of the double before the single is read:
    // 3 * 0.1 is slightly above 0.3 but prints as "0.3".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    float coordinate = 0.0f;
    std::from_chars(text, text + std::char_traits<char>::length(text), coordinate);
    values.push_back(coordinate == 0.0f ? 0.0f : coordinate);  // no -0
  }
  return values;
}

// A grid step: a plain decimal above 0 and at most `largest`; its decimals.
int step_decimals(std::string_view option, std::string_view text, double largest, double& step) {
  const int decimals = decimals_of(text);
  if (decimals < 0 || decimals > kMaxStepDecimals) {
    refuse(option, quoted(text) + " is not a step in degrees such as 1, 2.5 or 0.25 (at most " +
                       std::to_string(kMaxStepDecimals) + " decimals)");
  }
  // The result needs no check for stray characters: decimals_of has let through only digits and at
  // most one point.
  std::from_chars(text.data(), text.data() + text.size(), step);
  if (!(step > 0.0) || step > largest) {
    char limit[16];
    std::snprintf(limit, sizeof limit, "%g", largest);
    refuse(option, "the step must be above 0 and at most " + std::string(limit) + " degrees");
  }
  return decimals;
}

}  // namespace

float parse_real_option(std::string_view option, std::string_view text) {
  // The console's rules for a real number, so that the same text gives the same single.
  RealScanner scanner;
  for (const char c : text) scanner.take(c);
  const RealItem item = scanner.finish();
  if (item.status != ItemStatus::kValue) refuse(option, quoted(text) + " is not a number");
  return item.value;
}

float parse_latitude(std::string_view option, std::string_view text) {
  const float latitude = parse_real_option(option, text);
  // Written as a negation so that a value that is not a number would be refused too.
  if (!(std::fabs(latitude) <= 90.0f)) {
    refuse(option, "latitude " + std::string(text) + " is beyond -90 to 90 degrees");
  }
  return latitude;
}

float parse_longitude(std::string_view option, std::string_view text) {
  const float longitude = parse_real_option(option, text);
  // Both ways of counting longitude are accepted, and the value is returned as given: -75 is not
  // turned into 285.
  if (longitude < -180.0f || longitude > 360.0f) {
    refuse(option, "longitude " + std::string(text) + " is beyond -180 to 360 degrees east");
  }
  return longitude;
}

float parse_sunspot_number(std::string_view option, std::string_view text) {
  const float sunspot = parse_real_option(option, text);
  if (sunspot < 0.0f) refuse(option, "the sunspot number must be 0 or more");
  return sunspot;
}

int parse_integer_option(std::string_view option, std::string_view text, int lowest, int highest) {
  const std::string_view digits = without_plus(text);
  long value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // On overflow from_chars still moves past all the digits, so a number too long for a long is
  // reported below as out of range, not as malformed.
  if (digits.empty() || error == std::errc::invalid_argument ||
      end != digits.data() + digits.size()) {
    refuse(option, quoted(text) + " is not a whole number");
  }
  if (error == std::errc::result_out_of_range || value < lowest || value > highest) {
    refuse(option, std::string(text) + " is not within " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
  }
  return static_cast<int>(value);
}

int parse_interval(std::string_view option, std::string_view text) {
  return parse_integer_option(option, text, 1, kMostInterval);
}

int parse_year(std::string_view option, std::string_view text) {
  // The 16-bit limits apply to the number as typed, before full_year converts it.
  return ionpred::full_year(parse_integer_option(option, text,
                                                 std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}

int parse_day(std::string_view option, std::string_view text, int year) {
  // Day 366 passes only in a leap year, so the year must be the final one, as parse_year returns
  // it.
  return parse_integer_option(option, text, 1, ionpred::days_in_year(year));
}

DayRange parse_day_range(std::string_view option, std::string_view text, int year) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    refuse(option, quoted(text) + " is not a range of days FIRST:LAST");
  }
  const DayRange range{parse_day(option, text.substr(0, colon), year),
                       parse_day(option, text.substr(colon + 1), year)};
  // Equal ends are allowed and give a range of one day.
  if (range.first > range.last)
    refuse(option, "the first day " + std::to_string(range.first) + " comes after the last " +
                       std::to_string(range.last));
  return range;
}

// Splits the text at commas; each item is a single time or a range with an optional step. The
// items may overlap and come in any order, since the list is sorted and freed of repeats at the
// end.
std::vector<ionpred::UniversalTime> parse_time_list(std::string_view option,
                                                    std::string_view text) {
  std::vector<ionpred::UniversalTime> times;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // Without a further comma the length is huge and substr stops at the end of the text. A
    // trailing comma leaves an empty item, which is refused as a bad time.
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t slash = item.find('/');
    const std::string_view span = item.substr(0, slash);
    const std::size_t dash = span.find('-');
    const auto bad = [&] {
      refuse(option, quoted(item) + " is not a time from 00:00 to 24:00 (H or H:MM) or a " +
                         "range START-END[/MINUTES]");
    };

    if (dash == std::string_view::npos) {
      const int minutes = minutes_of(span);
      // A step makes sense only with a range, so "6/30" is refused.
      if (minutes < 0 || slash != std::string_view::npos) bad();
      times.push_back(time_of(minutes));
    } else {
      const int first = minutes_of(span.substr(0, dash));
      const int last = minutes_of(span.substr(dash + 1));
      if (first < 0 || last < 0) bad();
      // Ranges do not run past midnight: "22-2" is refused and has to be given as "22-24,0-2".
      if (first > last) refuse(option, quoted(item) + ": the range ends before it starts");
      int step = kDefaultRangeStep;
      if (slash != std::string_view::npos) {
        step = parse_interval(option, item.substr(slash + 1));
      }
      // The last time is included only when the step lands on it: "6-8/45" gives 6:00, 6:45 and
      // 7:30. parse_interval takes no step below 1, so the loop always advances.
      for (int minutes = first; minutes <= last; minutes += step) {
        times.push_back(time_of(minutes));
      }
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // In order and each once: the times are a coordinate.
  const auto minutes = [](const ionpred::UniversalTime& t) { return 60 * t.hour + t.minute; };
  // Sorting must come first, as unique drops only neighbouring repeats: "6-8,7" gives 6, 7, 8, 7
  // and ends as 6, 7, 8.
  std::sort(times.begin(), times.end(),
            [&](const auto& a, const auto& b) { return minutes(a) < minutes(b); });
  times.erase(std::unique(times.begin(), times.end(),
                          [&](const auto& a, const auto& b) { return minutes(a) == minutes(b); }),
              times.end());
  return times;
}

ionpred::GridPlaces parse_grid_steps(std::string_view lat_option, std::string_view lat_step,
                                     std::string_view lon_option, std::string_view lon_step) {
  double lat_degrees = 0.0, lon_degrees = 0.0;
  const int lat_decimals = step_decimals(lat_option, lat_step, 180.0, lat_degrees);
  const int lon_decimals = step_decimals(lon_option, lon_step, 360.0, lon_degrees);
  ionpred::GridPlaces places;
  // Both poles can be grid points, but 360 degrees east is left out because it is the meridian of
  // 0. Steps of 2.5 give 73 latitudes and 144 longitudes. A step that does not divide 180 stops
  // short of the north pole.
  places.latitudes = coordinates(-90.0, lat_degrees, 90.0, true, lat_decimals);
  places.longitudes = coordinates(0.0, lon_degrees, 360.0, false, lon_decimals);
  return places;
}

// Needs an interval of 1 or more, or the loop would not end. An interval of 60 gives 25 times,
// with both 00:00 and 24:00; one that does not divide 1440 leaves out 24:00.
std::vector<ionpred::UniversalTime> table_times(int interval) {
  std::vector<ionpred::UniversalTime> times;
  for (int minutes = 0; minutes <= kMinutesPerDay; minutes += interval) {
    times.push_back(time_of(minutes));
  }
  return times;
}

std::string format_time(const ionpred::UniversalTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
  return text;
}

}  // namespace ionpred::batch
