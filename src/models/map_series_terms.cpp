#include "models/map_series_terms.hpp"

#include <cmath>
#include <cstddef>

#include "common/constants.hpp"
#include "common/precision.hpp"

namespace ionpred::detail {

MapHarmonics map_harmonics(const float& universal_time, const std::int32_t& harmonics) {
  // The foF2 map's six harmonics unrolled, any other number by the loop.
  if (harmonics == MAP_TIME_HARMONICS) {
    // Passes the constant rather than the equal variable, so that the loop bound is known where
    // the body is inlined; the recurrence is the same as in the general call.
    return map_harmonics_inline(universal_time, MAP_TIME_HARMONICS);
  }
  return map_harmonics_inline(universal_time, harmonics);
}

MapTimeSeries map_time_series(const float& universal_time, const MapShape& shape,
                              std::span<const float> coefficients) {
  const MapHarmonics h = map_harmonics(universal_time, shape.harmonics);
  const std::array<double, MAP_TIME_HARMONICS>& sines = h.sines;
  const std::array<double, MAP_TIME_HARMONICS>& cosines = h.cosines;

  // Time series of each geographic function: the daily mean, then harmonic by harmonic the
  // sine and cosine terms; the entries beyond the shape's functions 0.
  MapTimeSeries time;
  // The index carries on into the filling loop below, so the two loops together set each element
  // of the uninitialised series once.
  std::int32_t i = 0;
  for (; i < shape.function_count; ++i) {
    // Starts at the daily mean of function i: with a stride of 13, i = 2 starts at element 26. The
    // span runs on to the end of the array, so only the stride and the harmonics keep the reads
    // within one function.
    const std::span<const float> u =
        coefficients.subspan(static_cast<std::size_t>(shape.stride) * static_cast<std::size_t>(i));
    double d = wide(u[0]);
    for (std::int32_t j = 1; j <= shape.harmonics; ++j) {
      // The sine and cosine terms are added to each other before they join d; another grouping
      // could change the last bits. For j = 6 they are u[11] and u[12], the last of 13.
      d = d + (wide(u[2 * j - 1]) * sines[j - 1] + wide(u[2 * j]) * cosines[j - 1]);
    }
    time.series[i] = d;
  }
  // map_series_block copies all the functions whatever the shape, so the tail must hold defined
  // values.
  for (; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) time.series[i] = 0.0;
  return time;
}

MapLongitudeTerms map_longitude_terms(const float& longitude, const MapShape& shape) {
  // Cosine and sine of m lambda, the angle m lambda held as a single.
  MapLongitudeTerms terms{};
  // Order 0 has no longitude factor, so element 0 belongs to order 1. Orders beyond the shape keep
  // the zeros of the initialisation.
  for (std::int32_t m = 1; m < static_cast<std::int32_t>(shape.power_limits.size()); ++m) {
    // The rounding to a single comes before the cosine and sine are taken, so it is part of the
    // result: order 8 at 180 deg uses the single nearest to about 25.13 rad.
    const float order_angle = narrow((wide(m) * wide(longitude)) * wide(DEG_TO_RAD));
    terms.cos_order[m - 1] = narrow(std::cos(wide(order_angle)));
    terms.sin_order[m - 1] = narrow(std::sin(wide(order_angle)));
  }
  return terms;
}

MapGeography map_geography(const float& modified_dip, const float& latitude,
                           const MapLongitudeTerms& longitude, const MapShape& shape) {
  // Here the angle stays in double precision and only the cosine is rounded, which is the value
  // map_geography_with_cosine expects.
  const float cos_latitude = narrow(std::cos(wide(latitude) * wide(DEG_TO_RAD)));
  return map_geography_with_cosine(modified_dip, cos_latitude, longitude, shape);
}

MapGeography map_geography_with_cosine(const float& modified_dip, const float& cos_latitude,
                                       const MapLongitudeTerms& longitude, const MapShape& shape) {
  return map_geography_inline(modified_dip, cos_latitude, longitude, shape);
}

// The limits are read through the span kept in place, which owns nothing, so the table of power
// limits must outlive the place.
float map_sum(const MapTimeSeries& time, const MapGeography& place) {
  // Order 0, then the higher orders, each product formed left to right.
  const std::span<const std::int32_t> limits = place.power_limits;
  // Function 0 is the constant 1, so its series enters without a factor.
  double sum = time.series[0];
  std::int32_t n = 1;
  for (; n <= limits[0]; ++n) sum = sum + time.series[n] * place.sine_power[n];
  for (std::size_t m = 1; m < limits.size(); ++m) {
    const double c = place.latitude_power[m - 1];
    const double cos_m = place.cos_order[m - 1];
    const double sin_m = place.sin_order[m - 1];
    // n runs on across the orders. With the foF2 limits, order 0 ends at n = 12, order 1 takes 24
    // functions up to 36, and order 8 ends at 76. A limit of 0 still gives one pair.
    for (std::int32_t q = 0; q <= limits[m]; ++q, n += 2) {
      // Forming c * cos_m once outside the loop would round differently and part the result from
      // that of map_sums.
      sum = sum + time.series[n] * c * cos_m * place.sine_power[q];
      sum = sum + time.series[n + 1] * c * sin_m * place.sine_power[q];
    }
  }
  return narrow(sum);
}

}  // namespace ionpred::detail
