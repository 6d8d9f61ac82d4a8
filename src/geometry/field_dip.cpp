#include "geometry/field_dip.hpp"

#include <array>
#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "common/unit_clamp.hpp"
#include "geometry/field_coefficients.hpp"

#if defined(__SSE2__) || IONPRED_AVX2_BUILD
#include <immintrin.h>
#endif

namespace ionpred::detail {

namespace {

constexpr int kHighestDegree = 11;

// Index, counting from 0, of the order-0 value of degree n, and of its order-m cosine and
// sine coefficients, in the layout of the table.
constexpr int r_index(int n) {
  return n * n;
}
constexpr int c_index(int n, int m) {
  return n * n + 2 * m - 1;
}
constexpr int s_index(int n, int m) {
  return n * n + 2 * m;
}

// The two passes side by side, both passes of an order in one vector: a slot holds the
// cosine and the sine of pass 1 (lift 1), then those of pass 2 (lift 3), and a row of degree n
// holds its slots for the orders 0 to n, order 0 as its value and 0 in each sine lane. Every
// lane runs the IEEE operations of magnetic_field's formula in their order, so each has the
// scalar bits; the zero sines of order 0 are the row above's offer below order 1.
using Slot = double __attribute__((vector_size(32)));
using SingleSlot = float __attribute__((vector_size(16)));
using HalfSlot = double __attribute__((vector_size(16)));

// The helpers that take and give slots are inlined into both builds of the recursion, so no
// call passes a slot and the baseline's argument passing of 32-byte vectors never arises.
#if defined(__clang__)
#if __has_warning("-Wpsabi")
#pragma clang diagnostic ignored "-Wpsabi"
#endif
#else
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

constexpr int kRows = kHighestDegree;  // rows 0 to 10 are worked out, row 11 is the table's
constexpr int kSlots = kRows * (kRows + 1) / 2;

// Index of the slot of order m of degree n among the rows 0 to 10.
constexpr int slot_index(int n, int m) {
  return n * (n + 1) / 2 + m;
}

// Each lane rounded through a single. GCC widens four singles in two halves, so each build
// names its conversions: AVX2 converts the four lanes at once, the baseline each half of two.
template <VectorBuild kBuild>
[[gnu::always_inline]] inline Slot through_single(const Slot& value) {
#if IONPRED_AVX2_BUILD && defined(__GNUC__) && !defined(__clang__)
  if constexpr (kBuild == VectorBuild::kAvx2) {
    return __builtin_ia32_cvtps2pd256(__builtin_ia32_cvtpd2ps256(value));
  }
#endif
#if defined(__SSE2__)
  if constexpr (kBuild == VectorBuild::kBaseline) {
    const HalfSlot low = __builtin_shufflevector(value, value, 0, 1);
    const HalfSlot high = __builtin_shufflevector(value, value, 2, 3);
    const HalfSlot low_single = _mm_cvtps_pd(_mm_cvtpd_ps(low));
    const HalfSlot high_single = _mm_cvtps_pd(_mm_cvtpd_ps(high));
    return __builtin_shufflevector(low_single, high_single, 0, 1, 2, 3);
  }
#endif
  return __builtin_convertvector(__builtin_convertvector(value, SingleSlot), Slot);
}

[[gnu::always_inline]] inline Slot broadcast(const double value) {
  return Slot{value, value, value, value};
}

// The scale factor f = 2 / (2n + 3 - lift) of row n of a pass, as a single; it scales pass 1
// by 1/(n+1) and pass 2 by 1/n.
constexpr float row_scale(const int n, const int lift) {
  return narrow(2.0 / wide(2 * n + 3 - lift));
}

// The table in the slot layout, each coefficient in both passes: the rows 0 to 10, whose
// values enter the recursion as T, and row 11, where both passes start.
struct SlotTable {
  alignas(32) std::array<Slot, kSlots> own;
  alignas(32) std::array<Slot, kHighestDegree + 1> top;
};

[[gnu::always_inline]] inline Slot table_slot(const int n, const int m) {
  if (m == 0) {
    const double r = wide(FieldCoefficients[r_index(n)]);
    return Slot{r, 0.0, r, 0.0};
  }
  const double c = wide(FieldCoefficients[c_index(n, m)]);
  const double s = wide(FieldCoefficients[s_index(n, m)]);
  return Slot{c, s, c, s};
}

const SlotTable& slot_table() {
  static const SlotTable table = [] {
    SlotTable t;
    for (int n = 0; n < kRows; ++n) {
      for (int m = 0; m <= n; ++m) t.own[slot_index(n, m)] = table_slot(n, m);
    }
    for (int m = 0; m <= kHighestDegree; ++m) t.top[m] = table_slot(kHighestDegree, m);
    return t;
  }();
  return table;
}

// The scaled direction of row n in both passes, each product rounded through a single:
//   u = f xi1, v = f xi2, w = 2 f xi3,
// spread over the lanes as the slots hold the passes.
struct RowFactors {
  Slot u;         // u1 u1 u2 u2
  Slot v_signed;  // v1 -v1 v2 -v2: the sine lanes subtract the v term
  Slot u_v;       // u1 v1 u2 v2, for order 0
  Slot w;         // w1 w1 w2 w2
};

template <VectorBuild kBuild>
[[gnu::always_inline]] inline RowFactors row_factors(const int n, const Slot& xi1, const Slot& xi2,
                                                     const Slot& xi3) {
  const double f1 = wide(row_scale(n, 1));
  const double f2 = wide(row_scale(n, 3));
  const Slot f = {f1, f1, f2, f2};
  const Slot u = through_single<kBuild>(f * xi1);
  const Slot v = through_single<kBuild>(f * xi2);
  return {u, v * Slot{1.0, -1.0, 1.0, -1.0}, __builtin_shufflevector(u, v, 0, 5, 2, 7),
          through_single<kBuild>(2.0 * f * xi3)};
}

// Row n of both passes from the row above (up) and row n of the table (own); each value
// rounded through a single.
//   c(n,m) = u (c_high - c_low) + v (s_high + s_low) + w c_same + T c(n,m)
//   s(n,m) = u (s_high - s_low) - v (c_high + c_low) + w s_same + T s(n,m)
//   r(n)   = 2 (u c(n+1,1) + v s(n+1,1)) + w r(n+1) + T r(n)
// with high, low and same the orders m + 1, m - 1 and m of the row above. The sine lanes take
// -v times the swapped sums, which is the subtraction of the formula; in order 0 the sum of
// the two products stands in both lanes of a pass, and the sine lanes are set to 0.
template <VectorBuild kBuild>
[[gnu::always_inline]] inline void recursion_row(Slot* row, const Slot* up, const Slot* own,
                                                 const int n, const RowFactors& k) {
  for (int m = 1; m <= n; ++m) {
    const Slot difference = up[m + 1] - up[m - 1];
    const Slot sum = up[m + 1] + up[m - 1];
    const Slot swapped = __builtin_shufflevector(sum, sum, 1, 0, 3, 2);
    row[m] = through_single<kBuild>(k.u * difference + k.v_signed * swapped + k.w * up[m] + own[m]);
  }
  const Slot products = k.u_v * up[1];
  const Slot pair_sums = products + __builtin_shufflevector(products, products, 1, 0, 3, 2);
  const Slot order0 = through_single<kBuild>(2.0 * pair_sums + k.w * up[0] + own[0]);
  row[0] = __builtin_shufflevector(order0, Slot{}, 0, 5, 2, 7);
}

// The results of the recursion that the field takes: row 0 of pass 1 and row 1 of pass 2.
struct RecursionResults {
  double r0;        // pass 1, degree 0
  double r1;        // pass 2, degree 1, order 0
  double c11, s11;  // pass 2, degree 1, order 1
};

// Both passes from row 11 down, then row 0 of pass 1 alone. Every slot is written before it is
// read.
template <VectorBuild kBuild>
[[gnu::always_inline]] inline RecursionResults recursion(const float& xi1, const float& xi2,
                                                         const float& xi3) {
  const SlotTable& t = slot_table();
  const Slot x1 = broadcast(wide(xi1));
  const Slot x2 = broadcast(wide(xi2));
  const Slot x3 = broadcast(wide(xi3));
  alignas(32) std::array<Slot, kSlots> work;  // NOLINT: filled row by row before each read
#pragma GCC unroll 16
  for (int n = kRows - 1; n >= 1; --n) {
    const Slot* up = n + 1 == kHighestDegree ? t.top.data() : &work[slot_index(n + 1, 0)];
    recursion_row<kBuild>(&work[slot_index(n, 0)], up, &t.own[slot_index(n, 0)], n,
                          row_factors<kBuild>(n, x1, x2, x3));
  }

  // Row 0 of pass 1, f = 1.
  const Slot& r1 = work[slot_index(1, 0)];
  const Slot& o1 = work[slot_index(1, 1)];
  const double u = wide(narrow(wide(row_scale(0, 1)) * wide(xi1)));
  const double v = wide(narrow(wide(row_scale(0, 1)) * wide(xi2)));
  const double w = wide(narrow(2.0 * wide(row_scale(0, 1)) * wide(xi3)));
  const double r0 =
      wide(narrow(2.0 * (u * o1[0] + v * o1[1]) + w * r1[0] + wide(FieldCoefficients[0])));
  return {r0, r1[2], o1[2], o1[3]};
}

RecursionResults recursion_baseline(const float& xi1, const float& xi2, const float& xi3) {
  return recursion<VectorBuild::kBaseline>(xi1, xi2, xi3);
}

IONPRED_TARGET_AVX2 RecursionResults recursion_avx2(const float& xi1, const float& xi2,
                                                    const float& xi3) {
  return recursion<VectorBuild::kAvx2>(xi1, xi2, xi3);
}

}  // namespace

FieldPosition field_position(const float& latitude, const float& longitude) {
  const float phi = narrow(wide(latitude) * wide(DEG_TO_RAD));
  const float lambda = narrow(wide(longitude) * wide(DEG_TO_RAD));
  return {narrow(std::sin(wide(phi))), narrow(std::cos(wide(phi))), narrow(std::sin(wide(lambda))),
          narrow(std::cos(wide(lambda)))};
}

FieldDip field_dip(const FieldPosition& position, const float& height, const VectorBuild build) {
  const double sp = wide(position.sin_latitude);
  const double cp = wide(position.cos_latitude);
  const double sl = wide(position.sin_longitude);
  const double cl = wide(position.cos_longitude);

  // Geodetic to Earth-centred coordinates, in units of the reference radius 6371.2 km, on the
  // ellipsoid of squared radii 40680924 and 40408588 km^2 (difference 272336 km^2).
  const double h = wide(height);
  const float d = narrow(std::sqrt(40680924.0 - 272336.0 * sp * sp));
  const float z = narrow((h + 40408588.0 / wide(d)) * sp / wide(6371.2f));
  const float rho = narrow((h + 40680924.0 / wide(d)) * cp / wide(6371.2f));
  const double xd = wide(narrow(wide(rho) * cl));
  const double yd = wide(narrow(wide(rho) * sl));
  const double zd = wide(z);

  // Inverse square distance and the scaled direction.
  const float q = narrow(1.0 / (xd * xd + yd * yd + zd * zd));
  const double qd = wide(q);
  const float xi1 = narrow(xd * qd);
  const float xi2 = narrow(yd * qd);
  const float xi3 = narrow(zd * qd);

  // The two passes of the recursion, pass 1 (lift 1) rows 10 to 0, pass 2 (lift 3) rows 10
  // to 1, both from the table's row 11; then the Earth-centred field components and the total
  // intensity, from row 0 of pass 1 and row 1 of pass 2.
  const RecursionResults p = build == VectorBuild::kAvx2 ? recursion_avx2(xi1, xi2, xi3)
                                                         : recursion_baseline(xi1, xi2, xi3);
  const double r1 = p.r1;
  const double c11 = p.c11;
  const double s11 = p.s11;
  const double kd =
      wide(narrow(2.0 * (r1 * wide(xi3) + c11 * wide(xi1) + s11 * wide(xi2)) + 0.5 * p.r0));
  const double sd = wide(narrow(2.0 * qd * std::sqrt(qd)));
  const double bxd = wide(narrow((c11 - kd * xd) * sd));
  const double byd = wide(narrow((s11 - kd * yd) * sd));
  const double bzd = wide(narrow((r1 - kd * zd) * sd));
  const float f_total = narrow(std::sqrt(bxd * bxd + byd * byd + bzd * bzd));

  // The downward component in the local geodetic frame.
  const double bpd = wide(narrow(bxd * cl + byd * sl));
  const float z_down = narrow(-bzd * sp - bpd * cp);

  // Dip and modified dip in radians, each ratio clamped, then in degrees.
  const double id = wide(narrow(std::asin(unit_clamp(wide(z_down) / wide(f_total)))));
  const float modified_dip_r = narrow(std::asin(unit_clamp(id / std::sqrt(id * id + cp))));
  return {narrow(id / wide(DEG_TO_RAD)), narrow(wide(modified_dip_r) / wide(DEG_TO_RAD))};
}

}  // namespace ionpred::detail
