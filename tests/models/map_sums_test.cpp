// The map's sums of several times side by side against the sum of each time alone: the same
// bits for every time.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "models/compute_fof2.hpp"

using namespace ionpred::detail;

namespace {

// 25 maps of random coefficients, each with 16 times through the day, and 500 random places
// per map; each place sums a block of eight of the times: 100 000 sums.
TEST(MapSums, SideBySideEqualsOneByOne) {
  std::mt19937 generator(76u);
  std::uniform_real_distribution<float> coefficient(-40.0f, 40.0f), hours(0.0f, 24.0f),
      modip(-90.0f, 90.0f), latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f);
  int differences = 0, sums = 0;
  for (int map_number = 0; map_number < 25; ++map_number) {
    MapCoefficientArray map{};
    for (float& u : map) u = coefficient(generator);
    std::array<Fof2TimeSeries, 16> series;
    for (Fof2TimeSeries& s : series) s = fof2_time_series(map, hours(generator));
    for (int k = 0; k < 500; ++k) {
      const float lon = longitude(generator);
      const Fof2Geography place =
          fof2_geography(modip(generator), latitude(generator), fof2_longitude_terms(lon));
      std::array<const Fof2TimeSeries*, MAP_SUM_TIMES> block;
      for (std::size_t t = 0; t < MAP_SUM_TIMES; ++t) block[t] = &series[(k + 3 * t) % 16];
      std::array<float, MAP_SUM_TIMES> got;
      map_sums(map_series_block(block), place, got);
      for (std::size_t t = 0; t < MAP_SUM_TIMES; ++t, ++sums) {
        const float want = fof2_at(*block[t], place);
        if (std::bit_cast<std::uint32_t>(got[t]) == std::bit_cast<std::uint32_t>(want)) continue;
        if (++differences <= 5) {
          ADD_FAILURE() << std::hexfloat << "map " << map_number << " place " << k << " time " << t
                        << ": " << got[t] << " / " << want;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << sums;
}

}  // namespace
