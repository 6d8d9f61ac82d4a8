#include "step/point_runs.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "common/precision.hpp"
#include "common/vector_lanes.hpp"
#include "geometry/field_dip.hpp"
#include "models/foe_terms.hpp"
#include "step/step_run_kernel.hpp"
#include "step/step_terms.hpp"

namespace ionpred::detail {

namespace {

constexpr std::size_t kRun = POINT_RUN_POINTS;
static_assert(kRun <= RUN_KERNEL_MOST, "a run of points is a run of the kernel");

// evaluate_points on one run of at most POINT_RUN_POINTS points, as a kernel of both builds:
// each point's latitude, longitude and time terms, the run kernel's place terms with each
// point's field and dip latitude worked out between its stages, the foF2 map at each point,
// and the run kernel's steps.
struct RunOfPointsKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const PointInputs* in, std::size_t count,
                                         PointValues* out) {
    constexpr VectorBuild kBuild = kBuildOf<Lanes>;

    // The terms of each point's latitude, its longitude on its day (with the noon sun) and its
    // time: libm calls with little arithmetic between them.
    std::array<LatitudeTerms, kRun> latitude;
    std::array<LongitudeTerms, kRun> longitude;
    std::array<TimeTerms, kRun> time;
    PlaceRunInputs places;
    places.count = count;
    for (std::size_t k = 0; k < count; ++k) {
      latitude[k] = latitude_terms(in[k].latitude);
      longitude[k] = longitude_terms(in[k].longitude, in[k].day_number);
      time[k] =
          time_terms(in[k].universal_time, in[k].longitude, longitude[k].solar, in[k].day_number);
      places.latitude[k] = &latitude[k];
      places.longitude[k] = &longitude[k];
      // The activity's terms (with the E layer's floor, a libm call) worked out again only for
      // a sunspot number other than the point's before.
      places.activity[k] = k > 0 && std::bit_cast<std::uint32_t>(in[k].sunspot_number) ==
                                        std::bit_cast<std::uint32_t>(in[k - 1].sunspot_number)
                               ? places.activity[k - 1]
                               : activity_terms(in[k].sunspot_number);
    }

    // The noon sun; the field of each point, as place_field takes it, two points at a time
    // with their recursions side by side, with the arccosines of their noon sun beside them.
    std::array<PlaceTerms, kRun> place;
    PlaceRun place_run(places, place.data());
    place_run.noon_cosines();
    std::array<FieldDip, kRun> field;
    const auto position_of = [&](const std::size_t k) -> FieldPosition {
      return field_position_of(latitude[k], longitude[k].fof2);
    };
    std::size_t paired = 0;
    for (; paired + 1 < count; paired += 2) {
      const FieldDipPair pair =
          field_dip_pair(position_of(paired), position_of(paired + 1), STEP_FIELD_HEIGHT, kBuild);
      field[paired] = pair.first;
      field[paired + 1] = pair.second;
      place_run.noon_arccosines(paired);
      place_run.noon_arccosines(paired + 1);
    }
    if (paired < count) {
      field[paired] = field_dip(position_of(paired), STEP_FIELD_HEIGHT, kBuild);
      place_run.noon_arccosines(paired);
    }
    place_run.noon_times();

    // The dip latitude, dip_latitude_of in stages: the tangent, the arctangent; then the
    // layers' place terms.
    std::array<double, kRun> dip_tangent, dip_arctangent;
    for (std::size_t k = 0; k < count; ++k) {
      dip_tangent[k] = std::tan(dip_tangent_argument(field[k].dip));
    }
    for (std::size_t k = 0; k < count; ++k) {
      dip_arctangent[k] = std::atan(dip_arctangent_argument(dip_tangent[k]));
    }
    for (std::size_t k = 0; k < count; ++k) {
      places.field[k] = {dip_latitude_of_arctangent(dip_arctangent[k]), field[k].modified_dip};
      places.foe_latitude[k] = foe_latitude_terms(latitude[k].magnitude, latitude[k].cos_latitude);
    }
    place_run.layer_terms();

    // The foF2 map at each point's time: the sine and cosine of the time angle (one call of
    // the two together, as where they stand side by side in map_harmonics_inline), but for the
    // points whose time series is given.
    std::array<double, kRun> time_sine, time_cosine;
    for (std::size_t k = 0; k < count; ++k) {
      if (in[k].series != nullptr) continue;
      const float time_angle = map_time_angle(in[k].universal_time);
      time_sine[k] = std::sin(wide(time_angle));
      time_cosine[k] = std::cos(wide(time_angle));
    }

    // Each point's series and sum (the sum alone where the series is given), with the
    // arccosine of the sun at its time beside it, which need not wait for the sum.
    std::array<float, kRun> local_time, map_fof2;
    std::array<double, kRun> sin_declination, cos_declination, cos_hour_angle;
    for (std::size_t k = 0; k < count; ++k) {
      local_time[k] = time[k].local_time;
      sin_declination[k] = time[k].sun.sin_declination;
      cos_declination[k] = time[k].sun.cos_declination;
      cos_hour_angle[k] = time[k].sun.cos_hour_angle;
    }
    StepRun<Lanes, 1> steps(
        place.data(),
        {local_time.data(), sin_declination.data(), cos_declination.data(), cos_hour_angle.data()},
        count);
    steps.zenith_cosines();
    for (std::size_t k = 0; k < count; ++k) {
      if (in[k].series != nullptr) {
        map_fof2[k] = fof2_at(*in[k].series, place[k].geography);
      } else {
        const MapHarmonics harmonics =
            map_harmonics_of_first(time_sine[k], time_cosine[k], MAP_TIME_HARMONICS);
        map_fof2[k] = fof2_at_harmonics(*in[k].coefficients, harmonics, place[k].geography, kBuild);
      }
      steps.zenith_arccosine(k);
    }

    // The steps, and the points' outputs.
    std::array<StepValues, kRun> values;
    steps.finish(map_fof2.data(), values.data());
    for (std::size_t k = 0; k < count; ++k) {
      out[k] = {place[k].sunrise, place[k].sunset, values[k].foe, values[k].fof1, values[k].fof2};
    }
  }
};

}  // namespace

void evaluate_points(std::span<const PointInputs> points, std::span<PointValues> values,
                     VectorBuild build) {
  for (std::size_t first = 0; first < points.size(); first += POINT_RUN_POINTS) {
    const std::size_t count = std::min(POINT_RUN_POINTS, points.size() - first);
    run_in_build<RunOfPointsKernel>(build, points.data() + first, count, values.data() + first);
  }
}

}  // namespace ionpred::detail
