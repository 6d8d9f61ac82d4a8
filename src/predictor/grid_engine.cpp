#include "predictor/grid_engine.hpp"

#include <cmath>
#include <cstddef>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "geometry/magnetic_field.hpp"
#include "geometry/solar_terms.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"
#include "models/fof2_map_terms.hpp"
#include "predictor/parallel_for.hpp"
#include "step/evaluate_step.hpp"

namespace ionpred::detail {

namespace {

// The solar terms of one longitude at one universal time.
struct StepSolarTerms {
  float local_time;
  SolarTimeTerms sun;
};

}  // namespace

std::vector<PlaceField> grid_place_fields(const std::vector<float>& latitudes,
                                          const std::vector<float>& longitudes, unsigned threads) {
  const std::size_t columns = longitudes.size();
  std::vector<PlaceField> fields(latitudes.size() * columns);
  parallel_for(latitudes.size(), threads, [&](std::size_t i) {
    for (std::size_t j = 0; j < columns; ++j) {
      float north = 0.0f, east = 0.0f, down = 0.0f, total = 0.0f, dip = 0.0f, modip = 0.0f;
      magnetic_field(latitudes[i], longitudes[j], STEP_FIELD_HEIGHT, north, east, down, total, dip,
                     modip);
      fields[i * columns + j] = {dip_latitude_of(dip), modip};
    }
  });
  return fields;
}

void evaluate_grid_day(const MapCoefficientArray& coefficients, const std::int16_t& day_number,
                       const float& sunspot_number, const std::vector<GridTime>& times,
                       const std::vector<float>& latitudes, const std::vector<float>& longitudes,
                       const std::vector<PlaceField>& fields, unsigned threads,
                       const std::function<void(std::int64_t)>& progress,
                       std::vector<PointFrequencies>& values) {
  const std::size_t time_count = times.size();
  const std::size_t rows = latitudes.size();
  const std::size_t columns = longitudes.size();
  values.resize(time_count * rows * columns);
  if (values.empty()) return;

  // Terms of the time alone: the time series of the foF2 map.
  std::vector<float> universal_times(time_count);
  std::vector<Fof2TimeSeries> series(time_count);
  for (std::size_t t = 0; t < time_count; ++t) {
    universal_times[t] = decimal_universal_time(times[t].hour, times[t].minute, times[t].second);
    series[t] = fof2_time_series(coefficients, universal_times[t]);
  }

  // Terms of the longitude alone, and of the longitude and the time: the noon sun, the
  // longitude factors of the foF2 map, and the sun at each step's local time.
  std::vector<SolarTimeTerms> noon(columns);
  std::vector<Fof2LongitudeTerms> longitude_terms(columns);
  std::vector<StepSolarTerms> steps(time_count * columns);
  for (std::size_t j = 0; j < columns; ++j) {
    noon[j] = solar_time_terms(day_number, STEP_NOON_LOCAL_TIME, longitudes[j]);
    longitude_terms[j] = fof2_longitude_terms(longitudes[j]);
    for (std::size_t t = 0; t < time_count; ++t) {
      const float local_time = local_time_of(universal_times[t], longitudes[j]);
      steps[t * columns + j] = {local_time,
                                solar_time_terms(day_number, local_time, longitudes[j])};
    }
  }

  // Terms of the day: solar activity.
  const float flux_index = solar_flux_index(sunspot_number);

  // One latitude row per task: the place terms of each place, then its points.
  parallel_for(rows, threads, [&](std::size_t i) {
    const float latitude = latitudes[i];
    const float latitude_magnitude = std::fabs(latitude);
    const SolarLatitudeTerms latitude_terms = solar_latitude_terms(latitude);
    for (std::size_t j = 0; j < columns; ++j) {
      // The place: noon sun, sunrise and sunset, layer terms, foF2 map factors.
      const PlaceField& field = fields[i * columns + j];
      const float noon_zenith_angle = solar_zenith_angle(noon[j], latitude_terms);
      float sunrise = 0.0f, sunset = 0.0f;
      solar_sun_times(noon[j], latitude_terms, sunrise, sunset);
      const FoeTerms foe_place = foe_terms(flux_index, noon_zenith_angle, latitude_magnitude);
      const Fof1Terms fof1_place = fof1_terms(field.dip_latitude_magnitude, sunspot_number);
      const Fof2Geography geography =
          fof2_geography(field.modified_dip, latitude, longitude_terms[j]);

      // Its points, one per time.
      for (std::size_t t = 0; t < time_count; ++t) {
        const StepSolarTerms& step = steps[t * columns + j];
        const float zenith_angle = solar_zenith_angle(step.sun, latitude_terms);
        PointFrequencies& point = values[(t * rows + i) * columns + j];
        point.foe = round_output(foe_at(foe_place, zenith_angle));
        point.fof1 = NO_F1_VALUE;
        if (!is_night(step.local_time, sunrise, sunset)) {
          point.fof1 = reported_fof1(fof1_at(fof1_place, zenith_angle), point.foe);
        }
        point.fof2 = round_output(fof2_at(series[t], geography));
      }
    }
    if (progress) progress(static_cast<std::int64_t>(columns * time_count));
  });
}

}  // namespace ionpred::detail
