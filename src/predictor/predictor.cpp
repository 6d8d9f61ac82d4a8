// The library's public predictor: the inputs checked and stored as the console stores what is
// typed, the step driver for single steps and for independent points, the grid engine for
// many places and times, all on the months of one coefficient directory.
#include "ionpred/predictor.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "coefficients/month_coefficient_file.hpp"
#include "common/calendar_month.hpp"
#include "common/constants.hpp"
#include "predictor/grid_engine.hpp"
#include "predictor/month_store.hpp"
#include "predictor/parallel_for.hpp"
#include "predictor/points_plan.hpp"
#include "predictor/request_checks.hpp"
#include "predictor/shared_series.hpp"
#include "step/evaluate_step.hpp"
#include "step/point_runs.hpp"
#include "step/step_report.hpp"

namespace ionpred {

using namespace detail;

namespace {

constexpr double kMostSunspots = 400.0;  // largest sunspot number taken
constexpr int kLastYear = 32767;         // largest year the console stores

float checked_sunspot_number(double sunspot_number) {
  if (!(sunspot_number >= 0.0 && sunspot_number <= kMostSunspots)) {
    refuse_number("sunspot_number", sunspot_number, "is not a number from 0 to 400");
  }
  return static_cast<float>(sunspot_number);
}

void check_year_and_day(int year, int day) {
  if (year < 1 || year > kLastYear) {
    refuse("year", std::to_string(year), "is outside 1 to 32767");
  }
  if (day < 1 || day > days_in_year(year)) {
    refuse("day", std::to_string(day),
           "is outside 1 to " + std::to_string(days_in_year(year)) + " of " + std::to_string(year));
  }
}

// A step's inputs as the step driver takes them: singles and 16-bit integers.
struct StoredStep {
  float latitude;
  float longitude;
  std::int16_t year;
  std::int16_t day;
  std::int16_t hour;
  std::int16_t minute;
  std::int16_t second;
  float sunspot_number;
  std::int32_t month;    // calendar month of the day, 1 to 12
  float universal_time;  // decimal hours of hour, minute and second, as the step takes them
};

// The step's inputs checked and stored, its year and day already checked.
//
// Given:    r       the step
//           month   calendar_month of its year and day
StoredStep stored_step_of_day(const StepRequest& r, std::int32_t month) {
  check_time(r.time);
  return {checked_latitude(r.latitude),
          stored_longitude(r.longitude),
          static_cast<std::int16_t>(r.year),
          static_cast<std::int16_t>(r.day),
          static_cast<std::int16_t>(r.time.hour),
          static_cast<std::int16_t>(r.time.minute),
          static_cast<std::int16_t>(r.time.second),
          checked_sunspot_number(r.sunspot_number),
          month,
          decimal_universal_time(static_cast<std::int16_t>(r.time.hour),
                                 static_cast<std::int16_t>(r.time.minute),
                                 static_cast<std::int16_t>(r.time.second))};
}

StoredStep stored_step(const StepRequest& r) {
  check_year_and_day(r.year, r.day);
  return stored_step_of_day(
      r, calendar_month(static_cast<std::int16_t>(r.year), static_cast<std::int16_t>(r.day)));
}

// The days that points() has met, so that the points of a day already met (most points share
// their day with others) skip its check and its month.
class KnownDays {
 public:
  // The calendar month of the day, the year and day checked by check_year_and_day the first
  // time they are met (which throws as it does).
  std::int32_t month(int year, int day) {
    if (day >= 1 && day <= kLongestYear && known_[day].known && known_[day].year == year) {
      return known_[day].month;
    }
    check_year_and_day(year, day);
    const std::int32_t month =
        calendar_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(day));
    known_[day] = {true, year, month};
    return month;
  }

