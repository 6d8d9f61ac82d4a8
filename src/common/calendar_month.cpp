#include "common/calendar_month.hpp"

#include "common/calendar.hpp"

namespace ionpred::detail {

std::int32_t calendar_month(const std::int16_t& year, const std::int16_t& day_number) {
  const std::int32_t leap = leap_day_count(year);

  // The month ends rise through the year, so the first month that ends at or after the day is
  // 1 plus the number of months from January to November that end before it. A day past the
  // end of the year is counted in December.
  std::int32_t month = 1;
  for (std::int32_t k = 1; k <= 11; ++k) month += month_end_day(k, leap) < day_number ? 1 : 0;
  return month;
}

}  // namespace ionpred::detail
