#include "models/map_series.hpp"

#include "models/map_series_terms.hpp"

namespace ionpred::detail {

float map_series(const float& modified_dip, const float& latitude, const float& longitude,
                 const float& universal_time, const std::int32_t& harmonics,
                 const std::int32_t* power_limits, const std::int32_t& limit_count,
                 const std::int32_t& function_count, const std::int32_t& stride,
                 const std::int32_t& coefficient_count, const float* coefficients) {
  static_cast<void>(coefficient_count);  // sizes the array only

  // Time series of the functions, their factors at the place, and the sum of the products.
  const MapTimeSeries time =
      map_time_series(universal_time, harmonics, function_count, stride, coefficients);
  const MapLongitudeTerms longitude_terms = map_longitude_terms(longitude, limit_count);
  const MapGeography place =
      map_geography(modified_dip, latitude, longitude_terms, power_limits, limit_count);
  return map_sum(time, place);
}

}  // namespace ionpred::detail
