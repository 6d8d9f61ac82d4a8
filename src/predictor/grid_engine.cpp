#include "predictor/grid_engine.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>

#include "geometry/field_dip.hpp"
#include "predictor/parallel_for.hpp"
#include "step/row_runs.hpp"
#include "step/step_report.hpp"

namespace ionpred::detail {

std::vector<GridPlaceField> grid_place_fields(const std::vector<float>& latitudes,
                                              const std::vector<float>& longitudes,
                                              unsigned threads,
                                              const std::function<void()>& alongside) {
  const std::size_t columns = longitudes.size();
  std::vector<Fof2LongitudeTerms> longitude_terms_of(columns);
  for (std::size_t j = 0; j < columns; ++j) {
    longitude_terms_of[j] = fof2_longitude_terms(longitudes[j]);
  }
  std::vector<GridPlaceField> fields(latitudes.size() * columns);
  const std::size_t first_row = alongside ? 1 : 0;
  parallel_for(first_row + latitudes.size(), threads, [&](std::size_t task) {
    if (task < first_row) {
      alongside();
      return;
    }
    const std::size_t i = task - first_row;
    // place_field of each place of the row, the field of two places at a time.
    const LatitudeTerms latitude = latitude_terms(latitudes[i]);
    std::vector<FieldPosition> positions(columns);
    for (std::size_t j = 0; j < columns; ++j) {
      positions[j] = field_position_of(latitude, longitude_terms_of[j]);
    }
    std::vector<FieldDip> dips(columns);
    field_dips(positions, STEP_FIELD_HEIGHT, dips);
    for (std::size_t j = 0; j < columns; ++j) {
      fields[i * columns + j] = grid_place_field_of(dips[j]);
    }
  });
  return fields;
}

void evaluate_grid_day(const MapCoefficientArray& coefficients, const std::int16_t& day_number,
                       const float& sunspot_number, const std::vector<GridTime>& times,
                       const std::vector<float>& latitudes, const std::vector<float>& longitudes,
                       const std::vector<GridPlaceField>& fields, unsigned threads,
                       const std::function<void(std::int64_t)>& progress,
                       std::vector<ionpred::LayerFrequencies>& values, const GridDayPart& part) {
  const std::size_t time_count = times.size();
  const std::size_t first_row = std::min(part.first_row, latitudes.size());
  const std::size_t rows = std::min(part.rows, latitudes.size() - first_row);
  const std::size_t columns = longitudes.size();
  GridKeptTerms* const kept = time_count <= GRID_FEW_TIMES ? part.kept : nullptr;
  if (kept != nullptr && kept->rows_known.size() != latitudes.size()) {
    kept->places.assign(latitudes.size() * columns, {});
    kept->rows_known.assign(latitudes.size(), 0);
  }
  const std::size_t points = time_count * rows * columns;
  if (points == 0) {
    values.clear();
    return;
  }

  // Terms of the day, of each time, of each longitude, and of each time at each longitude.
  const ActivityTerms activity = activity_terms(sunspot_number);
  const auto arranged =
      std::make_unique<Fof2SeriesCoefficients>(fof2_series_coefficients(coefficients));
  std::vector<Fof2TimeSeries> series(time_count);
  std::vector<float> universal_times(time_count);
  for (std::size_t t = 0; t < time_count; ++t) {
    universal_times[t] = decimal_universal_time(times[t].hour, times[t].minute, times[t].second);
    series[t] = fof2_time_series(*arranged, universal_times[t]);
  }
  // The terms of the times at a longitude side by side, term by term: element
  // j * time_count + t of each array of a StepTimeColumns. The first task sizes the values,
  // which fills a fresh vector, while the others work out the terms of the longitudes.
  std::vector<LongitudeTerms> longitude_terms_of(columns);
  StepTimeColumns time_terms_of;
  resize_step_time_columns(columns, time_count, time_terms_of);
  parallel_for(columns + 1, threads, [&](std::size_t task) {
    if (task == 0) {
      values.resize(points);
      return;
    }
    const std::size_t j = task - 1;
    longitude_terms_of[j] = longitude_terms(longitudes[j], day_number);
    for (std::size_t t = 0; t < time_count; ++t) {
      put_step_time(
          time_terms(universal_times[t], longitudes[j], longitude_terms_of[j].solar, day_number), j,
          t, time_terms_of);
    }
  });

  // One latitude row per task: the map's series of the row's times, then at each place its
  // terms, the map's values at its times, and its steps at all the times together.
  const std::size_t plane = rows * columns;  // points of one time
  parallel_for(rows, threads, [&](std::size_t i) {
    const std::size_t at = first_row + i;  // the row in the grid
    const LatitudeTerms latitude = latitude_terms(latitudes[at]);
    Fof2RowSeries row;
    fof2_row_series(series, latitude.cos_latitude, row);
    if (time_count <= GRID_FEW_TIMES) {
      // Few times: the places of the row side by side, time by time.
      std::vector<RowPlace> places(columns);
      for (std::size_t j = 0; j < columns; ++j) {
        places[j] = {&longitude_terms_of[j], fields[at * columns + j],
                     step_times_of_column(time_terms_of, j)};
      }
      std::vector<StepValues> steps(time_count * columns);
      RowKeptTerms row_kept;
      if (kept != nullptr) {
        row_kept = {std::span(kept->places).subspan(at * columns, columns),
                    kept->rows_known[at] != 0};
      }
      row_steps(latitude, activity, row, places, steps, row_kept);
      if (kept != nullptr) kept->rows_known[at] = 1;
      for (std::size_t t = 0; t < time_count; ++t) {
        ionpred::LayerFrequencies* point = values.data() + t * plane + i * columns;
        const StepValues* step = steps.data() + t * columns;
        for (std::size_t j = 0; j < columns; ++j) {
          point[j] = {step[j].foe, shown_fof1(step[j].fof1), step[j].fof2};
        }
      }
    } else {
      // The times of each place side by side.
      std::vector<float> map_fof2(time_count);
      std::vector<StepValues> steps(time_count);
      for (std::size_t j = 0; j < columns; ++j) {
        const PlaceTerms place = place_terms_of_grid_field(latitude, longitude_terms_of[j],
                                                           fields[at * columns + j], activity);
        fof2_row_sums(row, place.geography, map_fof2);
        steps_with_fof2(place, step_times_of_column(time_terms_of, j), map_fof2, steps);
        ionpred::LayerFrequencies* point = values.data() + i * columns + j;
        for (std::size_t k = 0; k < time_count; ++k, point += plane) {
          *point = {steps[k].foe, shown_fof1(steps[k].fof1), steps[k].fof2};
        }
      }
    }
    if (progress) progress(static_cast<std::int64_t>(columns * time_count));
  });
}

}  // namespace ionpred::detail
