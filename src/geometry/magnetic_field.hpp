// Main geomagnetic field, dip and modified dip.
#pragma once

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
void magnetic_field(const float& latitude, const float& longitude, const float& height,
                    float& north, float& east, float& down, float& total, float& dip,
                    float& modified_dip);

}  // namespace ionpred::detail
