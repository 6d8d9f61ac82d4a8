// The public predictor on the demonstration coefficients: single steps against the console's
// own step driver, the grid against single steps, and its errors.
#include "ionpred/predictor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/constants.hpp"
#include "step/evaluate_step.hpp"

using namespace ionpred::detail;

namespace {

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The frequencies of a grid point or a step, foF1 as NO_F1_VALUE when there is none, so that
// two results compare bit for bit.
struct Bits {
  float foe, fof1, fof2;
};
Bits bits_of(const ionpred::LayerFrequencies& v) {
  return {v.foe, v.fof1.value_or(NO_F1_VALUE), v.fof2};
}
Bits bits_of(const ionpred::StepResult& r) {
  return {r.foe, r.fof1.value_or(NO_F1_VALUE), r.fof2};
}
bool same_bits(const Bits& a, const Bits& b) {
  return same_bits(a.foe, b.foe) && same_bits(a.fof1, b.fof1) && same_bits(a.fof2, b.fof2);
}

ionpred::StepRequest request_of(float lat, float lon, int year, int day, int hour, int minute,
                                float sunspot) {
  return {.latitude = lat,
          .longitude = lon,
          .year = year,
          .day = day,
          .time = {.hour = hour, .minute = minute},
          .sunspot_number = sunspot};
}

ionpred::RunOptions on_threads(unsigned threads) {
  ionpred::RunOptions options;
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
        grid_predictor.grid({c.year, c.day, c.sunspot, kTimes, places}, on_threads(3));
    ASSERT_EQ(values.size(), kTimes.size() * rows * columns);
    int differences = 0, with_f1 = 0;
    for (std::size_t t = 0; t < kTimes.size(); ++t) {
      for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < columns; ++j) {
          const Bits want = bits_of(
              point_predictor.step(request_of(places.latitudes[i], places.longitudes[j], c.year,
                                              c.day, kTimes[t].hour, kTimes[t].minute, c.sunspot)));
          const Bits got = bits_of(values[(t * rows + i) * columns + j]);
          with_f1 += want.fof1 != NO_F1_VALUE ? 1 : 0;
          if (same_bits(got, want)) continue;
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
  const auto one = predictor.grid({1990, 172, 100.0, kTimes, places}, on_threads(1));
  for (const unsigned threads : {2u, 7u, 0u}) {
    SCOPED_TRACE(threads);
    const auto many = predictor.grid({1990, 172, 100.0, kTimes, places}, on_threads(threads));
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
      ASSERT_TRUE(same_bits(bits_of(many[k]), bits_of(one[k]))) << "point " << k;
    }
  }
}

// Grids one after another into one vector, as ionpred-map reuses its buffers: each time the
// vector holds the last grid's values (or stale ones of its own), and its size is wrong in
// either direction or right, with foF1 present where the next grid has none and absent where
// it has one.
struct IntoCase {
  int year, day;
  float sunspot;
  std::vector<ionpred::UniversalTime> times;
  int lat_step, lon_step;  // degrees
  const char* why;
};

const IntoCase kIntoCases[] = {
    {1990, 172, 100.0f, {{0, 0}, {5, 20}, {12, 0}}, 10, 15, "into an empty vector"},
    {1991, 355, 0.0f, {{6, 0}}, 10, 15, "fewer points: the vector shrinks"},
    {1996, 60, 37.5f, {{18, 0}}, 10, 15, "as many points, other values: every one overwritten"},
    {2000, 80, 200.0f, {{0, 0}, {9, 59}, {17, 45}, {24, 0}}, 5, 10, "more points than it held"},
    {2000, 80, 200.0f, {{0, 0}, {9, 59}}, 20, 30, "fewer again, within its storage"},
};

TEST(PredictorGrid, IntoAVectorEqualsTheReturnedGrid) {
  ionpred::Predictor into_predictor(IONPRED_DEMO_DIR);
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  // Stale values that no grid gives, foF1 present everywhere.
  std::vector<ionpred::LayerFrequencies> values(7, {99.0f, 99.0f, 99.0f});
  for (const IntoCase& c : kIntoCases) {
    SCOPED_TRACE(c.why);
    ionpred::GridPlaces places;
    for (int lat = -90; lat <= 90; lat += c.lat_step) {
      places.latitudes.push_back(static_cast<float>(lat));
    }
    for (int lon = 0; lon < 360; lon += c.lon_step) {
      places.longitudes.push_back(static_cast<float>(lon));
    }
    const ionpred::GridRequest request{c.year, c.day, c.sunspot, c.times, places};
    into_predictor.grid(request, values, on_threads(3));
    const std::vector<ionpred::LayerFrequencies> want = predictor.grid(request, on_threads(2));
    ASSERT_EQ(values.size(), want.size());
    int differences = 0;
    for (std::size_t k = 0; k < want.size(); ++k) {
      if (!same_bits(bits_of(values[k]), bits_of(want[k])) && ++differences <= 5) {
        ADD_FAILURE() << "point " << k << ": into " << values[k].foe << " "
                      << values[k].fof1.value_or(NO_F1_VALUE) << " " << values[k].fof2
                      << ", returned " << want[k].foe << " " << want[k].fof1.value_or(NO_F1_VALUE)
                      << " " << want[k].fof2;
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// Parts of grids one after another through one predictor that keeps the place terms, as
// ionpred-map computes a grid block by block: each part equals those rows of the whole grid
// from a predictor of its own, whatever the part before it kept.
struct PartCase {
  int year, day;
  float sunspot;
  std::vector<ionpred::UniversalTime> times;
  ionpred::GridRows rows;
  bool moved;  // the coarse grid with its latitude of 50 degrees moved to 51
  const char* why;
};

const PartCase kPartCases[] = {
    {1990, 172, 100.0f, {{0, 0}}, {}, false, "the whole grid: every place's terms kept"},
    {1990, 172, 100.0f, {{5, 20}, {24, 0}}, {3, 7}, false, "a band at other times: taken"},
    {1990, 172, 160.0f, {{12, 0}}, {0, 10}, false, "another sunspot number: taken too"},
    {1990, 173, 100.0f, {{12, 0}}, {5, 100}, false, "the next day: worked out anew"},
    {1991, 173, 100.0f, {{17, 45}}, {0, 19}, false, "that day of another year: taken"},
    {1991, 173, 100.0f, {{9, 59}}, {12, 4}, true, "as many places, one moved: anew"},
    {1991, 173, 100.0f, {{9, 59}}, {12, 4}, false, "back on the coarse grid: anew"},
    {1991, 173, 100.0f, kTimes, {0, 19}, false, "more times than the kept terms serve"},
};

TEST(PredictorGrid, PartsWithKeptPlaceTermsEqualTheWholeGrid) {
  ionpred::Predictor parts(IONPRED_DEMO_DIR);
  ionpred::RunOptions keeping = on_threads(3);
  keeping.keep_place_terms = true;
  std::vector<ionpred::LayerFrequencies> values;
  for (const PartCase& c : kPartCases) {
    SCOPED_TRACE(c.why);
    ionpred::GridPlaces places = coarse_grid();
    if (c.moved) places.latitudes[14] = 51.0f;
    const ionpred::GridRequest request{c.year, c.day, c.sunspot, c.times, places};
    parts.grid(request, c.rows, values, keeping);
    const std::vector<ionpred::LayerFrequencies> whole =
        ionpred::Predictor(IONPRED_DEMO_DIR).grid(request, on_threads(2));

    const std::size_t columns = places.longitudes.size(), rows = places.latitudes.size();
    const std::size_t count = std::min(c.rows.count, rows - c.rows.first);
    ASSERT_EQ(values.size(), c.times.size() * count * columns);
    int differences = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::size_t t = k / (count * columns), i = c.rows.first + k / columns % count;
      const ionpred::LayerFrequencies& want = whole[(t * rows + i) * columns + k % columns];
      if (!same_bits(bits_of(values[k]), bits_of(want)) && ++differences <= 5) {
        ADD_FAILURE() << "time " << t << " row " << i << " column " << k % columns << ": part "
                      << values[k].foe << " " << values[k].fof1.value_or(NO_F1_VALUE) << " "
                      << values[k].fof2 << ", whole " << want.foe << " "
                      << want.fof1.value_or(NO_F1_VALUE) << " " << want.fof2;
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

TEST(PredictorGrid, ReportsProgressForEveryPoint) {
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  const ionpred::GridPlaces places = coarse_grid();
  std::atomic<std::int64_t> done{0};
  ionpred::RunOptions options = on_threads(4);
  options.progress = [&](std::int64_t n) { done += n; };
  const auto values = predictor.grid({1990, 172, 100.0, kTimes, places}, options);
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
    float sunrise, sunset, foe, fof1, fof2;
    evaluate_step(s.lat, s.lon, s.year, s.day, s.hour, s.minute, second, s.sunspot, sunrise, sunset,
                  foe, fof1, fof2);
    const ionpred::StepResult got =
        predictor.step(request_of(s.lat, s.lon, s.year, s.day, s.hour, s.minute, s.sunspot));
    EXPECT_TRUE(same_bits(bits_of(got), {foe, fof1, fof2}));
    if (sunrise == SUN_NEVER_SETS) {
      EXPECT_EQ(got.sun.state, ionpred::SunState::never_sets);
    } else if (sunrise == SUN_NEVER_RISES) {
      EXPECT_EQ(got.sun.state, ionpred::SunState::never_rises);
    } else {
      ASSERT_EQ(got.sun.state, ionpred::SunState::rises_and_sets);
      EXPECT_TRUE(same_bits(*got.sun.sunrise, sunrise));
      EXPECT_TRUE(same_bits(*got.sun.sunset, sunset));
    }
  }
  std::filesystem::current_path(here);
}

TEST(PredictorErrors, MissingFileNamesThePath) {
  const std::filesystem::path empty =
      std::filesystem::path(IONPRED_TEST_SCRATCH) / "no-coefficients";
  std::filesystem::create_directories(empty);
  ionpred::Predictor predictor(empty.string());
  try {
    predictor.step(request_of(40.0f, 255.0f, 1990, 172, 0, 0, 100.0f));
    FAIL() << "no DataError";
  } catch (const ionpred::DataError& error) {
    EXPECT_EQ(error.path(), (empty / "URSI16.ASC").string());
    EXPECT_NE(std::string(error.what()).find("URSI16.ASC"), std::string::npos);
  }
  EXPECT_THROW(predictor.load_month_of(1990, 1), ionpred::DataError);
  const ionpred::GridPlaces places = coarse_grid();
  EXPECT_THROW(predictor.grid({1990, 300, 50.0, kTimes, places}), ionpred::DataError);
}

// Requests that the library refuses, each naming its field and value.
struct BadRequest {
  ionpred::StepRequest request;
  const char* field;  // the start of the message
  const char* value;  // the value as the message gives it
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const ionpred::StepRequest kGood = request_of(40.0f, 255.0f, 1990, 172, 0, 0, 100.0f);

ionpred::StepRequest with(ionpred::StepRequest r, void (*change)(ionpred::StepRequest&)) {
  change(r);
  return r;
}

const BadRequest kBadRequests[] = {
    {with(kGood, [](auto& r) { r.latitude = kNaN; }), "latitude", "nan"},
    {with(kGood, [](auto& r) { r.latitude = 90.5; }), "latitude", "90.5"},
    {with(kGood, [](auto& r) { r.latitude = -91; }), "latitude", "-91"},
    {with(kGood, [](auto& r) { r.longitude = kNaN; }), "longitude", "nan"},
    {with(kGood, [](auto& r) { r.longitude = -kInf; }), "longitude", "-inf"},
    {with(kGood, [](auto& r) { r.sunspot_number = kNaN; }), "sunspot_number", "nan"},
    {with(kGood, [](auto& r) { r.sunspot_number = -1; }), "sunspot_number", "-1"},
    {with(kGood, [](auto& r) { r.sunspot_number = 400.5; }), "sunspot_number", "400.5"},
    {with(kGood, [](auto& r) { r.sunspot_number = 1e15; }), "sunspot_number", "1e+15"},
    {with(kGood, [](auto& r) { r.year = 0; }), "year", "0"},
    {with(kGood, [](auto& r) { r.year = 40000; }), "year", "40000"},
    {with(kGood, [](auto& r) { r.day = 0; }), "day", "0"},
    {with(kGood, [](auto& r) { r.day = 366; }), "day", "366"},  // 1990 is not a leap year
    {with(kGood, [](auto& r) { r.day = 400; }), "day", "400"},
    {with(kGood,
          [](auto& r) {
            r.time = {30, 0, 0};
          }),
     "time", "30:0:0"},
    {with(kGood,
          [](auto& r) {
            r.time = {24, 0, 1};
          }),
     "time", "24:0:1"},
    {with(kGood,
          [](auto& r) {
            r.time = {12, 60, 0};
          }),
     "time", "12:60:0"},
    {with(kGood,
          [](auto& r) {
            r.time = {12, 0, -1};
          }),
     "time", "12:0:-1"},
};

TEST(PredictorErrors, EachInvalidFieldIsNamedWithItsValue) {
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  for (const BadRequest& c : kBadRequests) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    const std::string want = std::string(c.field) + " " + c.value + " ";
    const auto expect_refused = [&](auto&& call) {
      try {
        call();
        ADD_FAILURE() << "no invalid_argument";
      } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).rfind(want, 0), 0u) << error.what();
      }
    };
    expect_refused([&] { predictor.step(c.request); });
    expect_refused([&] { ionpred::validate(c.request); });
    // Alone, and after a good point (whose day a batch may know already).
    for (const std::vector<ionpred::StepRequest>& batch :
         {std::vector<ionpred::StepRequest>{c.request},
          std::vector<ionpred::StepRequest>{kGood, c.request}}) {
      expect_refused([&] { predictor.points(batch); });
    }
  }
  // The edges that are valid.
  for (const ionpred::StepRequest& r : {with(kGood,
                                             [](auto& r) {
                                               r.time = {24, 0, 0};
                                             }),
                                        with(kGood, [](auto& r) { r.latitude = -90; }),
                                        with(kGood, [](auto& r) { r.sunspot_number = 400; }),
                                        with(kGood, [](auto& r) { r.year = 1996, r.day = 366; })}) {
    EXPECT_NO_THROW(predictor.step(r));
  }
}

TEST(PredictorErrors, GridInputsAreCheckedLikeSteps) {
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  const ionpred::GridPlaces places = coarse_grid();
  const std::vector<ionpred::UniversalTime> past_midnight = {{24, 1}};
  EXPECT_THROW(predictor.grid({1990, 172, 50.0, past_midnight, places}), std::invalid_argument);
  EXPECT_THROW(predictor.grid({1990, 172, 500.0, kTimes, places}), std::invalid_argument);
  EXPECT_THROW(predictor.grid({1990, 0, 50.0, kTimes, places}), std::invalid_argument);
  ionpred::GridPlaces beyond_pole = places;
  beyond_pole.latitudes.push_back(90.5f);
  EXPECT_THROW(predictor.grid({1990, 172, 50.0, kTimes, beyond_pole}), std::invalid_argument);
  std::vector<ionpred::LayerFrequencies> values;
  EXPECT_THROW(
      predictor.grid({1990, 172, 50.0, kTimes, places}, {places.latitudes.size(), 1}, values),
      std::invalid_argument);
}

// A longitude is taken modulo 360 before it is stored: west longitudes and longitudes a
// turn apart give the numbers of the longitude within 0 to 360.
TEST(PredictorLongitude, EveryTurnGivesTheSameResults) {
  struct Case {
    double longitude, same_as;
  };
  const Case cases[] = {{-105, 255}, {615, 255}, {-360, 0}, {360, 0}, {-1e-9, 0}, {720.5, 0.5}};
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    EXPECT_TRUE(
        same_bits(ionpred::normalized_longitude(c.longitude), static_cast<float>(c.same_as)));
    ionpred::StepRequest a = kGood, b = kGood;
    a.longitude = c.longitude;
    b.longitude = c.same_as;
    for (const int hour : {0, 7, 13, 20}) {
      a.time.hour = b.time.hour = hour;
      const ionpred::StepResult ra = predictor.step(a), rb = predictor.step(b);
      EXPECT_TRUE(same_bits(bits_of(ra), bits_of(rb)));
      EXPECT_EQ(ra.sun.sunrise, rb.sun.sunrise);
      EXPECT_EQ(ra.sun.sunset, rb.sun.sunset);
    }
  }
}

// points() gives step() for each request, in order, on 1, 2 and 8 threads, with progress
// reported for every point.
void expect_points_equal_steps(const std::vector<ionpred::StepRequest>& requests) {
  ionpred::Predictor stepper(IONPRED_DEMO_DIR);
  std::vector<Bits> want;
  std::vector<ionpred::SunTimes> want_sun;
  for (const ionpred::StepRequest& r : requests) {
    const ionpred::StepResult result = stepper.step(r);
    want.push_back(bits_of(result));
    want_sun.push_back(result.sun);
  }
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    ionpred::Predictor predictor(IONPRED_DEMO_DIR);
    std::atomic<std::int64_t> done{0};
    ionpred::RunOptions options = on_threads(threads);
    options.progress = [&](std::int64_t n) { done += n; };
    const std::vector<ionpred::StepResult> got = predictor.points(requests, options);
    ASSERT_EQ(got.size(), requests.size());
    EXPECT_EQ(done.load(), static_cast<std::int64_t>(requests.size()));
    int differences = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
      const bool same =
          same_bits(bits_of(got[k]), want[k]) && got[k].sun.state == want_sun[k].state &&
          got[k].sun.sunrise == want_sun[k].sunrise && got[k].sun.sunset == want_sun[k].sunset;
      if (!same && ++differences <= 5) ADD_FAILURE() << "point " << k;
    }
    EXPECT_EQ(differences, 0);
  }
}

// Random requests over all twelve months, sunspot numbers from 0 to 400, the poles and
// 24:00 included: points() gives step() for each, in order, on any number of threads. The
// times are random minutes, or common times (every 10 minutes) with a few sunspot numbers,
// where the points of a time share the foF2 map's series; the places are random in both.
TEST(PredictorPoints, EqualStepPointByPointOnAnyNumberOfThreads) {
  struct Case {
    const char* name;
    bool common_times;
  };
  for (const Case& c : {Case{"random times", false}, Case{"common times", true}}) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> latitude(-90, 90), longitude(-180, 360), sunspot(0, 400);
    std::uniform_int_distribution<int> year(1950, 2050), hour(0, 24), minute(0, 59), tens(0, 5);
    const double common_sunspots[] = {0, 80, 150, 151, 400};
    std::vector<ionpred::StepRequest> requests(100000);
    for (std::size_t k = 0; k < requests.size(); ++k) {
      ionpred::StepRequest& r = requests[k];
      r.latitude = k % 1000 == 0 ? 90.0 : latitude(random);
      r.longitude = longitude(random);
      r.year = year(random);
      r.day = std::uniform_int_distribution<int>(1, ionpred::days_in_year(r.year))(random);
      r.time.hour = hour(random);
      r.time.minute = r.time.hour == 24 ? 0 : c.common_times ? 10 * tens(random) : minute(random);
      r.sunspot_number = c.common_times ? common_sunspots[k % 5]
                         : k % 7 == 0   ? 100.0
                                        : sunspot(random);
    }
    expect_points_equal_steps(requests);
  }
}

