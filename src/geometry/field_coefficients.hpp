// Coefficients of the main geomagnetic field model, their layout by degree and order, and the
// scale factors of the rows of its recursion, as magnetic_field and field_dip take them.
#pragma once

#include <array>

#include "common/precision.hpp"

namespace ionpred::detail {

// Highest degree and order of the model.
inline constexpr int FIELD_HIGHEST_DEGREE = 11;

// Entries of the table: 2n + 1 for each degree n = 0 to 11 (144).
inline constexpr int FIELD_COEFFICIENT_COUNT =
    (FIELD_HIGHEST_DEGREE + 1) * (FIELD_HIGHEST_DEGREE + 1);

// The coefficients of the field model, degree by degree for n = 0 to 11. Degree n occupies the
// 2n+1 entries from index n*n (counting from 0): first its order-0 value, then for each order
// m = 1 to n the cosine and the sine coefficient of that order. Each entry is the single
// nearest to the published decimal.
extern const std::array<float, FIELD_COEFFICIENT_COUNT> FieldCoefficients;

// Index, counting from 0, of the order-0 value of degree n, and of its order-m cosine and
// sine coefficients, in the layout of the table.
constexpr int field_r_index(const int n) {
  return n * n;
}
constexpr int field_c_index(const int n, const int m) {
  return n * n + 2 * m - 1;
}
constexpr int field_s_index(const int n, const int m) {
  return n * n + 2 * m;
}

// The two downward passes of the recursion, by the lift of their scale factors: pass 1 scales
// row n by 1/(n+1), pass 2 by 1/n.
inline constexpr int FIELD_PASS_1_LIFT = 1;
inline constexpr int FIELD_PASS_2_LIFT = 3;

// The scale factor f = 2 / (2n + 3 - lift) of row n of a pass, as a single.
constexpr float field_row_scale(const int n, const int lift) {
  return narrow(2.0 / wide(2 * n + 3 - lift));
}

}  // namespace ionpred::detail
