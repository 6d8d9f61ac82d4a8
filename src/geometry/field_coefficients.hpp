// Coefficients of the main geomagnetic field model used by magnetic_field.
#pragma once

#include <array>

namespace ionpred::detail {

// The 144 coefficients of the field model, degree by degree for n = 0 to 11. Degree n
// occupies the 2n+1 entries from index n*n (counting from 0): first its order-0 value,
// then for each order m = 1 to n the cosine and the sine coefficient of that order. Each
// entry is the single nearest to the published decimal.
extern const std::array<float, 144> FieldCoefficients;

}  // namespace ionpred::detail
