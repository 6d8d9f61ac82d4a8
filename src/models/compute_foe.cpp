#include "models/compute_foe.hpp"

#include "models/foe_terms.hpp"

namespace ionpred::detail {

float compute_foe(const float& flux_index, const float& zenith_angle, float& noon_zenith_angle,
                  const float& latitude_magnitude) {
  // A sun that does not rise gives a noon angle of 90 or more; it is replaced in the caller's
  // variable as well as in the noon factor.
  noon_zenith_angle = foe_noon_zenith_angle(noon_zenith_angle);

  // The terms of the place and the day, then the step factor of this zenith angle.
  const FoeTerms terms = foe_terms(flux_index, noon_zenith_angle, latitude_magnitude);
  return foe_at(terms, zenith_angle);
}

}  // namespace ionpred::detail
