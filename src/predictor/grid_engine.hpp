// Evaluation of the step over a grid of places and a list of universal times of one day: the
// terms of the step (step_terms.hpp) hoisted to what they depend on and the points spread
// over threads. The terms of a latitude are worked out once per row, those of a longitude
// once per column, the field and the other place terms once per place, the time series of the
// foF2 map once per time (and its products with a latitude's powers of the cosine once per row
// and time) and the sun at a local time once per longitude and time; the points of a place
// are then the map's sums at all the times side by side (fof2_row_sums) and its steps at all
// the times side by side (steps_with_fof2), which equal fof2_at and step_at on their terms,
// so the results equal those of evaluate_step for every point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ionpred/predictor.hpp"
#include "models/map_coefficients.hpp"
#include "step/step_terms.hpp"

namespace ionpred::detail {

// A universal time of the grid.
struct GridTime {
  std::int16_t hour;
  std::int16_t minute;
  std::int16_t second;
};

// Field terms of every place of a grid at 300 km, as the step driver works them out, in the
// form a grid keeps them (GridPlaceField).
//
// Given:    latitudes, longitudes   the grid, degrees
//           threads                 worker threads (at least 1)
//           alongside               work of the caller's run as one more task of the loop,
//                                   the first, on whichever thread takes it; may be empty
// Returns:  latitudes.size() x longitudes.size() values, latitude index slowest
std::vector<GridPlaceField> grid_place_fields(const std::vector<float>& latitudes,
                                              const std::vector<float>& longitudes,
                                              unsigned threads,
                                              const std::function<void()>& alongside = {});

// Most times of a grid whose rows run their places side by side, time by time (row_steps);
// a grid of more times runs the times of each place side by side (steps_with_fof2).
inline constexpr std::size_t GRID_FEW_TIMES = 8;

// What a grid keeps of its places' terms on one day from one call of evaluate_grid_day to
// the next (KeptPlaceTerms, 12 bytes a place), so that a grid computed a few times at a
// time works out the terms of a place once a day rather than once a call.
struct GridKeptTerms {
  std::vector<KeptPlaceTerms> places;    // latitudes x longitudes, latitude index slowest
  std::vector<std::uint8_t> rows_known;  // element i: row i's terms are in place
};

// The rows of a grid that a call of evaluate_grid_day computes, and the terms it keeps.
struct GridDayPart {
  std::size_t first_row = 0;
  std::size_t rows = static_cast<std::size_t>(-1);  // to the last row at most
  // Sized for the grid (or empty: sized here), the terms of its rows on the day of earlier
  // calls where known, put there where not; the caller empties it for another grid or day.
  // Null: nothing kept. Rows of more than GRID_FEW_TIMES times neither take nor put terms.
  GridKeptTerms* kept = nullptr;
};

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
//           part             the rows computed (those of the grid from part.first_row, at
//                            most part.rows of them) and the terms kept
// Returns:  values           the rounded frequencies (fof1 empty where not shown), times x
//                            rows x longitudes, resized to fit; element
//                            (t * rows + i) * longitudes + j is row part.first_row + i
void evaluate_grid_day(const MapCoefficientArray& coefficients, const std::int16_t& day_number,
                       const float& sunspot_number, const std::vector<GridTime>& times,
                       const std::vector<float>& latitudes, const std::vector<float>& longitudes,
                       const std::vector<GridPlaceField>& fields, unsigned threads,
                       const std::function<void(std::int64_t)>& progress,
                       std::vector<ionpred::LayerFrequencies>& values,
                       const GridDayPart& part = {});

}  // namespace ionpred::detail
