#pragma once

#include <cstdint>

#include "step/step_terms.hpp"

namespace ionpred::detail {

class MapCoefficientSource;

// One time step of the prediction: sunrise and sunset of the day, and the critical
// frequencies foE, foF1 and foF2 rounded to 0.001 MHz.
//
// Given:    latitude         geographic degrees, north positive
//           longitude        geographic degrees east
//           year             four-digit year
//           day_number       day of the year, 1 = 1 January
//           hour, minute, second   universal time of the step
//           sunspot_number   R as typed
// Returns:  sunrise, sunset  local mean time in hours, or SUN_NEVER_SETS / SUN_NEVER_RISES
//           foe, fof1, fof2  MHz; fof1 is NO_F1_VALUE at night and wherever it is not above foE
//
// All five outputs are written on every call; the inputs are never written. The foF2
// coefficients come from the program's coefficient cache (files in the working directory);
// a missing or malformed file throws RunTimeError after sunrise and sunset are written and
// before any frequency is. The step is step_at on the terms of its place and its time, the
// map's time series and sum worked out in one pass by fof2_at_universal_time. The driver's one
// memory between steps is its cache on each thread (StepDriverCache in evaluate_step.cpp): the
// terms of the last step's place on its day and the calendar month of its day, worked out
// afresh whenever an input they come from differs in any bit, so that no step's outputs depend
// on the steps before it.
void evaluate_step(const float& latitude, const float& longitude, const std::int16_t& year,
                   const std::int16_t& day_number, const std::int16_t& hour,
                   const std::int16_t& minute, const std::int16_t& second,
                   const float& sunspot_number, float& sunrise, float& sunset, float& foe,
                   float& fof1, float& fof2);

// The same step with the foF2 coefficients taken from the given source.
void evaluate_step_with(MapCoefficientSource& cache, const float& latitude, const float& longitude,
                        const std::int16_t& year, const std::int16_t& day_number,
                        const std::int16_t& hour, const std::int16_t& minute,
                        const std::int16_t& second, const float& sunspot_number, float& sunrise,
                        float& sunset, float& foe, float& fof1, float& fof2);

// The same step with the foF2 map's time series at its universal time given: the series that
// fof2_time_series gives for the coefficients of the step's month and capped sunspot number,
// which steps at one time share. No coefficients are looked up; the five outputs have the
// bits of evaluate_step_with.
//
// Given:    series   fof2_time_series of the step's coefficients at its universal time
//           the others   as for evaluate_step, but for the year, which only chooses the
//                        coefficients
void evaluate_step_with_series(const Fof2TimeSeries& series, const float& latitude,
                               const float& longitude, const std::int16_t& day_number,
                               const std::int16_t& hour, const std::int16_t& minute,
                               const std::int16_t& second, const float& sunspot_number,
                               float& sunrise, float& sunset, float& foe, float& fof1, float& fof2);

}  // namespace ionpred::detail
