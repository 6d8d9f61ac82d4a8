#include "step/step_terms.hpp"

#include <algorithm>
#include <cmath>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "common/vector_lanes.hpp"
#include "geometry/field_dip.hpp"
#include "step/step_run_kernel.hpp"

namespace ionpred::detail {

namespace {

constexpr float kHoursPerDay = 24.0f;  // for the local-time wrap
constexpr float kSunspotCap = 150.0f;  // cap of R for the foF2 coefficients

}  // namespace

float decimal_universal_time(const std::int16_t& hour, const std::int16_t& minute,
                             const std::int16_t& second) {
  // UT = hour + (minute / 60 + second / 3600).
  return narrow(wide(hour) + (wide(minute) / 60.0 + wide(second) / 3600.0));
}

float local_time_of(const float& universal_time, const float& longitude) {
  // LT = UT + longitude / 15, then one wrap into [0, 24).
  float local_time = narrow(wide(universal_time) + wide(longitude) / 15.0);
  if (local_time < 0.0f) local_time = narrow(wide(local_time) + wide(kHoursPerDay));
  if (local_time >= kHoursPerDay) local_time = narrow(wide(local_time) - wide(kHoursPerDay));
  return local_time;
}

float capped_sunspot_number(const float& sunspot_number) {
  return sunspot_number <= kSunspotCap ? sunspot_number : kSunspotCap;
}

float dip_latitude_of(const float& dip) {
  // |atan(0.5 tan(I))|, in degrees.
  return dip_latitude_of_arctangent(
      std::atan(dip_arctangent_argument(std::tan(dip_tangent_argument(dip)))));
}

float solar_flux_index(const float& sunspot_number) {
  // F = 63.75 + R (0.728 + 0.00089 R).
  const double r = wide(sunspot_number);
  return narrow(63.75 + r * (wide(0.728f) + wide(0.00089f) * r));
}

PlaceField place_field(const LatitudeTerms& latitude, const Fof2LongitudeTerms& longitude) {
  return place_field_of(field_dip(field_position_of(latitude, longitude), STEP_FIELD_HEIGHT));
}

PlaceField place_field_of(const FieldDip& field) {
  return {dip_latitude_of(field.dip), field.modified_dip};
}

GridPlaceField grid_place_field_of(const FieldDip& field) {
  return {dip_latitude_of(field.dip),
          narrow(std::sin(map_geography_sine_argument(field.modified_dip)))};
}

LatitudeTerms latitude_terms(const float& latitude) {
  LatitudeTerms terms;
  terms.latitude = latitude;
  terms.magnitude = std::fabs(latitude);
  terms.solar = solar_latitude_terms(latitude);

  // cos(latitude) of the foF2 map, which is also the E layer's cosine of the magnitude: the
  // double-precision cosine is even (the step tests compare the two over random latitudes).
  terms.cos_latitude = narrow(std::cos(wide(latitude) * wide(DEG_TO_RAD)));

  // The field's sine and cosine of the latitude as a single in radians are those of the solar
  // terms, except at the poles, where the solar terms hold the angle in double precision.
  if (terms.magnitude == 90.0f) {
    const FieldPosition position = field_position(latitude, 0.0f);
    terms.field_sin = position.sin_latitude;
    terms.field_cos = position.cos_latitude;
  } else {
    terms.field_sin = narrow(terms.solar.sin_latitude);
    terms.field_cos = narrow(terms.solar.cos_latitude);
  }
  return terms;
}

LongitudeTerms longitude_terms(const float& longitude, const std::int16_t& day_number) {
  const SolarLongitudeTerms solar = solar_longitude_terms(longitude);
  return {solar_time_terms(day_number, STEP_NOON_LOCAL_TIME, solar),
          fof2_longitude_terms(longitude), solar};
}

ActivityTerms activity_terms(const float& sunspot_number) {
  const float flux_index = solar_flux_index(sunspot_number);
  return {sunspot_number, flux_index, foe_floor(flux_index)};
}

namespace {

// The terms of a place but the geographic factors of its foF2 map: the noon sun (the E layer's
// noon zenith angle, the day's sunrise and sunset, both from the same products of the
// declination and the latitude) and the place terms of the E and F1 layers.
PlaceTerms place_terms_but_geography(const LatitudeTerms& latitude, const LongitudeTerms& longitude,
                                     float dip_latitude_magnitude, const ActivityTerms& activity) {
  PlaceTerms place;
  place.latitude = latitude.solar;
  const DeclinationLatitudeProducts noon =
      declination_latitude_products(longitude.noon, latitude.solar);
  const float noon_zenith_angle = solar_zenith_angle(longitude.noon, noon);
  solar_sun_times(longitude.noon, noon, place.sunrise, place.sunset);
  place.foe = foe_terms_with_cosine(activity.flux_index, noon_zenith_angle, latitude.magnitude,
                                    latitude.cos_latitude, activity.foe_floor);
  place.fof1 = fof1_terms(dip_latitude_magnitude, activity.sunspot_number);
  return place;
}

}  // namespace

PlaceTerms place_terms(const LatitudeTerms& latitude, const LongitudeTerms& longitude,
                       const PlaceField& field, const ActivityTerms& activity) {
  PlaceTerms place =
      place_terms_but_geography(latitude, longitude, field.dip_latitude_magnitude, activity);
  place.geography =
      fof2_geography_with_cosine(field.modified_dip, latitude.cos_latitude, longitude.fof2);
  return place;
}

PlaceTerms place_terms_of_grid_field(const LatitudeTerms& latitude, const LongitudeTerms& longitude,
                                     const GridPlaceField& field, const ActivityTerms& activity) {
  // place_terms, with the geographic factors from the sine: fof2_geography_with_cosine is
  // fof2_geography_with_sine after that sine.
  PlaceTerms place =
      place_terms_but_geography(latitude, longitude, field.dip_latitude_magnitude, activity);
  place.geography =
      fof2_geography_with_sine(field.modified_dip_sine, latitude.cos_latitude, longitude.fof2);
  return place;
}

TimeTerms time_terms(const float& universal_time, const float& longitude,
                     const SolarLongitudeTerms& solar, const std::int16_t& day_number) {
  const float local_time = local_time_of(universal_time, longitude);
  return {local_time, solar_time_terms(day_number, local_time, solar)};
}

StepValues step_at(const PlaceTerms& place, const TimeTerms& time, const Fof2TimeSeries& series) {
  return step_with_fof2(place, time, fof2_at(series, place.geography));
}

StepValues step_with_fof2(const PlaceTerms& place, const TimeTerms& time, const float& map_fof2) {
  // The sun at the step, the E layer.
  const float zenith_angle = solar_zenith_angle(time.sun, place.latitude);
  StepValues values;
  values.foe = round_output(foe_at(place.foe, zenith_angle));

  // The F1 layer by day, reported only when its rounded value, before narrowing, is above foE.
  values.fof1 = NO_F1_VALUE;
  if (!is_night(time.local_time, place.sunrise, place.sunset)) {
    values.fof1 = reported_fof1(fof1_at(place.fof1, zenith_angle), values.foe);
  }

  // The F2 layer.
  values.fof2 = round_output(map_fof2);
  return values;
}

void resize_step_time_columns(std::size_t columns, std::size_t time_count, StepTimeColumns& table) {
  table.time_count = time_count;
  table.local_time.assign(columns * time_count, 0.0f);
  table.sin_declination.assign(columns * time_count, 0.0);
  table.cos_declination.assign(columns * time_count, 0.0);
  table.cos_hour_angle.assign(columns * time_count, 0.0);
}

StepTimes step_times_of_column(const StepTimeColumns& table, std::size_t column) {
  const std::size_t first = column * table.time_count, count = table.time_count;
  return {{table.local_time.data() + first, count},
          {table.sin_declination.data() + first, count},
          {table.cos_declination.data() + first, count},
          {table.cos_hour_angle.data() + first, count}};
}

namespace {

// The steps of one place at a run of times as a kernel of both builds: the run kernel's steps
// with the one place's terms at every step.
static_assert(STEP_RUN_TIMES <= RUN_KERNEL_MOST, "a run of times is a run of the kernel");

struct RunOfStepsKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const PlaceTerms& place, const StepRunTimes& times,
                                         const float* map_fof2, std::size_t count,
                                         StepValues* values) {
    StepRun<Lanes, 0>(&place, times, count).run(map_fof2, values);
  }
};

}  // namespace

void steps_with_fof2(const PlaceTerms& place, const StepTimes& times,
                     std::span<const float> map_fof2, std::span<StepValues> values,
                     VectorBuild build) {
  for (std::size_t first = 0; first < map_fof2.size(); first += STEP_RUN_TIMES) {
    const std::size_t count = std::min(STEP_RUN_TIMES, map_fof2.size() - first);
    run_in_build<RunOfStepsKernel>(
        build, place,
        StepRunTimes{times.local_time.data() + first, times.sin_declination.data() + first,
                     times.cos_declination.data() + first, times.cos_hour_angle.data() + first},
        map_fof2.data() + first, count, values.data() + first);
  }
}

}  // namespace ionpred::detail
