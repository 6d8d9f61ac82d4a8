#include "geometry/magnetic_field.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "geometry/field_coefficients.hpp"

namespace ionpred::detail {

namespace {

// Working values in the layout of the table.
using WorkArray = std::array<float, FIELD_COEFFICIENT_COUNT>;

// One downward pass of the recursion: rows FIELD_HIGHEST_DEGREE - 1 down to lowest of the
// working array, each from the row above it in the working array and its own row of the table.
void recursion_pass(WorkArray& work, const float& xi1, const float& xi2, const float& xi3,
                    const int lift, const int lowest) {
  for (int n = FIELD_HIGHEST_DEGREE - 1; n >= lowest; --n) {
    // Scale factor and scaled direction of this row.
    const float f = field_row_scale(n, lift);
    const double ud = wide(narrow(wide(f) * wide(xi1)));
    const double vd = wide(narrow(wide(f) * wide(xi2)));
    const double wd = wide(narrow(2.0 * wide(f) * wide(xi3)));
    const int up = n + 1;

    // Orders 1 to n; below order 1 the row above offers its order-0 value as cosine and 0
    // as sine.
    for (int m = 1; m <= n; ++m) {
      const double c_low = wide(m == 1 ? work[field_r_index(up)] : work[field_c_index(up, m - 1)]);
      const double s_low = m == 1 ? 0.0 : wide(work[field_s_index(up, m - 1)]);
      const double c_high = wide(work[field_c_index(up, m + 1)]);
      const double s_high = wide(work[field_s_index(up, m + 1)]);
      const double c_same = wide(work[field_c_index(up, m)]);
      const double s_same = wide(work[field_s_index(up, m)]);
      work[field_c_index(n, m)] =
          narrow(ud * (c_high - c_low) + vd * (s_high + s_low) + wd * c_same +
                 wide(FieldCoefficients[field_c_index(n, m)]));
      work[field_s_index(n, m)] =
          narrow(ud * (s_high - s_low) - vd * (c_high + c_low) + wd * s_same +
                 wide(FieldCoefficients[field_s_index(n, m)]));
    }

    // Order 0.
    work[field_r_index(n)] = narrow(
        2.0 * (ud * wide(work[field_c_index(up, 1)]) + vd * wide(work[field_s_index(up, 1)])) +
        wd * wide(work[field_r_index(up)]) + wide(FieldCoefficients[field_r_index(n)]));
  }
}

}  // namespace

FieldPosition field_position(const float& latitude, const float& longitude) {
  const float phi = narrow(wide(latitude) * wide(DEG_TO_RAD));
  const float lambda = narrow(wide(longitude) * wide(DEG_TO_RAD));
  return {narrow(std::sin(wide(phi))), narrow(std::cos(wide(phi))), narrow(std::sin(wide(lambda))),
          narrow(std::cos(wide(lambda)))};
}

void magnetic_field(const float& latitude, const float& longitude, const float& height,
                    float& north, float& east, float& down, float& total, float& dip,
                    float& modified_dip) {
  const FieldPosition position = field_position(latitude, longitude);
  const FieldCentred place = field_centred(position, height);

  // Two passes of the recursion. The degree-11 row is the table's and is never written; the
  // second pass stops at degree 1, so row 0 keeps the value of the first pass.
  WorkArray work{};
  for (std::size_t i = field_r_index(FIELD_HIGHEST_DEGREE); i < work.size(); ++i) {
    work[i] = FieldCoefficients[i];
  }
  recursion_pass(work, place.xi1, place.xi2, place.xi3, FIELD_PASS_1_LIFT, 0);
  recursion_pass(work, place.xi1, place.xi2, place.xi3, FIELD_PASS_2_LIFT, 1);

  const FieldComponents field =
      field_of_recursion(position, place,
                         {wide(work[field_r_index(0)]), wide(work[field_r_index(1)]),
                          wide(work[field_c_index(1, 1)]), wide(work[field_s_index(1, 1)])});
  north = field.north;
  east = field.east;
  down = field.down;
  total = field.total;
  dip = field.dip;
  modified_dip = field.modified_dip;
}

}  // namespace ionpred::detail
