/*
 * Compares sunrise and sunset exactly with the sentinels, so these must arrive unrounded; hours
 * are filled in only when neither matches.
 */
#include "step/step_report.hpp"

#include "common/constants.hpp"

namespace ionpred::detail {

ionpred::SunTimes reported_sun_times(const float& sunrise, const float& sunset) {
  if (sunrise == SUN_NEVER_SETS || sunset == SUN_NEVER_SETS) {
    return {ionpred::SunState::never_sets, std::nullopt, std::nullopt};
  }
  // Reached only without SUN_NEVER_SETS, so a mixed pair reads as never_sets.
  if (sunrise == SUN_NEVER_RISES || sunset == SUN_NEVER_RISES) {
    return {ionpred::SunState::never_rises, std::nullopt, std::nullopt};
  }
  return {ionpred::SunState::rises_and_sets, sunrise, sunset};
}

}  // namespace ionpred::detail
