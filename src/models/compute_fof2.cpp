#include "models/compute_fof2.hpp"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "common/cpu_features.hpp"
#include "common/precision.hpp"
#include "common/vector_lanes.hpp"

namespace ionpred::detail {

// Functions' values side by side, each lane running the scalar operations: four to a vector
// in the AVX2 build, two in the baseline build, each a vector of the instruction set, so that
// the baseline's working values and the twelve harmonics fit its sixteen registers.
static_assert(MAP_GEOGRAPHIC_FUNCTIONS % kLanes<Quad> == 0, "the functions fill whole vectors");

Fof2SeriesCoefficients fof2_series_coefficients(const MapCoefficientArray& coefficients) {
  Fof2SeriesCoefficients arranged;
  for (std::size_t i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) {
    for (std::size_t r = 0; r < MAP_TIME_COEFFICIENTS; ++r) {
      arranged.by_term[r][i] = wide(coefficients[r + MAP_TIME_COEFFICIENTS * i]);
    }
  }
  return arranged;
}

namespace {

// The time series of the functions first to first + lanes - 1, side by side: D(0) and the
// sine and cosine terms of each harmonic added in the scalar order, in each lane.
template <typename Lanes>
[[gnu::always_inline]] inline void lanes_of_series(const Fof2SeriesCoefficients& coefficients,
                                                   const MapHarmonics& h, std::size_t first,
                                                   Lanes& d) {
  d = load_lanes<Lanes>(&coefficients.by_term[0][first]);
  for (std::size_t j = 1; j <= MAP_TIME_HARMONICS; ++j) {
    const Lanes u_sine = load_lanes<Lanes>(&coefficients.by_term[2 * j - 1][first]);
    const Lanes u_cosine = load_lanes<Lanes>(&coefficients.by_term[2 * j][first]);
    d = d + (u_sine * h.sines[j - 1] + u_cosine * h.cosines[j - 1]);
  }
}

// D(i) = U(1, i), then for j = 1 to 6: D(i) = D(i) + (U(2j, i) sin(j t) + U(2j+1, i) cos(j t)),
// a vector of functions at a time, in each build. The harmonics are worked out here, so that
// they stay in registers across the functions: taken through a reference, every store of a
// series could be taken to alias them, and each sine and cosine would be loaded again for
// every vector of functions.
struct SeriesKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const Fof2SeriesCoefficients& coefficients,
                                         const float& universal_time, Fof2TimeSeries& time) {
    const MapHarmonics h = map_harmonics_inline(universal_time, MAP_TIME_HARMONICS);
    for (std::size_t i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; i += kLanes<Lanes>) {
      Lanes d;
      lanes_of_series(coefficients, h, i, d);
      store_lanes(&time.series[i], d);
    }
  }
};

}  // namespace

Fof2TimeSeries fof2_time_series(const Fof2SeriesCoefficients& coefficients,
                                const float& universal_time, VectorBuild build) {
  Fof2TimeSeries time;
  run_in_build<SeriesKernel>(build, coefficients, universal_time, time);
  return time;
}

Fof2Geography fof2_geography_with_cosine(const float& modified_dip, const float& cos_latitude,
                                         const Fof2LongitudeTerms& longitude) {
  return map_geography_inline(modified_dip, cos_latitude, longitude, FOF2_MAP);
}

namespace {

// The terms of longitude order m of the foF2 map, added to the sum from function n on: for
// q = 0 to Km, D(n) c^m cos(m lambda) s^q, then D(n + 1) c^m sin(m lambda) s^q.
template <std::size_t m>
[[gnu::always_inline]] inline void add_order(const Fof2TimeSeries& time, const Fof2Geography& place,
                                             std::size_t& n, double& sum) {
  const double c = place.latitude_power[m - 1];
  const double cos_m = place.cos_order[m - 1];
  const double sin_m = place.sin_order[m - 1];
  for (std::size_t q = 0; q <= static_cast<std::size_t>(MODIP_POWER_LIMITS[m]); ++q, n += 2) {
    sum = sum + time.series[n] * c * cos_m * place.sine_power[q];
    sum = sum + time.series[n + 1] * c * sin_m * place.sine_power[q];
  }
}

// The orders 1 to 8 one after the other (the comma fold runs left to right), each with its
// power limit a constant.
template <std::size_t... m>
[[gnu::always_inline]] inline void add_orders(const Fof2TimeSeries& time,
                                              const Fof2Geography& place, std::size_t& n,
                                              double& sum, std::index_sequence<m...>) {
  (add_order<m + 1>(time, place, n, sum), ...);
}

}  // namespace

