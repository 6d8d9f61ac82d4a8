#include "step/step_report.hpp"

#include "common/constants.hpp"

namespace ionpred::detail {

namespace {

constexpr float kFof1ShownUpTo = 90.0f;  // MHz: a foF1 above this shows as blanks

}  // namespace

ionpred::SunTimes reported_sun_times(const float& sunrise, const float& sunset) {
  if (sunrise == SUN_NEVER_SETS || sunset == SUN_NEVER_SETS) {
    return {ionpred::SunState::never_sets, std::nullopt, std::nullopt};
  }
  if (sunrise == SUN_NEVER_RISES || sunset == SUN_NEVER_RISES) {
    return {ionpred::SunState::never_rises, std::nullopt, std::nullopt};
  }
  return {ionpred::SunState::rises_and_sets, sunrise, sunset};
}

std::optional<float> shown_fof1(const float& fof1) {
  if (fof1 > kFof1ShownUpTo) return std::nullopt;
  return fof1;
}

}  // namespace ionpred::detail
