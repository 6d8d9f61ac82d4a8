#include "models/compute_fof2.hpp"

namespace ionpred::detail {

void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2) {
  fof2 = map_series(modified_dip, latitude, longitude, universal_time, FOF2_MAP, coefficients);
}

}  // namespace ionpred::detail
