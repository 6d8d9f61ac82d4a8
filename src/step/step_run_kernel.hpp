// The staged evaluation of a run of steps, written once for every path that makes many steps
// (the points' runs, the times of a place side by side, the places of a grid row side by
// side): each libm function is called over all the elements of a run in turn, with the
// arithmetic between the calls on whole arrays, so that a call need not wait for the one
// before it. Two kernels:
//
//   PlaceRun   the terms of a run of places (place_terms of each), from what each place's
//              stages read: its latitude's and longitude's terms, its field, the activity;
//   StepRun    the steps of a run (step_with_fof2 of each), from each step's place terms,
//              the terms of its time and its value of the foF2 map.
//
// The callers are layout adapters that fill the kernels' inputs and read their outputs. Each
// stage's scratch array is named for what it holds. Every call has the arguments of
// place_terms and step_with_fof2, so the results have their bits. The kernels are built into
// the callers' two builds (vector_lanes.hpp), so everything here is inlined.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "common/vector_lanes.hpp"
#include "geometry/solar_terms.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"
#include "step/step_terms.hpp"

namespace ionpred::detail {

// Most elements of a run of either kernel.
inline constexpr std::size_t RUN_KERNEL_MOST = 32;
static_assert(RUN_KERNEL_MOST <= 256, "an element of a run fits in a byte");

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

// round_to_thousandth of `count` values, before narrowing, likewise.
template <typename Lanes>
[[gnu::always_inline]] inline void round_to_thousandths(const float* value, std::size_t count,
                                                        double* rounded) {
  std::size_t k = 0;
  for (; k + kLanes<Lanes> <= count; k += kLanes<Lanes>) {
    const Lanes lanes = thousandths<Lanes>(value + k);
    __builtin_memcpy(rounded + k, &lanes, sizeof lanes);
  }
  for (; k < count; ++k) rounded[k] = round_to_thousandth(value[k]);
}

// What the place terms of a run of places read, place by place: element k of each array is
// that of place k.
struct PlaceRunInputs {
  std::size_t count = 0;                                         // places, at most RUN_KERNEL_MOST
  std::array<const LatitudeTerms*, RUN_KERNEL_MOST> latitude;    // latitude_terms
  std::array<const LongitudeTerms*, RUN_KERNEL_MOST> longitude;  // longitude_terms on the day
  std::array<FoeLatitudeTerms, RUN_KERNEL_MOST> foe_latitude;    // of the latitude
  std::array<PlaceField, RUN_KERNEL_MOST> field;                 // place_field
  std::array<ActivityTerms, RUN_KERNEL_MOST> activity;           // of the day's sunspot number
  // With sines_given, narrow(sin(map_geography_sine_argument(field[k].modified_dip))) of each
  // place, which layer_terms then takes rather than call the sine (field[k].modified_dip is
  // not read).
  bool sines_given = false;
  std::array<float, RUN_KERNEL_MOST> modified_dip_sine;
};

// The place terms of a place from what was kept of them: the stages of PlaceRun::layer_terms
// with the noon factor kept, so the same bits as PlaceRun's.
//
// Given:    latitude, longitude, field   as PlaceRunInputs has them
//           foe_row        foe_row_terms of the latitude and the activity
//           fof1           fof1_terms of the field's dip latitude and the activity's sunspot
//                          number
//           kept           PlaceRun::kept of the place on the same day
[[gnu::always_inline]] inline PlaceTerms place_terms_of_kept(
    const LatitudeTerms& latitude, const LongitudeTerms& longitude, const GridPlaceField& field,
    const FoeRowTerms& foe_row, const Fof1Terms& fof1, const KeptPlaceTerms& kept) {
  PlaceTerms place;
  place.latitude = latitude.solar;
  place.sunrise = kept.sunrise;
  place.sunset = kept.sunset;
  place.foe = foe_terms_of_row(foe_row, kept.noon_factor);
  place.fof1 = fof1;
  place.geography =
      fof2_geography_with_sine(field.modified_dip_sine, latitude.cos_latitude, longitude.fof2);
  return place;
}

// place_terms of each place of a run, stage by stage. The stages of the noon sun come first:
// noon_cosines, then noon_arccosines of each place (which a caller may run beside other work:
// the arccosine need not wait for the work in flight, see docs/performance.md), then
// noon_times; then layer_terms, which reads the field.
class PlaceRun {
 public:
  // Given:    in      the places; in.field is read by layer_terms alone
  // Returned: place   the terms of each place, complete after layer_terms
  [[gnu::always_inline]] PlaceRun(const PlaceRunInputs& in, PlaceTerms* place)
      : in_(in), place_(place) {}

