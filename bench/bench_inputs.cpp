/*
 * Builds repeatable inputs for timing the predictor: a one-degree grid of the globe, the full
 * hours of a day, a list of random steps and a long list of point requests. The random steps are
 * made once and shared, so evaluating them one at a time and handing them over as a batch of
 * points covers the same places and times, with the same year and sunspot number.
 */
#include "bench_inputs.hpp"

#include <random>

#include "common/calendar_month.hpp"
#include "step/evaluate_step.hpp"
#include "step/step_terms.hpp"

namespace ionpred::bench {

namespace {
constexpr std::int16_t kRandomStepYear = 1990;
constexpr float kRandomStepSunspot = 100.0f;
}  // namespace

const std::string kDemo = IONPRED_DEMO_DIR;

ionpred::GridPlaces global_grid() {
  ionpred::GridPlaces places;
  for (int lat = -90; lat <= 90; ++lat) places.latitudes.push_back(static_cast<float>(lat));
  for (int lon = 0; lon < 360; ++lon) places.longitudes.push_back(static_cast<float>(lon));
  return places;
}

std::vector<ionpred::UniversalTime> hourly() {
  std::vector<ionpred::UniversalTime> times;
  for (int h = 0; h < 24; ++h) times.push_back({h, 0});
  return times;
}

const std::vector<StepInputs>& random_steps() {
  static const std::vector<StepInputs> steps = [] {
    // The fixed seed gives the same steps in every run of one build. The distributions are not
    // fixed by the standard, so another standard library may draw other values.
    std::mt19937 generator(4096u);
    std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(0.0f, 360.0f);
    // In 1990 days 152 to 181 are 1 to 30 June, so one month's coefficients serve every step.
    std::uniform_int_distribution<int> day(152, 181), hour(0, 23), minute(0, 59);
    std::vector<StepInputs> inputs(kRandomSteps);
    for (StepInputs& in : inputs) {
      in = {latitude(generator), longitude(generator), static_cast<std::int16_t>(day(generator)),
            static_cast<std::int16_t>(hour(generator)),
            static_cast<std::int16_t>(minute(generator))};
    }
    return inputs;
  }();
  return steps;
}

void run_step(ionpred::detail::CoefficientCache& cache, const StepInputs& in, float& fof2) {
  const std::int16_t second = 0;
  float sunrise, sunset, foe, fof1;
  ionpred::detail::evaluate_step_with(cache, in.latitude, in.longitude, kRandomStepYear,
                                      in.day_number, in.hour, in.minute, second, kRandomStepSunspot,
                                      sunrise, sunset, foe, fof1, fof2);
}

std::vector<ionpred::detail::PointInputs> random_step_points(
    ionpred::detail::CoefficientCache& cache) {
  const std::vector<StepInputs>& steps = random_steps();
  // One update suffices because all steps lie in the same month. The points below keep the address
  // of the cache's coefficients, so the cache must outlive them and not be moved to another month
  // while they are in use.
  cache.update(ionpred::detail::calendar_month(kRandomStepYear, steps.front().day_number),
               ionpred::detail::capped_sunspot_number(kRandomStepSunspot));
  std::vector<ionpred::detail::PointInputs> points;
  for (const StepInputs& in : steps) {
    points.push_back({in.latitude, in.longitude, in.day_number,
                      ionpred::detail::decimal_universal_time(in.hour, in.minute, 0),
                      kRandomStepSunspot, &cache.series_coefficients(), nullptr});
  }
  return points;
}

std::vector<ionpred::StepRequest> random_point_requests(const bool alternate) {
  std::vector<ionpred::StepRequest> requests;
  std::uint32_t seed = 12345;
  // The multiplication wraps at 32 bits, and the upper 24 bits give a fraction below 1. The upper
  // limit is thus never reached, and an hour cut to an integer is 0 to 23.
  const auto uniform = [&](double low, double high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * (seed >> 8) / double(1u << 24);
  };
  for (int k = 0; k < 100000; ++k) {
    // Alternating days run 15, 45 and so on to 345, one in each month, so each request needs
    // another month than the one before. Otherwise all fall on day 172, 21 June.
    const int day = alternate ? 15 + 30 * (k % 12) : 172;
    requests.push_back(
        {.latitude = uniform(-90, 90),
         .longitude = uniform(0, 360),
         .year = 1990,
         .day = day,
         .time = {static_cast<int>(uniform(0, 24)), static_cast<int>(uniform(0, 60))},
         .sunspot_number = 100});
  }
  return requests;
}

}  // namespace ionpred::bench
