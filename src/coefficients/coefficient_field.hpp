// One numeric field of the monthly coefficient file: the rules by which its characters make a
// number, and the parser that applies them.
#pragma once

#include <cstddef>
#include <string_view>

namespace ionpred::detail {

// Outcome of reading one field.
enum class FieldStatus {
  ok,                 // value holds the number
  invalid_character,  // offset names the character that cannot be part of a number
  out_of_range,       // the magnitude rounds above the largest single (3.4028235E+38)
};

struct FieldValue {
  FieldStatus status = FieldStatus::ok;
  float value = 0.0f;      // the number rounded to the nearest single; 0.0 unless ok
  std::size_t offset = 0;  // invalid_character: index in the text of the offending character
};

// Value of one numeric field of the coefficient file.
//
// Given:    text   the characters of the field, without the comma or line end that may
//                  have ended it early (the reader splits the line). Any length and any
//                  bytes are accepted.
// Returns:  the value, or the kind of failure and where it is.
//
// Blanks and tabs anywhere are ignored. The number is an optional sign, digits with at most
// one decimal point, and an optional exponent: E, e, D or d followed by an optionally signed
// integer, or a sign followed directly by an integer (0.15+02 is 15.0). Without a decimal
// point the last 8 digits are the fraction (123456789 is 1.23456789). A field of nothing but
// blanks, or an empty one, is 0.0. The value is correctly rounded to a single; magnitudes
// below the smallest subnormal round to a zero of the number's sign. A number that is not
// complete (a sign alone, an exponent letter without digits) fails at its last character.
FieldValue parse_coefficient_field(std::string_view text);

}  // namespace ionpred::detail
