// The dip and the modified dip of the faster field route against magnetic_field: the same
// bits at random places and heights, and at the places where the formulas turn, in each build
// of the recursion that the processor runs.
#include "geometry/field_dip.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "common/constants.hpp"
#include "common/cpu_features.hpp"
#include "geometry/magnetic_field.hpp"

using namespace ionpred::detail;

namespace {

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Counts the builds whose route differs from magnetic_field at a place and reports the first
// few differences.
int differences_at(float latitude, float longitude, float height, int& reported) {
  float north, east, down, total, dip, modified_dip;
  magnetic_field(latitude, longitude, height, north, east, down, total, dip, modified_dip);
  int differences = 0;
  for (const VectorBuild build : available_vector_builds()) {
    const FieldDip got = field_dip(field_position(latitude, longitude), height, build);
    if (same_bits(got.dip, dip) && same_bits(got.modified_dip, modified_dip)) continue;
    ++differences;
    if (++reported <= 5) {
      ADD_FAILURE() << std::hexfloat << "build " << static_cast<int>(build) << " at " << latitude
                    << " " << longitude << " " << height << ": dip " << got.dip << " / " << dip
                    << ", modified dip " << got.modified_dip << " / " << modified_dip;
    }
  }
  return differences;
}

// 200 000 random places over the globe, with any longitude, at 300 km (as the step takes it)
// and at heights from the ground to 1000 km, each in every build.
TEST(FieldDip, EqualsMagneticFieldAtRandomPlaces) {
  std::mt19937 generator(300u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(-360.0f, 720.0f),
      height(0.0f, 1000.0f);
  int differences = 0, reported = 0;
  for (int k = 0; k < 200000; ++k) {
    const float h = k % 2 == 0 ? 300.0f : height(generator);
    differences += differences_at(latitude(generator), longitude(generator), h, reported);
  }
  EXPECT_EQ(differences, 0);
}

struct Place {
  float latitude, longitude;
  const char* why;
};

constexpr Place kPlaces[] = {
    {90.0f, 0.0f, "north pole: cos(latitude) nearly 0"},
    {-90.0f, 123.0f, "south pole"},
    {0.0f, 0.0f, "equator at Greenwich: zero sines"},
    {-12.0f, 283.0f, "near the dip equator"},
    {85.0f, 260.0f, "near the dip pole"},
    {45.0f, -100.0f, "negative longitude"},
};

TEST(FieldDip, EqualsMagneticFieldWhereTheFormulasTurn) {
  int reported = 0;
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.why);
    EXPECT_EQ(differences_at(p.latitude, p.longitude, 300.0f, reported), 0);
  }
}

// field_dips against field_dip place by place, the same bits in every build: runs of random
// places (a run of even length, then one of odd length whose last place goes alone), with the
// poles and longitudes near 0 and 360 among them, at the height of the step and the grid and
// at random heights. The places of a pair differ, so a pair that mixed up its two places'
// values would show.
TEST(FieldDip, PairsEqualFieldDip) {
  std::mt19937 generator(2u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(0.0f, 360.0f),
      near_zero(-0.01f, 0.01f), height(0.0f, 1000.0f);
  constexpr float kPoles[] = {90.0f, -90.0f};
  constexpr std::size_t kRunLengths[] = {32, 7};
  const auto random_position = [&](int k) {
    float lat = latitude(generator), lon = longitude(generator);
    switch (k % 16) {
      case 0:
        lat = kPoles[k / 16 % 2];
        break;  // sin and cos of +-pi/2 as single radians
      case 1:
        lon = near_zero(generator);
        break;
      case 2:
        lon = 360.0f + near_zero(generator);
        break;
      default:
        break;
    }
    return field_position(lat, lon);
  };
  int differences = 0, reported = 0, places = 0;
  for (int run = 0; places < 120000; ++run) {
    const std::size_t length = kRunLengths[run % 2];
    const float h = run % 3 == 2 ? height(generator) : STEP_FIELD_HEIGHT;
    std::vector<FieldPosition> positions;
    for (std::size_t k = 0; k < length; ++k) positions.push_back(random_position(places++));
    for (const VectorBuild build : available_vector_builds()) {
      std::vector<FieldDip> dips(length);
      field_dips(positions, h, dips, build);
      for (std::size_t k = 0; k < length; ++k) {
        const FieldDip want = field_dip(positions[k], h, build);
        if (same_bits(dips[k].dip, want.dip) &&
            same_bits(dips[k].modified_dip, want.modified_dip)) {
          continue;
        }
        ++differences;
        if (++reported <= 5) {
          ADD_FAILURE() << std::hexfloat << "build " << static_cast<int>(build) << " place " << k
                        << " of " << length << " at sin/cos latitude " << positions[k].sin_latitude
                        << " " << positions[k].cos_latitude << ", height " << h << ": dip "
                        << dips[k].dip << " / " << want.dip << ", modified dip "
                        << dips[k].modified_dip << " / " << want.modified_dip;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
