// Numbers as the batch outputs write them.
#pragma once

#include <string>

namespace ionpred::batch {

// A frequency or a time with three decimals ("2.979", "0.523"); never "-0.000". The values of
// the predictor are already rounded to 0.001, so this is their exact three-decimal value.
std::string format_thousandths(float value);
void append_thousandths(std::string& text, float value);

// A coordinate in the shortest decimal form that reads back as the same single ("-87.5",
// "0.1"), so that the value typed at the console gives the same numbers; never "-0".
std::string format_coordinate(float value);

}  // namespace ionpred::batch
