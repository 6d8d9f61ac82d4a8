// Dates of the command line and of the outputs: YYYY-MM-DD as typed, ranges of dates, ISO 8601
// times in UTC, and the sunspot number of a day from a file of dated values.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// A date "YYYY-MM-DD" of the Gregorian calendar, the year 1 to 9999.
//
// Given:    option   the option's name, for the message ("--date")
//           text     the value as given
// Throws UsageError naming the option when the text is not such a date.
ionpred::CalendarDate parse_date(std::string_view option, std::string_view text);

// The date as "YYYY-MM-DD".
std::string date_text(const ionpred::CalendarDate& date);

// Days since 1 January of the year 1 (which is day 0), and back; proleptic Gregorian.
long day_count(const ionpred::CalendarDate& date);
ionpred::CalendarDate date_of_count(long count);

// One day of a range: its date, its year and its day of the year.
struct RangeDay {
  ionpred::CalendarDate date;
  int year;
  int day_of_year;
};

// Every day from `first` to `last`, both included.
//
// Throws UsageError (naming from_option and to_option) when last comes before first or the
// range holds more than `most` days.
std::vector<RangeDay> date_range(std::string_view from_option, const ionpred::CalendarDate& first,
                                 std::string_view to_option, const ionpred::CalendarDate& last,
                                 long most);

// A universal time of a day of the year as ISO 8601 in UTC, to the second:
// "1990-06-21T12:00:00Z". 24:00 is written as 00:00 of the next day.
std::string iso_time(int year, int day_of_year, const ionpred::UniversalTime& time);

// The sunspot numbers of a file of dated values: one "YYYY-MM-DD,R" per line, R from 0 to
// 400 as the library takes it, the dates rising; blank lines, lines that begin with '#' and a
// first line that does not begin with a digit (a header) are passed over; a line has at most
// kMostLineBytes bytes (text_lines.hpp). Days between two dates take the value interpolated
// linearly between them.
class SunspotSeries {
 public:
  // Reads the file. Throws InputError naming the file, line and column of a malformed line
  // or a value out of range, and when the file cannot be read or holds no value.
  explicit SunspotSeries(const std::string& path);

  // The same from a stream, named `name` in messages.
  SunspotSeries(std::istream& in, const std::string& name);

  // The sunspot number of a day. Throws UsageError when the day lies outside the first and
  // the last date of the file.
  double at(const ionpred::CalendarDate& date) const;

 private:
  void read(std::istream& in);

  std::string path_;
  std::vector<long> days_;      // day_count of each date, rising
  std::vector<double> values_;  // sunspot number at each date
};

}  // namespace ionpred::batch
