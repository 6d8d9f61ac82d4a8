// The time series of the foF2 map from its coefficients arranged function index fastest,
// against the series from the coefficients as they are stored, and the map in one pass from
// them against the sum of the series: every value with the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "common/cpu_features.hpp"
#include "models/compute_fof2.hpp"

using namespace ionpred::detail;

namespace {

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
      for (const VectorBuild build : available_vector_builds()) {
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

// The map in one pass, series and sum together, against fof2_at of the series and the
// factors: 100 maps of random coefficients, each at 1000 random places and universal times
// (the whole and half hours among them), in each build of the loop. The places take in the
// poles, the equator, and modified dips of 0 and +-90, where the powers of s are 0 or 1.
TEST(Fof2SeriesCoefficients, MapInOnePassEqualsTheSumOfTheSeries) {
  std::mt19937 generator(7676u);
  std::uniform_real_distribution<float> coefficient(-40.0f, 40.0f), hours(0.0f, 24.0f),
      latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f), modip(-90.0f, 90.0f);
  constexpr float kEdgeLatitudes[] = {90.0f, -90.0f, 0.0f, -0.0f};
  constexpr float kEdgeModips[] = {0.0f, -0.0f, 90.0f, -90.0f};
  int differences = 0, values = 0;
  for (int map_number = 0; map_number < 100; ++map_number) {
    MapCoefficientArray map{};
    for (float& u : map) u = coefficient(generator);
    if (map_number == 0) map.fill(0.0f);  // the store before any file is read
    const Fof2SeriesCoefficients arranged = fof2_series_coefficients(map);
    for (int k = 0; k < 1000; ++k, ++values) {
      const float ut = k < 49 ? 0.5f * static_cast<float>(k) : hours(generator);
      const float lat = k < 4 ? kEdgeLatitudes[k] : latitude(generator);
      const float m = k >= 4 && k < 8 ? kEdgeModips[k - 4] : modip(generator);
      const Fof2Geography place =
          fof2_geography(m, lat, fof2_longitude_terms(longitude(generator)));
      const float want = fof2_at(fof2_time_series(map, ut), place);
      for (const VectorBuild build : available_vector_builds()) {
        const float got = fof2_at_universal_time(arranged, ut, place, build);
        if (std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want)) continue;
        if (++differences <= 5) {
          ADD_FAILURE() << std::hexfloat << "map " << map_number << " at UT " << ut << ", modip "
                        << m << ", latitude " << lat << ", build " << static_cast<int>(build)
                        << ": one pass " << got << ", series and sum " << want;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << values;
}

}  // namespace
