// The two number fields of the screen: a fixed field of 8 columns with 3 decimals and an
// integer field of a given width, both right-justified and filled with asterisks when the
// number needs more columns than the field has.
#pragma once

#include <cstddef>
#include <string>

namespace ionpred::console {

// Columns of a fixed field.
inline constexpr std::size_t FIXED_FIELD_WIDTH = 8;

// Fixed field: the value to the nearest 0.001, a 5 in the fourth decimal rounded away from
// zero, judged on the exact decimal expansion of the stored single (so 1.0005f, stored as
// 1.000499963..., gives 1.000). No digit before the point when the integer part is zero;
// a minus sign only when the rounded value is not zero.
//
// Given:    value   any single, including infinities and NaN
// Returns:  8 characters, e.g. "  45.500", "    .523", "   -.500"; 8 asterisks when the
//           text needs more than 8 columns (from 10000 up, or -1000 and below, after
//           rounding) or the value is not finite.
std::string format_fixed(float value);

// The fixed field of format_fixed written into a buffer, for the rows of a table, which are
// put together without a string of their own. The thousandths come from the single's
// significand and exponent in whole numbers, which is exact.
//
// Given:    value   any single
// Returned: out     FIXED_FIELD_WIDTH characters, the same as format_fixed gives
// Returns:  out + FIXED_FIELD_WIDTH
char* put_fixed(float value, char* out);

// The fixed field of format_fixed worked out the plain way: the single's exact decimal
// expansion written out to its last digit (149 decimals), the thousandths read from its
// digits and the fourth decimal deciding the rounding. put_fixed is compared with it.
//
// Given:    value   any single
// Returns:  FIXED_FIELD_WIDTH characters, as format_fixed
std::string format_fixed_by_expansion(float value);

// Integer field: the value in decimal with a leading minus sign when negative.
//
// Given:    value   any int
//           width   columns of the field
// Returns:  width characters, the text right-justified; width asterisks when the text
//           is longer than width. A width of 0 or less gives the empty string.
std::string format_integer(int value, int width);

// The integer field of format_integer written into a buffer.
//
// Given:    value   any int
//           width   columns of the field
// Returned: out     width characters (none for a width of 0 or less), as format_integer
// Returns:  the end of what was written
char* put_integer(int value, int width, char* out);

}  // namespace ionpred::console