// Each month's file is read once and kept: once read, the files may go and steps that
// alternate between the months still have their coefficients.
TEST(PredictorMonths, AFileIsReadOnceAndKept) {
  const std::filesystem::path folder = std::filesystem::path(IONPRED_TEST_SCRATCH) / "kept-months";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* name : {"URSI11.ASC", "URSI16.ASC"}) {
    std::filesystem::copy_file(std::filesystem::path(IONPRED_DEMO_DIR) / name, folder / name);
  }
  ionpred::Predictor predictor(folder.string());
  ionpred::StepRequest january = kGood, june = kGood;
  january.day = 15;
  const ionpred::StepResult first_january = predictor.step(january);
  const ionpred::StepResult first_june = predictor.step(june);
  std::filesystem::remove_all(folder);
  for (int k = 0; k < 4; ++k) {
    january.sunspot_number = june.sunspot_number = 100 + k % 2;
    EXPECT_NO_THROW(predictor.step(january));
    EXPECT_NO_THROW(predictor.step(june));
  }
  january.sunspot_number = june.sunspot_number = 100;
  EXPECT_TRUE(same_bits(bits_of(predictor.step(january)), bits_of(first_january)));
  EXPECT_TRUE(same_bits(bits_of(predictor.step(june)), bits_of(first_june)));
  // A month never read is missing.
  ionpred::StepRequest march = kGood;
  march.day = 80;
  EXPECT_THROW(predictor.step(march), ionpred::DataError);
}

