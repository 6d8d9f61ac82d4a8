// Fuzz target: the date, time and number values of ionpred-map's options. The first byte
// chooses the option, the rest is its value. A value taken is what the option means: a date
// YYYY-MM-DD that is written back as it was typed and counts back to itself, a list of
// universal times within the day that rise, a range of days within the year, a place and a
// sunspot number within their ranges, a range of dates of consecutive days, a day table's
// interval within its limits, an output name whose format is one the command writes, a time
// zone whose local times are ISO 8601 with an offset (none for local mean time). A value
// refused is a UsageError whose message begins with the option's name (or one of the two of a
// range); nothing else is thrown.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/command_values.hpp"
#include "batch/dates.hpp"
#include "batch/day_request.hpp"
#include "batch/local_time.hpp"
#include "batch/output_format.hpp"
#include "fuzz_check.hpp"
#include "ionpred/calendar.hpp"

using namespace ionpred::batch;

namespace {

constexpr long kMostDays = 1000;  // of a range of dates here

void check_date(std::string_view text, const std::string& where) {
  const ionpred::CalendarDate date = parse_date("--date", text);
  FUZZ_CHECK(date_text(date) == text, where + ": written back as " + date_text(date));
  const ionpred::CalendarDate again = date_of_count(day_count(date));
  FUZZ_CHECK(again.year == date.year && again.month == date.month && again.day == date.day,
             where + ": counts back to " + date_text(again));
  const int day = ionpred::day_of_year(date);
  FUZZ_CHECK(day >= 1 && day <= ionpred::days_in_year(date.year),
             where + ": day " + std::to_string(day) + " of the year");
}

void check_times(std::string_view text, const std::string& where) {
  const std::vector<ionpred::UniversalTime> times = parse_time_list("--ut", text);
  FUZZ_CHECK(!times.empty(), where + ": no time");
  int previous = -1;
  for (const ionpred::UniversalTime& t : times) {
    const int minutes = 60 * t.hour + t.minute;
    FUZZ_CHECK(t.hour >= 0 && t.minute >= 0 && t.minute < 60 && t.second == 0 && minutes <= 1440,
               where + ": time " + format_time(t));
    FUZZ_CHECK(minutes > previous, where + ": " + format_time(t) + " does not rise");
    previous = minutes;
  }
}

void check_days(std::string_view text, const std::string& where) {
  for (const int year : {1990, 1992}) {
    const DayRange range = parse_day_range("--days", text, year);
    FUZZ_CHECK(
        range.first >= 1 && range.first <= range.last && range.last <= ionpred::days_in_year(year),
        where + ": days " + std::to_string(range.first) + " to " + std::to_string(range.last) +
            " of " + std::to_string(year));
  }
}

void check_place(std::string_view text, const std::string& where) {
  const float latitude = parse_latitude("--lat", text);
  FUZZ_CHECK(std::isfinite(latitude) && std::fabs(latitude) <= 90.0f, where + ": latitude");
}

void check_longitude(std::string_view text, const std::string& where) {
  const float longitude = parse_longitude("--lon", text);
  FUZZ_CHECK(longitude >= -180.0f && longitude <= 360.0f, where + ": longitude");
}

void check_sunspot_number(std::string_view text, const std::string& where) {
  const float sunspot = parse_sunspot_number("--ssn", text);
  FUZZ_CHECK(std::isfinite(sunspot) && sunspot >= 0.0f, where + ": sunspot number");
}

void check_date_range(std::string_view text, const std::string& where) {
  const std::size_t colon = text.find(':');
  const ionpred::CalendarDate from = parse_date("--from", text.substr(0, colon));
  const ionpred::CalendarDate to =
      parse_date("--to", colon == std::string_view::npos ? "" : text.substr(colon + 1));
  const std::vector<RangeDay> days = date_range("--from", from, "--to", to, kMostDays);
  FUZZ_CHECK(!days.empty() && static_cast<long>(days.size()) <= kMostDays,
             where + ": " + std::to_string(days.size()) + " days");
  FUZZ_CHECK(
      day_count(days.front().date) == day_count(from) &&
          day_count(days.back().date) == day_count(to),
      where + ": from " + date_text(days.front().date) + " to " + date_text(days.back().date));
  for (std::size_t k = 1; k < days.size(); ++k) {
    FUZZ_CHECK(day_count(days[k].date) == day_count(days[k - 1].date) + 1 &&
                   days[k].day_of_year == ionpred::day_of_year(days[k].date),
               where + ": " + date_text(days[k].date) + " after " + date_text(days[k - 1].date));
  }
}

void check_interval(std::string_view text, const std::string& where) {
  const DayRequest r = parse_day_request(
      {{"--lat", "40"}, {"--lon", "255"}, {"--ssn", "100"}, {"--interval", std::string(text)}},
      1990, 172);
  FUZZ_CHECK(r.interval >= 1 && r.interval <= kMostInterval,
             where + ": interval " + std::to_string(r.interval));
}

// A zone taken gives the local time of a moment as ISO 8601 to the second, with an offset
// of the form +HH:MM or +HH:MM:SS after it unless it is local mean time.
void check_time_zone(std::string_view text, const std::string& where) {
  const LocalTime local{std::string(text)};
  FUZZ_CHECK(local.name() == text, where + ": named " + local.name());
  const std::string iso = local.iso({2027, 87, {1, 0, 0}}, 13.4f);
  const std::size_t clock = 19;  // YYYY-MM-DDTHH:MM:SS
  const bool shape = iso.size() >= clock && iso[4] == '-' && iso[7] == '-' && iso[10] == 'T' &&
                     iso[13] == ':' && iso[16] == ':';
  FUZZ_CHECK(shape, where + ": " + iso);
  const std::string_view offset = std::string_view(iso).substr(clock);
  FUZZ_CHECK(local.mean_time() ? offset.empty()
                               : (offset.size() == 6 || offset.size() == 9) &&
                                     (offset[0] == '+' || offset[0] == '-') && offset[3] == ':',
             where + ": offset " + std::string(offset));
}

void check_output_name(std::string_view text, const std::string& where) {
  const std::string format = output_format("", text, {"svg", "png", "pdf"});
  FUZZ_CHECK(format == "svg" || format == "png" || format == "pdf", where + ": " + format);
}

struct Option {
  const char* names;  // the names a refusal may begin with
  void (*check)(std::string_view, const std::string&);
};

const Option kOptions[] = {
    {"--date", check_date},
    {"--ut", check_times},
    {"--days", check_days},
    {"--lat", check_place},
    {"--lon", check_longitude},
    {"--ssn", check_sunspot_number},
    {"--from --to", check_date_range},
    {"--interval", check_interval},
    {"--output", check_output_name},
    {"--tz", check_time_zone},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Option& option = kOptions[data[0] % (sizeof kOptions / sizeof kOptions[0])];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string where = std::string(option.names) + " \"" + printable(text) + "\"";
  try {
    option.check(text, where);
  } catch (const UsageError& error) {
    const std::string message = error.what();
    const std::string_view names = option.names;
    bool named = false;
    for (std::size_t from = 0; from < names.size();) {
      const std::size_t end = std::min(names.find(' ', from), names.size());
      named = named || message.rfind(std::string(names.substr(from, end - from)), 0) == 0;
      from = end + 1;
    }
    FUZZ_CHECK(named, where + ": refused as " + printable(message));
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, where + ": failed with " + printable(error.what()));
  }
  return 0;
}