  // All the stages in turn.
  [[gnu::always_inline]] void run() {
    noon_cosines();
    for (std::size_t k = 0; k < in_.count; ++k) noon_arccosines(k);
    noon_times();
    layer_terms();
  }

  // What a grid keeps of the terms of place k, after layer_terms.
  [[gnu::always_inline]] KeptPlaceTerms kept(std::size_t k) const {
    return {place_[k].sunrise, place_[k].sunset, narrow(noon_power_[k])};
  }

  // The noon sun: the cosine of its zenith angle and that of the half-day hour angle, with the
  // sentinels where the sun does not rise or set.
  [[gnu::always_inline]] void noon_cosines() {
    for (std::size_t k = 0; k < in_.count; ++k) {
      const SolarTimeTerms& noon = in_.longitude[k]->noon;
      const DeclinationLatitudeProducts products =
          declination_latitude_products(noon, in_.latitude[k]->solar);
      place_[k].latitude = in_.latitude[k]->solar;
      noon_zenith_cosine_[k] = solar_zenith_cosine(noon, products);
      rises_[k] =
          solar_half_day_cosine(products, half_day_cosine_[k], place_[k].sunrise, place_[k].sunset);
    }
  }

  // Their arccosines at place k.
  [[gnu::always_inline]] void noon_arccosines(std::size_t k) {
    noon_zenith_arccosine_[k] = std::acos(noon_zenith_cosine_[k]);
    if (rises_[k]) half_day_arccosine_[k] = std::acos(wide(half_day_cosine_[k]));
  }

  // The noon zenith angle, the day's sunrise and sunset.
  [[gnu::always_inline]] void noon_times() {
    for (std::size_t k = 0; k < in_.count; ++k) {
      noon_zenith_angle_[k] = solar_zenith_of_arccosine(noon_zenith_arccosine_[k]);
      if (rises_[k]) {
        solar_sun_times_of_arccosine(in_.longitude[k]->noon, half_day_arccosine_[k],
                                     place_[k].sunrise, place_[k].sunset);
      }
    }
  }

  // The layers' place terms: the E layer's noon cosine, its power to the latitude exponent and
  // the terms; the F1 layer's terms; the geographic factors of the foF2 map from the sine of
  // the modified dip.
  [[gnu::always_inline]] void layer_terms() {
    const std::size_t count = in_.count;
    for (std::size_t k = 0; k < count; ++k) {
      noon_cosine_[k] = std::cos(foe_noon_cosine_argument(noon_zenith_angle_[k]));
    }
    for (std::size_t k = 0; k < count; ++k) {
      noon_power_[k] = std::pow(noon_cosine_[k], wide(in_.foe_latitude[k].exponent));
    }
    for (std::size_t k = 0; k < count; ++k) {
      const LatitudeTerms& latitude = *in_.latitude[k];
      place_[k].foe = foe_terms_of_noon_factor(in_.activity[k].flux_index, latitude.magnitude,
                                               in_.foe_latitude[k], narrow(noon_power_[k]),
                                               in_.activity[k].foe_floor);
      place_[k].fof1 =
          fof1_terms(in_.field[k].dip_latitude_magnitude, in_.activity[k].sunspot_number);
    }
    if (in_.sines_given) {
      for (std::size_t k = 0; k < count; ++k) {
        place_[k].geography = fof2_geography_with_sine(
            in_.modified_dip_sine[k], in_.latitude[k]->cos_latitude, in_.longitude[k]->fof2);
      }
      return;
    }
    for (std::size_t k = 0; k < count; ++k) {
      modified_dip_sine_[k] = std::sin(map_geography_sine_argument(in_.field[k].modified_dip));
    }
    for (std::size_t k = 0; k < count; ++k) {
      place_[k].geography = fof2_geography_with_sine(
          narrow(modified_dip_sine_[k]), in_.latitude[k]->cos_latitude, in_.longitude[k]->fof2);
    }
  }

