// Evaluation of the step driver over a grid of places and a list of universal times of one
// day. The terms that depend on the place alone (the field, the dip latitude, the noon sun,
// the geographic factors of the foF2 map) are worked out once per place, those that depend
// on the time alone (the time series of the foF2 map) once per time, and those of a
// longitude and a time (declination, equation of time, hour angle) once per pair; each point
// then needs only its zenith angle, the E- and F1-layer step factors and the sum of the
// foF2 map. The results equal those of evaluate_step for every point.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ionpred/predictor.hpp"
#include "models/map_coefficients.hpp"

namespace ionpred::detail {

// A universal time of the grid.
struct GridTime {
  std::int16_t hour;
  std::int16_t minute;
  std::int16_t second;
};

// The frequencies of one point as the step driver gives them (fof1 may be NO_F1_VALUE).
struct PointFrequencies {
  float foe;
  float fof1;
  float fof2;
};

// What the field model gives at a place, as the step driver uses it.
struct PlaceField {
  float dip_latitude_magnitude;  // |atan(0.5 tan(dip))|, degrees
  float modified_dip;            // degrees
};

// Field terms of every place of a grid at 300 km, as the step driver works them out.
//
// Given:    latitudes, longitudes   the grid, degrees
//           threads                 worker threads (at least 1)
// Returns:  latitudes.size() x longitudes.size() values, latitude index slowest
std::vector<PlaceField> grid_place_fields(const std::vector<float>& latitudes,
                                          const std::vector<float>& longitudes, unsigned threads);

// The frequencies at every point of a grid at every time of one day.
//
// Given:    coefficients     the map coefficients of the day's month and capped sunspot number
//           day_number       day of the year
//           sunspot_number   R as typed
//           times            universal times of the day
//           latitudes, longitudes   the grid, degrees
//           fields           grid_place_fields of the same grid
//           threads          worker threads (at least 1)
//           progress         called from the workers with the number of points just
//                            finished; may be empty
// Returns:  values           the rounded frequencies (fof1 may be NO_F1_VALUE), times x
//                            latitudes x longitudes, resized to fit; element
//                            (t * latitudes + i) * longitudes + j
void evaluate_grid_day(const MapCoefficientArray& coefficients, const std::int16_t& day_number,
                       const float& sunspot_number, const std::vector<GridTime>& times,
                       const std::vector<float>& latitudes, const std::vector<float>& longitudes,
                       const std::vector<PlaceField>& fields, unsigned threads,
                       const std::function<void(std::int64_t)>& progress,
                       std::vector<PointFrequencies>& values);

}  // namespace ionpred::detail
