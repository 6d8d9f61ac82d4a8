#include "step/step_terms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "common/vector_lanes.hpp"
#include "geometry/field_dip.hpp"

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
  return {sunspot_number, solar_flux_index(sunspot_number)};
}

PlaceTerms place_terms(const LatitudeTerms& latitude, const LongitudeTerms& longitude,
                       const PlaceField& field, const ActivityTerms& activity) {
  PlaceTerms place;
  place.latitude = latitude.solar;

  // The noon sun: the E layer's noon zenith angle, the day's sunrise and sunset, both from the
  // same products of the declination and the latitude.
  const DeclinationLatitudeProducts noon =
      declination_latitude_products(longitude.noon, latitude.solar);
  const float noon_zenith_angle = solar_zenith_angle(longitude.noon, noon);
  solar_sun_times(longitude.noon, noon, place.sunrise, place.sunset);

  // The layers' place terms and the geographic factors of the foF2 map.
  place.foe = foe_terms_with_cosine(activity.flux_index, noon_zenith_angle, latitude.magnitude,
                                    latitude.cos_latitude);
  place.fof1 = fof1_terms(field.dip_latitude_magnitude, activity.sunspot_number);
  place.geography =
      fof2_geography_with_cosine(field.modified_dip, latitude.cos_latitude, longitude.fof2);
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

// The terms of the times of one run, term by term (see StepTimes).
struct RunTimes {
  const float* local_time;
  const double* sin_declination;
  const double* cos_declination;
  const double* cos_hour_angle;
};

// solar_zenith_cosine of the steps from `first` on, lane by lane: the products of the
// declination and the latitude as singles, the cosine as a single, unit_clamp as two
// selections (the same value as its two tests for every input, NaN included).
template <typename Lanes>
[[gnu::always_inline]] inline Lanes zenith_cosines(const RunTimes& times, std::size_t first,
                                                   const SolarLatitudeTerms& latitude) {
  const Lanes a = stored(load_lanes<Lanes>(times.sin_declination + first) *
                         lanes_of<Lanes>(latitude.sin_latitude));
  const Lanes b = stored(load_lanes<Lanes>(times.cos_declination + first) *
                         lanes_of<Lanes>(latitude.cos_latitude));
  Lanes c = stored(load_lanes<Lanes>(times.cos_hour_angle + first) * b + a);
  const Lanes one = lanes_of<Lanes>(1.0), minus_one = lanes_of<Lanes>(-1.0);
  c = c > one ? one : c;
  c = c < minus_one ? minus_one : c;
  return stored(c);
}

// round_to_thousandth of the singles at first, lane by lane, with both of its roundings worked
// out and the one of each value's sign taken.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes thousandths(const float* first) {
  const Lanes scale = lanes_of<Lanes>(OUTPUT_SCALE), half = lanes_of<Lanes>(OUTPUT_HALF);
  const Lanes scaled = load_wide<Lanes>(first) * scale;
  const Lanes up = truncated(scaled + half);
  const Lanes down = truncated(scaled - half);
  return (scaled >= lanes_of<Lanes>(0.0) ? up : down) / scale;
}

// round_output of `count` values, whole vectors of them side by side, the rest one by one.
template <typename Lanes>
[[gnu::always_inline]] inline void round_outputs(const float* value, std::size_t count,
                                                 float* rounded) {
  std::size_t k = 0;
  for (; k + kLanes<Lanes> <= count; k += kLanes<Lanes>) {
    const Singles<Lanes> singles = narrowed(thousandths<Lanes>(value + k));
    __builtin_memcpy(rounded + k, &singles, sizeof singles);
  }
  for (; k < count; ++k) rounded[k] = round_output(value[k]);
}