 private:
  const PlaceRunInputs& in_;
  PlaceTerms* place_;
  std::array<double, RUN_KERNEL_MOST> noon_zenith_cosine_, noon_zenith_arccosine_;
  std::array<float, RUN_KERNEL_MOST> half_day_cosine_;
  std::array<double, RUN_KERNEL_MOST> half_day_arccosine_;
  std::array<bool, RUN_KERNEL_MOST> rises_;
  std::array<float, RUN_KERNEL_MOST> noon_zenith_angle_;
  std::array<double, RUN_KERNEL_MOST> noon_cosine_, noon_power_, modified_dip_sine_;
};

// The terms of the times of a run of steps, term by term: element k of each array is that of
// the TimeTerms of step k (see StepTimes).
struct StepRunTimes {
  const float* local_time;
  const double* sin_declination;
  const double* cos_declination;
  const double* cos_hour_angle;
};

// step_with_fof2 of each step of a run, stage by stage, in the vectors of the build Lanes.
// Step k takes the place terms place[k * kPlaceStride]: a stride of 0 for steps of one place
// (the compiler then takes each of the place's terms once for the whole run), 1 for steps of
// as many places. The stages: zenith_cosines, then zenith_arccosine of each step (which a
// caller may run beside other work, as PlaceRun::noon_arccosines), then finish, which takes
// the map's values.
template <typename Lanes, std::size_t kPlaceStride>
class StepRun {
 public:
  // Given:    place   the place terms, place[k * kPlaceStride] those of step k
  //           times   the terms of the steps' times
  //           count   steps, at most RUN_KERNEL_MOST
  [[gnu::always_inline]] StepRun(const PlaceTerms* place, const StepRunTimes& times,
                                 std::size_t count)
      : place_(place), times_(times), count_(count) {}

  // All the stages in turn.
  //
  // Given:    map_fof2   fof2_at of each step, MHz
  // Returned: values     the steps
  [[gnu::always_inline]] void run(const float* map_fof2, StepValues* values) {
    zenith_cosines();
    for (std::size_t k = 0; k < count_; ++k) zenith_arccosine(k);
    finish(map_fof2, values);
  }

  // solar_zenith_cosine of each step, whole vectors of steps side by side: the products of the
  // declination and the latitude as singles, the cosine as a single, unit_clamp as two
  // selections (the same value as its two tests for every input, NaN included); the steps
  // after the last whole vector one by one.
  [[gnu::always_inline]] void zenith_cosines() {
    constexpr std::size_t kWidth = kLanes<Lanes>;
    std::size_t k = 0;
    for (; k + kWidth <= count_; k += kWidth) {
      Lanes sin_latitude, cos_latitude;
      for (std::size_t lane = 0; lane < kWidth; ++lane) {
        sin_latitude[lane] = place(k + lane).latitude.sin_latitude;
        cos_latitude[lane] = place(k + lane).latitude.cos_latitude;
      }
      const Lanes a = stored(load_lanes<Lanes>(times_.sin_declination + k) * sin_latitude);
      const Lanes b = stored(load_lanes<Lanes>(times_.cos_declination + k) * cos_latitude);
      Lanes c = stored(load_lanes<Lanes>(times_.cos_hour_angle + k) * b + a);
      const Lanes one = lanes_of<Lanes>(1.0), minus_one = lanes_of<Lanes>(-1.0);
      c = c > one ? one : c;
      c = c < minus_one ? minus_one : c;
      c = stored(c);
      __builtin_memcpy(zenith_cosine_.data() + k, &c, sizeof c);
    }
    for (; k < count_; ++k) {
      zenith_cosine_[k] = solar_zenith_cosine(
          times_.cos_hour_angle[k],
          declination_latitude_products(times_.sin_declination[k], times_.cos_declination[k],
                                        place(k).latitude));
    }
  }

  // The arccosine of step k's zenith cosine.
  [[gnu::always_inline]] void zenith_arccosine(std::size_t k) {
    zenith_arccosine_[k] = std::acos(zenith_cosine_[k]);
  }

