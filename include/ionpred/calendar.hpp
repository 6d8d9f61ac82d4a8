// The calendar of the predictions: the Gregorian leap rule for every year (also before 1583,
// the proleptic Gregorian calendar), and days of the year as the model counts them.
#pragma once

#include "ionpred/export.hpp"

namespace ionpred {

// A date of the calendar.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 = January to 12 = December
  int day = 0;    // day of the month, 1 to 31
};

// True when the year has 366 days: divisible by 4, except centuries not divisible by 400.
IONPRED_API bool is_leap_year(int year);

// 365 or 366.
IONPRED_API int days_in_year(int year);

// The month whose coefficient file a day of the year takes.
//
// Given:    year          the year
//           day_of_year   1 = 1 January to days_in_year(year)
// Returns:  1 to 12
// Throws std::invalid_argument for a day outside 1 to days_in_year(year).
IONPRED_API int month_of_day(int year, int day_of_year);

// The date of a day of the year, and the day of the year of a date.
//
// Throws std::invalid_argument for a day outside 1 to days_in_year(year), or a month or day
// of the month that the year does not have.
IONPRED_API CalendarDate date_of_day(int year, int day_of_year);
IONPRED_API int day_of_year(const CalendarDate& date);

}  // namespace ionpred
