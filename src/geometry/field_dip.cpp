#include "geometry/field_dip.hpp"

#include <array>
#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "common/unit_clamp.hpp"
#include "geometry/field_coefficients.hpp"

namespace ionpred::detail {

namespace {

constexpr int kHighestDegree = 11;
constexpr int kValues = (kHighestDegree + 1) * (kHighestDegree + 1);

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

// The table in double precision.
const std::array<double, kValues>& table() {
  static const std::array<double, kValues> values = [] {
    std::array<double, kValues> wide_values{};
    for (int i = 0; i < kValues; ++i) wide_values[i] = wide(FieldCoefficients[i]);
    return wide_values;
  }();
  return values;
}

// The scaled direction of one row of a pass.
struct RowFactors {
  double u, v, w;
};

RowFactors row_factors(const int n, const int lift, const float& xi1, const float& xi2,
                       const float& xi3) {
  const float f = narrow(2.0 / wide(2 * n + 3 - lift));
  return {wide(narrow(wide(f) * wide(xi1))), wide(narrow(wide(f) * wide(xi2))),
          wide(narrow(2.0 * wide(f) * wide(xi3)))};
}

// A cosine and a sine coefficient side by side, in the layout of the table: the pair of order
// m of a row starts at index 2m - 1 from the row's start. Both lanes run the IEEE operations of
// the scalar formula in the same order, so each lane has the scalar bits.
using Pair = double __attribute__((vector_size(16)));
using SinglePair = float __attribute__((vector_size(8)));

Pair load_pair(const double* at) {
  Pair pair;
  __builtin_memcpy(&pair, at, sizeof pair);
  return pair;
}

// Each lane rounded through a single.
Pair through_single(const Pair& value) {
  return __builtin_convertvector(__builtin_convertvector(value, SinglePair), Pair);
}

// Row n of a pass from the row above it (up, from its order-0 value) and row n of the table
// (own); each value rounded through a single.
//   c(n,m) = u (c_high - c_low) + v (s_high + s_low) + w c_same + T c(n,m)
//   s(n,m) = u (s_high - s_low) - v (c_high + c_low) + w s_same + T s(n,m)
// with high, low and same the orders m + 1, m - 1 and m of the row above; below order 1 the
// row above offers its order-0 value as cosine and 0 as sine. The cosine lane takes v, the
// sine lane -v times the swapped sums, which is the subtraction of the scalar formula.
void recursion_row(double* row, const double* up, const double* own, const int n,
                   const RowFactors& k) {
  const Pair u = {k.u, k.u};
  const Pair v = {k.v, -k.v};
  const Pair w = {k.w, k.w};
  for (int m = 1; m <= n; ++m) {
    const Pair high = load_pair(up + 2 * m + 1);
    const Pair low = m == 1 ? Pair{up[0], 0.0} : load_pair(up + 2 * m - 3);
    const Pair same = load_pair(up + 2 * m - 1);
    const Pair difference = high - low;
    const Pair sum = high + low;
    const Pair swapped = {sum[1], sum[0]};
    const Pair value =
        through_single(u * difference + v * swapped + w * same + load_pair(own + 2 * m - 1));
    __builtin_memcpy(row + 2 * m - 1, &value, sizeof value);
  }
  // Order 0: r(n) = 2 (u c(n+1,1) + v s(n+1,1)) + w r(n+1) + T r(n).
  row[0] = wide(narrow(2.0 * (k.u * up[1] + k.v * up[2]) + k.w * up[0] + own[0]));
}

}  // namespace

FieldPosition field_position(const float& latitude, const float& longitude) {
  const float phi = narrow(wide(latitude) * wide(DEG_TO_RAD));
  const float lambda = narrow(wide(longitude) * wide(DEG_TO_RAD));
  return {narrow(std::sin(wide(phi))), narrow(std::cos(wide(phi))), narrow(std::sin(wide(lambda))),
          narrow(std::cos(wide(lambda)))};
}

FieldDip field_dip(const FieldPosition& position, const float& height) {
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

  // The two passes side by side: pass 1 (lift 1) rows 10 to 0, pass 2 (lift 3) rows 10 to 1,
  // both from the table's row 11. Every value is written before it is read.
  const std::array<double, kValues>& t = table();
  std::array<double, kValues> pass1;  // NOLINT: filled row by row before each read
  std::array<double, kValues> pass2;  // NOLINT
  for (int n = kHighestDegree - 1; n >= 1; --n) {
    const double* up1 = n + 1 == kHighestDegree ? &t[r_index(n + 1)] : &pass1[r_index(n + 1)];
    const double* up2 = n + 1 == kHighestDegree ? &t[r_index(n + 1)] : &pass2[r_index(n + 1)];
    recursion_row(&pass1[r_index(n)], up1, &t[r_index(n)], n, row_factors(n, 1, xi1, xi2, xi3));
    recursion_row(&pass2[r_index(n)], up2, &t[r_index(n)], n, row_factors(n, 3, xi1, xi2, xi3));
  }
  recursion_row(&pass1[r_index(0)], &pass1[r_index(1)], &t[r_index(0)], 0,
                row_factors(0, 1, xi1, xi2, xi3));

  // Earth-centred field components and the total intensity, from row 0 of pass 1 and row 1
  // of pass 2.
  const double r1 = pass2[r_index(1)];
  const double c11 = pass2[c_index(1, 1)];
  const double s11 = pass2[s_index(1, 1)];
  const double kd =
      wide(narrow(2.0 * (r1 * wide(xi3) + c11 * wide(xi1) + s11 * wide(xi2)) + 0.5 * pass1[0]));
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