// steps_with_fof2 on one run of at most STEP_RUN_TIMES times. Built twice, for the baseline
// instruction set and for AVX2 (which runs four steps in one instruction where the baseline
// runs two, and rounds to a whole number in one instruction where the baseline takes
// several), and chosen at run time: both run the same IEEE operations step by step and make
// the same libm calls, so they give the same bits.
template <typename Lanes>
[[gnu::always_inline]] inline void run_of_steps(const PlaceTerms& place, const RunTimes& times,
                                                const float* map_fof2, std::size_t count,
                                                StepValues* values) {
  // The value of the current stage of each step, the zenith angles, the frequencies, and the
  // steps at which the F1 layer is there. The loops without a libm call run on whole arrays,
  // without branches, so that they may run several steps in one instruction; the loops of the
  // zenith cosine and the roundings run on vectors of steps, with the steps after the last
  // whole vector one by one.
  std::array<double, STEP_RUN_TIMES> stage;
  std::array<float, STEP_RUN_TIMES> zenith_angle, foe, fof1, fof2;
  std::array<std::uint8_t, STEP_RUN_TIMES> night, fof1_there, fof1_steps;
  static_assert(STEP_RUN_TIMES <= 256, "a step of a run fits in a byte");

  // The sun at each step.
  std::size_t k = 0;
  for (; k + kLanes<Lanes> <= count; k += kLanes<Lanes>) {
    const Lanes cosine = zenith_cosines<Lanes>(times, k, place.latitude);
    __builtin_memcpy(stage.data() + k, &cosine, sizeof cosine);
  }
  for (; k < count; ++k) {
    stage[k] = solar_zenith_cosine(
        times.cos_hour_angle[k],
        declination_latitude_products(times.sin_declination[k], times.cos_declination[k],
                                      place.latitude));
  }

  // The zenith angles; the E layer: the limiter's exponential and logarithm, the step factor,
  // the root.
  std::array<float, STEP_RUN_TIMES> limited_angle;
  std::array<double, STEP_RUN_TIMES> step_cosine;
  const float step_exponent = place.foe.step_exponent;
  zenith_angles_and_step_powers<STEP_RUN_TIMES>(count, stage.data(), zenith_angle.data(),
                                                limited_angle.data(), step_cosine.data(),
                                                [&](std::size_t) { return step_exponent; });
  for (std::size_t k = 0; k < count; ++k) foe[k] = foe_product(place.foe, stage[k]);
  for (std::size_t k = 0; k < count; ++k) foe[k] = foe_of_product(place.foe, foe[k]);
  round_outputs<Lanes>(foe.data(), count, foe.data());

  // The night flags, as is_night gives them: the sentinels and the order of sunrise and
  // sunset decide for the whole run, each local time is then two comparisons.
  const float sunrise = place.sunrise, sunset = place.sunset;
  if (std::fabs(sunrise) > SUN_SENTINEL_BOUND) {
    const auto all = static_cast<std::uint8_t>(sunrise < 0.0f);
    for (std::size_t k = 0; k < count; ++k) night[k] = all;
  } else if (sunrise > sunset) {
    for (std::size_t k = 0; k < count; ++k) {
      const float local_time = times.local_time[k];
      night[k] = static_cast<std::uint8_t>((sunset < local_time) & (local_time < sunrise));
    }
  } else {
    for (std::size_t k = 0; k < count; ++k) {
      const float local_time = times.local_time[k];
      night[k] = static_cast<std::uint8_t>((local_time > sunset) | (local_time < sunrise));
    }
  }

  // The F1 layer by day: none at night, 0.0 where it is not there, fs cos(chi)^n where it is.
  for (std::size_t k = 0; k < count; ++k) {
    const bool layer_there = fof1_present(place.fof1, zenith_angle[k]);
    fof1_there[k] = static_cast<std::uint8_t>(!night[k] & layer_there);
  }
  for (std::size_t k = 0; k < count; ++k) {
    const float absent = reported_fof1(0.0f, foe[k]);
    fof1[k] = night[k] | fof1_there[k] ? NO_F1_VALUE : absent;
  }
  std::size_t present = 0;
  for (std::size_t k = 0; k < count; ++k) {
    fof1_steps[present] = static_cast<std::uint8_t>(k);
    present += fof1_there[k];
  }
  fof1_cosines<STEP_RUN_TIMES>(present, fof1_steps.data(), zenith_angle.data(),
                               limited_angle.data(), step_cosine.data(), stage.data());
  const double fof1_exponent = wide(place.fof1.exponent);
  for (std::size_t n = 0; n < present; ++n) stage[n] = std::pow(stage[n], fof1_exponent);

  // Reported as reported_fof1 reports them: rounded, and kept where, before narrowing, above
  // foE.
  std::array<float, STEP_RUN_TIMES> model_fof1;
  for (std::size_t n = 0; n < present; ++n) model_fof1[n] = fof1_of_power(place.fof1, stage[n]);
  std::size_t n = 0;
  for (; n + kLanes<Lanes> <= present; n += kLanes<Lanes>) {
    const Lanes rounded = thousandths<Lanes>(model_fof1.data() + n);
    __builtin_memcpy(stage.data() + n, &rounded, sizeof rounded);
  }
  for (; n < present; ++n) stage[n] = round_to_thousandth(model_fof1[n]);
  for (std::size_t n = 0; n < present; ++n) {
    const std::size_t k = fof1_steps[n];
    fof1[k] = reported_fof1_of_rounded(stage[n], foe[k]);
  }

  // The F2 layer, and the three together.
  round_outputs<Lanes>(map_fof2, count, fof2.data());
  for (std::size_t k = 0; k < count; ++k) values[k] = {foe[k], fof1[k], fof2[k]};
}

// The run of steps as a kernel of both builds.
struct RunOfStepsKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const PlaceTerms& place, const RunTimes& times,
                                         const float* map_fof2, std::size_t count,
                                         StepValues* values) {
    run_of_steps<Lanes>(place, times, map_fof2, count, values);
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
        RunTimes{times.local_time.data() + first, times.sin_declination.data() + first,
                 times.cos_declination.data() + first, times.cos_hour_angle.data() + first},
        map_fof2.data() + first, count, values.data() + first);
  }
}

}  // namespace ionpred::detail
