#include "step/point_runs.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "geometry/field_dip.hpp"
#include "geometry/solar_terms.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"
#include "step/step_terms.hpp"

namespace ionpred::detail {

namespace {

constexpr std::size_t kRun = POINT_RUN_POINTS;
static_assert(kRun <= 256, "a point of a run fits in a byte");

// The terms of the points of a run, stage by stage: element k of each array is point k.
struct RunTerms {
  std::array<LatitudeTerms, kRun> latitude;
  std::array<LongitudeTerms, kRun> longitude;
  std::array<TimeTerms, kRun> time;
  std::array<FieldDip, kRun> field;
  std::array<float, kRun> dip_latitude;
  std::array<DeclinationLatitudeProducts, kRun> noon;
  std::array<float, kRun> noon_zenith_angle;
  std::array<float, kRun> half_day_cosine;
  std::array<float, kRun> sunrise, sunset;
  std::array<FoeLatitudeTerms, kRun> foe_latitude;
  std::array<FoeTerms, kRun> foe;
  std::array<Fof1Terms, kRun> fof1;
  std::array<Fof2Geography, kRun> geography;
  std::array<double, kRun> time_sine, time_cosine;
  std::array<float, kRun> map_fof2;
};

// evaluate_points on one run of at most POINT_RUN_POINTS points. Built twice, for the baseline
// instruction set and for AVX2, and chosen at run time, as run_of_steps: both run the same IEEE
// operations point by point and make the same libm calls, so they give the same bits.
[[gnu::always_inline]] inline void run_of_points(const PointInputs* in, std::size_t count,
                                                 PointValues* out, VectorBuild build) {
  RunTerms t;
  // The value of the current stage of each point, the points at which a stage makes its call.
  std::array<double, kRun> stage;
  std::array<std::uint8_t, kRun> chosen;

  // The terms of each point's latitude, its longitude on its day (with the noon sun) and its
  // time: libm calls with little arithmetic between them.
  for (std::size_t k = 0; k < count; ++k) {
    t.latitude[k] = latitude_terms(in[k].latitude);
    t.longitude[k] = longitude_terms(in[k].longitude, in[k].day_number);
    t.time[k] =
        time_terms(in[k].universal_time, in[k].longitude, t.longitude[k].solar, in[k].day_number);
  }

  // The noon sun: the cosine of its zenith angle and that of the half-day hour angle, with the
  // sentinels where the sun does not rise or set.
  std::array<bool, kRun> rises;
  std::array<double, kRun> half_day_arccosine;
  for (std::size_t k = 0; k < count; ++k) {
    t.noon[k] = declination_latitude_products(t.longitude[k].noon, t.latitude[k].solar);
    stage[k] = solar_zenith_cosine(t.longitude[k].noon, t.noon[k]);
    rises[k] = solar_half_day_cosine(t.noon[k], t.half_day_cosine[k], t.sunrise[k], t.sunset[k]);
  }

  // The field of each point, as place_field takes it, two points at a time with their
  // recursions side by side, with the arccosines of their noon sun: the arccosine leaves the
  // floating-point control register alone, so it need not wait for the recursion before it.
  const auto position_of = [&](const std::size_t k) -> FieldPosition {
    return field_position_of(t.latitude[k], t.longitude[k].fof2);
  };
  const auto noon_arccosines = [&](const std::size_t k) {
    stage[k] = std::acos(stage[k]);
    if (rises[k]) half_day_arccosine[k] = std::acos(wide(t.half_day_cosine[k]));
  };
  std::size_t paired = 0;
  for (; paired + 1 < count; paired += 2) {
    const FieldDipPair pair =
        field_dip_pair(position_of(paired), position_of(paired + 1), STEP_FIELD_HEIGHT, build);
    t.field[paired] = pair.first;
    t.field[paired + 1] = pair.second;
    noon_arccosines(paired);
    noon_arccosines(paired + 1);
  }
  if (paired < count) {
    t.field[paired] = field_dip(position_of(paired), STEP_FIELD_HEIGHT, build);
    noon_arccosines(paired);
  }
  for (std::size_t k = 0; k < count; ++k) {
    t.noon_zenith_angle[k] = solar_zenith_of_arccosine(stage[k]);
    if (rises[k]) {
      solar_sun_times_of_arccosine(t.longitude[k].noon, half_day_arccosine[k], t.sunrise[k],
                                   t.sunset[k]);
    }
  }

  // The dip latitude: the tangent, the arctangent.
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = std::tan(dip_tangent_argument(t.field[k].dip));
  }
  for (std::size_t k = 0; k < count; ++k) stage[k] = std::atan(dip_arctangent_argument(stage[k]));
  for (std::size_t k = 0; k < count; ++k) t.dip_latitude[k] = dip_latitude_of_arctangent(stage[k]);

  // The E layer's place terms: the noon cosine, its power, the terms.
  for (std::size_t k = 0; k < count; ++k) {
    t.foe_latitude[k] = foe_latitude_terms(t.latitude[k].magnitude, t.latitude[k].cos_latitude);
    stage[k] = std::cos(foe_noon_cosine_argument(t.noon_zenith_angle[k]));
  }
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = std::pow(stage[k], wide(t.foe_latitude[k].exponent));
  }
  // The night floor, fixed by the flux alone, worked out again only for a flux other than the
  // point's before.
  FoeFloor floor{};
  float floor_flux = 0.0f;
  for (std::size_t k = 0; k < count; ++k) {
    const ActivityTerms activity = activity_terms(in[k].sunspot_number);
    if (k == 0 || activity.flux_index != floor_flux) {
      floor = foe_floor(activity.flux_index);
      floor_flux = activity.flux_index;
    }
    t.foe[k] = foe_terms_of_noon_factor(activity.flux_index, t.latitude[k].magnitude,
                                        t.foe_latitude[k], narrow(stage[k]), floor);
  }

