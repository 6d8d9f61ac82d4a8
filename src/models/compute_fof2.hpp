// F2-layer critical frequency from the monthly numerical map: the map series with the shape
// of the foF2 map, whole or split into its time part and its geographic part.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/cpu_features.hpp"
#include "models/map_coefficients.hpp"
#include "models/map_series.hpp"
#include "models/map_series_terms.hpp"

namespace ionpred::detail {

// The foF2 map: six time harmonics (13 time coefficients) on each of the 76 geographic
// functions that MODIP_POWER_LIMITS gives.
inline constexpr MapShape FOF2_MAP = {MAP_TIME_HARMONICS, MODIP_POWER_LIMITS,
                                      MAP_GEOGRAPHIC_FUNCTIONS, MAP_TIME_COEFFICIENTS};

// Critical frequency of the F2 layer, foF2, from the numerical map of the month and sunspot
// number, evaluated by map_series. The plain routine of the reference composition of a step,
// which no fast path calls: the fast paths' foF2 (fof2_at and the sums below) is checked
// against it.
//
// Given:    modified_dip    modified dip, degrees
//           latitude        geographic latitude, degrees north
//           longitude       geographic longitude, degrees east
//           coefficients    the 988 map coefficients of the month and sunspot number
//           universal_time  decimal hours, 0 to 24
// Returned: fof2            foF2, MHz, not rounded; written on every call
void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2);

// The parts of compute_fof2: the time series of the 76 geographic functions depend on the
// coefficients and the universal time only, the factors of the functions on the modified dip,
// the latitude and the longitude only; fof2_at adds their products.
using Fof2TimeSeries = MapTimeSeries;
using Fof2LongitudeTerms = MapLongitudeTerms;
using Fof2Geography = MapGeography;

// Time series of the foF2 map at a universal time.
//
// Given:    coefficients     the 988 map coefficients of the month and sunspot number
//           universal_time   decimal hours, 0 to 24
inline Fof2TimeSeries fof2_time_series(const MapCoefficientArray& coefficients,
                                       const float& universal_time) {
  return map_time_series(universal_time, FOF2_MAP, coefficients);
}

// The map coefficients arranged for the time series: time coefficient r of every function in
// a row of doubles, function index fastest, so that the series of all functions advance
// together, four functions to a vector. Worked out once for each interpolation.
using Fof2SeriesRow = std::array<double, MAP_GEOGRAPHIC_FUNCTIONS>;
struct Fof2SeriesCoefficients {
  alignas(32) std::array<Fof2SeriesRow, MAP_TIME_COEFFICIENTS> by_term;
};

// Given:    coefficients   the 988 map coefficients of the month and sunspot number
Fof2SeriesCoefficients fof2_series_coefficients(const MapCoefficientArray& coefficients);

// Time series of the foF2 map at a universal time from the arranged coefficients, with the
// bits of fof2_time_series on the coefficients they were arranged from: each function's series
// takes the same operations in the same order.
//
// Given:    coefficients     fof2_series_coefficients of the map
//           universal_time   decimal hours, 0 to 24
//           build            the build of the loop (see cpu_features.hpp): the one the
//                            processor runs best unless a test asks for the other; kAvx2
//                            only where cpu_has_avx2()
Fof2TimeSeries fof2_time_series(const Fof2SeriesCoefficients& coefficients,
                                const float& universal_time,
                                VectorBuild build = best_vector_build());

// Longitude terms of the foF2 map, orders 1 to 8.
//
// Given:    longitude   geographic longitude, degrees east
inline Fof2LongitudeTerms fof2_longitude_terms(const float& longitude) {
  return map_longitude_terms(longitude, FOF2_MAP);
}

// Geographic factors of the foF2 map at one place.
//
// Given:    modified_dip   modified dip, degrees
//           latitude       geographic latitude, degrees north
//           longitude      fof2_longitude_terms of the place
inline Fof2Geography fof2_geography(const float& modified_dip, const float& latitude,
                                    const Fof2LongitudeTerms& longitude) {
  return map_geography(modified_dip, latitude, longitude, FOF2_MAP);
}

// The same factors with the cosine of the latitude given, with the bits of
// map_geography_with_cosine on the foF2 map's shape, which is built in.
//
// Given:    modified_dip   modified dip, degrees
//           cos_latitude   the single nearest to cos(latitude * DEG_TO_RAD)
//           longitude      fof2_longitude_terms of the place
Fof2Geography fof2_geography_with_cosine(const float& modified_dip, const float& cos_latitude,
                                         const Fof2LongitudeTerms& longitude);

