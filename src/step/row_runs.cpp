#include "step/row_runs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "geometry/solar_terms.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"

namespace ionpred::detail {

namespace {

constexpr std::size_t kRun = ROW_RUN_PLACES;
static_assert(kRun <= 256, "a place of a run fits in a byte");

// The place terms of the places of a run, as place_terms makes them, stage by stage: element k
// of `place` is that of place k.
//
// Given:    latitude, activity   as for row_steps
//           in                   the run's places
//           count                their number, at most kRun
// Returns:  place                their terms
[[gnu::always_inline]] inline void place_terms_of_run(const LatitudeTerms& latitude,
                                                      const ActivityTerms& activity,
                                                      const RowPlace* in, std::size_t count,
                                                      PlaceTerms* place) {
  std::array<double, kRun> stage, half_day_arccosine;
  std::array<float, kRun> half_day_cosine, noon_zenith_angle;
  std::array<bool, kRun> rises;

  // The noon sun: the cosine of its zenith angle and that of the half-day hour angle, with the
  // sentinels where the sun does not rise or set; their arccosines; the noon zenith angle and
  // the day's sunrise and sunset.
  for (std::size_t k = 0; k < count; ++k) {
    const SolarTimeTerms& noon = in[k].longitude->noon;
    const DeclinationLatitudeProducts products =
        declination_latitude_products(noon, latitude.solar);
    place[k].latitude = latitude.solar;
    stage[k] = solar_zenith_cosine(noon, products);
    rises[k] =
        solar_half_day_cosine(products, half_day_cosine[k], place[k].sunrise, place[k].sunset);
  }
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = std::acos(stage[k]);
    if (rises[k]) half_day_arccosine[k] = std::acos(wide(half_day_cosine[k]));
  }
  for (std::size_t k = 0; k < count; ++k) {
    noon_zenith_angle[k] = solar_zenith_of_arccosine(stage[k]);
    if (rises[k]) {
      solar_sun_times_of_arccosine(in[k].longitude->noon, half_day_arccosine[k], place[k].sunrise,
                                   place[k].sunset);
    }
  }

  // The E layer's place terms: the noon cosine, its power to the row's latitude exponent, the
  // terms.
  const FoeLatitudeTerms foe_latitude =
      foe_latitude_terms(latitude.magnitude, latitude.cos_latitude);
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = std::cos(foe_noon_cosine_argument(noon_zenith_angle[k]));
  }
  const double latitude_exponent = wide(foe_latitude.exponent);
  for (std::size_t k = 0; k < count; ++k) stage[k] = std::pow(stage[k], latitude_exponent);
  const FoeFloor foe_floor_of_row = foe_floor(activity.flux_index);
  for (std::size_t k = 0; k < count; ++k) {
    place[k].foe = foe_terms_of_noon_factor(activity.flux_index, latitude.magnitude, foe_latitude,
                                            narrow(stage[k]), foe_floor_of_row);
  }

  // The F1 layer's place terms; the geographic factors of the foF2 map, from the sine of the
  // modified dip.
  for (std::size_t k = 0; k < count; ++k) {
    place[k].fof1 = fof1_terms(in[k].field.dip_latitude_magnitude, activity.sunspot_number);
    stage[k] = std::sin(map_geography_sine_argument(in[k].field.modified_dip));
  }
  for (std::size_t k = 0; k < count; ++k) {
    place[k].geography =
        fof2_geography_with_sine(narrow(stage[k]), latitude.cos_latitude, in[k].longitude->fof2);
  }
}