// The record of a month's file is what was read when it was read: the path and the bytes
// the numbers came from, the same after the file is overwritten or removed.
TEST(PredictorMonths, KeepTheBytesTheirNumbersWereReadFrom) {
  const std::filesystem::path folder =
      std::filesystem::path(IONPRED_TEST_SCRATCH) / "recorded-months";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path june = folder / "URSI16.ASC";
  std::filesystem::copy_file(std::filesystem::path(IONPRED_DEMO_DIR) / "URSI16.ASC", june);
  std::ifstream in(june, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::ofstream(folder / "URSI17.ASC", std::ios::binary) << "1.0\n";  // short: not read

  ionpred::Predictor predictor(folder.string());
  EXPECT_FALSE(predictor.coefficient_file(6).has_value()) << "read before it was needed";
  const ionpred::StepResult first = predictor.step(kGood);
  ionpred::StepRequest july = kGood;
  july.day = 190;
  EXPECT_THROW(predictor.step(july), ionpred::DataError);

  std::ofstream(june, std::ios::binary | std::ios::trunc) << "garbage";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "file overwritten" : "folder removed");
    const std::optional<ionpred::CoefficientFileRecord> record = predictor.coefficient_file(6);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->month, 6);
    EXPECT_EQ(record->path, (folder / "URSI16.ASC").string());
    EXPECT_EQ(record->bytes.size(), bytes.size());
    EXPECT_TRUE(record->bytes == bytes) << "not the bytes of the file as it was read";
    EXPECT_TRUE(same_bits(bits_of(predictor.step(kGood)), bits_of(first)));
    std::filesystem::remove_all(folder);
  }
  EXPECT_FALSE(predictor.coefficient_file(7).has_value()) << "a file that failed is recorded";
  for (const int month : {0, 13}) {
    EXPECT_THROW(predictor.coefficient_file(month), std::invalid_argument) << month;
  }
}

}  // namespace

