#include "models/compute_fof1.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "common/cpu_features.hpp"
#include "common/output_rounding.hpp"
#include "models/fof1_terms.hpp"

using namespace ionpred::detail;

namespace {

struct Fof1Case {
  float dip_latitude;
  float sunspots;
  float zenith;
  float want;
  const char* why;
};

// Published reference values, to the three decimals shown; the limiting angle of each row
// is in its comment.
constexpr Fof1Case kReference[] = {
    {30.0f, 100.0f, 19.22f, 5.405f, "limit 54.259"},
    {30.0f, 0.0f, 19.22f, 4.370f, "limit 60.332"},
    {30.0f, 100.0f, 60.0f, 0.0f, "beyond the limit 54.259"},
    {60.0f, 100.0f, 45.0f, 4.825f, "limit 69.557"},
    {0.0f, 0.0f, 49.84f, 4.176f, "just inside the limit 49.847328"},
    {0.0f, 0.0f, 49.85f, 0.0f, "just beyond the limit 49.847328"},
};
constexpr float kReferenceTolerance = 0.0005f;  // half a unit of the third decimal

TEST(ComputeFof1, MatchesReferenceTable) {
  for (const auto& c : kReference) {
    SCOPED_TRACE(c.why);
    EXPECT_NEAR(compute_fof1(c.dip_latitude, c.sunspots, c.zenith), c.want, kReferenceTolerance);
  }
}

struct LimitCase {
  float dip_latitude;
  float sunspots;
  float limit;  // reference limiting zenith angle, deg, to the three decimals shown
};

// The limiting angles of the reference table: a layer half a unit of the last decimal inside,
// none half a unit beyond.
constexpr LimitCase kLimits[] = {
    {30.0f, 100.0f, 54.259f},
    {30.0f, 0.0f, 60.332f},
    {60.0f, 100.0f, 69.557f},
};

TEST(ComputeFof1, LimitMatchesReferenceAngles) {
  for (const auto& c : kLimits) {
    SCOPED_TRACE(::testing::Message() << "L " << c.dip_latitude << ", R " << c.sunspots);
    EXPECT_GT(compute_fof1(c.dip_latitude, c.sunspots, c.limit - 0.0005f), 0.0f);
    EXPECT_EQ(compute_fof1(c.dip_latitude, c.sunspots, c.limit + 0.0005f), 0.0f);
  }
}

// The limiting angle as the routine stores it: both angles at R = 0 and 100 and the
// interpolation, each evaluated in double and rounded to a single.
float stored_limit(float dip_latitude, float sunspots) {
  const float limit_0 = static_cast<float>(static_cast<double>(0.349504f) * dip_latitude +
                                           static_cast<double>(49.847328f));
  const float limit_100 = static_cast<float>(static_cast<double>(0.509932f) * dip_latitude +
                                             static_cast<double>(38.961128f));
  return static_cast<float>(((static_cast<double>(limit_100) - limit_0) * sunspots) /
                                static_cast<double>(100.0f) +
                            limit_0);
}

struct BoundaryCase {
  float dip_latitude;
  float sunspots;
};

constexpr BoundaryCase kBoundaries[] = {
    {0.0f, 0.0f}, {30.0f, 100.0f}, {60.0f, 100.0f}, {45.0f, 37.0f}, {80.0f, 150.0f},
};

TEST(ComputeFof1, ZenithEqualToStoredLimitIsInside) {
  for (const auto& c : kBoundaries) {
    SCOPED_TRACE(::testing::Message() << "L " << c.dip_latitude << ", R " << c.sunspots);
    const float limit = stored_limit(c.dip_latitude, c.sunspots);
    ASSERT_LT(limit, 90.0f);
    EXPECT_GT(compute_fof1(c.dip_latitude, c.sunspots, limit), 0.0f);
    const float beyond = std::nextafter(limit, std::numeric_limits<float>::infinity());
    EXPECT_EQ(compute_fof1(c.dip_latitude, c.sunspots, beyond), 0.0f);
  }
}

// Sunspot numbers above 100 extrapolate limit and frequency; values worked out from the
// formulas in double precision, to three decimals (limit at L = 30, R = 200: 48.186).
constexpr Fof1Case kExtrapolated[] = {
    {30.0f, 200.0f, 19.22f, 6.436f, "frequency extrapolated, not held at R = 100"},
    {30.0f, 200.0f, 48.18f, 5.915f, "inside the extrapolated limit"},
    {30.0f, 200.0f, 48.19f, 0.0f, "beyond the extrapolated limit"},
    {60.0f, 250.0f, 45.0f, 6.008f, "high dip latitude, limit 67.666"},
};

TEST(ComputeFof1, ExtrapolatesAboveSunspotNumber100) {
  for (const auto& c : kExtrapolated) {
    SCOPED_TRACE(c.why);
    EXPECT_NEAR(compute_fof1(c.dip_latitude, c.sunspots, c.zenith), c.want, kReferenceTolerance);
  }
}

// Where the limit passes 90 deg, a sun below the horizon gives no layer (0.0), not the NaN
// of a negative cosine raised to a fractional power.
constexpr Fof1Case kBelowHorizon[] = {
    {90.0f, 300.0f, 91.0f, 0.0f, "limit 91.96 at the dip pole"},
    {90.0f, 300.0f, 90.001f, 0.0f, "just below the horizon"},
    {90.0f, 1000.0f, 95.0f, 0.0f, "limit 116.8"},
    {80.0f, 1000.0f, 95.0f, 0.0f, "limit 97.29"},
    {0.0f, -1000.0f, 120.0f, 0.0f, "strongly negative sunspot number, limit 158.7"},
};

TEST(ComputeFof1, SunBelowHorizonInsideLimitGivesZero) {
  for (const auto& c : kBelowHorizon) {
    SCOPED_TRACE(c.why);
    ASSERT_GE(stored_limit(c.dip_latitude, c.sunspots), c.zenith);
    EXPECT_EQ(compute_fof1(c.dip_latitude, c.sunspots, c.zenith), c.want);
  }

  // On the horizon itself the cosine is still positive and the layer is there.
  const float on_horizon = compute_fof1(90.0f, 300.0f, 90.0f);
  EXPECT_TRUE(std::isfinite(on_horizon));
  EXPECT_GT(on_horizon, 0.0f);
}

struct PlaceTermsCase {
  float dip_latitude;
  float sunspots;
  Fof1Terms want;
  float printed;  // foF1 at zenith angle 0, rounded to 0.001 MHz as the programs print it
};

// Places where the limit and the frequency interpolate between values at R = 0 and R = 100
// that were rounded to singles; interpolating the unrounded doubles moves their last bits and
// the printed foF1 at the subsolar point, which equals the frequency, by 0.001 (8.193, 4.916,
// 5.576, 4.495, 4.855). The terms were worked out with each stored value rounded to a single,
// in Python and in C++ (GCC at -O0, clang); GCC 12's straight-line vectorizer loses the
// roundings in this routine (src/models/CMakeLists.txt).
constexpr PlaceTermsCase kRoundedPlaceTerms[] = {
    {1.0f, 382.5f, {0x1.2576e6p+3f, 0x1.0628f4p+3f, 0x1.b2c84p-3f}, 8.192f},
    {10.0f, 50.0f, {0x1.859c7cp+5f, 0x1.3a978cp+2f, 0x1.305532p-3f}, 4.915f},
    {30.0f, 110.0f, {0x1.ad36c8p+5f, 0x1.64e562p+2f, 0x1.b923a4p-3f}, 5.577f},
    {60.0f, 25.0f, {0x1.1a027ep+6f, 0x1.1fa5e2p+2f, 0x1.74f0dap-3f}, 4.494f},
    {90.0f, 166.0f, {0x1.5ccc52p+6f, 0x1.36b02p+2f, 0x1.e90ffcp-4f}, 4.854f},
};

// Tolerance: none, the terms bit for bit.
TEST(Fof1Terms, InterpolateValuesRoundedToSingles) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  for (const auto& c : kRoundedPlaceTerms) {
    SCOPED_TRACE(::testing::Message() << "L " << c.dip_latitude << ", R " << c.sunspots);
    const Fof1Terms terms = fof1_terms(c.dip_latitude, c.sunspots);
    EXPECT_EQ(bits(terms.limit), bits(c.want.limit)) << std::hexfloat << terms.limit;
    EXPECT_EQ(bits(terms.frequency), bits(c.want.frequency)) << std::hexfloat << terms.frequency;
    EXPECT_EQ(bits(terms.exponent), bits(c.want.exponent)) << std::hexfloat << terms.exponent;
    EXPECT_EQ(round_output(compute_fof1(c.dip_latitude, c.sunspots, 0.0f)), c.printed);
  }
}