 private:
  static constexpr int kLongestYear = 366;  // days
  struct Day {
    bool known = false;  // whether a year has been met with the day number
    int year = 0;        // the last one
    std::int32_t month = 0;
  };
  std::array<Day, kLongestYear + 1> known_{};  // by day number
};

// One step through the console's step driver, its sentinels read as the public results say;
// on the foF2 map's time series given, where the step shares it with others.
StepResult evaluate(MapCoefficientSource& coefficients, const StoredStep& s,
                    const Fof2TimeSeries* series = nullptr) {
  float sunrise = 0.0f, sunset = 0.0f, foe = 0.0f, fof1 = 0.0f, fof2 = 0.0f;
  if (series != nullptr) {
    evaluate_step_with_series(*series, s.latitude, s.longitude, s.day, s.hour, s.minute, s.second,
                              s.sunspot_number, sunrise, sunset, foe, fof1, fof2);
  } else {
    evaluate_step_with(coefficients, s.latitude, s.longitude, s.year, s.day, s.hour, s.minute,
                       s.second, s.sunspot_number, sunrise, sunset, foe, fof1, fof2);
  }
  return {foe, shown_fof1(fof1), fof2, reported_sun_times(sunrise, sunset)};
}

// What the series of a point depends on.
SeriesKey series_key(const StoredStep& s) {
  return {s.month, capped_sunspot_number(s.sunspot_number), s.universal_time};
}

// The series that the points share, when at most one series for every
// SHARING_POINTS_PER_SERIES points (and no more than MOST_SHARED_SERIES) serve them all.
//
// Given:    keys   series_key of each point (taken, and freed on return)
SharedSeries series_of_points(std::vector<SeriesKey> keys, MonthStore& months) {
  return shared_series(keys, months,
                       std::min(MOST_SHARED_SERIES, keys.size() / SHARING_POINTS_PER_SERIES));
}

// The series of point k, or null.
const Fof2TimeSeries* series_of(const SharedSeries& shared, std::size_t k) {
  return shared.of_point.empty() ? nullptr : &shared.series[shared.of_point[k]];
}

// The points first to last - 1 through evaluate_points, in runs of up to
// POINT_RUN_POINTS, each point with the coefficients that the step driver would take from the
// interpolations. A run ends early once its points name InterpolationCache::kKept pairs of
// month and sunspot number, so that the coefficients of all its points stay in place until
// it is evaluated.
void evaluate_in_runs(InterpolationCache& interpolations, const std::vector<StoredStep>& steps,
                      const SharedSeries& shared, std::size_t first, std::size_t last,
                      std::vector<StepResult>& results) {
  std::array<PointInputs, POINT_RUN_POINTS> inputs;
  std::array<PointValues, POINT_RUN_POINTS> values;
  std::array<const Fof2SeriesCoefficients*, InterpolationCache::kKept> pairs;
  std::size_t k = first;
  while (k < last) {
    std::size_t count = 0, distinct = 0;
    while (k < last && count < POINT_RUN_POINTS && distinct < pairs.size()) {
      const StoredStep& s = steps[k];
      const Fof2TimeSeries* series = series_of(shared, k);
      if (series != nullptr) {
        inputs[count++] = {s.latitude,       s.longitude, s.day, s.universal_time,
                           s.sunspot_number, nullptr,     series};
        ++k;
        continue;
      }
      interpolations.update(s.month, capped_sunspot_number(s.sunspot_number));
      const Fof2SeriesCoefficients* coefficients = &interpolations.series_coefficients();
      if (std::find(pairs.begin(), pairs.begin() + distinct, coefficients) ==
          pairs.begin() + distinct) {
        pairs[distinct++] = coefficients;
      }
      inputs[count++] = {s.latitude,       s.longitude,  s.day,  s.universal_time,
                         s.sunspot_number, coefficients, nullptr};
      ++k;
    }
    evaluate_points({inputs.data(), count}, {values.data(), count});
    const std::size_t run_first = k - count;
    for (std::size_t n = 0; n < count; ++n) {
      const PointValues& v = values[n];
      results[run_first + n] = {v.foe, shown_fof1(v.fof1), v.fof2,
                                reported_sun_times(v.sunrise, v.sunset)};
    }
  }
}

// The interpolation caches of the tasks of one points(): a task takes one that no task then
// running holds and gives it back when done, so that the tasks that one thread runs in turn
// share one cache and the interpolations it keeps, instead of each making and filling its own.
// Every cache gives the same coefficients for the same month and sunspot number, whichever
// interpolations it held before.
class InterpolationPool {
 public:
  // Given:  months    the store of the months, every month the tasks use already read
  //         workers   the most tasks that run at once
  InterpolationPool(MonthStore& months, std::size_t workers) : months_(&months) {
    free_.reserve(workers);  // so that give_back never allocates
  }