namespace {

// A station list: a few places, each at many times of many days, in shuffled order, so that
// points() takes the repeated places together: every result is step()'s, in input order.
TEST(PredictorPoints, RepeatedPlacesInAnyOrderEqualStep) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> latitude(-89, 89), longitude(0, 360);
  std::vector<ionpred::StepRequest> requests;
  for (int station = 0; station < 20; ++station) {
    const double lat = latitude(random), lon = longitude(random);
    for (const int day : {15, 172, 300}) {
      for (int minutes = 0; minutes <= 24 * 60; minutes += 90) {
        requests.push_back(request_of(static_cast<float>(lat), static_cast<float>(lon), 2001, day,
                                      minutes / 60, minutes % 60, 80.0f + station % 3));
      }
    }
  }
  std::shuffle(requests.begin(), requests.end(), random);
  ionpred::Predictor stepper(IONPRED_DEMO_DIR), predictor(IONPRED_DEMO_DIR);
  const std::vector<ionpred::StepResult> got = predictor.points(requests, on_threads(3));
  ASSERT_EQ(got.size(), requests.size());
  int differences = 0;
  for (std::size_t k = 0; k < requests.size(); ++k) {
    const ionpred::StepResult want = stepper.step(requests[k]);
    const bool same = same_bits(bits_of(got[k]), bits_of(want)) &&
                      got[k].sun.sunrise == want.sun.sunrise &&
                      got[k].sun.sunset == want.sun.sunset;
    if (!same && ++differences <= 5) ADD_FAILURE() << "point " << k;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
