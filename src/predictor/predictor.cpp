// The library's public predictor: the inputs checked and stored as the console stores what is
// typed, the step driver for single steps and for independent points, the grid engine for
// many places and times, all on the months of one coefficient directory.
#include "ionpred/predictor.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "common/calendar_month.hpp"
#include "common/constants.hpp"
#include "predictor/grid_engine.hpp"
#include "predictor/month_store.hpp"
#include "predictor/parallel_for.hpp"
#include "predictor/shared_series.hpp"
#include "step/evaluate_step.hpp"
#include "step/point_runs.hpp"
#include "step/step_report.hpp"

namespace ionpred {

using namespace detail;

namespace {

constexpr double kPoleLatitude = 90.0;       // degrees
constexpr double kFullCircle = 360.0;        // degrees of longitude
constexpr double kMostSunspots = 400.0;      // largest sunspot number taken
constexpr int kLastYear = 32767;             // largest year the console stores
constexpr std::size_t kPointsPerTask = 256;  // points of one task of points()

// The shortest text that reads back as the value ("95", "1e+30", "nan"); as a single when
// the value is one, so that a single given as a double reads as it was written.
std::string number_text(double value) {
  char text[32];
  const float single = static_cast<float>(value);
  const auto result = static_cast<double>(single) == value
                          ? std::to_chars(text, text + sizeof text, single)
                          : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

[[noreturn]] void refuse(const char* field, const std::string& value, const std::string& rule) {
  throw std::invalid_argument(std::string(field) + " " + value + " " + rule);
}

// refuse of a number field, the value's text made there: kept out of line, so that the
// checks that call it stay small enough to stand in the loops over many requests.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_number(const char* field, double value,
                                                          const char* rule) {
  refuse(field, number_text(value), rule);
}

float checked_latitude(double latitude) {
  if (!(std::fabs(latitude) <= kPoleLatitude)) {
    refuse_number("latitude", latitude, "is not a number from -90 to 90 degrees");
  }
  return static_cast<float>(latitude);
}

float checked_sunspot_number(double sunspot_number) {
  if (!(sunspot_number >= 0.0 && sunspot_number <= kMostSunspots)) {
    refuse_number("sunspot_number", sunspot_number, "is not a number from 0 to 400");
  }
  return static_cast<float>(sunspot_number);
}

// normalized_longitude, which the library's own loops call here rather than through the
// exported name, which they could not take in line.
float stored_longitude(double longitude) {
  if (!std::isfinite(longitude)) {
    refuse_number("longitude", longitude, "is not a finite number of degrees");
  }
  // The remainder keeps the sign of the longitude: a negative one, or -0, takes a turn.
  double east = std::fmod(longitude, kFullCircle);
  if (east < 0.0) east += kFullCircle;
  if (east == 0.0) east = 0.0;
  const float stored = static_cast<float>(east);
  return stored >= static_cast<float>(kFullCircle) ? 0.0f : stored;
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

// The refusal of a time, out of line as refuse_number.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_time(const UniversalTime& time) {
  refuse("time",
         std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" +
             std::to_string(time.second),
         "is outside 00:00:00 to 24:00:00");
}

void check_time(const UniversalTime& time) {
  const bool within_day = time.hour >= 0 && time.hour < 24 && time.minute >= 0 &&
                          time.minute < 60 && time.second >= 0 && time.second < 60;
  const bool end_of_day = time.hour == 24 && time.minute == 0 && time.second == 0;
  if (!within_day && !end_of_day) refuse_time(time);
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

// The key of a point: a hash of what its place terms depend on. Equal inputs have equal keys
// (a collision only puts two other points side by side).
std::uint64_t place_key(const StoredStep& s) {
  std::uint64_t key = 1469598103934665603ull;  // FNV-1a over the four inputs
  for (const std::uint32_t word :
       {std::bit_cast<std::uint32_t>(s.latitude), std::bit_cast<std::uint32_t>(s.longitude),
        std::bit_cast<std::uint32_t>(s.sunspot_number),
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.day)) << 16 |
            static_cast<std::uint16_t>(s.year)}) {
    key = (key ^ word) * 1099511628211ull;
  }
  return key;
}

// Whether the points hold at most `most` different place keys: counted in an open-addressing
// table of at least twice `most` + 1 slots, stopping at the first key over the count. Points of
// random places stop after about `most` of them, far sooner than a sort of all of them. The
// table outgrows the caches, so the keys are made a block at a time and the slots where the
// block's keys start are fetched together before the block is counted in order.
bool at_most_distinct_places(const std::vector<StoredStep>& steps, std::size_t most) {
  constexpr std::size_t kBlock = 16;  // points whose slots are fetched together
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * (most + 1), 2));
  const int shift = 64 - std::countr_zero(slots);
  std::vector<std::uint64_t> table(slots, 0);  // 0 marks a free slot; key 0 is stored as 1
  std::array<std::uint64_t, kBlock> stored;
  std::array<std::size_t, kBlock> home;
  std::size_t distinct = 0;
  for (std::size_t first = 0; first < steps.size(); first += kBlock) {
    const std::size_t count = std::min(kBlock, steps.size() - first);
    for (std::size_t n = 0; n < count; ++n) {
      const std::uint64_t key = place_key(steps[first + n]);
      stored[n] = key == 0 ? 1 : key;
      home[n] = shift == 64 ? 0 : (stored[n] * 0x9e3779b97f4a7c15ull) >> shift;
      __builtin_prefetch(&table[home[n]]);
    }
    for (std::size_t n = 0; n < count; ++n) {
      std::size_t slot = home[n];
      while (table[slot] != 0 && table[slot] != stored[n]) slot = (slot + 1) & (slots - 1);
      if (table[slot] == 0) {
        table[slot] = stored[n];
        if (++distinct > most) return false;
      }
    }
  }
  return true;
}