  // A cache for one task: one given back, else a new one.
  std::unique_ptr<InterpolationCache> take() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!free_.empty()) {
        std::unique_ptr<InterpolationCache> cache = std::move(free_.back());
        free_.pop_back();
        return cache;
      }
    }
    return std::make_unique<InterpolationCache>(*months_);
  }

  // Given:  cache   one that take returned, its task done
  void give_back(std::unique_ptr<InterpolationCache> cache) {
    const std::lock_guard<std::mutex> hold(lock_);
    free_.push_back(std::move(cache));
  }

 private:
  MonthStore* months_;
  std::mutex lock_;
  std::vector<std::unique_ptr<InterpolationCache>> free_;
};

// A grid's inputs as the grid engine takes them.
struct StoredGrid {
  std::vector<float> latitudes;
  std::vector<float> longitudes;
  std::vector<GridTime> times;
  float sunspot_number;
};

StoredGrid stored_grid(const GridRequest& request) {
  check_year_and_day(request.year, request.day);
  StoredGrid stored{{}, {}, {}, checked_sunspot_number(request.sunspot_number)};
  for (const float latitude : request.places.latitudes) {
    stored.latitudes.push_back(checked_latitude(latitude));
  }
  for (const float longitude : request.places.longitudes) {
    stored.longitudes.push_back(stored_longitude(longitude));
  }
  stored.times.reserve(request.times.size());
  for (const UniversalTime& time : request.times) {
    check_time(time);
    stored.times.push_back({static_cast<std::int16_t>(time.hour),
                            static_cast<std::int16_t>(time.minute),
                            static_cast<std::int16_t>(time.second)});
  }
  return stored;
}

}  // namespace

void validate(const StepRequest& request) {
  stored_step(request);
}

void validate(const GridRequest& request) {
  stored_grid(request);
}

float normalized_longitude(double longitude) {
  return stored_longitude(longitude);
}

std::string coefficient_file_name(int month) {
  if (month < 1 || month > 12) refuse("month", std::to_string(month), "is outside 1 to 12");
  return month_file_name(month);
}

DataError::DataError(std::string path, std::string code, std::string reason)
    : std::runtime_error(path + ": " + reason + " (" + code + ")"),
      path_(std::move(path)),
      code_(std::move(code)),
      reason_(std::move(reason)) {}

static_assert(sizeof(KeptPlaceTerms) == kKeptPlaceTermBytes, "the memory kept is as stated");

struct Predictor::State {
  explicit State(std::string directory) : months(std::move(directory)), interpolations(months) {}

  MonthStore months;
  InterpolationCache interpolations;  // of step() and grid()

  // Field terms of the last grid, kept for the next grid on the same places, and the place
  // terms of the day of the last grid that kept them, on the same places.
  std::vector<float> field_latitudes, field_longitudes;
  std::vector<GridPlaceField> fields;
  GridKeptTerms kept;
  int kept_day = 0;  // 0: none kept
};

Predictor::Predictor(std::string coefficient_directory)
    : state_(std::make_unique<State>(std::move(coefficient_directory))) {}
Predictor::~Predictor() = default;
Predictor::Predictor(Predictor&&) noexcept = default;
Predictor& Predictor::operator=(Predictor&&) noexcept = default;

const std::string& Predictor::coefficient_directory() const {
  return state_->months.directory();
}

StepResult Predictor::step(const StepRequest& request) {
  return evaluate(state_->interpolations, stored_step(request));
}

void Predictor::load_month_of(int year, int day) {
  check_year_and_day(year, day);
  state_->months.month(month_of_day(year, day));
}

std::optional<CoefficientFileRecord> Predictor::coefficient_file(int month) const {
  if (month < 1 || month > 12) refuse("month", std::to_string(month), "is outside 1 to 12");
  const MonthStore& months = state_->months;
  if (!months.has(month)) return std::nullopt;
  return CoefficientFileRecord{month, *months.path(month), *months.bytes(month)};
}

