#include "models/fof1_terms.hpp"

#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "common/vector_lanes.hpp"

namespace ionpred::detail {

namespace {

// Limiting zenith angle at R = 0 and R = 100, linear in the dip latitude L.
constexpr float kLimit0Slope = 0.349504f;      // deg per deg of L, R = 0
constexpr float kLimit0Offset = 49.847328f;    // deg at L = 0, R = 0
constexpr float kLimit100Slope = 0.509932f;    // deg per deg of L, R = 100
constexpr float kLimit100Offset = 38.961128f;  // deg at L = 0, R = 100

// Frequency at R = 0 and R = 100, quadratic in L: (linear - quadratic * L) * L + offset.
constexpr float kFreq0Linear = 0.0058f;        // MHz per deg, R = 0
constexpr float kFreq0Quadratic = 0.00012f;    // MHz per deg squared, R = 0
constexpr float kFreq0Offset = 4.35f;          // MHz at L = 0, R = 0
constexpr float kFreq100Linear = 0.011f;       // MHz per deg, R = 100
constexpr float kFreq100Quadratic = 0.00023f;  // MHz per deg squared, R = 100
constexpr float kFreq100Offset = 5.348f;       // MHz at L = 0, R = 100

// Exponent of cos chi: (linear - quadratic * L) * L + 0.0003 R + 0.093.
constexpr float kExpLinear = 0.0046f;       // per deg of L
constexpr float kExpQuadratic = 0.000054f;  // per deg squared
constexpr float kExpSunspot = 0.0003f;      // per unit of sunspot number
constexpr float kExpOffset = 0.093f;        // at L = 0, R = 0

constexpr float kSunspotSpan = 100.0f;  // sunspot number of the second set of values

// Value at L of (linear - quadratic L) L + offset.
float quadratic_in_latitude(const float& linear, const float& quadratic, const float& offset,
                            const float& l) {
  return narrow((wide(linear) - wide(quadratic) * wide(l)) * wide(l) + wide(offset));
}

// Linear interpolation in R between the values at R = 0 and R = 100.
float in_sunspot(const float& at_0, const float& at_100, const float& r) {
  return narrow(((wide(at_100) - wide(at_0)) * wide(r)) / wide(kSunspotSpan) + wide(at_0));
}

}  // namespace

Fof1Terms fof1_terms(const float& dip_latitude_magnitude, const float& sunspot_number) {
  const float& l = dip_latitude_magnitude;

  // Limiting zenith angles at R = 0 and R = 100, and the limit for this R.
  const float limit_0 = narrow(wide(kLimit0Slope) * wide(l) + wide(kLimit0Offset));
  const float limit_100 = narrow(wide(kLimit100Slope) * wide(l) + wide(kLimit100Offset));
  const float limit = in_sunspot(limit_0, limit_100, sunspot_number);

  // Frequencies at R = 0 and R = 100, and the frequency for this R.
  const float freq_0 = quadratic_in_latitude(kFreq0Linear, kFreq0Quadratic, kFreq0Offset, l);
  const float freq_100 =
      quadratic_in_latitude(kFreq100Linear, kFreq100Quadratic, kFreq100Offset, l);
  const float freq = in_sunspot(freq_0, freq_100, sunspot_number);

  // Exponent of the cosine.
  const float exponent = narrow((wide(kExpLinear) - wide(kExpQuadratic) * wide(l)) * wide(l) +
                                wide(kExpSunspot) * wide(sunspot_number) + wide(kExpOffset));

  return {limit, freq, exponent};
}

namespace {

// A single as a lane of each element.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes wide_lanes(const float& value) {
  return lanes_of<Lanes>(wide(value));
}

// quadratic_in_latitude lane by lane.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes quadratic_lanes(const float& linear, const float& quadratic,
                                                    const float& offset, const Lanes& l) {
  return stored((wide_lanes<Lanes>(linear) - wide_lanes<Lanes>(quadratic) * l) * l +
                wide_lanes<Lanes>(offset));
}

// in_sunspot lane by lane.
template <typename Lanes>
[[gnu::always_inline]] inline Singles<Lanes> in_sunspot_lanes(const Lanes& at_0,
                                                              const Lanes& at_100, const Lanes& r) {
  return narrowed(((at_100 - at_0) * r) / wide_lanes<Lanes>(kSunspotSpan) + at_0);
}

// fof1_terms_of_places in each build: the steps of fof1_terms on whole vectors of places, the
// places after the last vector one by one.
struct PlacesKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const float* l, const float& r, std::size_t count,
                                         Fof1Terms* terms) {
    constexpr std::size_t kWidth = kLanes<Lanes>;
    const Lanes sunspot = wide_lanes<Lanes>(r);
    std::size_t k = 0;
    for (; k + kWidth <= count; k += kWidth) {
      const Lanes at = load_wide<Lanes>(l + k);
      const Singles<Lanes> limit = in_sunspot_lanes(
          stored(wide_lanes<Lanes>(kLimit0Slope) * at + wide_lanes<Lanes>(kLimit0Offset)),
          stored(wide_lanes<Lanes>(kLimit100Slope) * at + wide_lanes<Lanes>(kLimit100Offset)),
          sunspot);
      const Singles<Lanes> frequency = in_sunspot_lanes(
          quadratic_lanes(kFreq0Linear, kFreq0Quadratic, kFreq0Offset, at),
          quadratic_lanes(kFreq100Linear, kFreq100Quadratic, kFreq100Offset, at), sunspot);
      const Singles<Lanes> exponent =
          narrowed((wide_lanes<Lanes>(kExpLinear) - wide_lanes<Lanes>(kExpQuadratic) * at) * at +
                   wide_lanes<Lanes>(kExpSunspot) * sunspot + wide_lanes<Lanes>(kExpOffset));
      for (std::size_t lane = 0; lane < kWidth; ++lane) {
        terms[k + lane] = {limit[lane], frequency[lane], exponent[lane]};
      }
    }
    for (; k < count; ++k) terms[k] = fof1_terms(l[k], r);
  }
};

}  // namespace

void fof1_terms_of_places(const float* dip_latitude_magnitude, const float& sunspot_number,
                          std::size_t count, Fof1Terms* terms, VectorBuild build) {
  run_in_build<PlacesKernel>(build, dip_latitude_magnitude, sunspot_number, count, terms);
}

}  // namespace ionpred::detail
