// The steps of independent points worked out in runs, stage by stage, against reference_step
// at each point alone. Tolerance: none, every output in all its bits.
#include "step/point_runs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "coefficients/coefficient_cache.hpp"
#include "coefficients/month_coefficient_file.hpp"
#include "common/calendar_month.hpp"
#include "common/constants.hpp"
#include "common/cpu_features.hpp"
#include "step/reference_step.hpp"
#include "step/step_terms.hpp"

using namespace ionpred::detail;

namespace {

// The demonstration set's twelve months, read once.
class DemoMonths {
 public:
  DemoMonths() {
    for (std::int32_t month = 1; month <= 12; ++month) {
      read_month_coefficient_file(month_file_path(IONPRED_DEMO_DIR, month), months_[month - 1]);
    }
  }
  const MonthCoefficientArray& month(std::int32_t month) const { return months_[month - 1]; }

 private:
  std::array<MonthCoefficientArray, 12> months_;
};

const DemoMonths& demo_months() {
  static const auto months = std::make_unique<DemoMonths>();
  return *months;
}

// The month's coefficients, interpolated afresh on every update from the months in
// memory, so that steps of random months read no file.
class EveryMonthSource final : public MapCoefficientSource {
 public:
  const MapCoefficientArray& update(const std::int32_t& month,
                                    const float& capped_sunspot) override {
    interpolate_map_coefficients(demo_months().month(month), capped_sunspot, map_);
    series_ = fof2_series_coefficients(map_);
    return map_;
  }
  const Fof2SeriesCoefficients& series_coefficients() const override { return series_; }

