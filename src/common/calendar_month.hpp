#pragma once

#include <cstdint>

namespace ionpred::detail {

// Calendar month of a day number, by the Gregorian leap rule.
//
// Given:    year         four-digit year
//           day_number   day of the year, 1 = 1 January (not validated)
// Returns:  month 1 to 12: the first month whose last day, in this year, is at or after the
//           day number. A day number of 0 or below falls in January; a day number beyond the
//           last day of the year falls in December (the year is not rolled over).
std::int32_t calendar_month(const std::int16_t& year, const std::int16_t& day_number);

}  // namespace ionpred::detail
