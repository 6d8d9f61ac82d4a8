// The foF2 numerical map split into its time part and its geographic part: the map series
// terms with the shape of the foF2 map. The time series of the 76 geographic functions depend
// on the coefficients and the universal time only, the factors of the functions on the
// modified dip, the latitude and the longitude only; fof2_at adds their products as
// compute_fof2 does.
#pragma once

#include "models/map_coefficients.hpp"
#include "models/map_series_terms.hpp"

namespace ionpred::detail {

using Fof2TimeSeries = MapTimeSeries;
using Fof2LongitudeTerms = MapLongitudeTerms;
using Fof2Geography = MapGeography;

// Time series of the foF2 map at a universal time.
//
// Given:    coefficients     the 988 map coefficients of the month and sunspot number
//           universal_time   decimal hours, 0 to 24
Fof2TimeSeries fof2_time_series(const MapCoefficientArray& coefficients,
                                const float& universal_time);

// Longitude terms of the foF2 map, orders 1 to 8.
//
// Given:    longitude   geographic longitude, degrees east
Fof2LongitudeTerms fof2_longitude_terms(const float& longitude);

// Geographic factors of the foF2 map at one place.
//
// Given:    modified_dip   modified dip, degrees
//           latitude       geographic latitude, degrees north
//           longitude      fof2_longitude_terms of the place
Fof2Geography fof2_geography(const float& modified_dip, const float& latitude,
                             const Fof2LongitudeTerms& longitude);

// foF2, MHz, not rounded: the sum of the time series times the geographic factors.
float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place);

}  // namespace ionpred::detail