float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place) {
  // Order 0, then the higher orders, each product formed left to right, as in map_sum.
  double sum = time.series[0];
  std::size_t n = 1;
  for (; n <= static_cast<std::size_t>(MODIP_POWER_LIMITS[0]); ++n) {
    sum = sum + time.series[n] * place.sine_power[n];
  }
  add_orders(time, place, n, sum, std::make_index_sequence<MAP_LONGITUDE_ORDERS>());
  return narrow(sum);
}

namespace {

// Where each geographic function of the foF2 map takes its factors from: its longitude order
// m, its power q of s, and for an order above 0 whether it is the cosine or the sine function.
struct FunctionFactors {
  std::size_t order;
  std::size_t power;
  bool sine;
};

constexpr std::array<FunctionFactors, MAP_GEOGRAPHIC_FUNCTIONS> kFunctionFactors = [] {
  std::array<FunctionFactors, MAP_GEOGRAPHIC_FUNCTIONS> factors{};
  std::size_t n = 0;
  for (std::size_t q = 0; q <= static_cast<std::size_t>(MODIP_POWER_LIMITS[0]); ++q, ++n) {
    factors[n] = {0, q, false};
  }
  for (std::size_t m = 1; m <= static_cast<std::size_t>(MAP_LONGITUDE_ORDERS); ++m) {
    for (std::size_t q = 0; q <= static_cast<std::size_t>(MODIP_POWER_LIMITS[m]); ++q, n += 2) {
      factors[n] = {m, q, false};
      factors[n + 1] = {m, q, true};
    }
  }
  return factors;
}();

// A factor of the term of function n: part 0 is c^m, part 1 cos or sin of m lambda (both 1 in
// order 0), part 2 s^q.
template <std::size_t n, int part>
[[gnu::always_inline]] inline double function_factor(const Fof2Geography& place) {
  constexpr FunctionFactors f = kFunctionFactors[n];
  if constexpr (part == 2) {
    return place.sine_power[f.power];
  } else if constexpr (f.order == 0) {
    return 1.0;
  } else if constexpr (part == 0) {
    return place.latitude_power[f.order - 1];
  } else if constexpr (f.sine) {
    return place.sin_order[f.order - 1];
  } else {
    return place.cos_order[f.order - 1];
  }
}

// The series of the functions first to first + lanes - 1, as SeriesKernel works them out,
// their terms formed side by side, then added to the sum in their order. A term of order 0 is
// D(n) s^q, one of a higher order ((D(n) c^m) cos or sin (m lambda)) s^q, as fof2_at forms
// them; a vector of order 0 alone takes the one product, and were a vector to hold functions
// of order 0 beside higher ones, their two middle factors of 1 would leave the product exact.
// Function 0 starts the sum with D(0) itself.
template <typename Lanes, std::size_t first, std::size_t... lane>
[[gnu::always_inline]] inline void series_and_terms(const Fof2SeriesCoefficients& coefficients,
                                                    const MapHarmonics& h,
                                                    const Fof2Geography& place, double& sum,
                                                    std::index_sequence<lane...>) {
  Lanes d;
  lanes_of_series(coefficients, h, first, d);
  constexpr bool kOrderZero = ((kFunctionFactors[first + lane].order == 0) && ...);
  const Lanes powers = {function_factor<first + lane, 2>(place)...};
  Lanes terms;
  if constexpr (kOrderZero) {
    terms = d * powers;
  } else {
    const Lanes latitude_powers = {function_factor<first + lane, 0>(place)...};
    const Lanes trigonometry = {function_factor<first + lane, 1>(place)...};
    terms = d * latitude_powers * trigonometry * powers;
  }
  if constexpr (first == 0) {
    sum = d[0];
    ((sum = lane == 0 ? sum : sum + terms[lane]), ...);
  } else {
    ((sum = sum + terms[lane]), ...);
  }
}

// The series and the sum of all functions, a vector of them at a time.
template <typename Lanes, std::size_t... block>
[[gnu::always_inline]] inline float series_and_sum_of_blocks(
    const Fof2SeriesCoefficients& coefficients, const MapHarmonics& h, const Fof2Geography& place,
    std::index_sequence<block...>) {
  double sum = 0.0;
  (series_and_terms<Lanes, block * kLanes<Lanes>>(coefficients, h, place, sum,
                                                  std::make_index_sequence<kLanes<Lanes>>()),
   ...);
  return narrow(sum);
}

template <typename Lanes>
[[gnu::always_inline]] inline float series_and_sum_of_harmonics(
    const Fof2SeriesCoefficients& coefficients, const MapHarmonics& h, const Fof2Geography& place) {
  return series_and_sum_of_blocks<Lanes>(
      coefficients, h, place, std::make_index_sequence<MAP_GEOGRAPHIC_FUNCTIONS / kLanes<Lanes>>());
}

// fof2_at_universal_time in each build.
struct SeriesAndSumKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static float run(const Fof2SeriesCoefficients& coefficients,
                                          const float& universal_time, const Fof2Geography& place) {
    const MapHarmonics h = map_harmonics_inline(universal_time, MAP_TIME_HARMONICS);
    return series_and_sum_of_harmonics<Lanes>(coefficients, h, place);
  }
};

