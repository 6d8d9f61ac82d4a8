// Numbers as the batch outputs write them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ionpred::batch {

// Every number that an output writes passes this check first: an infinite value or one that
// is not a number is never written.
//
// Given:    value   the number
//           what    what it is, for the message ("foE")
// Returns:  the value
// Throws InternalError naming `what` and the value when it is not finite.
double require_finite(double value, std::string_view what);

// A frequency or a time with three decimals ("2.979", "0.523"); never "-0.000". The values of
// the predictor are already rounded to 0.001, so this is their exact three-decimal value.
std::string format_thousandths(float value);
void append_thousandths(std::string& text, float value);

// The same text written at `out`, which has room for kMostThousandthsBytes; returns the end
// of the text. Throws InternalError, as append_thousandths does, before writing anything.
inline constexpr std::size_t kMostThousandthsBytes = 48;
char* put_thousandths(char* out, float value);

// A coordinate in the shortest decimal form that reads back as the same single ("-87.5",
// "0.1"), so that the value typed at the console gives the same numbers; never "-0".
// Both throw InternalError for a value that is not finite.
std::string format_coordinate(float value);

}  // namespace ionpred::batch
