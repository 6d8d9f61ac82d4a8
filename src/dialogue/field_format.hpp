// The two number fields of the screen: a fixed field of 8 columns with 3 decimals and an
// integer field of a given width, both right-justified and filled with asterisks when the
// number needs more columns than the field has.
#pragma once

#include <string>

namespace ionpred::console {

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

// Integer field: the value in decimal with a leading minus sign when negative.
//
// Given:    value   any int
//           width   columns of the field
// Returns:  width characters, the text right-justified; width asterisks when the text
//           is longer than width. A width of 0 or less gives the empty string.
std::string format_integer(int value, int width);

}  // namespace ionpred::console
