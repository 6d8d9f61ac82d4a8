#include "models/compute_fof1.hpp"

#include "models/fof1_terms.hpp"

namespace ionpred::detail {

float compute_fof1(const float& dip_latitude_magnitude, const float& sunspot_number,
                   const float& zenith_angle) {
  // The terms of the place, then the layer at this zenith angle.
  const Fof1Terms terms = fof1_terms(dip_latitude_magnitude, sunspot_number);
  return fof1_at(terms, zenith_angle);
}

}  // namespace ionpred::detail
