// The dip and the modified dip of the main field at a place, as magnetic_field works them out,
// by a faster route: the recursion keeps its working values in double precision (each still
// rounded through a single where magnetic_field stores it) and runs its two passes side by
// side, the cosine and sine of an order in both passes in one vector of four lanes, from a
// copy of the table widened once, so nothing is zero-filled or copied per call; the
// trigonometry of the position comes from the caller, who may share it with the solar
// position and the foF2 map.
#pragma once

#include <span>

#include "common/cpu_features.hpp"
#include "geometry/magnetic_field.hpp"

namespace ionpred::detail {

// The dip and the modified dip, degrees.
struct FieldDip {
  float dip;
  float modified_dip;
};

// Given:    position   field_position of the place (or the same values from elsewhere; see
//                      magnetic_field.hpp)
//           height     above the ellipsoid, km
//           build      the build of the recursion (see cpu_features.hpp): the one the
//                      processor runs best unless a test asks for the other; kAvx2 only
//                      where cpu_has_avx2()
// Returns:  the dip and the modified dip, the same bits as magnetic_field's
FieldDip field_dip(const FieldPosition& position, const float& height,
                   VectorBuild build = best_vector_build());

// The dips of two places.
struct FieldDipPair {
  FieldDip first, second;
};

// field_dip of two places at once, so that the processor overlaps the two chains of dependent
// operations: in the AVX2 build the two recursions run side by side, in the baseline build
// one after the other, between the two places' coordinates and their fields. Each place has
// exactly the operations of field_dip, so the same bits.
// Given:    first, second   field_position of each place
//           height          above the ellipsoid, km
//           build           as field_dip's
// Returns:  field_dip of each place
FieldDipPair field_dip_pair(const FieldPosition& first, const FieldPosition& second,
                            const float& height, VectorBuild build = best_vector_build());

// field_dip of each place, two at a time by field_dip_pair, an odd last place alone.
// Given:    positions   field_position of each place
//           height      above the ellipsoid, km
//           build       as field_dip's
// Returns:  dips        field_dip of each place; as many as positions
void field_dips(std::span<const FieldPosition> positions, const float& height,
                std::span<FieldDip> dips, VectorBuild build = best_vector_build());

}  // namespace ionpred::detail
