/*
 * Checks calendar_month, which maps a year and day number to a month, in two ways: against a table
 * of hand-written boundary cases, and against the public calendar's month_of_day for whole years.
 * Only the table reaches day numbers outside the year, which must clamp to January or December.
 */
#include "common/calendar_month.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "ionpred/calendar.hpp"

using namespace ionpred::detail;

namespace {

struct MonthCase {
  std::int16_t year, day;
  std::int32_t want;
  const char* why;
};

// January and February hold 31 + 28 = 59 days in a common year and 60 in a leap year, so day 60
// tells the two apart.
constexpr MonthCase kMonths[] = {
    {1990, 31, 1, "last day of January"},
    {1990, 32, 2, "first day of February"},
    {1990, 59, 2, "last day of February, common year"},
    {1990, 60, 3, "1 March in a common year"},
    {1996, 60, 2, "29 February: divisible by 4"},
    {2000, 60, 2, "29 February: divisible by 400"},
    {1900, 60, 3, "divisible by 100, not by 400: common"},
    {2100, 60, 3, "divisible by 100, not by 400: common"},
    {1996, 366, 12, "last day of a leap year"},
    {1990, 365, 12, "last day of a common year"},
    {1990, 0, 1, "day 0 falls in January"},
    {1990, -40, 1, "negative days fall in January"},
    {1990, 366, 12, "beyond the end of a common year: December"},
    {1996, 367, 12, "beyond the end of a leap year: December"},
    {1990, 32767, 12, "largest day number: December"},
};

TEST(CalendarMonth, OfDayNumber) {
  for (const auto& c : kMonths) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(calendar_month(c.year, c.day), c.want);
  }
}

// Every day of common, leap and century years against the month of the public calendar, which
// walks the months up from January.
TEST(CalendarMonth, OfEveryDayIsTheCalendarsMonth) {
  for (const std::int16_t year : {1900, 1990, 1996, 2000, 2023, 2024, 2100}) {
    SCOPED_TRACE(year);
    // Mismatches are counted, so a broken year gives one failure with its total, not up to 366;
    // the trace names the year but not the days.
    int differences = 0;
    for (int day = 1; day <= ionpred::days_in_year(year); ++day) {
      const auto day_number = static_cast<std::int16_t>(day);
      differences += calendar_month(year, day_number) == ionpred::month_of_day(year, day) ? 0 : 1;
    }
    EXPECT_EQ(differences, 0);
  }
}

}  // namespace
