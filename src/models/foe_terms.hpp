// The E-layer model split into what depends on the place and the day alone and what depends
// on the zenith angle of the time step. compute_foe is the two parts put together; a grid of
// points shares the terms of one place across all its times.
#pragma once

#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"

namespace ionpred::detail {

// The night-time floor of the product of the place terms and the step factor, and foE on it:
// fixed by the solar activity alone.
struct FoeFloor {
  float product_floor;  // the floor of the product
  float floor_foe;      // foE on the floor, the fourth root of product_floor
};

// Given:    flux_index   solar flux index F (12-month mean 10.7-cm radio flux)
// Returns:  the floor
FoeFloor foe_floor(const float& flux_index);

// Terms of foE fixed by the solar activity, the noon zenith angle and the latitude.
struct FoeTerms {
  double leading_product;  // activity factor times noon factor times latitude factor, in that
                           // order, held in double until the step factor joins
  float step_exponent;     // exponent of the step factor, 1.2 or 1.31
  float product_floor;     // night-time floor of the product, from foe_floor
  float floor_foe;         // foE on the floor, from foe_floor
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

// The same with the floor given: floor is foe_floor(flux_index), which places of one solar
// activity share.
FoeTerms foe_terms_with_cosine(const float& flux_index, const float& noon_zenith_angle,
                               const float& latitude_magnitude, const float& cos_latitude,
                               const FoeFloor& floor);

// The steps of foe_terms_with_cosine around its libm calls, for a caller that makes the calls
// of many places side by side; foe_terms_with_cosine is these steps one after the other, so
// the two give the same bits. In order:
//   latitude = foe_latitude_terms(latitude_magnitude, cos_latitude)
//   c = cos(foe_noon_cosine_argument(noon_zenith_angle))
//   noon_factor = narrow(pow(c, wide(latitude.exponent)))
//   terms = foe_terms_of_noon_factor(flux_index, latitude_magnitude, latitude, noon_factor,
//                                    foe_floor(flux_index))

// Latitude exponent m and latitude factor B of the noon factor and the place terms.
struct FoeLatitudeTerms {
  float exponent;
  float factor;
};

// Given:    latitude_magnitude   absolute value of the geographic latitude, degrees
//           cos_latitude         as for foe_terms_with_cosine
FoeLatitudeTerms foe_latitude_terms(const float& latitude_magnitude, const float& cos_latitude);

// Given:    noon_zenith_angle   solar zenith angle at local noon, degrees
// Returns:  the angle taken through foe_noon_zenith_angle, in radians: the argument of the
//           cosine of the noon factor
double foe_noon_cosine_argument(const float& noon_zenith_angle);

// Given:    flux_index           as for foe_terms
//           latitude_magnitude   as for foe_terms
//           latitude             foe_latitude_terms of the place
//           noon_factor          pow of the noon cosine to the latitude exponent, a single
//           floor                foe_floor(flux_index), which places of one solar activity
//                                share
// Returns:  the terms
FoeTerms foe_terms_of_noon_factor(const float& flux_index, const float& latitude_magnitude,
                                  const FoeLatitudeTerms& latitude, const float& noon_factor,
                                  const FoeFloor& floor);

// The steps of foe_terms_of_noon_factor that the places of one latitude at one solar activity
// share: foe_terms_of_noon_factor is foe_terms_of_row of them and the noon factor.
struct FoeRowTerms {
  float activity_factor;  // of the flux index
  float latitude_factor;  // FoeLatitudeTerms::factor
  float step_exponent;    // of the latitude
  FoeFloor floor;
};

// Given:    flux_index, latitude_magnitude, latitude, floor   as for foe_terms_of_noon_factor
FoeRowTerms foe_row_terms(const float& flux_index, const float& latitude_magnitude,
                          const FoeLatitudeTerms& latitude, const FoeFloor& floor);

// Given:    row           foe_row_terms of the place's latitude and activity
//           noon_factor   as for foe_terms_of_noon_factor
inline FoeTerms foe_terms_of_row(const FoeRowTerms& row, const float& noon_factor) {
  return {wide(row.activity_factor) * wide(noon_factor) * wide(row.latitude_factor),
          row.step_exponent, row.floor.product_floor, row.floor.floor_foe};
}

// Zenith-angle limiter of the step factor: chi - 3 ln(1 + exp((chi - 89.98) / 3)).
inline constexpr float FOE_LIMITER_CENTRE = 89.98f;  // angle the limited angle tends to, deg
inline constexpr float FOE_LIMITER_WIDTH = 3.0f;     // width of the transition, deg

// foE is the fourth root of the product of the place terms and the step factor.
inline constexpr float FOE_ROOT_POWER = 0.25f;

// The steps of foe_at between its libm calls, for a caller that makes the calls of many zenith
// angles side by side; foe_at is these steps one after the other, so the two give the same
// bits. In order:
//   e = exp(foe_limiter_exponent(chi))
//   l = log(foe_limiter_log_argument(e))
//   c = cos(foe_step_cosine_argument(chi, l))
//   p = pow(c, wide(terms.step_exponent))
//   foE = foe_of_product(terms, foe_product(terms, p))

// Given:    zenith_angle   solar zenith angle of the step, degrees
// Returns:  (chi - 89.98) / 3, the argument of the limiter's exponential
inline double foe_limiter_exponent(const float& zenith_angle) {
  return (wide(zenith_angle) - wide(FOE_LIMITER_CENTRE)) / wide(FOE_LIMITER_WIDTH);
}

// Given:    exponential   exp of foe_limiter_exponent
// Returns:  1 + exponential, the argument of the limiter's logarithm
inline double foe_limiter_log_argument(const double& exponential) {
  return 1.0 + exponential;
}

// Given:    zenith_angle   solar zenith angle of the step, degrees
//           limiter_log    log of foe_limiter_log_argument
// Returns:  the limited angle chi - 3 limiter_log, stored as a single, degrees
inline float foe_limited_angle(const float& zenith_angle, const double& limiter_log) {
  return narrow(wide(zenith_angle) - wide(FOE_LIMITER_WIDTH) * limiter_log);
}

// Given:    limited_angle   from foe_limited_angle, degrees
// Returns:  the angle in radians, the argument of the cosine of the step factor
inline double foe_step_cosine_of_limited(const float& limited_angle) {
  return wide(limited_angle) * wide(DEG_TO_RAD);
}

// Given:    zenith_angle   solar zenith angle of the step, degrees
//           limiter_log    log of foe_limiter_log_argument
// Returns:  the limited angle chi - 3 limiter_log, stored as a single, in radians: the argument
//           of the cosine of the step factor
inline double foe_step_cosine_argument(const float& zenith_angle, const double& limiter_log) {
  return foe_step_cosine_of_limited(foe_limited_angle(zenith_angle, limiter_log));
}

// Zenith angles whose limited angle is known before the limiter's calls are made.
//
// From FOE_UNLIMITED_LOWEST to FOE_UNLIMITED_HIGHEST degrees the limiter's 3 l is below a tenth
// of half the spacing of singles at the angle (at 40 deg it is 1.8e-7 against 1.9e-6), so the
// angle less 3 l is stored as the angle itself; every single from 7.7e-6 to 47.17 deg is.
// From FOE_FULLY_LIMITED to FOE_FULLY_LIMITED_HIGHEST degrees, chi - 3 l is 89.98 less some
// 3 exp(-(chi - 89.98) / 3), below a quarter of half the spacing of singles at 89.98 (at
// 135 deg, 9.2e-7 against 3.8e-6), so it is stored as FOE_LIMITER_CENTRE; every single from
// 130.71 deg on is. Both margins lie in the size of the terms, not in the last bits of the
// exponential and the logarithm, which move l by some 1e-15 deg at most.
inline constexpr float FOE_UNLIMITED_LOWEST = 0.0078125f;   // 2^-7 deg
inline constexpr float FOE_UNLIMITED_HIGHEST = 40.0f;       // deg
inline constexpr float FOE_FULLY_LIMITED = 135.0f;          // deg
inline constexpr float FOE_FULLY_LIMITED_HIGHEST = 180.0f;  // the sun's greatest angle, deg

// Given:    zenith_angle   solar zenith angle of the step, degrees
// Returns:  whether foe_limited_angle gives the angle itself, by the bounds above (false for
//           NaN)
inline bool foe_angle_unlimited(const float& zenith_angle) {
  return (zenith_angle >= FOE_UNLIMITED_LOWEST) & (zenith_angle <= FOE_UNLIMITED_HIGHEST);
}

// Given:    zenith_angle   solar zenith angle of the step, degrees
// Returns:  whether foe_limited_angle gives FOE_LIMITER_CENTRE, by the bound above, up to the
//           sun's greatest zenith angle (false for NaN)
inline bool foe_angle_fully_limited(const float& zenith_angle) {
  return (zenith_angle >= FOE_FULLY_LIMITED) & (zenith_angle <= FOE_FULLY_LIMITED_HIGHEST);
}

// The step power of a fully limited angle: pow(cos(foe_step_cosine_of_limited(
// FOE_LIMITER_CENTRE)), exponent), worked out once for each of the two step exponents of the
// model and kept.
//
// Given:    step_exponent   from foe_terms
// Returns:  the power
double foe_fully_limited_power(const float& step_exponent);

// Given:    terms        from foe_terms
//           step_power   pow of the step cosine to the step exponent
// Returns:  the product of the place terms and the step factor (step_power as a single)
inline float foe_product(const FoeTerms& terms, const double& step_power) {
  const float step_factor = narrow(step_power);
  return narrow(terms.leading_product * wide(step_factor));
}

// foE of a product: its fourth root, or that of the night-time floor when the product lies
// below it.
//
// Given:    terms     from foe_terms
//           product   from foe_product
// Returns:  foE, MHz, not rounded
inline float foe_of_product(const FoeTerms& terms, const float& product) {
  if (product < terms.product_floor) return terms.floor_foe;
  return narrow(std::pow(wide(product), wide(FOE_ROOT_POWER)));
}

// foE at the zenith angle of a step: the step factor on a zenith angle limited smoothly below
// 89.98 degrees, so that its cosine stays positive at night, the product with the place terms
// held up by the floor, its fourth root.
//
// Given:    terms          from foe_terms
//           zenith_angle   solar zenith angle of the step, degrees (0 to 180)
// Returns:  foE, MHz, not rounded
inline float foe_at(const FoeTerms& terms, const float& zenith_angle) {
  const double limiter_log =
      std::log(foe_limiter_log_argument(std::exp(foe_limiter_exponent(zenith_angle))));
  const double step_power = std::pow(std::cos(foe_step_cosine_argument(zenith_angle, limiter_log)),
                                     wide(terms.step_exponent));
  return foe_of_product(terms, foe_product(terms, step_power));
}

}  // namespace ionpred::detail
