// Main geomagnetic field, dip and modified dip, and the steps of the field around its
// recursion, which field_dip shares.
#pragma once

#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "common/unit_clamp.hpp"

namespace ionpred::detail {

// Main geomagnetic field at a point above the ellipsoid, from the fixed spherical-harmonic
// model of degree and order 11 in FieldCoefficients. The model is summed by a downward
// recursion on the Earth-centred direction of the point, so no Legendre functions are
// needed; the work is done in a fixed array of 144 values.
//
// Given:    latitude      geodetic latitude, degrees (north positive), -90 to 90, not checked
//           longitude     longitude, degrees east; any value, only its sine and cosine count
//           height        height above the ellipsoid, km
// Returns:  north         northward component X, gauss
//           east          eastward component Y, gauss
//           down          downward component Z, gauss
//           total         total intensity F, gauss
//           dip           inclination I, degrees, positive when the field points down
//           modified_dip  the angle whose tangent is I (in radians) over the square root of
//                         the cosine of the latitude, degrees
//
// All six results are written on every call. At the geographic poles the modified dip is
// +90 or -90 degrees with the sign of the dip.
//
// magnetic_field is these steps one after the other, the recursion between them in the
// working array of the table's layout; field_dip takes the same steps around a faster
// recursion, so the two give the same bits:
//   position = field_position(latitude, longitude)
//   place = field_centred(position, height)
//   the two passes of the recursion from place.xi1, xi2, xi3, giving a FieldRecursionResults
//   field = field_of_recursion(position, place, results)
void magnetic_field(const float& latitude, const float& longitude, const float& height,
                    float& north, float& east, float& down, float& total, float& dip,
                    float& modified_dip);

// Sine and cosine of the latitude and the longitude in radians, each the single nearest to
// the value of the double-precision function at the single-precision angle in radians.
struct FieldPosition {
  float sin_latitude, cos_latitude;
  float sin_longitude, cos_longitude;
};

// Given:    latitude, longitude   degrees
// Returns:  the position's trigonometry
FieldPosition field_position(const float& latitude, const float& longitude);

// A place in Earth-centred coordinates, in units of the reference radius, as the recursion and
// the field components take it.
struct FieldCentred {
  double xd, yd, zd;    // the coordinates
  double qd;            // their inverse square distance
  float xi1, xi2, xi3;  // the scaled direction, from which the recursion starts
};

// Given:    position   field_position of the place
//           height     above the ellipsoid, km
// Returns:  the place in Earth-centred coordinates
[[gnu::always_inline]] inline FieldCentred field_centred(const FieldPosition& position,
                                                         const float& height) {
  constexpr float kEquatorialRadius2 = 40680924.0f;  // square of 6378.160 km, km^2
  constexpr float kPolarRadius2 = 40408588.0f;       // square of 6356.775 km, km^2
  constexpr float kRadius2Difference = 272336.0f;    // difference of the two squares, km^2
  constexpr float kReferenceRadius = 6371.2f;        // unit of the coordinates, km
  const double sp = wide(position.sin_latitude);
  const double cp = wide(position.cos_latitude);
  const double sl = wide(position.sin_longitude);
  const double cl = wide(position.cos_longitude);

  // Geodetic to Earth-centred coordinates.
  const double h = wide(height);
  const float d = narrow(std::sqrt(wide(kEquatorialRadius2) - wide(kRadius2Difference) * sp * sp));
  const float z = narrow((h + wide(kPolarRadius2) / wide(d)) * sp / wide(kReferenceRadius));
  const float rho = narrow((h + wide(kEquatorialRadius2) / wide(d)) * cp / wide(kReferenceRadius));
  const double xd = wide(narrow(wide(rho) * cl));
  const double yd = wide(narrow(wide(rho) * sl));
  const double zd = wide(z);

  // Inverse square distance and the scaled direction.
  const double qd = wide(narrow(1.0 / (xd * xd + yd * yd + zd * zd)));
  return {xd, yd, zd, qd, narrow(xd * qd), narrow(yd * qd), narrow(zd * qd)};
}

// The values of the recursion that the field takes: row 0 of pass 1 and row 1 of pass 2, each
// a single held in double precision.
struct FieldRecursionResults {
  double r0;        // pass 1, degree 0
  double r1;        // pass 2, degree 1, order 0
  double c11, s11;  // pass 2, degree 1, order 1
};

// The field components, the total intensity, the dip and the modified dip, as magnetic_field
// returns them.
struct FieldComponents {
  float north, east, down, total;
  float dip, modified_dip;
};

// Given:    position   field_position of the place
//           place      field_centred of the place
//           p          the results of its recursion
// Returns:  the field
[[gnu::always_inline]] inline FieldComponents field_of_recursion(const FieldPosition& position,
                                                                 const FieldCentred& place,
                                                                 const FieldRecursionResults& p) {
  const double sp = wide(position.sin_latitude);
  const double cp = wide(position.cos_latitude);
  const double sl = wide(position.sin_longitude);
  const double cl = wide(position.cos_longitude);

  // Earth-centred field components and the total intensity.
  const double kd = wide(
      narrow(2.0 * (p.r1 * wide(place.xi3) + p.c11 * wide(place.xi1) + p.s11 * wide(place.xi2)) +
             0.5 * p.r0));
  const double sd = wide(narrow(2.0 * place.qd * std::sqrt(place.qd)));
  const double bxd = wide(narrow((p.c11 - kd * place.xd) * sd));
  const double byd = wide(narrow((p.s11 - kd * place.yd) * sd));
  const double bzd = wide(narrow((p.r1 - kd * place.zd) * sd));
  const float total = narrow(std::sqrt(bxd * bxd + byd * byd + bzd * bzd));

  // Rotation into the local geodetic frame.
  const double bpd = wide(narrow(bxd * cl + byd * sl));
  const float east = narrow(byd * cl - bxd * sl);
  const float north = narrow(bzd * cp - bpd * sp);
  const float down = narrow(-bzd * sp - bpd * cp);

  // Dip and modified dip in radians, each ratio clamped against rounding past +-1, then in
  // degrees.
  const double id = wide(narrow(std::asin(unit_clamp(wide(down) / wide(total)))));
  const float modified_dip_r = narrow(std::asin(unit_clamp(id / std::sqrt(id * id + cp))));
  return {north,
          east,
          down,
          total,
          narrow(id / wide(DEG_TO_RAD)),
          narrow(wide(modified_dip_r) / wide(DEG_TO_RAD))};
}

}  // namespace ionpred::detail
