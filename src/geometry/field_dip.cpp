#include "geometry/field_dip.hpp"

#include <array>
#include <cstddef>

#include "common/precision.hpp"
#include "common/vector_lanes.hpp"
#include "geometry/field_coefficients.hpp"

namespace ionpred::detail {

namespace {

// The two passes side by side, both passes of an order in one slot of four doubles: the
// cosine and the sine of pass 1 (lift 1), then those of pass 2 (lift 3). A row of degree n
// holds its slots for the orders 0 to n, order 0 as its value and 0 in each sine lane; these
// zero sines are the row above's offer below order 1. AVX2 works a whole slot in one vector,
// the baseline each pass's half of it in a vector of two. Every lane runs the IEEE operations
// of magnetic_field's formula in their order, so each has the scalar bits.
constexpr int kSlotWidth = 4;                // doubles in a slot
constexpr int kRows = FIELD_HIGHEST_DEGREE;  // rows 0 to 10 are worked out, 11 is the table's
constexpr int kSlots = kRows * (kRows + 1) / 2;

// Offset in doubles of the slot of order m of degree n among the rows 0 to 10.
constexpr int slot_offset(int n, int m) {
  return (n * (n + 1) / 2 + m) * kSlotWidth;
}

// The number of vectors of a build in a slot.
template <typename V>
constexpr int kChunks = kSlotWidth / static_cast<int>(kLanes<V>);

// Each pair of lanes swapped: the cosine lane takes the sine's value and the other way round.
template <typename V>
[[gnu::always_inline]] inline V swap_pairs(const V& value) {
  if constexpr (kLanes<V> == 4) {
    return __builtin_shufflevector(value, value, 1, 0, 3, 2);
  } else {
    return __builtin_shufflevector(value, value, 1, 0);
  }
}

// The cosine lanes, and the sine lanes moved into the cosine lanes, each with 0 in the sine
// lanes.
template <typename V>
[[gnu::always_inline]] inline V cosine_lanes(const V& value) {
  if constexpr (kLanes<V> == 4) {
    return __builtin_shufflevector(value, V{}, 0, 5, 2, 7);
  } else {
    return __builtin_shufflevector(value, V{}, 0, 3);
  }
}
template <typename V>
[[gnu::always_inline]] inline V sine_lanes(const V& value) {
  if constexpr (kLanes<V> == 4) {
    return __builtin_shufflevector(value, V{}, 1, 5, 3, 7);
  } else {
    return __builtin_shufflevector(value, V{}, 1, 3);
  }
}

// The cosine lanes of a and the sine lanes of b.
template <typename V>
[[gnu::always_inline]] inline V cosine_and_sine(const V& a, const V& b) {
  if constexpr (kLanes<V> == 4) {
    return __builtin_shufflevector(a, b, 0, 5, 2, 7);
  } else {
    return __builtin_shufflevector(a, b, 0, 3);
  }
}

// The cosine lanes, each also in the sine lane beside it; the sine lanes, each beside its
// negation.
template <typename V>
[[gnu::always_inline]] inline V cosine_lanes_twice(const V& value) {
  if constexpr (kLanes<V> == 4) {
    return __builtin_shufflevector(value, value, 0, 0, 2, 2);
  } else {
    return __builtin_shufflevector(value, value, 0, 0);
  }
}
template <typename V>
[[gnu::always_inline]] inline V sine_lanes_and_negated(const V& value) {
  const V negated = -value;
  if constexpr (kLanes<V> == 4) {
    return __builtin_shufflevector(value, negated, 1, 5, 3, 7);
  } else {
    return __builtin_shufflevector(value, negated, 1, 3);
  }
}

// The table in the slot layout, each coefficient in both passes: the rows 0 to 10, whose
// values enter the recursion as T, and row 11, where both passes start; and the scale
// factors of the rows spread over the lanes as f1 f1 f2 f2.
struct SlotTable {
  alignas(32) std::array<double, kSlots * kSlotWidth> own;
  alignas(32) std::array<double, (FIELD_HIGHEST_DEGREE + 1) * kSlotWidth> top;
  alignas(32) std::array<double, kRows * kSlotWidth> scales;
  alignas(32) std::array<double, kRows * kSlotWidth> doubled_scales;  // 2 f, exact: w = (2 f) xi3
};

void fill_slot(double* slot, const int n, const int m) {
  const double c = wide(FieldCoefficients[m == 0 ? field_r_index(n) : field_c_index(n, m)]);
  const double s = m == 0 ? 0.0 : wide(FieldCoefficients[field_s_index(n, m)]);
  slot[0] = c;
  slot[1] = s;
  slot[2] = c;
  slot[3] = s;
}

const SlotTable& slot_table() {
  static const SlotTable table = [] {
    SlotTable t;
    for (int n = 0; n < kRows; ++n) {
      for (int m = 0; m <= n; ++m) fill_slot(&t.own[slot_offset(n, m)], n, m);
      const double f1 = wide(field_row_scale(n, FIELD_PASS_1_LIFT));
      const double f2 = wide(field_row_scale(n, FIELD_PASS_2_LIFT));
      t.scales[n * kSlotWidth] = f1;
      t.scales[n * kSlotWidth + 1] = f1;
      t.scales[n * kSlotWidth + 2] = f2;
      t.scales[n * kSlotWidth + 3] = f2;
      for (int i = 0; i < kSlotWidth; ++i) {
        t.doubled_scales[n * kSlotWidth + i] = 2.0 * t.scales[n * kSlotWidth + i];
      }
    }
    for (int m = 0; m <= FIELD_HIGHEST_DEGREE; ++m) {
      fill_slot(&t.top[m * kSlotWidth], FIELD_HIGHEST_DEGREE, m);
    }
    return t;
  }();
  return table;
}

// The scaled direction of row n in both passes, each product rounded through a single:
//   u = f xi1, v = f xi2, w = 2 f xi3,
// spread over the lanes as the slots hold the passes, one vector for each part of a slot; u
// and v are rounded side by side, as u_v, and spread from there.
template <typename V>
struct RowFactors {
  V u[kChunks<V>];         // u1 u1 u2 u2
  V v_signed[kChunks<V>];  // v1 -v1 v2 -v2: the sine lanes subtract the v term
  V u_v[kChunks<V>];       // u1 v1 u2 v2, for order 0
  V w[kChunks<V>];         // w1 w1 w2 w2
};

template <typename V>
[[gnu::always_inline]] inline RowFactors<V> row_factors(const double* scales,
                                                        const double* doubled_scales,
                                                        const V& xi1_xi2, const V& xi3) {
  RowFactors<V> k;
  for (int c = 0; c < kChunks<V>; ++c) {
    const V f = load_lanes<V>(scales + c * kSlotWidth / kChunks<V>);
    const V u_v = stored(f * xi1_xi2);
    k.u[c] = cosine_lanes_twice(u_v);
    k.v_signed[c] = sine_lanes_and_negated(u_v);
    k.u_v[c] = u_v;
    k.w[c] = stored(load_lanes<V>(doubled_scales + c * kSlotWidth / kChunks<V>) * xi3);
  }
  return k;
}

// Row n of both passes of each of kPlaces places from the row above (up) and row n of the
// table (own); each value rounded through a single.
//   c(n,m) = u (c_high - c_low) + v (s_high + s_low) + w c_same + T c(n,m)
//   s(n,m) = u (s_high - s_low) - v (c_high + c_low) + w s_same + T s(n,m)
//   r(n)   = 2 (u c(n+1,1) + v s(n+1,1)) + w r(n+1) + T r(n)
// with high, low and same the orders m + 1, m - 1 and m of the row above. The sine lanes take
// -v times the swapped sums, which is the subtraction of the formula; in order 0 the sum of
// the two products of a pass stands in its cosine lane and 0 + 0 in its sine lane, which
// keeps 0 through the rest of the formula. The places take their turns slot by slot, so the
// processor overlaps their chains; each place runs the operations of one place alone.
template <typename V, int kPlaces>
[[gnu::always_inline]] inline void recursion_row(double* const (&row)[kPlaces],
                                                 const double* const (&up)[kPlaces],
                                                 const double* own, const int n,
                                                 const RowFactors<V> (&k)[kPlaces]) {
  constexpr int kWidth = kSlotWidth / kChunks<V>;
  for (int m = 1; m <= n; ++m) {
    for (int c = 0; c < kChunks<V>; ++c) {
      const int at = m * kSlotWidth + c * kWidth;
      const V table_value = load_lanes<V>(own + at);
      for (int p = 0; p < kPlaces; ++p) {
        const V high = load_lanes<V>(up[p] + at + kSlotWidth);
        const V low = load_lanes<V>(up[p] + at - kSlotWidth);
        const V difference = high - low;
        const V swapped = swap_pairs(high + low);
        store_lanes(row[p] + at, stored(k[p].u[c] * difference + k[p].v_signed[c] * swapped +
                                        k[p].w[c] * load_lanes<V>(up[p] + at) + table_value));
      }
    }
  }
  for (int c = 0; c < kChunks<V>; ++c) {
    const int at = c * kWidth;
    const V table_value = load_lanes<V>(own + at);
    for (int p = 0; p < kPlaces; ++p) {
      const V products = k[p].u_v[c] * load_lanes<V>(up[p] + at + kSlotWidth);
      const V pair_sums = cosine_lanes(products) + sine_lanes(products);
      store_lanes(row[p] + at,
                  stored(2.0 * pair_sums + k[p].w[c] * load_lanes<V>(up[p] + at) + table_value));
    }
  }
}

// Both passes from row 11 down, then row 0 of pass 1 alone, for each of kPlaces places side
// by side. Every slot is written before it is read.
template <typename V, int kPlaces>
[[gnu::always_inline]] inline void recursion(const FieldCentred* places,
                                             FieldRecursionResults* results) {
  const SlotTable& t = slot_table();
  V x1_x2[kPlaces], x3[kPlaces];
  for (int p = 0; p < kPlaces; ++p) {
    x1_x2[p] = cosine_and_sine(lanes_of<V>(wide(places[p].xi1)), lanes_of<V>(wide(places[p].xi2)));
    x3[p] = lanes_of<V>(wide(places[p].xi3));
  }
  // NOLINTNEXTLINE: filled before each read
  alignas(32) std::array<std::array<double, kSlots * kSlotWidth>, kPlaces> work;
#pragma GCC unroll 16
  for (int n = kRows - 1; n >= 1; --n) {
    double* row[kPlaces];
    const double* up[kPlaces];
    RowFactors<V> k[kPlaces];
    for (int p = 0; p < kPlaces; ++p) {
      row[p] = &work[p][slot_offset(n, 0)];
      up[p] = n + 1 == FIELD_HIGHEST_DEGREE ? t.top.data() : &work[p][slot_offset(n + 1, 0)];
      k[p] = row_factors<V>(&t.scales[n * kSlotWidth], &t.doubled_scales[n * kSlotWidth], x1_x2[p],
                            x3[p]);
    }
    recursion_row<V, kPlaces>(row, up, &t.own[slot_offset(n, 0)], n, k);
  }

  // Row 0 of pass 1, f = 1.
  for (int p = 0; p < kPlaces; ++p) {
    const float& xi1 = places[p].xi1;
    const float& xi2 = places[p].xi2;
    const float& xi3 = places[p].xi3;
    const double* r1 = &work[p][slot_offset(1, 0)];
    const double* o1 = &work[p][slot_offset(1, 1)];
    constexpr float f = field_row_scale(0, FIELD_PASS_1_LIFT);
    const double u = wide(narrow(wide(f) * wide(xi1)));
    const double v = wide(narrow(wide(f) * wide(xi2)));
    const double w = wide(narrow(2.0 * wide(f) * wide(xi3)));
    const double r0 = wide(narrow(2.0 * (u * o1[0] + v * o1[1]) + w * r1[0] +
                                  wide(FieldCoefficients[field_r_index(0)])));
    results[p] = {r0, r1[2], o1[2], o1[3]};
  }
}

// The recursions of kPlaces places in each build: side by side in the AVX2 build; one after
// the other in the baseline build, whose vectors of two leave too few registers to hold two
// places' factors.
template <int kPlaces>
struct RecursionKernel {
  template <typename V>
  [[gnu::always_inline]] static void run(const FieldCentred* places,
                                         FieldRecursionResults* results) {
    if constexpr (kLanes<V> == 4) {
      recursion<V, kPlaces>(places, results);
    } else {
      for (int p = 0; p < kPlaces; ++p) recursion<V, 1>(places + p, results + p);
    }
  }
};

// The dip and the modified dip of a place from its recursion.
[[gnu::always_inline]] inline FieldDip dip_of(const FieldPosition& position,
                                              const FieldCentred& place,
                                              const FieldRecursionResults& results) {
  const FieldComponents field = field_of_recursion(position, place, results);
  return {field.dip, field.modified_dip};
}

}  // namespace

FieldDip field_dip(const FieldPosition& position, const float& height, const VectorBuild build) {
  // The place in Earth-centred coordinates; the two passes of the recursion, pass 1 (lift 1)
  // rows 10 to 0, pass 2 (lift 3) rows 10 to 1, both from the table's row 11; the field.
  const FieldCentred place = field_centred(position, height);
  FieldRecursionResults results;
  run_in_build<RecursionKernel<1>>(build, &place, &results);
  return dip_of(position, place, results);
}

FieldDipPair field_dip_pair(const FieldPosition& first, const FieldPosition& second,
                            const float& height, const VectorBuild build) {
  const FieldCentred places[2] = {field_centred(first, height), field_centred(second, height)};
  FieldRecursionResults results[2];
  run_in_build<RecursionKernel<2>>(build, +places, +results);
  return {dip_of(first, places[0], results[0]), dip_of(second, places[1], results[1])};
}

void field_dips(std::span<const FieldPosition> positions, const float& height,
                std::span<FieldDip> dips, const VectorBuild build) {
  std::size_t k = 0;
  for (; k + 1 < positions.size(); k += 2) {
    const FieldDipPair pair = field_dip_pair(positions[k], positions[k + 1], height, build);
    dips[k] = pair.first;
    dips[k + 1] = pair.second;
  }
  if (k < positions.size()) dips[k] = field_dip(positions[k], height, build);
}

}  // namespace ionpred::detail
