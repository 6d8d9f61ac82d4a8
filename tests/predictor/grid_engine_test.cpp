// The grid engine against reference_step at every point of irregular grids, in each build of
// its loops: the same bits.
#include "predictor/grid_engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "coefficients/coefficient_cache.hpp"
#include "common/calendar_month.hpp"
#include "common/cpu_features.hpp"
#include "step/reference_step.hpp"
#include "step/step_report.hpp"

using namespace ionpred::detail;

namespace {

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

struct GridDay {
  std::int16_t year, day;
  float sunspot;
  const char* why;
};

constexpr GridDay kDays[] = {
    {1990, 172, 100.0f, "June solstice"},
    {1991, 355, 0.0f, "December solstice at solar minimum"},
    {2000, 80, 200.0f, "March equinox, sunspot number above the cap"},
};

// The points of `values` (times x `rows` rows from `first_row` x columns) that differ from
// those of `want` (times x every row x columns), the first few reported.
int differences_from(const std::vector<ionpred::LayerFrequencies>& values,
                     const std::vector<StepOutputs>& want, const std::vector<float>& latitudes,
                     const std::vector<float>& longitudes, std::size_t first_row,
                     std::size_t rows) {
  const std::size_t columns = longitudes.size(), plane = rows * columns;
  const std::size_t times = want.size() / (latitudes.size() * columns);
  EXPECT_EQ(values.size(), times * plane);
  if (values.size() != times * plane) return 1;
  int differences = 0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::size_t t = k / plane, i = first_row + k % plane / columns, j = k % columns;
    const StepOutputs& w = want[(t * latitudes.size() + i) * columns + j];
    const ionpred::LayerFrequencies& got = values[k];
    // foF1 as the library shows it: NO_F1_VALUE stands for none on both sides.
    const float got_fof1 = got.fof1.value_or(NO_F1_VALUE);
    const float want_fof1 = shown_fof1(w.fof1).value_or(NO_F1_VALUE);
    if (same_bits(got.foe, w.foe) && same_bits(got_fof1, want_fof1) &&
        same_bits(got.fof2, w.fof2)) {
      continue;
    }
    if (++differences <= 5) {
      ADD_FAILURE() << std::hexfloat << "time " << t << " at " << latitudes[i] << " "
                    << longitudes[j] << ": grid " << got.foe << " " << got_fof1 << " " << got.fof2
                    << ", reference " << w.foe << " " << w.fof1 << " " << w.fof2;
    }
  }
  return differences;
}

// Every point of the grid on every day against reference_step, in each build of the loops
// that the processor runs: the whole grid in one call, and its rows in two parts from place
// terms kept by a call at another time of the day.
void check_grid(const std::vector<float>& latitudes, const std::vector<float>& longitudes,
                const std::vector<GridTime>& times) {
  const std::vector<GridPlaceField> fields = grid_place_fields(latitudes, longitudes, 2);
  CoefficientCache grid_cache(IONPRED_DEMO_DIR), reference_cache(IONPRED_DEMO_DIR);
  const std::size_t rows = latitudes.size(), half = rows / 2;
  for (const GridDay& d : kDays) {
    SCOPED_TRACE(d.why);
    std::vector<StepOutputs> want;
    for (const GridTime& time : times) {
      for (const float latitude : latitudes) {
        for (const float longitude : longitudes) {
          want.push_back(
              reference_step(reference_cache, {latitude, longitude, d.year, d.day, time.hour,
                                               time.minute, time.second, d.sunspot}));
        }
      }
    }
    const MapCoefficientArray& coefficients =
        grid_cache.update(calendar_month(d.year, d.day), capped_sunspot_number(d.sunspot));
    for (const VectorBuild build : available_vector_builds()) {
      SCOPED_TRACE(::testing::Message() << "build " << static_cast<int>(build));
      const ForcedVectorBuild forced(build);
      std::vector<ionpred::LayerFrequencies> values;
      evaluate_grid_day(coefficients, d.day, d.sunspot, times, latitudes, longitudes, fields, 3, {},
                        values);
      EXPECT_EQ(differences_from(values, want, latitudes, longitudes, 0, rows), 0);

      // The terms kept at 05:00, at another sunspot number, then the rows in two parts.
      GridKeptTerms kept;
      evaluate_grid_day(coefficients, d.day, d.sunspot + 40.0f, {{5, 0, 0}}, latitudes, longitudes,
                        fields, 2, {}, values, {0, rows, &kept});
      for (const GridDayPart part : {GridDayPart{0, half, &kept}, GridDayPart{half, rows, &kept}}) {
        SCOPED_TRACE(::testing::Message() << "kept terms, rows from " << part.first_row);
        evaluate_grid_day(coefficients, d.day, d.sunspot, times, latitudes, longitudes, fields, 3,
                          {}, values, part);
        EXPECT_EQ(differences_from(values, want, latitudes, longitudes, part.first_row,
                                   std::min(part.rows, rows - part.first_row)),
                  0);
      }
    }
  }
}

