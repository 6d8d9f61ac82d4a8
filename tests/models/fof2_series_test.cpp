// The time series of the foF2 map from its coefficients arranged function index fastest,
// against the series from the coefficients as they are stored: every value with the same bits.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "models/compute_fof2.hpp"

using namespace ionpred::detail;

namespace {

// The builds of the loop that this processor runs: the baseline, and AVX2 where it has it.
std::vector<VectorBuild> builds() {
  if (cpu_has_avx2()) return {VectorBuild::kBaseline, VectorBuild::kAvx2};
  return {VectorBuild::kBaseline};
}

// 100 maps of random coefficients, each at 1000 universal times: random ones through the day,
// and the whole and half hours, where the time angle's sine or cosine is 0 or 1; each build of
// the loop.
TEST(Fof2SeriesCoefficients, TimeSeriesEqualsThePlainSeries) {
  std::mt19937 generator(988u);
  std::uniform_real_distribution<float> coefficient(-40.0f, 40.0f), hours(0.0f, 24.0f);
  int differences = 0, series = 0;
  for (int map_number = 0; map_number < 100; ++map_number) {
    MapCoefficientArray map{};
    for (float& u : map) u = coefficient(generator);
    if (map_number == 0) map.fill(0.0f);  // the store before any file is read
    const Fof2SeriesCoefficients arranged = fof2_series_coefficients(map);
    for (int k = 0; k < 1000; ++k, ++series) {
      const float ut = k < 49 ? 0.5f * static_cast<float>(k) : hours(generator);
      const Fof2TimeSeries want = fof2_time_series(map, ut);
      for (const VectorBuild build : builds()) {
        const Fof2TimeSeries got = fof2_time_series(arranged, ut, build);
        if (std::memcmp(&got, &want, sizeof want) == 0) continue;
        if (++differences <= 5) {
          ADD_FAILURE() << "map " << map_number << " at UT " << ut << ", build "
                        << static_cast<int>(build);
        }
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << series;
}

}  // namespace