// The steps of the places of a run at time t, as step_with_fof2 makes them, stage by stage.
//
// Given:    place      the places' terms
//           in         the places
//           count      their number, at most kRun
//           t          the time
//           map_fof2   fof2_at of each place at the time, MHz
// Returns:  values     the steps, element k that of place k
[[gnu::always_inline]] inline void steps_of_run(const PlaceTerms* place, const RowPlace* in,
                                                std::size_t count, std::size_t t,
                                                const float* map_fof2, StepValues* values) {
  std::array<double, kRun> stage;
  std::array<float, kRun> zenith_angle, foe;
  std::array<std::uint8_t, kRun> chosen;

  // The sun at the time at each place.
  for (std::size_t k = 0; k < count; ++k) {
    const StepTimes& times = in[k].times;
    stage[k] = solar_zenith_cosine(
        times.cos_hour_angle[t],
        declination_latitude_products(times.sin_declination[t], times.cos_declination[t],
                                      place[k].latitude));
  }

  // The zenith angles; the E layer: the limiter's exponential and logarithm, the step factor,
  // the root.
  std::array<float, kRun> limited_angle;
  std::array<double, kRun> step_cosine;
  zenith_angles_and_step_powers<kRun>(count, stage.data(), zenith_angle.data(),
                                      limited_angle.data(), step_cosine.data(),
                                      [&](std::size_t k) { return place[k].foe.step_exponent; });
  for (std::size_t k = 0; k < count; ++k) foe[k] = foe_product(place[k].foe, stage[k]);
  for (std::size_t k = 0; k < count; ++k) foe[k] = foe_of_product(place[k].foe, foe[k]);
  for (std::size_t k = 0; k < count; ++k) values[k].foe = round_output(foe[k]);

  // The F1 layer by day: none at night, 0.0 where it is not there, fs cos(chi)^n where it is.
  std::size_t present = 0;
  for (std::size_t k = 0; k < count; ++k) {
    values[k].fof1 = NO_F1_VALUE;
    if (is_night(in[k].times.local_time[t], place[k].sunrise, place[k].sunset)) continue;
    if (fof1_present(place[k].fof1, zenith_angle[k])) {
      chosen[present++] = static_cast<std::uint8_t>(k);
    } else {
      values[k].fof1 = reported_fof1(0.0f, values[k].foe);
    }
  }
  fof1_cosines<kRun>(present, chosen.data(), zenith_angle.data(), limited_angle.data(),
                     step_cosine.data(), stage.data());
  for (std::size_t n = 0; n < present; ++n) {
    stage[n] = std::pow(stage[n], wide(place[chosen[n]].fof1.exponent));
  }
  for (std::size_t n = 0; n < present; ++n) {
    const std::size_t k = chosen[n];
    values[k].fof1 = reported_fof1(fof1_of_power(place[k].fof1, stage[n]), values[k].foe);
  }

  // The F2 layer.
  for (std::size_t k = 0; k < count; ++k) values[k].fof2 = round_output(map_fof2[k]);
}

// row_steps on one run of at most kRun places. Built twice, for the baseline instruction set
// and for AVX2, and chosen at run time, as run_of_steps: both run the same IEEE operations
// place by place and make the same libm calls, so they give the same bits.
[[gnu::always_inline]] inline void run_of_row(const LatitudeTerms& latitude,
                                              const ActivityTerms& activity,
                                              const Fof2RowSeries& row, const RowPlace* in,
                                              std::size_t count, std::size_t stride, float* map,
                                              float* of_place, StepValues* values,
                                              VectorBuild build) {
  std::array<PlaceTerms, kRun> place;
  place_terms_of_run(latitude, activity, in, count, place.data());

  // Each place's map at the row's times, then the steps time by time.
  const std::size_t times = row.time_count;
  for (std::size_t k = 0; k < count; ++k) {
    fof2_row_sums(row, place[k].geography, {of_place, times}, build);
    for (std::size_t t = 0; t < times; ++t) map[t * count + k] = of_place[t];
  }
  for (std::size_t t = 0; t < times; ++t) {
    steps_of_run(place.data(), in, count, t, map + t * count, values + t * stride);
  }
}

void run_of_row_baseline(const LatitudeTerms& latitude, const ActivityTerms& activity,
                         const Fof2RowSeries& row, const RowPlace* in, std::size_t count,
                         std::size_t stride, float* map, float* of_place, StepValues* values) {
  run_of_row(latitude, activity, row, in, count, stride, map, of_place, values,
             VectorBuild::kBaseline);
}

IONPRED_TARGET_AVX2 void run_of_row_avx2(const LatitudeTerms& latitude,
                                         const ActivityTerms& activity, const Fof2RowSeries& row,
                                         const RowPlace* in, std::size_t count, std::size_t stride,
                                         float* map, float* of_place, StepValues* values) {
  run_of_row(latitude, activity, row, in, count, stride, map, of_place, values, VectorBuild::kAvx2);
}

}  // namespace

void row_steps(const LatitudeTerms& latitude, const ActivityTerms& activity,
               const Fof2RowSeries& row, std::span<const RowPlace> places,
               std::span<StepValues> values, VectorBuild build) {
  const auto run = build == VectorBuild::kAvx2 ? run_of_row_avx2 : run_of_row_baseline;
  std::vector<float> map(row.time_count * kRun), of_place(row.time_count);
  for (std::size_t first = 0; first < places.size(); first += kRun) {
    const std::size_t count = std::min(kRun, places.size() - first);
    run(latitude, activity, row, places.data() + first, count, places.size(), map.data(),
        of_place.data(), values.data() + first);
  }
}

}  // namespace ionpred::detail
