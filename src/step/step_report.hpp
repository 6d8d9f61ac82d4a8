// How the step driver's results read to a user: the sentinel sunrise and sunset as the state
// of the day's sun, and the foF1 that is shown, or none. The console's table and the library's
// results both take these.
#pragma once

#include <optional>

#include "common/constants.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::detail {

// The day's sun from the step driver's sunrise and sunset: SUN_NEVER_SETS in either makes a
// high-latitude summer, else SUN_NEVER_RISES in either a high-latitude winter, else the two
// local mean times.
ionpred::SunTimes reported_sun_times(const float& sunrise, const float& sunset);

// The foF1 as shown: the value when it is at most FOF1_SHOWN_UP_TO, else none (NO_F1_VALUE
// and any foF1 above 90 MHz show as blanks). Inline, because every point of a grid takes it.
inline std::optional<float> shown_fof1(const float& fof1) {
  if (fof1 > FOF1_SHOWN_UP_TO) return std::nullopt;
  return fof1;
}

}  // namespace ionpred::detail
