#include "geometry/magnetic_field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "geometry/field_coefficients.hpp"

using namespace ionpred::detail;

namespace {

struct Field {
  float north, east, down, total, dip, modified_dip;
};

// Calls the routine at 300 km with every result preset to NaN, so that a result left
// unwritten fails any comparison made on it.
Field field_at(float latitude, float longitude) {
  const float height = 300.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Field f{nan, nan, nan, nan, nan, nan};
  magnetic_field(latitude, longitude, height, f.north, f.east, f.down, f.total, f.dip,
                 f.modified_dip);
  return f;
}

enum class Quantity { kNorth, kEast, kDown, kTotal, kDip, kModifiedDip };

float pick(const Field& f, Quantity q) {
  switch (q) {
    case Quantity::kNorth:
      return f.north;
    case Quantity::kEast:
      return f.east;
    case Quantity::kDown:
      return f.down;
    case Quantity::kTotal:
      return f.total;
    case Quantity::kDip:
      return f.dip;
    case Quantity::kModifiedDip:
      return f.modified_dip;
  }
  return std::numeric_limits<float>::quiet_NaN();
}

const char* name(Quantity q) {
  switch (q) {
    case Quantity::kNorth:
      return "X";
    case Quantity::kEast:
      return "Y";
    case Quantity::kDown:
      return "Z";
    case Quantity::kTotal:
      return "F";
    case Quantity::kDip:
      return "dip";
    case Quantity::kModifiedDip:
      return "modified dip";
  }
  return "?";
}

struct FieldCase {
  float latitude, longitude;
  Quantity quantity;
  float want;
  float tolerance;  // half a unit of the last digit of the reference value
  const char* why;
};

constexpr float kGauss = 0.00005f;  // reference components to 0.0001 gauss
constexpr float kDegrees = 0.005f;  // reference angles to 0.01 degree

// Published reference values at 300 km, one row per quantity.
constexpr FieldCase kReference[] = {
    {45.0f, 0.0f, Quantity::kNorth, 0.1954f, kGauss, "mid-latitude"},
    {45.0f, 0.0f, Quantity::kEast, -0.0211f, kGauss, "mid-latitude"},
    {45.0f, 0.0f, Quantity::kDown, 0.3479f, kGauss, "mid-latitude"},
    {45.0f, 0.0f, Quantity::kTotal, 0.3996f, kGauss, "mid-latitude"},
    {45.0f, 0.0f, Quantity::kDip, 60.54f, kDegrees, "mid-latitude"},
    {45.0f, 0.0f, Quantity::kModifiedDip, 51.49f, kDegrees, "mid-latitude"},
    {0.0f, 0.0f, Quantity::kTotal, 0.2635f, kGauss, "equator at Greenwich"},
    {0.0f, 0.0f, Quantity::kDip, -22.70f, kDegrees, "equator at Greenwich"},
    {0.0f, 0.0f, Quantity::kModifiedDip, -21.61f, kDegrees, "equator at Greenwich"},
    {-12.0f, 283.0f, Quantity::kDip, 2.70f, kDegrees, "close to the dip equator"},
    {-12.0f, 283.0f, Quantity::kModifiedDip, 2.73f, kDegrees, "close to the dip equator"},
    {90.0f, 0.0f, Quantity::kDip, 87.61f, kDegrees, "north geographic pole"},
    {90.0f, 0.0f, Quantity::kModifiedDip, 90.00f, kDegrees,
     "north pole: the ratio passes 1 and is clamped"},
    {85.0f, 260.0f, Quantity::kNorth, -0.0107f, kGauss, "near the dip pole X turns negative"},
    {85.0f, 260.0f, Quantity::kEast, -0.0070f, kGauss, "near the dip pole"},
    {85.0f, 260.0f, Quantity::kDip, 88.54f, kDegrees, "near the dip pole"},
    {85.0f, 260.0f, Quantity::kModifiedDip, 79.18f, kDegrees, "near the dip pole"},
};

TEST(MagneticField, MatchesReferenceValuesAt300Km) {
  for (const auto& c : kReference) {
    SCOPED_TRACE(::testing::Message() << name(c.quantity) << " at " << c.latitude << ", "
                                      << c.longitude << ": " << c.why);
    EXPECT_NEAR(pick(field_at(c.latitude, c.longitude), c.quantity), c.want, c.tolerance);
  }
}

TEST(MagneticField, ModifiedDipAtThePolesIsPlusOrMinus90WithTheSignOfTheDip) {
  // At +-90 the cosine of the latitude in single precision is a tiny negative number, so
  // the ratio I / sqrt(I^2 + cos) exceeds 1 in magnitude and must be clamped.
  const float poles[] = {90.0f, -90.0f};
  for (const float latitude : poles) {
    SCOPED_TRACE(latitude);
    const Field f = field_at(latitude, 0.0f);
    EXPECT_EQ(std::signbit(f.dip), latitude < 0.0f);
    EXPECT_NEAR(f.modified_dip, std::copysign(90.0f, f.dip), 1e-4f);
  }
}

struct LongitudePair {
  float latitude, longitude, same_place;
  const char* why;
};

// Longitudes that differ by whole turns name the same place; only the rounding of their
// sines and cosines differs.
constexpr LongitudePair kLongitudePairs[] = {
    {85.0f, -100.0f, 260.0f, "near the dip pole, west and east longitude"},
    {-12.0f, 283.0f, -77.0f, "near the dip equator"},
    {45.0f, 0.0f, 360.0f, "Greenwich as 0 and as 360"},
    {30.0f, 10.0f, 730.0f, "two whole turns"},
};

TEST(MagneticField, LongitudesDifferingByWholeTurnsAgree) {
  for (const auto& c : kLongitudePairs) {
    SCOPED_TRACE(c.why);
    const Field a = field_at(c.latitude, c.longitude);
    const Field b = field_at(c.latitude, c.same_place);
    EXPECT_NEAR(a.north, b.north, 1e-5f);
    EXPECT_NEAR(a.east, b.east, 1e-5f);
    EXPECT_NEAR(a.down, b.down, 1e-5f);
    EXPECT_NEAR(a.total, b.total, 1e-5f);
    EXPECT_NEAR(a.dip, b.dip, 1e-3f);
    EXPECT_NEAR(a.modified_dip, b.modified_dip, 1e-3f);
  }
}

TEST(MagneticField, FieldIsConsistentOverTheGlobe) {
  // At 300 km the total intensity of the model lies between 0.2 and 0.6 gauss, the rotated
  // components keep the length of the field, and the modified dip has the sign of the dip.
  for (int lat = -90; lat <= 90; lat += 5) {
    for (int lon = 0; lon < 360; lon += 10) {
      const Field f = field_at(static_cast<float>(lat), static_cast<float>(lon));
      const double length =
          std::sqrt(static_cast<double>(f.north) * f.north + static_cast<double>(f.east) * f.east +
                    static_cast<double>(f.down) * f.down);
      const bool ok = f.total > 0.2f && f.total < 0.6f &&
                      std::fabs(length - static_cast<double>(f.total)) < 1e-6 &&
                      std::signbit(f.modified_dip) == std::signbit(f.dip) &&
                      std::fabs(f.modified_dip) <= 90.0f;
      if (!ok) {
        ADD_FAILURE() << "at " << lat << ", " << lon << ": X " << f.north << ", Y " << f.east
                      << ", Z " << f.down << ", F " << f.total << ", dip " << f.dip
                      << ", modified dip " << f.modified_dip;
        return;
      }
    }
  }
}

struct CoefficientCase {
  std::size_t position;  // counted from 1
  float value;
};

// The first and the last value of every degree n, at positions n*n+1 and (n+1)*(n+1): a
// value dropped or doubled inside a row shifts the end of that row.
constexpr CoefficientCase kRowEnds[] = {
    {1, 0.0f},         {2, 0.1506723f},   {4, -0.0286519f},   {5, 0.0092606f},   {9, -0.0001508f},
    {10, -0.0093977f}, {16, 0.0068416f},  {17, -0.0142659f},  {25, 0.0289493f},  {26, 0.0074605f},
    {36, -0.020107f},  {37, -0.004635f},  {48, 0.2739046f},   {49, -0.0155682f}, {50, -0.0253272f},
    {64, 0.1210288f},  {65, -0.0241888f}, {81, 1.813303f},    {82, -0.056425f},  {100, -13.259928f},
    {101, 0.1002136f}, {121, 37.346634f}, {122, -0.5257398f}, {143, 22.340576f}, {144, 1108.6394f},
};

TEST(MagneticFieldCoefficients, RowsStartAndEndWhereTheTableSays) {
  for (const auto& c : kRowEnds) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(FieldCoefficients[c.position - 1], c.value);
  }
}

}  // namespace
