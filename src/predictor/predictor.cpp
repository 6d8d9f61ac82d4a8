// The library's public predictor: a coefficient cache of its own for one directory, the step
// driver for single steps and the grid engine for many points.
#include "ionpred/predictor.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "common/constants.hpp"
#include "common/run_time_error.hpp"
#include "predictor/grid_engine.hpp"
#include "predictor/parallel_for.hpp"
#include "step/calendar_month.hpp"
#include "step/coefficient_cache.hpp"
#include "step/evaluate_step.hpp"

namespace ionpred {

using namespace detail;

static_assert(ionpred::SUN_NEVER_SETS == detail::SUN_NEVER_SETS &&
                  ionpred::SUN_NEVER_RISES == detail::SUN_NEVER_RISES &&
                  ionpred::NO_F1_VALUE == detail::NO_F1_VALUE,
              "the public sentinels are the program's own");

namespace {

constexpr float kPoleLatitude = 90.0f;  // degrees

// The value as a 16-bit integer of the console, or invalid_argument naming it.
std::int16_t as_int16(int value, const char* name) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    throw std::invalid_argument(std::string(name) + " " + std::to_string(value) +
                                " does not fit a 16-bit integer");
  }
  return static_cast<std::int16_t>(value);
}

void check_latitude(float latitude) {
  if (!(std::fabs(latitude) <= kPoleLatitude)) {
    throw std::invalid_argument("latitude " + std::to_string(latitude) + " is beyond +-90");
  }
}

// A failure of the coefficient reader, with the path of the file that failed.
DataError data_error(const RunTimeError& error, const CoefficientCache& cache, std::int32_t month) {
  return DataError(cache.file_path(month), error.code(), error.description());
}

}  // namespace

DataError::DataError(std::string path, std::string code, std::string reason)
    : std::runtime_error(path + ": " + reason + " (" + code + ")"),
      path_(std::move(path)),
      code_(std::move(code)),
      reason_(std::move(reason)) {}

struct Predictor::State {
  explicit State(std::string directory) : directory(directory), cache(std::move(directory)) {}

  std::string directory;
  CoefficientCache cache;

  // Field terms of the last grid, kept for the next grid on the same places.
  GridPlaces field_places;
  std::vector<PlaceField> fields;
};

Predictor::Predictor(std::string coefficient_directory)
    : state_(std::make_unique<State>(std::move(coefficient_directory))) {}
Predictor::~Predictor() = default;
Predictor::Predictor(Predictor&&) noexcept = default;
Predictor& Predictor::operator=(Predictor&&) noexcept = default;

const std::string& Predictor::coefficient_directory() const {
  return state_->directory;
}

StepResult Predictor::step(float latitude, float longitude, int year, int day_number, int hour,
                           int minute, int second, float sunspot_number) {
  check_latitude(latitude);
  const std::int16_t y = as_int16(year, "year");
  const std::int16_t d = as_int16(day_number, "day number");
  const std::int16_t h = as_int16(hour, "hour");
  const std::int16_t m = as_int16(minute, "minute");
  const std::int16_t s = as_int16(second, "second");
  StepResult r{};
  try {
    evaluate_step_with(state_->cache, latitude, longitude, y, d, h, m, s, sunspot_number, r.sunrise,
                       r.sunset, r.foe, r.fof1, r.fof2);
  } catch (const RunTimeError& error) {
    throw data_error(error, state_->cache, calendar_month(y, d));
  }
  return r;
}

void Predictor::load_month_of(int year, int day_number) {
  const std::int32_t month =
      calendar_month(as_int16(year, "year"), as_int16(day_number, "day number"));
  if (month == state_->cache.loaded_month()) return;
  try {
    state_->cache.load(month);
  } catch (const RunTimeError& error) {
    throw data_error(error, state_->cache, month);
  }
}

std::vector<LayerFrequencies> Predictor::grid(int year, int day_number, float sunspot_number,
                                              std::span<const UniversalTime> times,
                                              const GridPlaces& places,
                                              const GridOptions& options) {
  // Inputs, as the step driver would take them.
  const std::int16_t y = as_int16(year, "year");
  const std::int16_t d = as_int16(day_number, "day number");
  for (const float latitude : places.latitudes) check_latitude(latitude);
  std::vector<GridTime> grid_times;
  grid_times.reserve(times.size());
  for (const UniversalTime& time : times) {
    const bool valid =
        time.hour >= 0 && time.minute >= 0 &&
        ((time.hour < 24 && time.minute < 60) || (time.hour == 24 && time.minute == 0));
    if (!valid) {
      throw std::invalid_argument("universal time " + std::to_string(time.hour) + ":" +
                                  std::to_string(time.minute) + " is outside 00:00 to 24:00");
    }
    grid_times.push_back(
        {static_cast<std::int16_t>(time.hour), static_cast<std::int16_t>(time.minute), 0});
  }

  // The month's coefficients, as the step driver's cache would hold them.
  const std::int32_t month = calendar_month(y, d);
  const MapCoefficientArray* coefficients = nullptr;
  try {
    coefficients = &state_->cache.update(month, capped_sunspot_number(sunspot_number));
  } catch (const RunTimeError& error) {
    throw data_error(error, state_->cache, month);
  }

  // Field terms, kept while the places stay the same.
  const unsigned threads = worker_count(options.threads);
  if (state_->fields.empty() || state_->field_places.latitudes != places.latitudes ||
      state_->field_places.longitudes != places.longitudes) {
    state_->fields = grid_place_fields(places.latitudes, places.longitudes, threads);
    state_->field_places = places;
  }

  std::vector<LayerFrequencies> values;
  evaluate_grid_day(*coefficients, d, sunspot_number, grid_times, places.latitudes,
                    places.longitudes, state_->fields, threads, options.progress, values);
  return values;
}

}  // namespace ionpred
