// The steps of the places of one latitude row of a grid at few times, worked out a run of
// places at a time in stages, as the points' runs do: the place terms of every place of the
// run (each libm function over the run's places in turn), each place's foF2 map at the times,
// then at each time each libm function of the step over the places in turn. Where a row has
// many times, the steps of one place at all its times stand side by side instead
// (steps_with_fof2); with few, a call of one step would wait for the one before it. Every call
// has the arguments of place_terms and step_with_fof2, so the results have their bits.
#pragma once

#include <cstddef>
#include <span>

#include "common/cpu_features.hpp"
#include "models/compute_fof2.hpp"
#include "step/step_terms.hpp"

namespace ionpred::detail {

// Most places of a run of row_steps.
inline constexpr std::size_t ROW_RUN_PLACES = 32;

// A place of a row, with what the grid keeps of it.
struct RowPlace {
  const LongitudeTerms* longitude;  // longitude_terms of its longitude on the day
  GridPlaceField field;             // grid_place_field_of the field at the place
  StepTimes times;                  // the terms of the row's times at its longitude
};

// What a row keeps of its places' terms on a day (KeptPlaceTerms):
// element k that of place k of the row.
struct RowKeptTerms {
  std::span<KeptPlaceTerms> places;  // empty when nothing is kept
  bool known = false;  // they hold the terms of the row's day; else row_steps puts them there
};

// The steps of places of one row at its times: for place k and time t, step_with_fof2 of
// place_terms_of_grid_field(latitude, *places[k].longitude, places[k].field, activity), the time
// terms of time t at the place, and the map's value fof2_at(series t, the place's factors), with
// their bits, in runs of up to ROW_RUN_PLACES places.
//
// Given:    latitude   latitude_terms of the row
//           activity   activity_terms of the day's sunspot number
//           row        fof2_row_series of the row's times (row.time_count of them, as many
//                      as each place's times)
//           places     the places
//           kept       the kept terms of the places: when known, the place terms are
//                      made from them (place_terms_of_kept) rather than worked out (the same
//                      bits); when not, they are worked out and put there
//           build      the build of the loops to run, one that the processor runs (both give
//                      the same bits)
// Returns:  values     the steps of place k at time t at t * places.size() + k
void row_steps(const LatitudeTerms& latitude, const ActivityTerms& activity,
               const Fof2RowSeries& row, std::span<const RowPlace> places,
               std::span<StepValues> values, RowKeptTerms kept = {},
               VectorBuild build = best_vector_build());

}  // namespace ionpred::detail