// The same factors with s = sin(modip) given, with the bits of map_geography_with_sine on the
// foF2 map's shape: the steps of fof2_geography_with_cosine after its sine.
//
// Given:    sin_modip      narrow(sin(map_geography_sine_argument(modified_dip)))
//           cos_latitude, longitude   as for fof2_geography_with_cosine
[[gnu::always_inline]] inline Fof2Geography fof2_geography_with_sine(
    const float& sin_modip, const float& cos_latitude, const Fof2LongitudeTerms& longitude) {
  return map_geography_with_sine(sin_modip, cos_latitude, longitude, FOF2_MAP);
}

// foF2, MHz, not rounded: the sum of the time series times the geographic factors, with the
// bits of map_sum, the same products and additions in the same order. The shape of the foF2
// map is built in, so that the sum runs straight through, without the loops over the power
// limits of a shape given as data.
//
// Given:    time    fof2_time_series at the universal time
//           place   fof2_geography of the place (a geography of the foF2 map's shape)
float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place);

// foF2, MHz, not rounded, at a universal time and a place in one pass: fof2_at of the time
// series of fof2_time_series and the place's factors, with their bits. The series of each
// vector of functions is added to the sum as soon as it stands, so that the sum's chain of
// additions runs while the series of the functions after it are still being worked out.
//
// Given:    coefficients     fof2_series_coefficients of the map
//           universal_time   decimal hours, 0 to 24
//           place            fof2_geography of the place
//           build            the build of the loop (see cpu_features.hpp), as for
//                            fof2_time_series
float fof2_at_universal_time(const Fof2SeriesCoefficients& coefficients,
                             const float& universal_time, const Fof2Geography& place,
                             VectorBuild build = best_vector_build());

// The same with the harmonics of the universal time given, for a caller that makes the sines
// and cosines of many times side by side: fof2_at_universal_time is map_harmonics_inline of
// the time, then this, so the two give the same bits.
//
// Given:    coefficients   fof2_series_coefficients of the map
//           harmonics      map_harmonics_of_first of the time's sin t and cos t, with
//                          MAP_TIME_HARMONICS harmonics
//           place, build   as for fof2_at_universal_time
float fof2_at_harmonics(const Fof2SeriesCoefficients& coefficients, const MapHarmonics& harmonics,
                        const Fof2Geography& place, VectorBuild build = best_vector_build());

// The time series of many universal times for one latitude row of a grid, arranged for
// fof2_row_sums: function by function, the times side by side (padded with zero series to a
// whole number of vectors of four), each series of a function of longitude order m already
// multiplied by c^m, the row's power of the cosine of the latitude. That product is the first
// of the three that fof2_at forms for the term, D(n) c^m, so each place of the row takes the
// other two, by cos or sin of m lambda and by s^q, in the same order and with the same bits.
struct Fof2RowSeries {
  std::size_t time_count = 0;       // universal times of the row
  std::size_t vector_count = 0;     // vectors of four times: time_count rounded up, over 4
  std::vector<double> by_function;  // function n, time t at (n * vector_count) * 4 + t
};

// Number of times in one vector of fof2_row_sums.
inline constexpr std::size_t FOF2_ROW_LANES = 4;

// Given:    times          fof2_time_series at each universal time of the row
//           cos_latitude   the single nearest to cos(latitude * DEG_TO_RAD) of the row, as
//                          fof2_geography_with_cosine takes it
// Returns:  row            the series arranged, resized to fit
void fof2_row_series(std::span<const Fof2TimeSeries> times, const float& cos_latitude,
                     Fof2RowSeries& row);

// foF2, MHz, not rounded, at every time of a row at one of its places: fof2_at of each time's
// series and the place's factors, with its bits. Up to six vectors of times run side by side,
// each lane with the additions of fof2_at in their order, so that no sum waits on another.
//
// Given:    row      fof2_row_series of the row's times and latitude
//           place    fof2_geography of a place of the row (its powers of the cosine of the
//                    latitude are taken from the row, its other factors from here; its s^0
//                    is 1, as every geography's, so the terms of power 0 are not multiplied
//                    by it)
//           build    the build of the loop (see cpu_features.hpp), as for fof2_time_series
// Returns:  values   foF2 at each time of the row (row.time_count of them)
void fof2_row_sums(const Fof2RowSeries& row, const Fof2Geography& place, std::span<float> values,
                   VectorBuild build = best_vector_build());

}  // namespace ionpred::detail
