#include "step/calendar_month.hpp"

#include <array>

namespace ionpred::detail {

namespace {

// Last day number of each month in a common year.
constexpr std::array<std::int32_t, 12> kMonthEnds = {31,  59,  90,  120, 151, 181,
                                                     212, 243, 273, 304, 334, 365};

std::int32_t leap_flag(std::int32_t year) {
  std::int32_t leap = 0;
  if (year % 4 == 0) leap = 1;
  if (year % 100 == 0) leap = 0;
  if (year % 400 == 0) leap = 1;
  return leap;
}

}  // namespace

std::int32_t calendar_month(const std::int16_t& year, const std::int16_t& day_number) {
  const std::int32_t leap = leap_flag(year);

  // Search from December down; stop at the first month that ends before the day.
  std::int32_t month = 0;
  for (std::int32_t k = 12; k >= 1; --k) {
    const std::int32_t adjusted_end = kMonthEnds[k - 1] + (k >= 2 ? leap : 0);
    if (adjusted_end < day_number) break;
    month = k;
  }

  // A day past the end of the year matches no month; it is counted in December.
  return month == 0 ? 12 : month;
}

}  // namespace ionpred::detail