  // The F1 layer's place terms.
  for (std::size_t k = 0; k < count; ++k) {
    t.fof1[k] = fof1_terms(t.dip_latitude[k], in[k].sunspot_number);
  }

  // The geographic factors of the foF2 map: the sine of the modified dip, the factors.
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = std::sin(map_geography_sine_argument(t.field[k].modified_dip));
  }
  for (std::size_t k = 0; k < count; ++k) {
    t.geography[k] =
        fof2_geography_with_sine(narrow(stage[k]), t.latitude[k].cos_latitude, t.longitude[k].fof2);
  }

  // The foF2 map at each point's time: the sine and cosine of the time angle (one call of
  // the two together, as where they stand side by side in map_harmonics_inline), but for the
  // points whose time series is given.
  for (std::size_t k = 0; k < count; ++k) {
    if (in[k].series != nullptr) continue;
    const float time_angle = map_time_angle(in[k].universal_time);
    t.time_sine[k] = std::sin(wide(time_angle));
    t.time_cosine[k] = std::cos(wide(time_angle));
  }

  // Each point's series and sum (the sum alone where the series is given), with the sun at
  // its time and the E layer's limiter: the arccosine, exponential and logarithm leave the
  // floating-point control register alone, so they need not wait for the sum before them.
  std::array<float, kRun> zenith_angle, foe, fof1;
  std::array<double, kRun> zenith_cosine;
  for (std::size_t k = 0; k < count; ++k) {
    zenith_cosine[k] = solar_zenith_cosine(t.time[k].sun, t.latitude[k].solar);
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (in[k].series != nullptr) {
      t.map_fof2[k] = fof2_at(*in[k].series, t.geography[k]);
    } else {
      const MapHarmonics harmonics =
          map_harmonics_of_first(t.time_sine[k], t.time_cosine[k], MAP_TIME_HARMONICS);
      t.map_fof2[k] = fof2_at_harmonics(*in[k].coefficients, harmonics, t.geography[k], build);
    }
    zenith_angle[k] = solar_zenith_of_arccosine(std::acos(zenith_cosine[k]));
    stage[k] = std::log(foe_limiter_log_argument(std::exp(foe_limiter_exponent(zenith_angle[k]))));
  }

  // The E layer: the step factor, the root.
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = foe_step_cosine_argument(zenith_angle[k], stage[k]);
  }
  for (std::size_t k = 0; k < count; ++k) stage[k] = std::cos(stage[k]);
  for (std::size_t k = 0; k < count; ++k) {
    stage[k] = std::pow(stage[k], wide(t.foe[k].step_exponent));
  }
  for (std::size_t k = 0; k < count; ++k) foe[k] = foe_product(t.foe[k], stage[k]);
  for (std::size_t k = 0; k < count; ++k) foe[k] = foe_of_product(t.foe[k], foe[k]);
  for (std::size_t k = 0; k < count; ++k) foe[k] = round_output(foe[k]);

  // The F1 layer by day: none at night, 0.0 where it is not there, fs cos(chi)^n where it is.
  std::size_t present = 0;
  for (std::size_t k = 0; k < count; ++k) {
    fof1[k] = NO_F1_VALUE;
    if (is_night(t.time[k].local_time, t.sunrise[k], t.sunset[k])) continue;
    if (fof1_present(t.fof1[k], zenith_angle[k])) {
      chosen[present++] = static_cast<std::uint8_t>(k);
    } else {
      fof1[k] = reported_fof1(0.0f, foe[k]);
    }
  }
  for (std::size_t n = 0; n < present; ++n) {
    stage[n] = std::cos(fof1_cosine_argument(zenith_angle[chosen[n]]));
  }
  for (std::size_t n = 0; n < present; ++n) {
    stage[n] = std::pow(stage[n], wide(t.fof1[chosen[n]].exponent));
  }
  for (std::size_t n = 0; n < present; ++n) {
    const std::size_t k = chosen[n];
    fof1[k] = reported_fof1(fof1_of_power(t.fof1[k], stage[n]), foe[k]);
  }

  // The F2 layer, and the point's outputs.
  for (std::size_t k = 0; k < count; ++k) {
    out[k] = {t.sunrise[k], t.sunset[k], foe[k], fof1[k], round_output(t.map_fof2[k])};
  }
}

void run_of_points_baseline(const PointInputs* in, std::size_t count, PointValues* out) {
  run_of_points(in, count, out, VectorBuild::kBaseline);
}

IONPRED_TARGET_AVX2 void run_of_points_avx2(const PointInputs* in, std::size_t count,
                                            PointValues* out) {
  run_of_points(in, count, out, VectorBuild::kAvx2);
}

}  // namespace

void evaluate_points(std::span<const PointInputs> points, std::span<PointValues> values,
                     VectorBuild build) {
  const auto run = build == VectorBuild::kAvx2 ? run_of_points_avx2 : run_of_points_baseline;
  for (std::size_t first = 0; first < points.size(); first += POINT_RUN_POINTS) {
    const std::size_t count = std::min(POINT_RUN_POINTS, points.size() - first);
    run(points.data() + first, count, values.data() + first);
  }
}

}  // namespace ionpred::detail
