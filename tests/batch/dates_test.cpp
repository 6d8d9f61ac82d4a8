// Dates of the command line and of the outputs: YYYY-MM-DD, day counts, ISO 8601 times, and
// the sunspot numbers of a file of dated values.
#include "batch/dates.hpp"

#include <gtest/gtest.h>

#include <string>

#include "batch/command_errors.hpp"

using namespace ionpred::batch;

namespace {

// One row for ParseDate: a valid text must survive being parsed and written again, any other must
// be refused with a UsageError. The reason is shown in the trace of a failing row.
struct DateCase {
  const char* text;
  bool valid;
  const char* why;
};

const DateCase kDates[] = {
    {"1990-06-21", true, "an ordinary date"},
    {"2000-02-29", true, "a leap day of a century divisible by 400"},
    {"1900-02-29", false, "no leap day in 1900"},
    {"0001-01-01", true, "the first day of the calendar"},
    {"9999-12-31", true, "the last day of four-digit years"},
    {"0000-01-01", false, "no year 0"},
    {"1990-13-01", false, "month 13"},
    {"1990-04-31", false, "31 April"},
    {"1990-6-21", false, "a month of one digit"},
    {"1990/06/21", false, "slashes"},
    {"1990-06-21T00", false, "a time after the date"},
    {"", false, "empty"},
};

TEST(ParseDate, TakesExactlyTheDatesOfTheCalendar) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.why);
    if (c.valid) {
      // Comparing the written date with the input also catches lost zeros: "0001-01-01" must keep
      // all four digits of its year.
      EXPECT_EQ(date_text(parse_date("--date", c.text)), c.text);
    } else {
      try {
        parse_date("--date", c.text);
        // Without this line a bad date that parses would pass unnoticed. It records the failure
        // without leaving the loop, so the remaining rows still run.
        ADD_FAILURE() << "taken: " << c.text;
      } catch (const UsageError& error) {
        // rfind from position 0 can match only at the start, so the message must begin with the
        // option name handed to parse_date.
        EXPECT_EQ(std::string(error.what()).rfind("--date: ", 0), 0u) << error.what();
      }
    }
  }
}

TEST(DayCount, CountsFromTheFirstOfJanuaryOfTheYearOne) {
  // Reference values: 1 January 1970 lies 719162 days after 1 January 1 (proleptic
  // Gregorian), and 2000-03-01 follows 2000-02-29.
  EXPECT_EQ(day_count({1, 1, 1}), 0);
  // 1969 full years give 1969 * 365 = 718685 days, plus 492 - 19 + 4 = 477 leap days.
  EXPECT_EQ(day_count({1970, 1, 1}), 719162);
  EXPECT_EQ(day_count({2000, 3, 1}) - day_count({2000, 2, 28}), 2);
  EXPECT_EQ(day_count({1900, 3, 1}) - day_count({1900, 2, 28}), 1);
  // Every day of four centuries back and forth, against the library's calendar.
  for (long n = day_count({1896, 1, 1}); n <= day_count({2304, 12, 31}); ++n) {
    const ionpred::CalendarDate d = date_of_count(n);
    // An assertion, so that a broken count stops at its first bad day instead of failing some
    // 149,000 times.
    ASSERT_EQ(day_count(d), n);
    // An error shared by day_count and date_of_count would cancel out in the round trip above;
    // going through the day of the year does not use day_count.
    ASSERT_EQ(ionpred::date_of_day(d.year, ionpred::day_of_year(d)).day, d.day);
  }
}

TEST(DateRange, EveryDayFromFirstToLast) {
  const std::vector<RangeDay> days = date_range("--from", {1999, 12, 30}, "--to", {2000, 1, 2}, 10);
  // The indexing below needs these elements, so a wrong size must end the test here.
  ASSERT_EQ(days.size(), 4u);
  EXPECT_EQ(days[1].day_of_year, 365);
  EXPECT_EQ(days[2].year, 2000);
  EXPECT_EQ(days[2].day_of_year, 1);
  EXPECT_THROW(date_range("--from", {2000, 1, 2}, "--to", {2000, 1, 1}, 10), UsageError);
  // Both ends count: 1 to 11 January is 11 days, one over the limit of 10.
  EXPECT_THROW(date_range("--from", {2000, 1, 1}, "--to", {2000, 1, 11}, 10), UsageError);
}

TEST(IsoTime, WritesUtcAndTakes2400AsTheNextDay) {
  EXPECT_EQ(iso_time(1990, 172, {12, 30, 5}), "1990-06-21T12:30:05Z");
  EXPECT_EQ(iso_time(1990, 172, {24, 0, 0}), "1990-06-22T00:00:00Z");
  // The carry must cross the year as well: 1990 has 365 days.
  EXPECT_EQ(iso_time(1990, 365, {24, 0, 0}), "1991-01-01T00:00:00Z");
}

struct SunspotCase {
  ionpred::CalendarDate date;
  double want;
  const char* why;
};

// fixtures/sunspots-three-dates.csv: 100 on 1 January, 131 on 1 February, 131 on 1 March 1990.
const SunspotCase kSunspots[] = {
    {{1990, 1, 1}, 100.0, "the first date"},
    {{1990, 1, 2}, 101.0, "one day of 31 on"},
    {{1990, 1, 16}, 115.0, "half way"},
    {{1990, 2, 1}, 131.0, "a date of the file"},
    {{1990, 2, 20}, 131.0, "between equal values"},
    {{1990, 3, 1}, 131.0, "the last date"},
};

TEST(SunspotSeries, InterpolatesLinearlyBetweenTheDates) {
  const SunspotSeries file("fixtures/sunspots-three-dates.csv");
  constexpr double kTolerance = 1e-9;
  for (const SunspotCase& c : kSunspots) {
    SCOPED_TRACE(c.why);
    // January's step is 31 over 31 days, one per day, so 16 January gives 100 + 15 = 115.
    EXPECT_NEAR(file.at(c.date), c.want, kTolerance);
  }
  // One day outside either end is refused, not extrapolated.
  EXPECT_THROW(file.at({1989, 12, 31}), UsageError);
  EXPECT_THROW(file.at({1990, 3, 2}), UsageError);
}

struct BadFileCase {
  const char* path;
  const char* message;  // part of the message
};

const BadFileCase kBadFiles[] = {
    {"fixtures/sunspots-falling-dates.csv", "sunspots-falling-dates.csv:3:1: the dates must rise"},
    {"fixtures/sunspots-bad-number.csv", "sunspots-bad-number.csv:2:12: not a sunspot number"},
    {"fixtures/no-such-file.csv", "cannot read sunspot file"},
};

TEST(SunspotSeries, NamesTheLineAndColumnOfABadLine) {
  for (const BadFileCase& c : kBadFiles) {
    SCOPED_TRACE(c.path);
    try {
      // The constructor itself reads the file, so a bad line is reported before any date is asked
      // for.
      SunspotSeries file(c.path);
      ADD_FAILURE() << "read";
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
