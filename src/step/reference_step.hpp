// The definition of a step: the plain model routines of each layer called one after the
// other, in the order of their calls, with nothing shared between steps and no faster form of
// any model. Every other path that makes steps (the step driver, the point runs, the runs of
// times, the grid rows) must give its bits at every input; the tests compare each with this.
#pragma once

#include <cstdint>

namespace ionpred::detail {

class MapCoefficientSource;

// The inputs of a step, as the step driver takes them.
struct StepArguments {
  float latitude;                     // geographic degrees, north positive
  float longitude;                    // geographic degrees east
  std::int16_t year;                  // four-digit year
  std::int16_t day_number;            // day of the year, 1 = 1 January
  std::int16_t hour, minute, second;  // universal time
  float sunspot_number;               // R as typed
};

// The outputs of a step, as the step driver gives them.
struct StepOutputs {
  float sunrise, sunset;  // local mean times, hours, or SUN_NEVER_SETS / SUN_NEVER_RISES
  float foe, fof1, fof2;  // MHz, rounded to 0.001; fof1 NO_F1_VALUE at night and where it is
                          // not above foE
};

// One step from the plain routines: the sun at the step's local time and at local noon (the
// noon call gives the day's sunrise and sunset), foE, the night test, the field, foF1 by day,
// the month's coefficients for the capped sunspot number and foF2.
//
// Given:    coefficients   where the month's map coefficients come from
//           in             the step
StepOutputs reference_step(MapCoefficientSource& coefficients, const StepArguments& in);

}  // namespace ionpred::detail
