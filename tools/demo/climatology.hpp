// The analytic foF2 climatology of the demonstration coefficient set: a smooth model of the
// F2 layer's critical frequency by modified dip, place, local time, month and sunspot
// number. It stands in for the published maps, which are not part of the project; it is not
// a forecast model.
#pragma once

namespace ionpred::demo {

// foF2 of the demonstration climatology.
//
// Given:    modified_dip    modified dip, degrees (from the field model at 300 km)
//           latitude        geographic latitude, degrees north
//           longitude       geographic longitude, degrees east
//           universal_time  decimal hours
//           month           1 (January) to 12 (December); the sun is taken at mid-month
//           sunspot         sunspot number R; the model is linear in R
// Returns:  foF2, MHz
//
// The terms (data/demo/README.md gives them with their reasons): a night level that sinks
// toward dawn; a daytime term driven by the sun's zenith angle 1.5 hours earlier, damped in
// summer; an afternoon equatorial anomaly with crests near 16 degrees of modified dip and a
// trough at the dip equator; both levels grow linearly with R.
double demo_fof2(double modified_dip, double latitude, double longitude, double universal_time,
                 int month, double sunspot);

}  // namespace ionpred::demo
