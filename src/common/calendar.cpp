/*
 * Converts between a day of the year and a month-and-day date, and expands short years. Both
 * directions use the same leap flag and month-end table, so they invert each other. Days and
 * months out of range throw std::invalid_argument; the year itself is not checked.
 */
#include "common/calendar.hpp"

#include <stdexcept>
#include <string>

#include "ionpred/calendar.hpp"

namespace ionpred {

namespace {

void check_day_of_year(int year, int day) {
  if (day < 1 || day > days_in_year(year)) {
    throw std::invalid_argument("day " + std::to_string(day) + " is outside 1 to " +
                                std::to_string(days_in_year(year)) + " of year " +
                                std::to_string(year));
  }
}

}  // namespace

bool is_leap_year(int year) {
  return detail::leap_day_count(year) == 1;
}

int days_in_year(int year) {
  return 365 + detail::leap_day_count(year);
}

int month_of_day(int year, int day) {
  return date_of_day(year, day).month;
}

CalendarDate date_of_day(int year, int day) {
  // Must come before the search below: a day no later than the end of December stops the loop by
  // month 12, inside the table.
  check_day_of_year(year, day);
  const std::int32_t leap = detail::leap_day_count(year);
  int month = 1;
  while (detail::month_end_day(month, leap) < day) ++month;
  // Day 60 gives 1 March in 2023 (first day 60) but 29 February in 2024 (first day 32).
  const int first_day = month == 1 ? 1 : detail::month_end_day(month - 1, leap) + 1;
  return {year, month, day - first_day + 1};
}

int day_of_year(const CalendarDate& date) {
  const std::int32_t leap = detail::leap_day_count(date.year);
  // Checked before month_end_day, which indexes its table with the month unchecked.
  if (date.month < 1 || date.month > 12) {
    throw std::invalid_argument("month " + std::to_string(date.month) + " is outside 1 to 12");
  }
  const int first_day = date.month == 1 ? 1 : detail::month_end_day(date.month - 1, leap) + 1;
  const int month_days = detail::month_end_day(date.month, leap) - first_day + 1;
  if (date.day < 1 || date.day > month_days) {
    throw std::invalid_argument(
        "day " + std::to_string(date.day) + " is outside 1 to " + std::to_string(month_days) +
        " of month " + std::to_string(date.month) + " of year " + std::to_string(date.year));
  }
  return first_day + date.day - 1;
}

// 60 becomes 2060, 61 becomes 1961; 1000 and above pass unchanged.
int full_year(int year) {
  if (year >= 1000) return year;
  if (year <= 60) return year + 2000;
  return year + 1900;
}

}  // namespace ionpred