  // The zenith angles, the E layer, the night test, the F1 layer and the F2 layer.
  //
  // Given:    map_fof2   fof2_at of each step, MHz
  // Returned: values     the steps
  [[gnu::always_inline]] void finish(const float* map_fof2, StepValues* values) {
    for (std::size_t k = 0; k < count_; ++k) {
      zenith_angle_[k] = solar_zenith_of_arccosine(zenith_arccosine_[k]);
    }
    e_layer();
    f1_layer();
    round_outputs<Lanes>(map_fof2, count_, fof2_.data());
    for (std::size_t k = 0; k < count_; ++k) values[k] = {foe_[k], fof1_[k], fof2_[k]};
  }

 private:
  [[gnu::always_inline]] const PlaceTerms& place(std::size_t k) const {
    return place_[k * kPlaceStride];
  }

  // The E layer: the limited angle, its cosine and that cosine's power to the step exponent,
  // the product, the root, rounded. The limiter's exponential and logarithm are called only
  // for the steps whose limited angle they decide: from FOE_UNLIMITED_LOWEST to
  // FOE_UNLIMITED_HIGHEST it is the zenith angle itself, from FOE_FULLY_LIMITED to
  // FOE_FULLY_LIMITED_HIGHEST it is FOE_LIMITER_CENTRE, whose power foe_fully_limited_power
  // keeps (worked out once for each exponent of the run, and only in runs that have such
  // steps). The results are those of foe_at's calls at every step.
  [[gnu::always_inline]] void e_layer() {
    std::size_t limited = 0, cosines = 0;
    for (std::size_t k = 0; k < count_; ++k) {
      const bool unlimited = foe_angle_unlimited(zenith_angle_[k]);
      const bool fully_limited = foe_angle_fully_limited(zenith_angle_[k]);
      limited_angle_[k] = fully_limited ? FOE_LIMITER_CENTRE : zenith_angle_[k];
      limiter_steps_[limited] = static_cast<std::uint8_t>(k);
      limited += !(unlimited | fully_limited);
      cosine_steps_[cosines] = static_cast<std::uint8_t>(k);
      cosines += !fully_limited;
    }
    for (std::size_t n = 0; n < limited; ++n) {
      limiter_exponential_[n] = std::exp(foe_limiter_exponent(zenith_angle_[limiter_steps_[n]]));
    }
    for (std::size_t n = 0; n < limited; ++n) {
      limiter_logarithm_[n] = std::log(foe_limiter_log_argument(limiter_exponential_[n]));
    }
    for (std::size_t n = 0; n < limited; ++n) {
      const std::size_t k = limiter_steps_[n];
      limited_angle_[k] = foe_limited_angle(zenith_angle_[k], limiter_logarithm_[n]);
    }
    for (std::size_t n = 0; n < cosines; ++n) {
      const std::size_t k = cosine_steps_[n];
      step_cosine_[k] = std::cos(foe_step_cosine_of_limited(limited_angle_[k]));
    }
    for (std::size_t n = 0; n < cosines; ++n) {
      const std::size_t k = cosine_steps_[n];
      step_power_[k] = std::pow(step_cosine_[k], wide(place(k).foe.step_exponent));
    }
    if (cosines < count_) fully_limited_powers();
    for (std::size_t k = 0; k < count_; ++k) foe_[k] = foe_product(place(k).foe, step_power_[k]);
    for (std::size_t k = 0; k < count_; ++k) foe_[k] = foe_of_product(place(k).foe, foe_[k]);
    round_outputs<Lanes>(foe_.data(), count_, foe_.data());
  }

  // The kept power of the fully limited steps, looked up once for each run of one exponent.
  [[gnu::always_inline]] void fully_limited_powers() {
    bool power_known = false;
    float power_exponent = 0.0f;
    double power = 0.0;
    for (std::size_t k = 0; k < count_; ++k) {
      if (!foe_angle_fully_limited(zenith_angle_[k])) continue;
      const float exponent = place(k).foe.step_exponent;
      if (!power_known ||
          std::bit_cast<std::uint32_t>(exponent) != std::bit_cast<std::uint32_t>(power_exponent)) {
        power = foe_fully_limited_power(exponent);
        power_exponent = exponent;
        power_known = true;
      }
      step_power_[k] = power;
    }
  }

