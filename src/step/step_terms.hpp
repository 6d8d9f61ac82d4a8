// One time step of the prediction as the composition of its terms, split by what they depend
// on: the terms of a place on a day (the field, the noon sun with sunrise and sunset, the E-
// and F1-layer place terms, the geographic factors of the foF2 map), the terms of a time at a
// longitude (local time, the sun at that time) and the time series of the foF2 map at a
// universal time. step_at puts them together into the frequencies of one point; the step
// driver works out all the terms for its one point, the grid engine works each out once for
// all the points that share it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/constants.hpp"
#include "common/cpu_features.hpp"
#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "geometry/field_dip.hpp"
#include "geometry/solar_terms.hpp"
#include "models/compute_fof2.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"

namespace ionpred::detail {

// Local time of the second solar call of a step, hours: its zenith angle is the noon zenith
// angle of the E layer, its sunrise and sunset are the day's.
inline constexpr float STEP_NOON_LOCAL_TIME = 12.0f;

// What the field model gives at a place, as the step uses it.
struct PlaceField {
  float dip_latitude_magnitude;  // |atan(0.5 tan(dip))|, degrees
  float modified_dip;            // degrees
};

// Terms of a latitude.
struct LatitudeTerms {
  float latitude;              // degrees north
  float magnitude;             // |latitude|, degrees
  SolarLatitudeTerms solar;    // its sine and cosine, as the solar position takes them
  float cos_latitude;          // its cosine as the E layer and the foF2 map take it
  float field_sin, field_cos;  // its sine and cosine as the field model takes them
};

// Terms of a longitude on a day.
struct LongitudeTerms {
  SolarTimeTerms noon;        // the sun at local noon
  Fof2LongitudeTerms fof2;    // cos and sin of m lambda for the foF2 map
  SolarLongitudeTerms solar;  // the longitude as the solar position takes it, for the noon
                              // sun and the sun at the times of the day
};

// Terms of the solar activity of a day.
struct ActivityTerms {
  float sunspot_number;  // R as typed
  float flux_index;      // 63.75 + R (0.728 + 0.00089 R)
  FoeFloor foe_floor;    // the E layer's night floor, foe_floor of the flux index
};

// Terms of a place on a day: everything of a step that does not depend on its time.
struct PlaceTerms {
  SolarLatitudeTerms latitude;  // sine and cosine of the latitude
  float sunrise, sunset;        // of the noon sun: local mean times, hours, or sentinels
  FoeTerms foe;
  Fof1Terms fof1;
  Fof2Geography geography;  // factors of the geographic functions of the foF2 map
};

// What a grid keeps of the place terms of a place on a day, for its steps at other times of
// the day: the terms that the libm calls of the noon sun make. The rest of the place terms
// is arithmetic on the latitude, the longitude, the field and the activity, worked out anew
// (place_terms_of_kept of step_run_kernel.hpp), so that the terms of one day serve every sunspot
// number.
struct KeptPlaceTerms {
  float sunrise, sunset;  // of the noon sun, as in PlaceTerms
  float noon_factor;      // narrow(pow(cos(foe_noon_cosine_argument(noon zenith angle)),
                          // wide(latitude exponent))), as foe_terms_of_noon_factor takes it
};

// Terms of a universal time at a longitude on a day.
struct TimeTerms {
  float local_time;    // local mean time, hours in [0, 24)
  SolarTimeTerms sun;  // the sun at that local time
};

// The terms of many universal times at one longitude on a day that the steps take, term by
// term: element k of each array is that of the TimeTerms of time k. The terms of the sun that
// the zenith angle takes stand side by side, so that the zenith cosines of several times may
// be worked out in one instruction.
struct StepTimes {
  std::span<const float> local_time;        // local mean time, hours in [0, 24)
  std::span<const double> sin_declination;  // of the sun at that local time
  std::span<const double> cos_declination;
  std::span<const double> cos_hour_angle;
};

// The StepTimes of every longitude of a grid at the same times: column j, time t at
// j * time_count + t of each array.
struct StepTimeColumns {
  std::size_t time_count = 0;
  std::vector<float> local_time;
  std::vector<double> sin_declination, cos_declination, cos_hour_angle;
};

// Given:    columns, time_count   the longitudes and times of the grid
// Returns:  table   sized for them, every term 0
void resize_step_time_columns(std::size_t columns, std::size_t time_count, StepTimeColumns& table);

// Given:    time    time_terms of time t at the longitude of column j
// Returns:  table   with the terms in place
inline void put_step_time(const TimeTerms& time, std::size_t column, std::size_t t,
                          StepTimeColumns& table) {
  const std::size_t at = column * table.time_count + t;
  table.local_time[at] = time.local_time;
  table.sin_declination[at] = time.sun.sin_declination;
  table.cos_declination[at] = time.sun.cos_declination;
  table.cos_hour_angle[at] = time.sun.cos_hour_angle;
}

// Given:    table, column   as put by put_step_time
// Returns:  the times of that column
StepTimes step_times_of_column(const StepTimeColumns& table, std::size_t column);

// The frequencies of one step, rounded to 0.001 MHz.
struct StepValues {
  float foe;
  float fof1;  // NO_F1_VALUE at night and wherever it is not above foE
  float fof2;
};

// The field at a place as a grid keeps it: the dip latitude and, of the modified dip, the
// sine that the foF2 map's factors take, worked out once for the place rather than at every
// call on it.
struct GridPlaceField {
  float dip_latitude_magnitude;  // as in PlaceField
  float modified_dip_sine;       // narrow(sin(map_geography_sine_argument(modified dip)))
};

// Given:    field   the dip and modified dip that the field model gives at STEP_FIELD_HEIGHT
GridPlaceField grid_place_field_of(const FieldDip& field);

// place_terms from the field as a grid keeps it: the same terms, with the same bits.
PlaceTerms place_terms_of_grid_field(const LatitudeTerms& latitude, const LongitudeTerms& longitude,
                                     const GridPlaceField& field, const ActivityTerms& activity);

// The field at a place at STEP_FIELD_HEIGHT: the dip latitude and the modified dip, from the
// terms of the latitude and the foF2 map's terms of the longitude, which hold the sines and
// cosines that the field model takes (those of order 1).
PlaceField place_field(const LatitudeTerms& latitude, const Fof2LongitudeTerms& longitude);

// The same from the dip and modified dip that the field model gives at STEP_FIELD_HEIGHT.
PlaceField place_field_of(const FieldDip& field);

// The position's trigonometry as the field model takes it, from the terms of the latitude and
// the foF2 map's terms of the longitude (those of order 1).
inline FieldPosition field_position_of(const LatitudeTerms& latitude,
                                       const Fof2LongitudeTerms& longitude) {
  return {latitude.field_sin, latitude.field_cos, longitude.sin_order[0], longitude.cos_order[0]};
}

// Given:    latitude   geographic degrees, north positive
LatitudeTerms latitude_terms(const float& latitude);

// Given:    longitude    geographic degrees east
//           day_number   day of the year
LongitudeTerms longitude_terms(const float& longitude, const std::int16_t& day_number);

// Given:    sunspot_number   R as typed
ActivityTerms activity_terms(const float& sunspot_number);

// The terms of a place on a day from the terms of its latitude, its longitude, its field and
// the solar activity.
PlaceTerms place_terms(const LatitudeTerms& latitude, const LongitudeTerms& longitude,
                       const PlaceField& field, const ActivityTerms& activity);

// The terms of a universal time at a longitude on a day, with the longitude's solar terms
// given (those of longitude_terms), which the noon sun of the day shares.
//
// Given:    universal_time   decimal hours
//           longitude        geographic degrees east
//           solar            solar_longitude_terms of the longitude
//           day_number       day of the year
TimeTerms time_terms(const float& universal_time, const float& longitude,
                     const SolarLongitudeTerms& solar, const std::int16_t& day_number);

// The frequencies of one step: the zenith angle of the time at the place, foE, foF1 by day
// when its rounded value lies above foE, and foF2 from the map's time series and the place's
// geographic factors, each rounded to 0.001 MHz.
//
// Given:    place    place_terms of the step's place and day
//           time     time_terms of the step's time at the place's longitude
//           series   fof2_time_series of the step's coefficients and universal time
StepValues step_at(const PlaceTerms& place, const TimeTerms& time, const Fof2TimeSeries& series);

// The same step with the value of the foF2 map already worked out.
//
// Given:    place, time   as for step_at
//           map_fof2      fof2_at of the step's time series and the place's factors, MHz
StepValues step_with_fof2(const PlaceTerms& place, const TimeTerms& time, const float& map_fof2);

// The steps of one place at many times of a day, each with the value of the foF2 map already
// worked out: step_with_fof2 at every time, with each libm function called over the times in
// turn (in runs of up to STEP_RUN_TIMES), so that a call need not wait for the one before it.
// The calls and their arguments are those of step_with_fof2 at each time, and so are the
// results.
//
// Given:    place      place_terms of the place and day
//           times      the terms of the times at the place's longitude, term by term, as a
//                      grid keeps them (the four spans of the same size as map_fof2)
//           map_fof2   fof2_at at each of the times, MHz
//           build      the build of the loops to run, one that the processor runs (both
//                      give the same bits)
// Returns:  values     the steps, one for each time
void steps_with_fof2(const PlaceTerms& place, const StepTimes& times,
                     std::span<const float> map_fof2, std::span<StepValues> values,
                     VectorBuild build = best_vector_build());

// Number of times of a run of steps_with_fof2.
inline constexpr std::size_t STEP_RUN_TIMES = 32;

// Night flag of a local time against the day's sunrise and sunset: true at night. A sentinel
// sunrise decides alone (SUN_NEVER_RISES: night); daylight may span local midnight; a local
// time equal to sunrise or sunset counts as day.
inline bool is_night(const float& local_time, const float& sunrise, const float& sunset) {
  if (std::fabs(sunrise) > SUN_SENTINEL_BOUND) return sunrise < 0.0f;
  if (sunrise > sunset) return sunset < local_time && local_time < sunrise;
  return local_time > sunset || local_time < sunrise;
}

// Local mean time of a universal time at a longitude, brought into [0, 24) by one addition or
// one subtraction of 24.
float local_time_of(const float& universal_time, const float& longitude);

// foF1 as reported: the model value rounded to 0.001 MHz when that rounded value, before it
// is narrowed to a single, lies above the stored foE; NO_F1_VALUE otherwise. The first form
// takes the rounded value (round_to_thousandth of the model value), the second the model
// value.
inline float reported_fof1_of_rounded(const double& rounded, const float& foe) {
  return rounded > wide(foe) ? narrow(rounded) : NO_F1_VALUE;
}

inline float reported_fof1(const float& model_fof1, const float& foe) {
  return reported_fof1_of_rounded(round_to_thousandth(model_fof1), foe);
}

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

// The steps of dip_latitude_of around its libm calls, for a caller that makes the calls of
// many places side by side; dip_latitude_of is these steps one after the other, so the two
// give the same bits. In order:
//   t = tan(dip_tangent_argument(dip))
//   a = atan(dip_arctangent_argument(t))
//   dip latitude magnitude = dip_latitude_of_arctangent(a)

// Given:    dip   magnetic dip, degrees
// Returns:  the dip in radians
inline double dip_tangent_argument(const float& dip) {
  return wide(dip) * wide(DEG_TO_RAD);
}

// Given:    tangent   tan of dip_tangent_argument
// Returns:  0.5 tan(dip)
inline double dip_arctangent_argument(const double& tangent) {
  return 0.5 * tangent;
}

// Given:    arctangent   atan of dip_arctangent_argument, radians
// Returns:  its magnitude in degrees, as a single
inline float dip_latitude_of_arctangent(const double& arctangent) {
  return narrow(std::fabs(arctangent / wide(DEG_TO_RAD)));
}

}  // namespace ionpred::detail
