// The inputs that the benchmark programs share: the global grid of the grid benchmarks and the
// random steps of the step benchmarks, so that a step's time and the time of its libm calls
// alone, measured by two programs, are of the same steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ionpred/predictor.hpp>
#include <string>
#include <vector>

#include "coefficients/coefficient_cache.hpp"
#include "step/point_runs.hpp"

namespace ionpred::bench {

// The demonstration coefficient files.
extern const std::string kDemo;

// The benchmarks' grid: 1 degree by 1 degree, latitudes -90 to 90, longitudes 0 to 359.
ionpred::GridPlaces global_grid();

// 24 universal times on the hour, 00:00 to 23:00.
std::vector<ionpred::UniversalTime> hourly();

// Random steps of one month and sunspot number: places over the globe, days of June 1990,
// times through the day.
struct StepInputs {
  float latitude, longitude;  // degrees north, degrees east
  std::int16_t day_number;    // day of 1990
  std::int16_t hour, minute;  // universal time
};
inline constexpr std::size_t kRandomSteps = 4096;

// The kRandomSteps random steps, the same on every call and in every program.
const std::vector<StepInputs>& random_steps();

// One random step through the step driver.
//
// Given:    cache   the coefficient cache of the run
//           in      the step
// Returned: fof2    its foF2, MHz
void run_step(ionpred::detail::CoefficientCache& cache, const StepInputs& in, float& fof2);

// The random steps as evaluate_points takes them, each with the coefficients that run_step
// takes from the cache (all the steps share their month and sunspot number).
//
// Given:    cache   the coefficient cache of the run; the points hold its coefficients, valid
//                   until its next update
std::vector<ionpred::detail::PointInputs> random_step_points(
    ionpred::detail::CoefficientCache& cache);

// The requests of the points benchmarks: 100 000 random places and times of 1990 at sunspot
// number 100, on day 172 (June) or, when `alternate`, with every point in the next month of
// the last (days 15, 45, ... of each month in turn), so that the months and their
// interpolations alternate from point to point. The same on every call and in every program.
std::vector<ionpred::StepRequest> random_point_requests(bool alternate);

}  // namespace ionpred::bench
