#include "geometry/magnetic_field.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "common/constants.hpp"
#include "common/unit_clamp.hpp"
#include "geometry/field_coefficients.hpp"

namespace ionpred::detail {

namespace {

constexpr float kEquatorialRadius2 = 40680924.0f;  // square of 6378.160 km, km^2
constexpr float kPolarRadius2 = 40408588.0f;       // square of 6356.775 km, km^2
constexpr float kRadius2Difference = 272336.0f;    // difference of the two squares, km^2
constexpr float kReferenceRadius = 6371.2f;        // unit of the Earth-centred coordinates, km
constexpr int kHighestDegree = 11;                 // rows 0 to 11 of the model

// Working values in the layout of the table.
using WorkArray = std::array<float, (kHighestDegree + 1) * (kHighestDegree + 1)>;
static_assert(sizeof(WorkArray) == sizeof(FieldCoefficients));

// Index, counting from 0, of the order-0 value of degree n, and of its order-m cosine and
// sine coefficients.
constexpr int r_index(int n) {
  return n * n;
}
constexpr int c_index(int n, int m) {
  return n * n + 2 * m - 1;
}
constexpr int s_index(int n, int m) {
  return n * n + 2 * m;
}

// One downward pass of the recursion: rows highest_degree - 1 down to lowest of the working
// array, each from the row above it in the working array and its own row of the table.
// Pass 1 (lift 1) scales row n by 1/(n+1), pass 2 (lift 3) by 1/n.
void recursion_pass(WorkArray& work, const float& xi1, const float& xi2, const float& xi3,
                    const int lift, const int lowest) {
  for (int n = kHighestDegree - 1; n >= lowest; --n) {
    // Scale factor and scaled direction of this row.
    const float f = static_cast<float>(2.0 / static_cast<double>(2 * n + 3 - lift));
    const float u = static_cast<float>(static_cast<double>(f) * static_cast<double>(xi1));
    const float v = static_cast<float>(static_cast<double>(f) * static_cast<double>(xi2));
    const float w = static_cast<float>(2.0 * static_cast<double>(f) * static_cast<double>(xi3));
    const double ud = static_cast<double>(u);
    const double vd = static_cast<double>(v);
    const double wd = static_cast<double>(w);
    const int up = n + 1;

    // Orders 1 to n; below order 1 the row above offers its order-0 value as cosine and 0
    // as sine.
    for (int m = 1; m <= n; ++m) {
      const double c_low =
          static_cast<double>(m == 1 ? work[r_index(up)] : work[c_index(up, m - 1)]);
      const double s_low = m == 1 ? 0.0 : static_cast<double>(work[s_index(up, m - 1)]);
      const double c_high = static_cast<double>(work[c_index(up, m + 1)]);
      const double s_high = static_cast<double>(work[s_index(up, m + 1)]);
      const double c_same = static_cast<double>(work[c_index(up, m)]);
      const double s_same = static_cast<double>(work[s_index(up, m)]);
      work[c_index(n, m)] =
          static_cast<float>(ud * (c_high - c_low) + vd * (s_high + s_low) + wd * c_same +
                             static_cast<double>(FieldCoefficients[c_index(n, m)]));
      work[s_index(n, m)] =
          static_cast<float>(ud * (s_high - s_low) - vd * (c_high + c_low) + wd * s_same +
                             static_cast<double>(FieldCoefficients[s_index(n, m)]));
    }

    // Order 0.
    work[r_index(n)] = static_cast<float>(2.0 * (ud * static_cast<double>(work[c_index(up, 1)]) +
                                                 vd * static_cast<double>(work[s_index(up, 1)])) +
                                          wd * static_cast<double>(work[r_index(up)]) +
                                          static_cast<double>(FieldCoefficients[r_index(n)]));
  }
}

}  // namespace

void magnetic_field(const float& latitude, const float& longitude, const float& height,
                    float& north, float& east, float& down, float& total, float& dip,
                    float& modified_dip) {
  // Trigonometry of the position.
  const float phi =
      static_cast<float>(static_cast<double>(latitude) * static_cast<double>(DEG_TO_RAD));
  const float lambda =
      static_cast<float>(static_cast<double>(longitude) * static_cast<double>(DEG_TO_RAD));
  const float sin_phi = static_cast<float>(std::sin(static_cast<double>(phi)));
  const float cos_phi = static_cast<float>(std::cos(static_cast<double>(phi)));
  const float sin_lambda = static_cast<float>(std::sin(static_cast<double>(lambda)));
  const float cos_lambda = static_cast<float>(std::cos(static_cast<double>(lambda)));
  const double sp = static_cast<double>(sin_phi);
  const double cp = static_cast<double>(cos_phi);
  const double sl = static_cast<double>(sin_lambda);
  const double cl = static_cast<double>(cos_lambda);

  // Geodetic to Earth-centred coordinates, in units of the reference radius.
  const float d = static_cast<float>(std::sqrt(static_cast<double>(kEquatorialRadius2) -
                                               static_cast<double>(kRadius2Difference) * sp * sp));
  const float z = static_cast<float>(
      (static_cast<double>(height) + static_cast<double>(kPolarRadius2) / static_cast<double>(d)) *
      sp / static_cast<double>(kReferenceRadius));
  const float rho =
      static_cast<float>((static_cast<double>(height) +
                          static_cast<double>(kEquatorialRadius2) / static_cast<double>(d)) *
                         cp / static_cast<double>(kReferenceRadius));
  const float x = static_cast<float>(static_cast<double>(rho) * cl);
  const float y = static_cast<float>(static_cast<double>(rho) * sl);
  const double xd = static_cast<double>(x);
  const double yd = static_cast<double>(y);
  const double zd = static_cast<double>(z);

  // Inverse square distance and the scaled direction.
  const float q = static_cast<float>(1.0 / (xd * xd + yd * yd + zd * zd));
  const double qd = static_cast<double>(q);
  const float xi1 = static_cast<float>(xd * qd);
  const float xi2 = static_cast<float>(yd * qd);
  const float xi3 = static_cast<float>(zd * qd);

  // Two passes of the recursion. The degree-11 row is the table's and is never written; the
  // second pass stops at degree 1, so row 0 keeps the value of the first pass.
  WorkArray work{};
  for (std::size_t i = r_index(kHighestDegree); i < work.size(); ++i) {
    work[i] = FieldCoefficients[i];
  }
  recursion_pass(work, xi1, xi2, xi3, 1, 0);
  recursion_pass(work, xi1, xi2, xi3, 3, 1);

  // Earth-centred field components and the total intensity.
  const double r1 = static_cast<double>(work[r_index(1)]);
  const double c11 = static_cast<double>(work[c_index(1, 1)]);
  const double s11 = static_cast<double>(work[s_index(1, 1)]);
  const float k =
      static_cast<float>(2.0 * (r1 * static_cast<double>(xi3) + c11 * static_cast<double>(xi1) +
                                s11 * static_cast<double>(xi2)) +
                         0.5 * static_cast<double>(work[r_index(0)]));
  const double kd = static_cast<double>(k);
  const float scale = static_cast<float>(2.0 * qd * std::sqrt(qd));
  const double sd = static_cast<double>(scale);
  const float bx = static_cast<float>((c11 - kd * xd) * sd);
  const float by = static_cast<float>((s11 - kd * yd) * sd);
  const float bz = static_cast<float>((r1 - kd * zd) * sd);
  const double bxd = static_cast<double>(bx);
  const double byd = static_cast<double>(by);
  const double bzd = static_cast<double>(bz);
  const float f_total = static_cast<float>(std::sqrt(bxd * bxd + byd * byd + bzd * bzd));

  // Rotation into the local geodetic frame.
  const float b_perp = static_cast<float>(bxd * cl + byd * sl);
  const double bpd = static_cast<double>(b_perp);
  const float y_east = static_cast<float>(byd * cl - bxd * sl);
  const float x_north = static_cast<float>(bzd * cp - bpd * sp);
  const float z_down = static_cast<float>(-bzd * sp - bpd * cp);

  // Dip and modified dip in radians, each ratio clamped against rounding past +-1, then in
  // degrees.
  const float dip_r = static_cast<float>(
      std::asin(unit_clamp(static_cast<double>(z_down) / static_cast<double>(f_total))));
  const double id = static_cast<double>(dip_r);
  const float modified_dip_r =
      static_cast<float>(std::asin(unit_clamp(id / std::sqrt(id * id + cp))));
  north = x_north;
  east = y_east;
  down = z_down;
  total = f_total;
  dip = static_cast<float>(id / static_cast<double>(DEG_TO_RAD));
  modified_dip =
      static_cast<float>(static_cast<double>(modified_dip_r) / static_cast<double>(DEG_TO_RAD));
}

}  // namespace ionpred::detail