// The order in which points() evaluates its points: by place, day and sunspot number when
// places repeat (at most half as many places as points: a station list, many times at a few
// places), so that repeated places follow one another and the step driver keeps their place
// terms; else the points' own order, which reads and writes memory in sequence and so costs
// less than a grouping that saves nothing. Every result is the same whatever the order.
// Returns the order of the grouping, or nothing (empty) for the points' own order.
std::vector<std::size_t> evaluation_order(const std::vector<StoredStep>& steps) {
  if (!at_most_distinct_places(steps, steps.size() / 2)) return {};
  std::vector<std::uint64_t> keys;
  keys.reserve(steps.size());
  for (const StoredStep& s : steps) keys.push_back(place_key(s));
  std::vector<std::size_t> order;
  order.reserve(steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) order.push_back(k);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
  });
  return order;
}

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

// The series that the points share, when at most a quarter as many series as points (and
// no more than MOST_SHARED_SERIES) serve them all.
//
// Given:    keys   series_key of each point (taken, and freed on return)
SharedSeries series_of_points(std::vector<SeriesKey> keys, MonthStore& months) {
  return shared_series(keys, months, std::min(MOST_SHARED_SERIES, keys.size() / 4));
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

DataError::DataError(std::string path, std::string code, std::string reason)
    : std::runtime_error(path + ": " + reason + " (" + code + ")"),
      path_(std::move(path)),
      code_(std::move(code)),
      reason_(std::move(reason)) {}

struct Predictor::State {
  explicit State(std::string directory) : months(std::move(directory)), interpolations(months) {}

  MonthStore months;
  InterpolationCache interpolations;  // of step() and grid()

  // Field terms of the last grid, kept for the next grid on the same places.
  std::vector<float> field_latitudes, field_longitudes;
  std::vector<PlaceField> fields;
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

std::vector<StepResult> Predictor::points(std::span<const StepRequest> requests,
                                          const RunOptions& options) {
  // Every input checked and every month read before any work; with each point, the key of
  // its series.
  std::vector<StoredStep> steps;
  std::vector<SeriesKey> series_keys;
  steps.reserve(requests.size());
  series_keys.reserve(requests.size());
  std::array<bool, 13> used_months{};  // by month number, 1 to 12
  KnownDays days;
  for (const StepRequest& request : requests) {
    const StoredStep& s =
        steps.emplace_back(stored_step_of_day(request, days.month(request.year, request.day)));
    used_months[s.month] = true;
    series_keys.push_back(series_key(s));
  }
  for (std::int32_t month = 1; month <= 12; ++month) {
    if (used_months[month]) state_->months.month(month);
  }

  const std::vector<std::size_t> order = evaluation_order(steps);
  const bool grouped = !order.empty();
  const SharedSeries shared = series_of_points(std::move(series_keys), state_->months);

  // Tasks of consecutive points of that order, each with interpolations of the shared months
  // that no other task uses meanwhile: points of repeated places one by one through the step
  // driver, which keeps the terms of a place for the points after it; other points in runs.
  std::vector<StepResult> results(steps.size());
  const std::size_t tasks = (steps.size() + kPointsPerTask - 1) / kPointsPerTask;
  const unsigned workers = worker_count(options.threads);
  InterpolationPool pool(state_->months, std::min<std::size_t>(workers, tasks));
  parallel_for(tasks, workers, [&](std::size_t task) {
    std::unique_ptr<InterpolationCache> cache = pool.take();
    InterpolationCache& interpolations = *cache;
    const std::size_t first = task * kPointsPerTask;
    const std::size_t last = std::min(first + kPointsPerTask, steps.size());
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
  const StoredGrid stored = stored_grid(request);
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
    const std::size_t points = times.size() * latitudes.size() * longitudes.size();
    s.fields = grid_place_fields(latitudes, longitudes, threads, [&] { values.resize(points); });
    s.field_latitudes = latitudes;
    s.field_longitudes = longitudes;
  }

  evaluate_grid_day(coefficients, static_cast<std::int16_t>(request.day), sunspot_number, times,
                    latitudes, longitudes, s.fields, threads, options.progress, values);
}

}  // namespace ionpred
