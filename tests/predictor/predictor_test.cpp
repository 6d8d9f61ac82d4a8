// The public predictor on the demonstration coefficients: single steps against the console's
// own step driver, the grid against single steps, and its errors.
#include "ionpred/predictor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "step/evaluate_step.hpp"

using namespace ionpred::detail;

namespace {

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

ionpred::GridOptions on_threads(unsigned threads) {
  ionpred::GridOptions options;
  options.threads = threads;
  return options;
}

// A coarse global grid: every 10 degrees of latitude, poles included, and every 15 degrees of
// longitude.
ionpred::GridPlaces coarse_grid() {
  ionpred::GridPlaces places;
  for (int lat = -90; lat <= 90; lat += 10) places.latitudes.push_back(static_cast<float>(lat));
  for (int lon = 0; lon < 360; lon += 15) places.longitudes.push_back(static_cast<float>(lon));
  return places;
}

struct GridCase {
  int year, day;
  float sunspot;
  const char* why;
};

// Months and sunspot numbers that take the cache through reads and interpolations, the solar
// terms through both solstices and an equinox, and the flux index beyond the cap of 150.
constexpr GridCase kGridCases[] = {
    {1990, 172, 100.0f, "June solstice, the console's example day"},
    {1991, 355, 0.0f, "December solstice at solar minimum"},
    {1996, 60, 37.5f, "29 February of a leap year"},
    {2000, 80, 200.0f, "March equinox, sunspot number above the cap"},
    {1990, 172, 160.0f, "back to June, capped again"},
};

// Universal times across the day, off the hour and both ends.
const std::vector<ionpred::UniversalTime> kTimes = {{0, 0},  {5, 20},  {9, 59},
                                                    {12, 0}, {17, 45}, {24, 0}};

TEST(PredictorGrid, EqualsThePerPointDriverOverACoarseGlobalGrid) {
  ionpred::Predictor grid_predictor(IONPRED_DEMO_DIR);
  ionpred::Predictor point_predictor(IONPRED_DEMO_DIR);
  const ionpred::GridPlaces places = coarse_grid();
  const std::size_t rows = places.latitudes.size(), columns = places.longitudes.size();
  for (const auto& c : kGridCases) {
    SCOPED_TRACE(c.why);
    const std::vector<ionpred::LayerFrequencies> values =
        grid_predictor.grid(c.year, c.day, c.sunspot, kTimes, places, on_threads(3));
    ASSERT_EQ(values.size(), kTimes.size() * rows * columns);
    int differences = 0, with_f1 = 0;
    for (std::size_t t = 0; t < kTimes.size(); ++t) {
      for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < columns; ++j) {
          const ionpred::StepResult want =
              point_predictor.step(places.latitudes[i], places.longitudes[j], c.year, c.day,
                                   kTimes[t].hour, kTimes[t].minute, 0, c.sunspot);
          const ionpred::LayerFrequencies& got = values[(t * rows + i) * columns + j];
          with_f1 += want.has_fof1() ? 1 : 0;
          if (same_bits(got.foe, want.foe) && same_bits(got.fof1, want.fof1) &&
              same_bits(got.fof2, want.fof2)) {
            continue;
          }
          if (++differences <= 5) {
            ADD_FAILURE() << "at " << kTimes[t].hour << ":" << kTimes[t].minute << " lat "
                          << places.latitudes[i] << " lon " << places.longitudes[j] << ": grid "
                          << got.foe << " " << got.fof1 << " " << got.fof2 << ", step " << want.foe
                          << " " << want.fof1 << " " << want.fof2;
          }
        }
      }
    }
    EXPECT_EQ(differences, 0);
    // The grid reaches day and night, with and without an F1 layer.
    EXPECT_GT(with_f1, 0);
    EXPECT_LT(with_f1, static_cast<int>(values.size()));
  }
}

TEST(PredictorGrid, ResultsDoNotDependOnTheNumberOfThreads) {
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  const ionpred::GridPlaces places = coarse_grid();
  const auto one = predictor.grid(1990, 172, 100.0f, kTimes, places, on_threads(1));
  for (const unsigned threads : {2u, 7u, 0u}) {
    SCOPED_TRACE(threads);
    const auto many = predictor.grid(1990, 172, 100.0f, kTimes, places, on_threads(threads));
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
      ASSERT_TRUE(same_bits(many[k].foe, one[k].foe) && same_bits(many[k].fof1, one[k].fof1) &&
                  same_bits(many[k].fof2, one[k].fof2))
          << "point " << k;
    }
  }
}

