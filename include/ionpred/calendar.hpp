// The calendar of the predictions: the Gregorian leap rule for every year (also before 1583,
// the proleptic Gregorian calendar), days of the year as the model counts them, the century
// rule of years typed in short, and the universal time of a day.
#pragma once

#include "ionpred/export.hpp"

namespace ionpred {

// A date of the calendar.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 = January to 12 = December
  int day = 0;    // day of the month, 1 to 31
};

// A universal time: 00:00:00 to 24:00:00 (hour 0 to 24, minute and second 0 to 59, and
// both 0 at hour 24).
struct UniversalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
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

// The full year of a year as the interactive program and ionpred-map take it, by the century
// rule: 0 to 60 are 2000 to 2060, 61 to 999 are 1961 to 2899, 1000 and above stay as they are.
// Below 0 the rule of 0 to 60 goes on (-1 is 1999), as the program takes a negative year.
//
// Given:    year   any year
// Returns:  the year plus 2000 up to 60, plus 1900 from 61 to 999, else the year itself
IONPRED_API int full_year(int year);

}  // namespace ionpred