std::vector<StepResult> Predictor::points(std::span<const StepRequest> requests,
                                          const RunOptions& options) {
  // Every input checked and every month read before any work; with each point, the keys of
  // its place and of its series.
  std::vector<StoredStep> steps;
  std::vector<std::uint64_t> place_keys;
  std::vector<SeriesKey> series_keys;
  steps.reserve(requests.size());
  place_keys.reserve(requests.size());
  series_keys.reserve(requests.size());
  std::array<bool, 13> used_months{};  // by month number, 1 to 12
  KnownDays days;
  for (const StepRequest& request : requests) {
    const StoredStep& s =
        steps.emplace_back(stored_step_of_day(request, days.month(request.year, request.day)));
    used_months[s.month] = true;
    place_keys.push_back(place_key({s.latitude, s.longitude, s.sunspot_number, s.year, s.day}));
    series_keys.push_back(series_key(s));
  }
  for (std::int32_t month = 1; month <= 12; ++month) {
    if (used_months[month]) state_->months.month(month);
  }

  const std::vector<std::size_t> order = evaluation_order(place_keys);
  const bool grouped = !order.empty();
  const SharedSeries shared = series_of_points(std::move(series_keys), state_->months);

  // Tasks of consecutive points of that order, each with interpolations of the shared months
  // that no other task uses meanwhile: points of repeated places one by one through the step
  // driver, which keeps the terms of a place for the points after it; other points in runs.
  std::vector<StepResult> results(steps.size());
  const std::size_t tasks = (steps.size() + POINTS_PER_TASK - 1) / POINTS_PER_TASK;
  const unsigned workers = worker_count(options.threads);
  InterpolationPool pool(state_->months, std::min<std::size_t>(workers, tasks));
  parallel_for(tasks, workers, [&](std::size_t task) {
    std::unique_ptr<InterpolationCache> cache = pool.take();
    InterpolationCache& interpolations = *cache;
    const std::size_t first = task * POINTS_PER_TASK;
    const std::size_t last = std::min(first + POINTS_PER_TASK, steps.size());
    if (grouped) {
      for (std::size_t k = first; k < last; ++k) {
        results[order[k]] = evaluate(interpolations, steps[order[k]], series_of(shared, order[k]));
      }
    } else {
      evaluate_in_runs(interpolations, steps, shared, first, last, results);
    }
    pool.give_back(std::move(cache));
    if (options.progress) options.progress(static_cast<std::int64_t>(last - first));
  });
  return results;
}

std::vector<LayerFrequencies> Predictor::grid(const GridRequest& request,
                                              const RunOptions& options) {
  std::vector<LayerFrequencies> values;
  grid(request, values, options);
  return values;
}

void Predictor::grid(const GridRequest& request, std::vector<LayerFrequencies>& values,
                     const RunOptions& options) {
  grid(request, GridRows{}, values, options);
}

void Predictor::grid(const GridRequest& request, const GridRows& rows,
                     std::vector<LayerFrequencies>& values, const RunOptions& options) {
  const StoredGrid stored = stored_grid(request);
  if (rows.first > stored.latitudes.size() ||
      (rows.first == stored.latitudes.size() && rows.first > 0)) {
    refuse("rows.first", std::to_string(rows.first),
           "is past the last of " + std::to_string(stored.latitudes.size()) + " latitudes");
  }
  const std::vector<float>& latitudes = stored.latitudes;
  const std::vector<float>& longitudes = stored.longitudes;
  const std::vector<GridTime>& times = stored.times;
  const float sunspot_number = stored.sunspot_number;

  // The month's coefficients, as the step driver's cache would hold them.
  const std::int32_t month = calendar_month(static_cast<std::int16_t>(request.year),
                                            static_cast<std::int16_t>(request.day));
  const MapCoefficientArray& coefficients =
      state_->interpolations.update(month, capped_sunspot_number(sunspot_number));

  // Field terms, kept while the places stay the same; the values sized alongside them, so
  // that on more threads than one a fresh vector is filled while the fields are worked out
  // (the grid engine's own sizing is then the size it has).
  const unsigned threads = worker_count(options.threads);
  State& s = *state_;
  if (s.fields.empty() || s.field_latitudes != latitudes || s.field_longitudes != longitudes) {
    const std::size_t points =
        times.size() * std::min(rows.count, latitudes.size() - rows.first) * longitudes.size();
    s.kept = {};
    s.kept_day = 0;
    s.fields = grid_place_fields(latitudes, longitudes, threads, [&] { values.resize(points); });
    s.field_latitudes = latitudes;
    s.field_longitudes = longitudes;
  }

  // The place terms of the day, kept while the places and the day stay the same.
  GridDayPart part{rows.first, rows.count, nullptr};
  if (options.keep_place_terms) {
    if (s.kept_day != request.day) s.kept = {};
    s.kept_day = request.day;
    part.kept = &s.kept;
  }
  evaluate_grid_day(coefficients, static_cast<std::int16_t>(request.day), sunspot_number, times,
                    latitudes, longitudes, s.fields, threads, options.progress, values, part);
}

}  // namespace ionpred
