// The calendar rules behind the public calendar functions, for the model's own use.
#pragma once

#include <cstdint>

namespace ionpred::detail {

// 1 when the year is a leap year by the Gregorian rule, else 0.
std::int32_t leap_day_count(std::int32_t year);

// Day of the year on which a month ends: 31 for January, 59 or 60 for February, ... 365 or
// 366 for December.
//
// Given:    month   1 to 12
//           leap    leap_day_count of the year
std::int32_t month_end_day(std::int32_t month, std::int32_t leap);

}  // namespace ionpred::detail