// Times every `minutes` from 00:00, `count` of them.
std::vector<GridTime> times_every(int minutes, int count) {
  std::vector<GridTime> times;
  for (int k = 0; k < count; ++k) {
    const int at = k * minutes;
    times.push_back({static_cast<std::int16_t>(at / 60), static_cast<std::int16_t>(at % 60), 0});
  }
  return times;
}

// A grid of the engine: its size and times. A row of at most GRID_FEW_TIMES times runs its
// places side by side, in runs of ROW_RUN_PLACES; a row of more runs the map's sums of a
// place's times side by side in vectors of four, up to six vectors together. The counts of
// times and of columns take each way through.
struct GridCase {
  std::size_t rows, columns;
  std::vector<GridTime> times;
  const char* why;
};

const GridCase kGrids[] = {
    {64,
     80,
     {{0, 0, 0},
      {1, 30, 0},
      {3, 17, 0},
      {6, 0, 0},
      {8, 8, 0},
      {11, 59, 0},
      {12, 0, 0},
      {15, 1, 0},
      {19, 45, 0},
      {23, 59, 0},
      {24, 0, 0}},
     "eleven times, 24:00 last: two vectors of four and one of three"},
    {64, 80, {{12, 0, 0}}, "one time: runs of 32 places, then one of 16"},
    {96, 100, times_every(170, 8), "eight times: the most of the places' runs, the last of 4"},
    {48, 70, {{0, 0, 0}, {13, 17, 0}, {24, 0, 0}}, "three times, 24:00 last; the last run of 6"},
    {16, 24, times_every(60, 24), "hourly: six vectors of four side by side"},
    {16, 24, times_every(47, 30), "thirty times: six vectors, then two, the last of two"},
    {1, 1, times_every(300, 5), "one place"},
    {5, 1, times_every(180, 8), "one column"},
    {1, 7, times_every(100, 13), "one row"},
};

// Random latitudes after the poles, the equator and -0, random longitudes of either sign and
// beyond 360 after 0, -0 and the last single below 360: 3 days x ((11 + 1) x 64 x 80 + 8 x 96
// x 100 + 3 x 48 x 70 + (24 + 30) x 16 x 24) and a few small grids, about 510 000 points, of
// which 276 000 in the places' runs, each in every build that the processor runs.
TEST(GridEngine, EqualsTheReferenceOnIrregularGrids) {
  for (const GridCase& g : kGrids) {
    SCOPED_TRACE(g.why);
    std::mt19937 generator(1440u);
    std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(-200.0f, 400.0f);
    const std::vector<float> first_latitudes = {90.0f, -90.0f, 0.0f, -0.0f};
    const std::vector<float> first_longitudes = {0.0f, -0.0f, 359.99997f};
    std::vector<float> latitudes, longitudes;
    for (std::size_t i = 0; i < g.rows; ++i) {
      latitudes.push_back(i < first_latitudes.size() ? first_latitudes[i] : latitude(generator));
    }
    for (std::size_t j = 0; j < g.columns; ++j) {
      longitudes.push_back(j < first_longitudes.size() ? first_longitudes[j]
                                                       : longitude(generator));
    }
    check_grid(latitudes, longitudes, g.times);
  }
}

}  // namespace