TEST(PredictorGrid, ReportsProgressForEveryPoint) {
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  const ionpred::GridPlaces places = coarse_grid();
  std::atomic<std::int64_t> done{0};
  ionpred::GridOptions options = on_threads(4);
  options.progress = [&](std::int64_t n) { done += n; };
  const auto values = predictor.grid(1990, 172, 100.0f, kTimes, places, options);
  EXPECT_EQ(done.load(), static_cast<std::int64_t>(values.size()));
}

// The console program's step driver reads the files of the working directory with a cache of
// its own; the predictor, given the same folder, must give the same numbers.
TEST(PredictorStep, EqualsTheConsoleStepDriver) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(IONPRED_DEMO_DIR);
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  struct Step {
    float lat, lon;
    std::int16_t year, day, hour, minute;
    float sunspot;
  };
  const Step steps[] = {
      {40.0f, 255.0f, 1990, 172, 0, 0, 100.0f},  {40.0f, 255.0f, 1990, 172, 12, 0, 100.0f},
      {-33.9f, 151.2f, 2001, 10, 3, 15, 180.5f}, {78.2f, 15.6f, 1995, 355, 11, 0, 10.0f},
      {0.0f, 359.999f, 2024, 366, 24, 0, 0.0f},  {-12.0f, 283.0f, 1980, 80, 17, 40, 150.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.lat << " " << s.lon << " day " << s.day);
    const std::int16_t second = 0;
    ionpred::StepResult want{};
    evaluate_step(s.lat, s.lon, s.year, s.day, s.hour, s.minute, second, s.sunspot, want.sunrise,
                  want.sunset, want.foe, want.fof1, want.fof2);
    const ionpred::StepResult got =
        predictor.step(s.lat, s.lon, s.year, s.day, s.hour, s.minute, 0, s.sunspot);
    EXPECT_TRUE(same_bits(got.sunrise, want.sunrise));
    EXPECT_TRUE(same_bits(got.sunset, want.sunset));
    EXPECT_TRUE(same_bits(got.foe, want.foe));
    EXPECT_TRUE(same_bits(got.fof1, want.fof1));
    EXPECT_TRUE(same_bits(got.fof2, want.fof2));
  }
  std::filesystem::current_path(here);
}

TEST(PredictorErrors, MissingFileNamesThePath) {
  const std::filesystem::path empty =
      std::filesystem::path(IONPRED_TEST_SCRATCH) / "no-coefficients";
  std::filesystem::create_directories(empty);
  ionpred::Predictor predictor(empty.string());
  try {
    predictor.step(40.0f, 255.0f, 1990, 172, 0, 0, 0, 100.0f);
    FAIL() << "no DataError";
  } catch (const ionpred::DataError& error) {
    EXPECT_EQ(error.path(), (empty / "URSI16.ASC").string());
    EXPECT_NE(std::string(error.what()).find("URSI16.ASC"), std::string::npos);
  }
  EXPECT_THROW(predictor.load_month_of(1990, 1), ionpred::DataError);
  const ionpred::GridPlaces places = coarse_grid();
  EXPECT_THROW(predictor.grid(1990, 300, 50.0f, kTimes, places), ionpred::DataError);
}

struct BadInput {
  float lat;
  int year, day, hour, minute;
  const char* why;
};

constexpr BadInput kBadInputs[] = {
    {90.5f, 1990, 172, 0, 0, "latitude beyond 90"},
    {-91.0f, 1990, 172, 0, 0, "latitude beyond -90"},
    {40.0f, 40000, 172, 0, 0, "year beyond 16 bits"},
    {40.0f, 1990, -40000, 0, 0, "day number beyond 16 bits"},
    {40.0f, 1990, 172, 70000, 0, "hour beyond 16 bits"},
};

TEST(PredictorErrors, InputsThatTheConsoleCannotTakeAreRefused) {
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  for (const auto& c : kBadInputs) {
    SCOPED_TRACE(c.why);
    EXPECT_THROW(predictor.step(c.lat, 0.0f, c.year, c.day, c.hour, c.minute, 0, 50.0f),
                 std::invalid_argument);
  }
  EXPECT_THROW(
      predictor.step(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1990, 1, 0, 0, 0, 50.0f),
      std::invalid_argument);
  const ionpred::GridPlaces places = coarse_grid();
  const std::vector<ionpred::UniversalTime> past_midnight = {{24, 1}};
  EXPECT_THROW(predictor.grid(1990, 172, 50.0f, past_midnight, places), std::invalid_argument);
  const std::vector<ionpred::UniversalTime> bad_minute = {{3, 60}};
  EXPECT_THROW(predictor.grid(1990, 172, 50.0f, bad_minute, places), std::invalid_argument);
}

}  // namespace
