/*
 * Turns typed dates into checked calendar dates, does date arithmetic on a running day number, and
 * gives the sunspot number of a day from a file of dated values. Both parse_date and the file
 * reader go through read_date, so they accept the same dates. Ranges, the step past 24:00 and
 * interpolation work on the result of day_count, and date_of_count turns it back into a date. A
 * SunspotSeries is filled once, while it is constructed, and at() relies on the order and the
 * non-empty lists that read enforces. Bad typed values end in UsageError, bad file contents in
 * InputError.
 */
#include "batch/dates.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "batch/command_errors.hpp"
#include "batch/text_lines.hpp"

namespace ionpred::batch {

namespace {

constexpr int kLastYear = 9999;  // four-digit years only

// Whole number of exactly `width` digits at text[at], or -1.
int digits_at(std::string_view text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return -1;
  int value = 0;
  for (std::size_t k = at; k < at + width; ++k) {
    if (text[k] < '0' || text[k] > '9') return -1;
    value = 10 * value + (text[k] - '0');
  }
  return value;
}

// The date of a text that is exactly "YYYY-MM-DD", when it is a valid one.
bool read_date(std::string_view text, ionpred::CalendarDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // A part that is not all digits becomes -1, which the check for values below 1 then refuses. The
  // date is overwritten even when the result is false.
  date = {digits_at(text, 0, 4), digits_at(text, 5, 2), digits_at(text, 8, 2)};
  if (date.year < 1 || date.year > kLastYear || date.month < 1 || date.month > 12 || date.day < 1) {
    return false;
  }
  try {
    // Called only for its exception: the tests above set no upper limit on the day, so a date such
    // as 30 February is left to this call.
    ionpred::day_of_year(date);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

}  // namespace

ionpred::CalendarDate parse_date(std::string_view option, std::string_view text) {
  ionpred::CalendarDate date{};
  if (!read_date(text, date)) {
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not a date YYYY-MM-DD of the years 1 to 9999");
  }
  return date;
}

std::string date_text(const ionpred::CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// Days from the civil date by whole 400-year eras of 146097 days, the year taken to start in
// March so that the leap day falls at its end.
long day_count(const ionpred::CalendarDate& date) {
  const long y = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative year is first moved down by 399 to land in the
  // era below: -1 gives era -1 and year 399 of it.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long year_of_era = y - era * 400;                                        // 0 to 399
  const long month_from_march = (date.month + 9) % 12;                           // March = 0
  // The days before each month, counted from March: April (1) gives 155 / 5 = 31 and May (2) gives
  // 308 / 5 = 61.
  const long day_of_era_year = (153 * month_from_march + 2) / 5 + date.day - 1;  // 0 to 365
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_era_year;
  constexpr long kDaysFromEraStartToYearOne = 306;  // 1 March of the year 0 to 1 January 1
  return era * 146097 + day_of_era - kDaysFromEraStartToYearOne;
}

ionpred::CalendarDate date_of_count(long count) {
  const long z = count + 306;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long day_of_era = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_era_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverse of the month formula in day_count: day 30 gives 152 / 153 = 0, still March, and day 31
  // gives 157 / 153 = 1, April.
  const long month_from_march = (5 * day_of_era_year + 2) / 153;
  const int day = static_cast<int>(day_of_era_year - (153 * month_from_march + 2) / 5 + 1);
  const int month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  const long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

std::vector<RangeDay> date_range(std::string_view from_option, const ionpred::CalendarDate& first,
                                 std::string_view to_option, const ionpred::CalendarDate& last,
                                 long most) {
  const long from = day_count(first), to = day_count(last);
  if (to < from) {
    throw UsageError(std::string(to_option) + ": " + date_text(last) + " comes before " +
                     std::string(from_option) + " " + date_text(first));
  }
  // Both ends count, so 1 to 3 June is 3 days. The limit is checked before the list is built.
  if (to - from + 1 > most) {
    throw UsageError(std::string(from_option) + ", " + std::string(to_option) + ": " +
                     std::to_string(to - from + 1) + " days is more than " + std::to_string(most));
  }
  std::vector<RangeDay> days;
  for (long d = from; d <= to; ++d) {
    const ionpred::CalendarDate date = date_of_count(d);
    days.push_back({date, date.year, ionpred::day_of_year(date)});
  }
  return days;
}

std::string iso_time(int year, int day_of_year, const ionpred::UniversalTime& time) {
  ionpred::CalendarDate date = ionpred::date_of_day(year, day_of_year);
  int hour = time.hour;
  // Going through the day number carries over month and year ends: 24:00 on 31 December becomes
  // 00:00 on 1 January.
  if (hour == 24) {
    date = date_of_count(day_count(date) + 1);
    hour = 0;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", date_text(date).c_str(), hour, time.minute,
                time.second);
  return text;
}

SunspotSeries::SunspotSeries(const std::string& path) : path_(path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot read sunspot file " + path);
  read(in);
}

SunspotSeries::SunspotSeries(std::istream& in, const std::string& name) : path_(name) {
  read(in);
}

void SunspotSeries::read(std::istream& in) {
  TextLines lines(in, path_);
  // Always throws, so the code after a call can rely on the condition that was tested.
  const auto bad_line = [&lines](std::size_t column, const std::string& what) {
    throw InputError(lines.where(column, what));
  };
  std::string_view line;
  while (lines.next(line)) {
    if (line.empty() || line[0] == '#') continue;
    if (lines.line_number() == 1 && (line[0] < '0' || line[0] > '9')) continue;  // a header

    // Date, comma, sunspot number.
    const std::size_t comma = line.find(',');
    ionpred::CalendarDate date{};
    // Without a comma this takes the whole line, so a lone valid date gets past here and is
    // reported as lacking its number.
    if (!read_date(line.substr(0, comma), date)) bad_line(1, "not a date YYYY-MM-DD");
    if (comma == std::string_view::npos) bad_line(line.size() + 1, "no sunspot number");
    std::string_view value_text = line.substr(comma + 1);
    while (!value_text.empty() && value_text.front() == ' ') value_text.remove_prefix(1);
    while (!value_text.empty() && value_text.back() == ' ') value_text.remove_suffix(1);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(value_text.data(), value_text.data() + value_text.size(), value);
    // The number must fill the whole field, so "80x" is refused. The finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (value_text.empty() || error != std::errc{} ||
        end != value_text.data() + value_text.size() || !std::isfinite(value) || value < 0.0) {
      // The comma's index counts from 0 and columns from 1, so the field after it starts at index
      // + 2: a comma at index 10 gives column 12.
      bad_line(comma + 2, "not a sunspot number of 0 or more");
    }
    // The library's range of a sunspot number, which the days between two dates then keep.
    try {
      // Place and time are fixed fillers; only the date and the number come from the line.
      ionpred::validate(ionpred::StepRequest{.latitude = 0.0,
                                             .longitude = 0.0,
                                             .year = date.year,
                                             .day = ionpred::day_of_year(date),
                                             .time = {},
                                             .sunspot_number = value});
    } catch (const std::invalid_argument& refused) {
      bad_line(comma + 2, refused.what());
    }
    const long day = day_count(date);
    // Equal dates are refused too, which keeps the divisor in at() above zero.
    if (!days_.empty() && day <= days_.back()) {
      bad_line(1, "the dates must rise from line to line");
    }
    days_.push_back(day);
    values_.push_back(value);
  }
  if (days_.empty()) throw InputError("sunspot file " + path_ + " holds no dated value");
}

double SunspotSeries::at(const ionpred::CalendarDate& date) const {
  const long day = day_count(date);
  if (day < days_.front() || day > days_.back()) {
    throw UsageError("--ssn-file: " + date_text(date) + " lies outside " +
                     date_text(date_of_count(days_.front())) + " to " +
                     date_text(date_of_count(days_.back())) + " of " + path_);
  }
  // The pair of dates around the day, and the straight line between their values.
  std::size_t k = 0;
  while (days_[k] < day) ++k;
  // If the day is the first date, the search stops at index 0 and returns here, so index k - 1
  // below always exists.
  if (days_[k] == day) return values_[k];
  // With 80 on 1 June and 110 on 1 July, 11 June is 10 / 30 of the way and gets 90.
  const double fraction =
      static_cast<double>(day - days_[k - 1]) / static_cast<double>(days_[k] - days_[k - 1]);
  return values_[k - 1] + fraction * (values_[k] - values_[k - 1]);
}

}  // namespace ionpred::batch
