// The dip and the modified dip of the faster field route against magnetic_field: the same
// bits at random places and heights, and at the places where the formulas turn, in each build
// of the recursion that the processor runs.
#include "geometry/field_dip.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/magnetic_field.hpp"

using namespace ionpred::detail;

namespace {

// The builds of the recursion that this processor runs: the baseline, and AVX2 where it has it.
std::vector<VectorBuild> builds() {
  if (cpu_has_avx2()) return {VectorBuild::kBaseline, VectorBuild::kAvx2};
  return {VectorBuild::kBaseline};
}

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Counts the builds whose route differs from magnetic_field at a place and reports the first
// few differences.
int differences_at(float latitude, float longitude, float height, int& reported) {
  float north, east, down, total, dip, modified_dip;
  magnetic_field(latitude, longitude, height, north, east, down, total, dip, modified_dip);
  int differences = 0;
  for (const VectorBuild build : builds()) {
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

}  // namespace
