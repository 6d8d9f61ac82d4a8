#include "models/map_series.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "models/compute_fof2.hpp"

using namespace ionpred::detail;

namespace {

// A foF2 map that is zero except for time coefficient r of geographic function i (both
// counted from 1).
MapCoefficientArray unit_map(int r, int i, float value = 1.0f) {
  MapCoefficientArray map{};
  map[static_cast<std::size_t>(r - 1 + MAP_TIME_COEFFICIENTS * (i - 1))] = value;
  return map;
}

struct UnitCase {
  int r;
  int i;
  float value;
  float modified_dip;
  float latitude;
  float longitude;
  float universal_time;
  double want;
  const char* why;
};

// Maps with a single non-zero coefficient; the values are exact up to single rounding.
constexpr UnitCase kUnitMaps[] = {
    {1, 1, 5.0f, 30.0f, 60.0f, 0.0f, 0.0f, 5.0, "daily mean of function 1"},
    {1, 1, 5.0f, -62.0f, -33.9f, 151.2f, 17.25f, 5.0, "... at another place and time"},
    {1, 1, 5.0f, 88.0f, 89.0f, -120.0f, 24.0f, 5.0, "... near the pole at UT 24"},
    {3, 1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0, "cos t at UT 0"},
    {3, 1, 1.0f, 0.0f, 0.0f, 0.0f, 6.0f, 0.0, "cos t at UT 6"},
    {3, 1, 1.0f, 0.0f, 0.0f, 0.0f, 12.0f, 1.0, "cos t at UT 12"},
    {3, 1, 1.0f, 0.0f, 0.0f, 0.0f, 18.0f, 0.0, "cos t at UT 18"},
    {2, 1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0, "sin t at UT 0"},
    {2, 1, 1.0f, 0.0f, 0.0f, 0.0f, 6.0f, -1.0, "sin t at UT 6"},
    {2, 1, 1.0f, 0.0f, 0.0f, 0.0f, 12.0f, 0.0, "sin t at UT 12"},
    {2, 1, 1.0f, 0.0f, 0.0f, 0.0f, 18.0f, 1.0, "sin t at UT 18"},
    {5, 1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0, "cos 2t at UT 0"},
    {5, 1, 1.0f, 0.0f, 0.0f, 0.0f, 6.0f, -1.0, "cos 2t at UT 6"},
    {5, 1, 1.0f, 0.0f, 0.0f, 0.0f, 12.0f, 1.0, "cos 2t at UT 12"},
    {5, 1, 1.0f, 0.0f, 0.0f, 0.0f, 18.0f, -1.0, "cos 2t at UT 18"},
    {1, 2, 1.0f, 30.0f, 0.0f, 0.0f, 12.0f, 0.5, "s at modified dip 30"},
    {1, 12, 1.0f, 30.0f, 0.0f, 0.0f, 12.0f, 0.00048828125, "s^11 at modified dip 30"},
    {1, 13, 1.0f, 0.0f, 60.0f, 0.0f, 12.0f, 0.5, "c cos(lambda) at latitude 60"},
    {1, 14, 1.0f, 0.0f, 0.0f, 90.0f, 12.0f, 1.0, "c sin(lambda) at longitude 90"},
    {1, 15, 1.0f, 30.0f, 0.0f, 0.0f, 12.0f, 0.5, "c cos(lambda) s at modified dip 30"},
    {1, 37, 1.0f, 0.0f, 0.0f, 0.0f, 12.0f, 1.0, "c^2 cos(2 lambda) at latitude 0"},
    {1, 37, 1.0f, 0.0f, 60.0f, 0.0f, 12.0f, 0.25, "c^2 cos(2 lambda) at latitude 60"},
    {1, 75, 1.0f, 0.0f, 60.0f, 0.0f, 12.0f, 0.00390625, "c^8 cos(8 lambda) at latitude 60"},
    {1, 76, 1.0f, 0.0f, 0.0f, 11.25f, 12.0f, 1.0, "c^8 sin(8 lambda) at longitude 11.25"},
};

// A few single-precision units of the value, or of 1 where the value is a zero of a
// trigonometric function.
double few_ulps(double want) {
  return 4.0 * FLT_EPSILON * (want == 0.0 ? 1.0 : std::fabs(want));
}

TEST(ComputeFof2, UnitCoefficientMapsGiveTheirFunction) {
  for (const auto& c : kUnitMaps) {
    SCOPED_TRACE(::testing::Message() << "U(" << c.r << ", " << c.i << "): " << c.why);
    const MapCoefficientArray map = unit_map(c.r, c.i, c.value);
    float fof2 = std::numeric_limits<float>::quiet_NaN();
    compute_fof2(c.modified_dip, c.latitude, c.longitude, map, c.universal_time, fof2);
    EXPECT_NEAR(fof2, c.want, few_ulps(c.want));
  }
}

TEST(ComputeFof2, ZeroMapGivesZero) {
  const MapCoefficientArray map{};
  for (const float ut : {0.0f, 7.5f, 24.0f}) {
    SCOPED_TRACE(ut);
    float fof2 = std::numeric_limits<float>::quiet_NaN();
    compute_fof2(41.0f, 52.5f, -3.7f, map, ut, fof2);
    EXPECT_EQ(fof2, 0.0f);
  }
}

// A map with every time coefficient of functions 1 and 13 set, so that all six harmonics
// contribute.
TEST(ComputeFof2, UniversalTime24EqualsUniversalTime0) {
  MapCoefficientArray map{};
  for (int r = 1; r <= MAP_TIME_COEFFICIENTS; ++r) {
    map[static_cast<std::size_t>(r - 1)] = 1.0f / static_cast<float>(r);
    map[static_cast<std::size_t>(r - 1 + MAP_TIME_COEFFICIENTS * 12)] = 0.5f;
  }
  float at_0 = 0.0f;
  float at_24 = 0.0f;
  compute_fof2(25.0f, 40.0f, 255.0f, map, 0.0f, at_0);
  compute_fof2(25.0f, 40.0f, 255.0f, map, 24.0f, at_24);
  EXPECT_NEAR(at_24, at_0, 1e-5);  // t moves by 2 pi, in single precision
  EXPECT_GT(std::fabs(at_0), 0.1f);
}

// The shape of a map: the highest power of s for each longitude order, and the number of
// harmonics.
struct MapShape {
  std::vector<std::int32_t> power_limits;
  std::int32_t harmonics;