  // The F1 layer by day (is_night): none at night, reported_fof1 of 0.0 where it is not there
  // (fof1_present), reported_fof1 of fs cos(chi)^n where it is. Where the step's limited angle
  // is its zenith angle, the cosine cos(fof1_cosine_argument(chi)) is the call of the step
  // factor's cosine with the same argument, and is taken from it (a step of the F1 layer has
  // its sun above the horizon, so it is not fully limited and has its step cosine).
  [[gnu::always_inline]] void f1_layer() {
    for (std::size_t k = 0; k < count_; ++k) {
      const PlaceTerms& at = place(k);
      const bool night = is_night(times_.local_time[k], at.sunrise, at.sunset);
      const bool layer_there = fof1_present(at.fof1, zenith_angle_[k]);
      night_[k] = static_cast<std::uint8_t>(night);
      fof1_there_[k] = static_cast<std::uint8_t>(!night & layer_there);
    }
    for (std::size_t k = 0; k < count_; ++k) {
      const float absent = reported_fof1(0.0f, foe_[k]);
      fof1_[k] = night_[k] | fof1_there_[k] ? NO_F1_VALUE : absent;
    }
    std::size_t present = 0, calls = 0;
    for (std::size_t k = 0; k < count_; ++k) {
      fof1_steps_[present] = static_cast<std::uint8_t>(k);
      present += fof1_there_[k];
    }
    for (std::size_t n = 0; n < present; ++n) {
      const std::size_t k = fof1_steps_[n];
      const bool shared = std::bit_cast<std::uint32_t>(limited_angle_[k]) ==
                          std::bit_cast<std::uint32_t>(zenith_angle_[k]);
      fof1_cosine_[n] = shared ? step_cosine_[k] : 0.0;
      fof1_called_[calls] = static_cast<std::uint8_t>(n);
      calls += !shared;
    }
    for (std::size_t j = 0; j < calls; ++j) {
      const std::size_t n = fof1_called_[j];
      fof1_cosine_[n] = std::cos(fof1_cosine_argument(zenith_angle_[fof1_steps_[n]]));
    }
    for (std::size_t n = 0; n < present; ++n) {
      fof1_power_[n] = std::pow(fof1_cosine_[n], wide(place(fof1_steps_[n]).fof1.exponent));
    }
    for (std::size_t n = 0; n < present; ++n) {
      model_fof1_[n] = fof1_of_power(place(fof1_steps_[n]).fof1, fof1_power_[n]);
    }
    round_to_thousandths<Lanes>(model_fof1_.data(), present, fof1_rounded_.data());
    for (std::size_t n = 0; n < present; ++n) {
      const std::size_t k = fof1_steps_[n];
      fof1_[k] = reported_fof1_of_rounded(fof1_rounded_[n], foe_[k]);
    }
  }

  const PlaceTerms* place_;
  StepRunTimes times_;
  std::size_t count_;

  // Element k is that of step k, but in the arrays of the limiter's steps (element n that of
  // step limiter_steps_[n]) and of the F1 layer's steps (element n that of fof1_steps_[n]).
  std::array<double, RUN_KERNEL_MOST> zenith_cosine_, zenith_arccosine_;
  std::array<float, RUN_KERNEL_MOST> zenith_angle_, limited_angle_;
  std::array<std::uint8_t, RUN_KERNEL_MOST> limiter_steps_, cosine_steps_;
  std::array<double, RUN_KERNEL_MOST> limiter_exponential_, limiter_logarithm_;
  std::array<double, RUN_KERNEL_MOST> step_cosine_, step_power_;
  std::array<float, RUN_KERNEL_MOST> foe_, fof1_, fof2_;
  std::array<std::uint8_t, RUN_KERNEL_MOST> night_, fof1_there_, fof1_steps_, fof1_called_;
  std::array<double, RUN_KERNEL_MOST> fof1_cosine_, fof1_power_, fof1_rounded_;
  std::array<float, RUN_KERNEL_MOST> model_fof1_;
};

}  // namespace ionpred::detail
