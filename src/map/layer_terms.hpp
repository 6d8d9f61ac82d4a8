// The E- and F1-layer models split into what depends on the place and the day alone and what
// depends on the zenith angle of the time step. Each pair gives the result of compute_foe or
// compute_fof1 bit for bit.
#pragma once

// Terms of compute_foe fixed by the solar activity, the noon zenith angle and the latitude.
struct FoeTerms {
  double leading_product;  // activity factor times noon factor times latitude factor, as
                           // compute_foe forms it before the step factor joins
  float step_exponent;     // exponent of the step factor, 1.2 or 1.31
  float product_floor;     // night-time floor of the product
};

// The place-and-day terms of foE.
//
// Given:    flux_index          solar flux index F
//           noon_zenith_angle   solar zenith angle at local noon, degrees; taken as 89.999
//                               from 90 on, as compute_foe does in its caller's variable
//           latitude_magnitude  absolute value of the geographic latitude, degrees
FoeTerms foe_terms(const float& flux_index, const float& noon_zenith_angle,
                   const float& latitude_magnitude);

// foE, MHz, not rounded, at the zenith angle of a step: compute_foe with the terms' inputs.
//
// Given:    terms          from foe_terms
//           zenith_angle   solar zenith angle of the step, degrees (0 to 180)
float foe_at(const FoeTerms& terms, const float& zenith_angle);

// Terms of compute_fof1 fixed by the dip latitude and the sunspot number.
struct Fof1Terms {
  float limit;      // limiting zenith angle, degrees
  float frequency;  // frequency fs, MHz
  float exponent;   // exponent of cos(chi)
};

// The place terms of foF1.
//
// Given:    dip_latitude_magnitude  absolute value of the dip latitude, degrees
//           sunspot_number          R as typed
Fof1Terms fof1_terms(const float& dip_latitude_magnitude, const float& sunspot_number);

// foF1, MHz, not rounded, 0.0 where no F1 layer is predicted: compute_fof1 with the terms'
// inputs.
//
// Given:    terms          from fof1_terms
//           zenith_angle   solar zenith angle of the step, degrees (0 to 180)
float fof1_at(const Fof1Terms& terms, const float& zenith_angle);