  std::int32_t stride() const { return 2 * harmonics + 1; }
};

struct Place {
  float modified_dip;
  float latitude;
  float longitude;
  float universal_time;
};

// The geographic functions G(1), G(2), ... of a map shape, written out term by term from
// their definition, in double precision.
std::vector<double> geographic_functions(const MapShape& shape, const Place& p) {
  const double rad = std::numbers::pi / 180.0;
  const double s = std::sin(p.modified_dip * rad);
  const double c = std::cos(p.latitude * rad);
  std::vector<double> g;
  for (std::int32_t q = 0; q <= shape.power_limits[0]; ++q) g.push_back(std::pow(s, q));
  for (std::size_t m = 1; m < shape.power_limits.size(); ++m) {
    const double angle = static_cast<double>(m) * p.longitude * rad;
    for (std::int32_t q = 0; q <= shape.power_limits[m]; ++q) {
      g.push_back(std::pow(c, static_cast<double>(m)) * std::cos(angle) * std::pow(s, q));
      g.push_back(std::pow(c, static_cast<double>(m)) * std::sin(angle) * std::pow(s, q));
    }
  }
  return g;
}

// What time coefficient r (from 1) multiplies: 1, then sin(j t), cos(j t) for j = 1, 2, ...
double time_function(int r, const Place& p) {
  const double t = (15.0 * p.universal_time - 180.0) * std::numbers::pi / 180.0;
  if (r == 1) return 1.0;
  const double j = static_cast<double>(r / 2);
  return r % 2 == 0 ? std::sin(j * t) : std::cos(j * t);
}

float evaluate(const MapShape& shape, const std::vector<float>& coefficients, const Place& p) {
  const std::int32_t functions = static_cast<std::int32_t>(coefficients.size()) / shape.stride();
  const ionpred::detail::MapShape layout{shape.harmonics, shape.power_limits, functions,
                                         shape.stride()};
  return map_series(p.modified_dip, p.latitude, p.longitude, p.universal_time, layout,
                    coefficients);
}

const MapShape kFof2Shape{{MODIP_POWER_LIMITS.begin(), MODIP_POWER_LIMITS.end()}, 6};
// A small map: two harmonics, orders 0 to 2 with powers up to 2, 1 and 0: 9 functions.
const MapShape kSmallShape{{2, 1, 0}, 2};

constexpr Place kPlaces[] = {
    {37.3f, -23.7f, 141.9f, 7.3f},
    {-55.0f, 71.2f, -80.4f, 19.9f},
};
constexpr double kFunctionTolerance = 2e-6;  // single rounding of s, c, the angles and powers

// Each coefficient position, alone, gives the product of its time function and its
// geographic function: the order of the functions and of sine and cosine in every pair.
TEST(MapSeries, EveryPositionMultipliesItsFunctions) {
  struct ShapeCase {
    const MapShape* shape;
    const char* name;
  };
  for (const ShapeCase& sc :
       {ShapeCase{&kFof2Shape, "foF2 map"}, ShapeCase{&kSmallShape, "small"}}) {
    for (const Place& p : kPlaces) {
      const std::vector<double> g = geographic_functions(*sc.shape, p);
      std::vector<float> coefficients(g.size() * static_cast<std::size_t>(sc.shape->stride()));
      for (std::size_t pos = 0; pos < coefficients.size(); ++pos) {
        const int r = static_cast<int>(pos % static_cast<std::size_t>(sc.shape->stride())) + 1;
        const std::size_t i = pos / static_cast<std::size_t>(sc.shape->stride());
        SCOPED_TRACE(::testing::Message() << sc.name << ", modip " << p.modified_dip << ", U(" << r
                                          << ", " << i + 1 << ")");
        coefficients.assign(coefficients.size(), 0.0f);
        coefficients[pos] = 1.0f;
        EXPECT_NEAR(evaluate(*sc.shape, coefficients, p), time_function(r, p) * g[i],
                    kFunctionTolerance);
      }
    }
  }
}

// A full map sums the series of every function over all harmonics.
TEST(MapSeries, SumsEveryFunctionAndHarmonic) {
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(::testing::Message() << "modip " << p.modified_dip << ", UT " << p.universal_time);
    const std::vector<double> g = geographic_functions(kFof2Shape, p);
    std::vector<float> coefficients(g.size() * static_cast<std::size_t>(kFof2Shape.stride()));
    double want = 0.0;
    for (std::size_t pos = 0; pos < coefficients.size(); ++pos) {
      coefficients[pos] = static_cast<float>(std::sin(0.7 * static_cast<double>(pos)));
      const int r = static_cast<int>(pos % static_cast<std::size_t>(kFof2Shape.stride())) + 1;
      want += coefficients[pos] * time_function(r, p) *
              g[pos / static_cast<std::size_t>(kFof2Shape.stride())];
    }
    EXPECT_NEAR(evaluate(kFof2Shape, coefficients, p), want, 2e-5);
  }
}

}  // namespace