// fof2_at_harmonics in each build, the harmonics copied first so that they stay in registers
// (see SeriesKernel).
struct SeriesAndSumOfHarmonicsKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static float run(const Fof2SeriesCoefficients& coefficients,
                                          const MapHarmonics& harmonics,
                                          const Fof2Geography& place) {
    const MapHarmonics h = harmonics;
    return series_and_sum_of_harmonics<Lanes>(coefficients, h, place);
  }
};

}  // namespace

float fof2_at_universal_time(const Fof2SeriesCoefficients& coefficients,
                             const float& universal_time, const Fof2Geography& place,
                             VectorBuild build) {
  return run_in_build<SeriesAndSumKernel>(build, coefficients, universal_time, place);
}

float fof2_at_harmonics(const Fof2SeriesCoefficients& coefficients, const MapHarmonics& harmonics,
                        const Fof2Geography& place, VectorBuild build) {
  return run_in_build<SeriesAndSumOfHarmonicsKernel>(build, coefficients, harmonics, place);
}

void fof2_row_series(std::span<const Fof2TimeSeries> times, const float& cos_latitude,
                     Fof2RowSeries& row) {
  // The row's powers c, c^2, ... of the cosine of the latitude, each a running product held
  // as a single, as fof2_geography_with_cosine makes them.
  std::array<double, MAP_LONGITUDE_ORDERS> latitude_power;
  float power = cos_latitude;
  for (std::size_t m = 1; m <= static_cast<std::size_t>(MAP_LONGITUDE_ORDERS); ++m) {
    latitude_power[m - 1] = wide(power);
    power = narrow(wide(power) * wide(cos_latitude));
  }

  row.time_count = times.size();
  row.vector_count = (times.size() + FOF2_ROW_LANES - 1) / FOF2_ROW_LANES;
  const std::size_t stride = row.vector_count * FOF2_ROW_LANES;
  row.by_function.assign(MAP_GEOGRAPHIC_FUNCTIONS * stride, 0.0);
  for (std::size_t n = 0; n < MAP_GEOGRAPHIC_FUNCTIONS; ++n) {
    const FunctionFactors f = kFunctionFactors[n];
    double* at = row.by_function.data() + n * stride;
    for (std::size_t t = 0; t < times.size(); ++t) {
      at[t] = f.order == 0 ? times[t].series[n] : times[t].series[n] * latitude_power[f.order - 1];
    }
  }
}

