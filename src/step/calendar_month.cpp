#include "step/calendar_month.hpp"

#include "common/calendar.hpp"

namespace ionpred::detail {

std::int32_t calendar_month(const std::int16_t& year, const std::int16_t& day_number) {
  const std::int32_t leap = leap_day_count(year);

  // Search from December down; stop at the first month that ends before the day.
  std::int32_t month = 0;
  for (std::int32_t k = 12; k >= 1; --k) {
    const std::int32_t adjusted_end = month_end_day(k, leap);
    if (adjusted_end < day_number) break;
    month = k;
  }

  // A day past the end of the year matches no month; it is counted in December.
  return month == 0 ? 12 : month;
}

}  // namespace ionpred::detail
