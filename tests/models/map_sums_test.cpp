// The map's sums against the sum written out position by position, and the sums of a row's
// times, or of its places, side by side against the sum of each time alone: the same bits for
// every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/constants.hpp"
#include "common/cpu_features.hpp"
#include "common/vector_lanes.hpp"
#include "models/compute_fof2.hpp"
#include "models/fof2_place_sums.hpp"

using namespace ionpred::detail;

namespace {

// The sum written out position by position, as the map defines it: D(1), then D(q + 1) s^q,
// then for each order m the pairs D(n) c^m cos(m lambda) s^q and D(n + 1) c^m sin(m lambda)
// s^q, every factor a single, every product formed left to right in double precision; the
// sum before it is rounded to a single.
double unrounded_sum_by_positions(const Fof2TimeSeries& d, float modified_dip, float latitude,
                                  float longitude) {
  const auto wide = [](float x) { return static_cast<double>(x); };
  const float s = static_cast<float>(std::sin(wide(modified_dip) * wide(DEG_TO_RAD)));
  const float c = static_cast<float>(std::cos(wide(latitude) * wide(DEG_TO_RAD)));
  std::array<float, MODIP_POWER_LIMITS[0] + 1> powers{1.0f};
  for (int q = 1; q <= MODIP_POWER_LIMITS[0]; ++q) {
    powers[q] = static_cast<float>(wide(powers[q - 1]) * wide(s));
  }
  double sum = d.series[0];
  int n = 1;
  for (; n <= MODIP_POWER_LIMITS[0]; ++n) sum = sum + d.series[n] * wide(powers[n]);
  float c_m = c;
  for (int m = 1; m <= MAP_LONGITUDE_ORDERS; ++m) {
    const float angle = static_cast<float>((m * wide(longitude)) * wide(DEG_TO_RAD));
    const float cos_m = static_cast<float>(std::cos(wide(angle)));
    const float sin_m = static_cast<float>(std::sin(wide(angle)));
    for (int q = 0; q <= MODIP_POWER_LIMITS[m]; ++q) {
      sum = sum + d.series[n++] * wide(c_m) * wide(cos_m) * wide(powers[q]);
      sum = sum + d.series[n++] * wide(c_m) * wide(sin_m) * wide(powers[q]);
    }
    c_m = static_cast<float>(wide(c_m) * wide(c));
  }
  EXPECT_EQ(n, MAP_GEOGRAPHIC_FUNCTIONS);
  return sum;
}

float sum_by_positions(const Fof2TimeSeries& d, float modified_dip, float latitude,
                       float longitude) {
  return static_cast<float>(unrounded_sum_by_positions(d, modified_dip, latitude, longitude));
}

// How the time series of a case are made.
enum class SeriesKind { kFromMaps, kCancelling };
struct SeriesCase {
  SeriesKind kind;
  const char* what;
};

constexpr SeriesCase kSeriesCases[] = {
    {SeriesKind::kFromMaps, "the series of random maps at random times"},
    // A sum of map values rounded to a single hides most roundings of its double precision
    // terms; here the value is what the roundings leave, so one taken out of order shows.
    {SeriesKind::kCancelling, "random series up to 1e6 whose first term takes away the others"},
};

// The factors kept once each and the sum over them, against the sum by positions: 100 000
// random places with each kind of series; the foF2 map's own factors and sum, with its shape
// built in, and the plain ones on the shape as data.
TEST(MapSums, FactorsKeptOnceEqualTheSumByPositions) {
  for (const SeriesCase& c : kSeriesCases) {
    SCOPED_TRACE(c.what);
    std::mt19937 generator(1976u);
    std::uniform_real_distribution<float> coefficient(-40.0f, 40.0f), hours(0.0f, 24.0f),
        modip(-90.0f, 90.0f), latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f);
    std::uniform_real_distribution<double> term(-1e6, 1e6);
    int differences = 0;
    MapCoefficientArray map{};
    for (int k = 0; k < 100000; ++k) {
      if (k % 1000 == 0) {
        for (float& u : map) u = coefficient(generator);
      }
      const float m = modip(generator), lat = latitude(generator), lon = longitude(generator);
      Fof2TimeSeries series{};
      if (c.kind == SeriesKind::kFromMaps) {
        series = fof2_time_series(map, hours(generator));
      } else {
        for (std::size_t i = 1; i < series.series.size(); ++i) series.series[i] = term(generator);
        series.series[0] = -unrounded_sum_by_positions(series, m, lat, lon);
      }
      const Fof2LongitudeTerms lon_terms = fof2_longitude_terms(lon);
      const float cos_lat = static_cast<float>(std::cos(static_cast<double>(lat) * DEG_TO_RAD));
      const float fof2 = fof2_at(series, fof2_geography_with_cosine(m, cos_lat, lon_terms));
      const float plain = map_sum(series, map_geography(m, lat, lon_terms, FOF2_MAP));
      const float want = sum_by_positions(series, m, lat, lon);
      const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
      if (bits(fof2) == bits(want) && bits(plain) == bits(want)) continue;
      if (++differences <= 5) {
        ADD_FAILURE() << std::hexfloat << "at " << m << " " << lat << " " << lon << ": foF2 map "
                      << fof2 << ", plain " << plain << " / " << want;
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// The sums of a latitude row's times side by side, each series multiplied by the row's power
// of the cosine of the latitude beforehand, against fof2_at time by time on the place's own
// factors: rows of 1 to 30 times (a vector with times left over, whole vectors, a group of six
// vectors, and six with more after them), 40 random latitudes with the poles and the equator,
// 30 random places each, in each build: 112 800 sums of each kind of series per build.
// Cancelling series are drawn for each place and its row's series arranged for it alone.
TEST(MapSums, RowSideBySideEqualsOneByOne) {
  constexpr std::size_t kTimeCounts[] = {1, 3, 4, 7, 24, 25, 30};
  for (const SeriesCase& c : kSeriesCases) {
    SCOPED_TRACE(c.what);
    std::mt19937 generator(1801u);
    std::uniform_real_distribution<float> coefficient(-40.0f, 40.0f), hours(0.0f, 24.0f),
        modip(-90.0f, 90.0f), latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f);
    std::uniform_real_distribution<double> term(-1e6, 1e6);
    int differences = 0, sums = 0;
    Fof2RowSeries row;
    for (int row_number = 0; row_number < 40; ++row_number) {
      MapCoefficientArray map{};
      for (float& u : map) u = coefficient(generator);
      const float lat = row_number == 0   ? 90.0f
                        : row_number == 1 ? -90.0f
                        : row_number == 2 ? 0.0f
                                          : latitude(generator);
      const float cos_lat = static_cast<float>(std::cos(static_cast<double>(lat) * DEG_TO_RAD));
      for (const std::size_t count : kTimeCounts) {
        std::vector<Fof2TimeSeries> series(count);
        for (Fof2TimeSeries& s : series) s = fof2_time_series(map, hours(generator));
        if (c.kind == SeriesKind::kFromMaps) fof2_row_series(series, cos_lat, row);
        for (int k = 0; k < 30; ++k) {
          const float m = modip(generator), lon = longitude(generator);
          const Fof2Geography place = fof2_geography(m, lat, fof2_longitude_terms(lon));
          if (c.kind == SeriesKind::kCancelling) {
            for (Fof2TimeSeries& d : series) {
              d.series[0] = 0.0;
              for (std::size_t i = 1; i < d.series.size(); ++i) d.series[i] = term(generator);
              d.series[0] = -unrounded_sum_by_positions(d, m, lat, lon);
            }
            fof2_row_series(series, cos_lat, row);
          }
          for (const VectorBuild build : available_vector_builds()) {
            std::vector<float> got(count);
            fof2_row_sums(row, place, got, build);
            for (std::size_t t = 0; t < count; ++t, ++sums) {
              const float want = fof2_at(series[t], place);
              if (std::bit_cast<std::uint32_t>(got[t]) == std::bit_cast<std::uint32_t>(want)) {
                continue;
              }
              if (++differences <= 5) {
                ADD_FAILURE() << std::hexfloat << "latitude " << lat << " place " << k << " time "
                              << t << " of " << count << " build " << static_cast<int>(build)
                              << ": " << got[t] << " / " << want;
              }
            }
          }
        }
      }
    }
    EXPECT_EQ(differences, 0) << "of " << sums;
  }
}

// fof2_place_sums in a build.
struct PlaceSumsKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const Fof2RowSeries& row, std::size_t t,
                                         const Fof2PlaceFactors& factors, std::size_t count,
                                         float* values) {
    fof2_place_sums<Lanes>(row, t, factors, count, values);
  }
};

// The sums of a row's places side by side at one of its times, against fof2_at place by place:
// rows of 1 to 3 times, runs of 1 to 32 places (a group with lanes left over, whole groups,
// two), 40 random latitudes with the poles and the equator, in each build. With cancelling
// series the first place's sum is near nothing, so that an addition or a product out of
// fof2_at's order changes its bits.
TEST(MapSums, PlacesSideBySideEqualOneByOne) {
  constexpr std::size_t kTimeCounts[] = {1, 2, 3};
  constexpr std::size_t kPlaceCounts[] = {1, 5, 16, 17, 32};
  for (const SeriesCase& c : kSeriesCases) {
    SCOPED_TRACE(c.what);
    std::mt19937 generator(1802u);
    std::uniform_real_distribution<float> coefficient(-40.0f, 40.0f), hours(0.0f, 24.0f),
        modip(-90.0f, 90.0f), latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f);
    std::uniform_real_distribution<double> term(-1e6, 1e6);
    int differences = 0, sums = 0;
    Fof2RowSeries row;
    for (int row_number = 0; row_number < 40; ++row_number) {
      MapCoefficientArray map{};
      for (float& u : map) u = coefficient(generator);
      const float lat = row_number == 0   ? 90.0f
                        : row_number == 1 ? -90.0f
                        : row_number == 2 ? 0.0f
                                          : latitude(generator);
      const float cos_lat = static_cast<float>(std::cos(static_cast<double>(lat) * DEG_TO_RAD));
      for (const std::size_t times : kTimeCounts) {
        for (const std::size_t count : kPlaceCounts) {
          std::vector<float> modips, longitudes;
          std::vector<Fof2Geography> places;
          for (std::size_t k = 0; k < count; ++k) {
            modips.push_back(modip(generator));
            longitudes.push_back(longitude(generator));
            places.push_back(fof2_geography(modips[k], lat, fof2_longitude_terms(longitudes[k])));
          }
          std::vector<Fof2TimeSeries> series(times);
          for (Fof2TimeSeries& d : series) {
            d = fof2_time_series(map, hours(generator));
            if (c.kind == SeriesKind::kCancelling) {
              d.series[0] = 0.0;
              for (std::size_t i = 1; i < d.series.size(); ++i) d.series[i] = term(generator);
              d.series[0] = -unrounded_sum_by_positions(d, modips[0], lat, longitudes[0]);
            }
          }
          fof2_row_series(series, cos_lat, row);
          Fof2PlaceFactors factors;
          const std::size_t lanes =
              (count + FOF2_PLACE_GROUP - 1) / FOF2_PLACE_GROUP * FOF2_PLACE_GROUP;
          for (std::size_t k = 0; k < lanes; ++k) {
            put_place_factors(places[std::min(k, count - 1)], k, factors);
          }
          for (const VectorBuild build : available_vector_builds()) {
            for (std::size_t t = 0; t < times; ++t) {
              std::vector<float> got(count);
              run_in_build<PlaceSumsKernel>(build, row, t, factors, count, got.data());
              for (std::size_t k = 0; k < count; ++k, ++sums) {
                const float want = fof2_at(series[t], places[k]);
                if (std::bit_cast<std::uint32_t>(got[k]) == std::bit_cast<std::uint32_t>(want)) {
                  continue;
                }
                if (++differences <= 5) {
                  ADD_FAILURE() << std::hexfloat << "latitude " << lat << " place " << k << " of "
                                << count << " time " << t << " of " << times << " build "
                                << static_cast<int>(build) << ": " << got[k] << " / " << want;
                }
              }
            }
          }
        }
      }
    }
    EXPECT_EQ(differences, 0) << "of " << sums;
  }
}

}  // namespace