namespace {

// The terms D(n) c^m times the factors of function n of kSums vectors of times added to their
// sums, the row's series of the function from `series` on.
template <typename Lanes, std::size_t kSums, typename... Factors>
[[gnu::always_inline]] inline void add_terms(Lanes (&sum)[kSums], const double* series,
                                             const Factors&... factors) {
  for (std::size_t v = 0; v < kSums; ++v) {
    sum[v] = sum[v] + (load_lanes<Lanes>(series + v * kLanes<Lanes>) * ... * factors);
  }
}

// The sums of `vectors` vectors of four times of a row side by side, the first vector's
// function 0 at `series`, function n at n * stride on; the first `count` of the times are
// written to values. A vector of four times is one vector of the AVX2 build, two of the
// baseline's.
template <typename Lanes, std::size_t vectors>
[[gnu::always_inline]] inline void row_sums_of_vectors(const double* series, std::size_t stride,
                                                       const Fof2Geography& place, float* values,
                                                       std::size_t count) {
  constexpr std::size_t kWidth = kLanes<Lanes>;
  constexpr std::size_t kSums = vectors * FOF2_ROW_LANES / kWidth;
  // Order 0, then the higher orders, each term ((D(n) c^m) cos or sin (m lambda)) s^q as
  // fof2_at forms it, D(n) c^m from the row.
  Lanes sum[kSums];
  for (std::size_t v = 0; v < kSums; ++v) sum[v] = load_lanes<Lanes>(series + v * kWidth);
  std::size_t n = 1;
  for (; n <= static_cast<std::size_t>(MODIP_POWER_LIMITS[0]); ++n) {
    add_terms(sum, series + n * stride, lanes_of<Lanes>(place.sine_power[n]));
  }
  for (std::size_t m = 1; m <= static_cast<std::size_t>(MAP_LONGITUDE_ORDERS); ++m) {
    const Lanes cos_m = lanes_of<Lanes>(place.cos_order[m - 1]);
    const Lanes sin_m = lanes_of<Lanes>(place.sin_order[m - 1]);
    // Power 0: s^0 is 1, and a product by 1 is the value itself, so its terms stop at the
    // cosine or sine.
    add_terms(sum, series + n * stride, cos_m);
    add_terms(sum, series + (n + 1) * stride, sin_m);
    n += 2;
    for (std::size_t q = 1; q <= static_cast<std::size_t>(MODIP_POWER_LIMITS[m]); ++q, n += 2) {
      const Lanes power = lanes_of<Lanes>(place.sine_power[q]);
      add_terms(sum, series + n * stride, cos_m, power);
      add_terms(sum, series + (n + 1) * stride, sin_m, power);
    }
  }
  for (std::size_t v = 0; v < kSums; ++v) {
    for (std::size_t lane = 0; lane < kWidth; ++lane) {
      const std::size_t t = v * kWidth + lane;
      if (t < count) values[t] = narrow(sum[v][lane]);
    }
  }
}

// Most vectors of four times that run side by side: six accumulators and the three factors of
// a term leave room in sixteen AVX2 registers.
constexpr std::size_t kRowVectors = 6;

// group(vectors) for the number of vectors left after the whole groups, 0 to kRowVectors - 1,
// the number a constant in each call.
template <std::size_t kVectors = kRowVectors - 1, typename Group>
[[gnu::always_inline]] inline void group_of_vectors_left(const std::size_t left, Group& group) {
  if constexpr (kVectors > 0) {
    if (left == kVectors) {
      group(std::integral_constant<std::size_t, kVectors>());
    } else {
      group_of_vectors_left<kVectors - 1>(left, group);
    }
  }
}

// fof2_row_sums in each build: the row's times in groups of kRowVectors vectors, then the
// vectors left in one group.
struct RowSumsKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const Fof2RowSeries& row, const Fof2Geography& place,
                                         float* values) {
    const std::size_t stride = row.vector_count * FOF2_ROW_LANES;
    std::size_t v = 0;
    auto group = [&]<std::size_t vectors>(std::integral_constant<std::size_t, vectors>) {
      const std::size_t first = v * FOF2_ROW_LANES;
      row_sums_of_vectors<Lanes, vectors>(row.by_function.data() + first, stride, place,
                                          values + first, row.time_count - first);
      v += vectors;
    };
    for (; v + kRowVectors <= row.vector_count;) {
      group(std::integral_constant<std::size_t, kRowVectors>());
    }
    group_of_vectors_left(row.vector_count - v, group);
  }
};

}  // namespace

void fof2_row_sums(const Fof2RowSeries& row, const Fof2Geography& place, std::span<float> values,
                   VectorBuild build) {
  run_in_build<RowSumsKernel>(build, row, place, values.data());
}

void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2) {
  fof2 = map_series(modified_dip, latitude, longitude, universal_time, FOF2_MAP, coefficients);
}

}  // namespace ionpred::detail
