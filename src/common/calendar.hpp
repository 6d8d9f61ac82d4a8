// The calendar rules behind the public calendar functions, for the model's own use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ionpred::detail {

// Last day of each month in a common year.
inline constexpr std::array<std::int32_t, 12> MONTH_ENDS = {31,  59,  90,  120, 151, 181,
                                                            212, 243, 273, 304, 334, 365};

// 1 when the year is a leap year by the Gregorian rule, else 0.
inline std::int32_t leap_day_count(std::int32_t year) {
  std::int32_t leap = 0;
  if (year % 4 == 0) leap = 1;
  if (year % 100 == 0) leap = 0;
  if (year % 400 == 0) leap = 1;
  return leap;
}

// Day of the year on which a month ends: 31 for January, 59 or 60 for February, ... 365 or
// 366 for December.
//
// Given:    month   1 to 12
//           leap    leap_day_count of the year
inline std::int32_t month_end_day(std::int32_t month, std::int32_t leap) {
  return MONTH_ENDS[static_cast<std::size_t>(month - 1)] + (month >= 2 ? leap : 0);
}

}  // namespace ionpred::detail