// The terms of many places side by side against those of each place alone, bit for bit:
// random dip latitudes after 0 and 90 at sunspot numbers across the range, in runs of 1 to 9
// places (whole vectors and places left over), in each build.
TEST(Fof1Terms, PlacesSideBySideEqualEachAlone) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  std::mt19937 generator(2027u);
  std::uniform_real_distribution<float> dip_latitude(0.0f, 90.0f);
  int differences = 0;
  for (const float sunspots : {0.0f, 12.9f, 37.5f, 100.0f, 166.0f, 166.7f, 233.3f, 400.0f}) {
    for (std::size_t count = 1; count <= 9; ++count) {
      for (int run = 0; run < 2000; ++run) {
        std::vector<float> l(count);
        for (std::size_t k = 0; k < count; ++k) {
          l[k] = run == 0 ? (k % 2 == 0 ? 0.0f : 90.0f) : dip_latitude(generator);
        }
        for (const VectorBuild build : available_vector_builds()) {
          std::vector<Fof1Terms> got(count);
          fof1_terms_of_places(l.data(), sunspots, count, got.data(), build);
          for (std::size_t k = 0; k < count; ++k) {
            const Fof1Terms want = fof1_terms(l[k], sunspots);
            if (bits(got[k].limit) == bits(want.limit) &&
                bits(got[k].frequency) == bits(want.frequency) &&
                bits(got[k].exponent) == bits(want.exponent)) {
              continue;
            }
            if (++differences <= 5) {
              ADD_FAILURE() << std::hexfloat << "L " << l[k] << ", R " << sunspots << ", build "
                            << static_cast<int>(build) << ": " << got[k].limit << " "
                            << got[k].frequency << " " << got[k].exponent << " / " << want.limit
                            << " " << want.frequency << " " << want.exponent;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
