#pragma once

#include <cstdint>

#include "common/constants.hpp"

namespace ionpred::detail {

class MapCoefficientSource;

// Local time of the second solar call of a step, hours: its zenith angle is the noon zenith
// angle of the E layer, its sunrise and sunset are the day's.
inline constexpr float STEP_NOON_LOCAL_TIME = 12.0f;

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
// a missing or malformed file throws RunTimeError after foE and foF1 are worked out.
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

// Night flag of a local time against the day's sunrise and sunset: true at night. A sentinel
// sunrise decides alone (SUN_NEVER_RISES: night); daylight may span local midnight; a local
// time equal to sunrise or sunset counts as day.
bool is_night(const float& local_time, const float& sunrise, const float& sunset);

// Local mean time of a universal time at a longitude, brought into [0, 24) by one addition or
// one subtraction of 24.
float local_time_of(const float& universal_time, const float& longitude);

// foF1 as reported: the model value rounded to 0.001 MHz when that rounded value, before it
// is narrowed to a single, lies above the stored foE; NO_F1_VALUE otherwise.
float reported_fof1(const float& model_fof1, const float& foe);

// Decimal universal time of hour, minute and second.
float decimal_universal_time(const std::int16_t& hour, const std::int16_t& minute,
                             const std::int16_t& second);

// Solar flux index from the sunspot number: 63.75 + R * (0.728 + 0.00089 * R).
float solar_flux_index(const float& sunspot_number);

// Sunspot number as the foF2 coefficients take it: R capped at 150, with no lower bound.
float capped_sunspot_number(const float& sunspot_number);

// Magnitude of the dip latitude of a magnetic dip, |atan(0.5 tan(dip))|.
//
// Given:    dip   magnetic dip, degrees (-90 to 90)
// Returns:  dip latitude magnitude, degrees (0 to 90)
float dip_latitude_of(const float& dip);

}  // namespace ionpred::detail