 private:
  MapCoefficientArray map_{};
  Fof2SeriesCoefficients series_{};
};

using Point = StepArguments;

bool same_bits(const PointValues& a, const StepOutputs& b) {
  return std::bit_cast<std::array<std::uint32_t, 5>>(a) ==
         std::bit_cast<std::array<std::uint32_t, 5>>(b);
}

// Points at the edges of the inputs, ahead of the random ones.
constexpr Point kEdges[] = {
    {90.0f, 0.0f, 1990, 172, 12, 0, 0, 100.0f},         // north pole, polar day
    {-90.0f, 180.0f, 1990, 172, 0, 0, 0, 100.0f},       // south pole, polar night
    {-90.0f, 359.99997f, 2000, 355, 23, 59, 59, 0.0f},  // south pole in its summer
    {89.99f, 0.0f, 1990, 355, 6, 30, 0, 150.0f},        // near the pole, at the cap
    {0.0f, 0.0f, 1990, 80, 24, 0, 0, 400.0f},           // 24:00:00, the largest R
    {-0.0f, 0.0f, 1990, 80, 0, 0, 0, 150.5f},           // -0, just above the cap
    {66.56f, 359.99997f, 1990, 172, 0, 0, 0, 37.0f},    // the polar circle at midsummer
    {-66.56f, 1e-6f, 1990, 172, 12, 0, 0, 37.0f},       // and at midwinter
    {40.0f, 255.0f, 1990, 172, 13, 27, 45, 100.0f},     // the console's example place
};

// The points: the edges, then random places over the globe (a third of them beyond 60
// degrees, where the sun may not rise or set, some at the poles and at longitudes by 0 and
// 360), random years, days and times of the whole day with 24:00:00, sunspot numbers 0 to 400
// whole and not, beyond the cap of 150 too.
std::vector<Point> test_points(std::size_t count) {
  std::mt19937 generator(20261224u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), polar(60.0f, 90.0f),
      longitude(0.0f, 360.0f), sunspot(0.0f, 400.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> year(1950, 2100), hour(0, 23), sixty(0, 59);
  std::vector<Point> points(std::begin(kEdges), std::end(kEdges));
  while (points.size() < count) {
    Point p{};
    const float pick = unit(generator);
    p.latitude = pick < 0.3f    ? (unit(generator) < 0.5f ? 1.0f : -1.0f) * polar(generator)
                 : pick < 0.32f ? (unit(generator) < 0.5f ? 90.0f : -90.0f)
                                : latitude(generator);
    const float edge = unit(generator);
    p.longitude = edge < 0.01f   ? 0.0f
                  : edge < 0.02f ? std::nextafter(360.0f, 0.0f)
                  : edge < 0.04f ? longitude(generator) * 1e-5f
                                 : longitude(generator);
    p.year = static_cast<std::int16_t>(year(generator));
    const int days = (p.year % 4 == 0 && (p.year % 100 != 0 || p.year % 400 == 0)) ? 366 : 365;
    p.day_number =
        static_cast<std::int16_t>(std::uniform_int_distribution<int>(1, days)(generator));
    if (unit(generator) < 0.01f) {
      p.hour = 24;
    } else {
      p.hour = static_cast<std::int16_t>(hour(generator));
      p.minute = static_cast<std::int16_t>(sixty(generator));
      p.second = static_cast<std::int16_t>(sixty(generator));
    }
    p.sunspot_number = unit(generator) < 0.5f ? std::round(sunspot(generator)) : sunspot(generator);
    points.push_back(p);
  }
  return points;
}

// 120 000 points in spans of every length from 1 to POINT_RUN_POINTS (one run each) and now
// and then one of 200 (several runs and a short one), in each build of the loops that the
// processor runs; every third point with its map's time series given instead of worked out.
TEST(PointRuns, RunsEqualTheReferenceAtEachPoint) {
  const std::vector<Point> points = test_points(120000);
  EveryMonthSource source;
  std::vector<StepOutputs> want(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) want[k] = reference_step(source, points[k]);
  // The points reach days without sunrise and days without sunset.
  int never_rises = 0, never_sets = 0;
  for (const StepOutputs& v : want) {
    never_rises += v.sunrise == SUN_NEVER_RISES ? 1 : 0;
    never_sets += v.sunrise == SUN_NEVER_SETS ? 1 : 0;
  }
  EXPECT_GT(never_rises, 1000);
  EXPECT_GT(never_sets, 1000);

  constexpr std::size_t kLongSpan = 200;
  std::vector<Fof2SeriesCoefficients> coefficients(kLongSpan);
  std::vector<Fof2TimeSeries> series(kLongSpan);
  std::vector<PointInputs> inputs(kLongSpan);
  std::vector<PointValues> got(kLongSpan);
  MapCoefficientArray map{};
  int differences = 0, spans = 0;
  std::size_t length = 1;
  for (std::size_t first = 0; first < points.size(); first += length, ++spans) {
    length = spans % 10 == 9 ? kLongSpan : 1 + spans % POINT_RUN_POINTS;
    length = std::min(length, points.size() - first);
    for (std::size_t n = 0; n < length; ++n) {
      const Point& p = points[first + n];
      interpolate_map_coefficients(demo_months().month(calendar_month(p.year, p.day_number)),
                                   capped_sunspot_number(p.sunspot_number), map);
      coefficients[n] = fof2_series_coefficients(map);
      // Every third point with its map's time series given, as points at a shared time have.
      const bool given = (first + n) % 3 == 1;
      const float universal_time = decimal_universal_time(p.hour, p.minute, p.second);
      if (given) series[n] = fof2_time_series(coefficients[n], universal_time);
      inputs[n] = {p.latitude,
                   p.longitude,
                   p.day_number,
                   universal_time,
                   p.sunspot_number,
                   &coefficients[n],
                   given ? &series[n] : nullptr};
    }
    for (const VectorBuild build : available_vector_builds()) {
      evaluate_points({inputs.data(), length}, {got.data(), length}, build);
      for (std::size_t n = 0; n < length; ++n) {
        const std::size_t k = first + n;
        if (same_bits(got[n], want[k])) continue;
        if (++differences <= 5) {
          const Point& p = points[k];
          ADD_FAILURE() << std::hexfloat << "build " << static_cast<int>(build) << ", point " << n
                        << " of a span of " << length << " at " << p.latitude << " " << p.longitude
                        << " " << p.year << " day " << p.day_number << " " << p.hour << ":"
                        << p.minute << ":" << p.second << " R " << p.sunspot_number << ": runs "
                        << got[n].sunrise << " " << got[n].sunset << " " << got[n].foe << " "
                        << got[n].fof1 << " " << got[n].fof2 << ", reference " << want[k].sunrise
                        << " " << want[k].sunset << " " << want[k].foe << " " << want[k].fof1 << " "
                        << want[k].fof2;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << points.size() << " points in each of "
                            << available_vector_builds().size() << " builds";
}

}  // namespace
