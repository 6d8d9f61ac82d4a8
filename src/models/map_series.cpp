#include "models/map_series.hpp"

#include "models/map_series_terms.hpp"

namespace ionpred::detail {

float map_series(const float& modified_dip, const float& latitude, const float& longitude,
                 const float& universal_time, const MapShape& shape,
                 std::span<const float> coefficients) {
  // Time series of the functions, their factors at the place, and the sum of the products.
  const MapTimeSeries time = map_time_series(universal_time, shape, coefficients);
  const MapLongitudeTerms longitude_terms = map_longitude_terms(longitude, shape);
  const MapGeography place = map_geography(modified_dip, latitude, longitude_terms, shape);
  return map_sum(time, place);
}

}  // namespace ionpred::detail
