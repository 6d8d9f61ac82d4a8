// The E-layer model split into what depends on the place and the day alone and what depends
// on the zenith angle of the time step. compute_foe is the two parts put together; a grid of
// points shares the terms of one place across all its times.
#pragma once

namespace ionpred::detail {

// Terms of foE fixed by the solar activity, the noon zenith angle and the latitude.
struct FoeTerms {
  double leading_product;  // activity factor times noon factor times latitude factor, in that
                           // order, held in double until the step factor joins
  float step_exponent;     // exponent of the step factor, 1.2 or 1.31
  float product_floor;     // night-time floor of the product
  // foE on the floor, the fourth root of product_floor: worked out by foe_at the first time a
  // step falls on the floor and kept for the steps after it, which would make the same call
  // with the same argument. One set of terms serves one thread.
  mutable float floor_foe = 0.0f;
  mutable bool floor_foe_known = false;
};

// Noon zenith angle as the E-layer model takes it: a sun that does not rise gives an angle of
// 90 or more, which is replaced so that the base of the noon factor's power stays positive.
//
// Given:    noon_zenith_angle   solar zenith angle at local noon, degrees
// Returns:  89.999 for an angle of 90 or more, the angle itself otherwise
float foe_noon_zenith_angle(const float& noon_zenith_angle);

// The place-and-day terms of foE: the solar-activity factor, the latitude exponent and
// factor, the noon factor, the exponent of the step factor and the night-time floor.
//
// Given:    flux_index          solar flux index F (12-month mean 10.7-cm radio flux)
//           noon_zenith_angle   solar zenith angle at local noon, degrees; taken through
//                               foe_noon_zenith_angle, so 89.999 from 90 on
//           latitude_magnitude  absolute value of the geographic latitude, degrees (0 to 90)
// Returns:  the terms
FoeTerms foe_terms(const float& flux_index, const float& noon_zenith_angle,
                   const float& latitude_magnitude);

// The same terms with the cosine of the latitude given: cos_latitude is the single nearest to
// cos(latitude_magnitude * DEG_TO_RAD), the angle in double precision, which is also the
// cosine that the foF2 map takes of the signed latitude.
FoeTerms foe_terms_with_cosine(const float& flux_index, const float& noon_zenith_angle,
                               const float& latitude_magnitude, const float& cos_latitude);

// foE at the zenith angle of a step: the step factor on a zenith angle limited smoothly below
// 89.98 degrees, the product with the place terms held up by the floor, its fourth root.
//
// Given:    terms          from foe_terms
//           zenith_angle   solar zenith angle of the step, degrees (0 to 180)
// Returns:  foE, MHz, not rounded
float foe_at(const FoeTerms& terms, const float& zenith_angle);

}  // namespace ionpred::detail
