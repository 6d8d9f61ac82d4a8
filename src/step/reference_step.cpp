#include "step/reference_step.hpp"

#include <cmath>

#include "coefficients/coefficient_cache.hpp"
#include "common/calendar_month.hpp"
#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "geometry/magnetic_field.hpp"
#include "geometry/solar_position.hpp"
#include "models/compute_foe.hpp"
#include "models/compute_fof1.hpp"
#include "models/compute_fof2.hpp"
#include "step/step_terms.hpp"

namespace ionpred::detail {

StepOutputs reference_step(MapCoefficientSource& coefficients, const StepArguments& in) {
  StepOutputs out{};
  const float universal_time = decimal_universal_time(in.hour, in.minute, in.second);
  const float local_time = local_time_of(universal_time, in.longitude);

  // The sun at the step, then at local noon, which gives the day's sunrise and sunset.
  float declination = 0.0f, zenith_angle = 0.0f, noon_zenith_angle = 0.0f;
  solar_position(in.day_number, local_time, in.latitude, in.longitude, declination, zenith_angle,
                 out.sunrise, out.sunset);
  solar_position(in.day_number, STEP_NOON_LOCAL_TIME, in.latitude, in.longitude, declination,
                 noon_zenith_angle, out.sunrise, out.sunset);

  // The E layer.
  out.foe = round_output(compute_foe(solar_flux_index(in.sunspot_number), zenith_angle,
                                     noon_zenith_angle, std::fabs(in.latitude)));

  // The field, and the F1 layer by day.
  float north, east, down, total, dip, modified_dip;
  magnetic_field(in.latitude, in.longitude, STEP_FIELD_HEIGHT, north, east, down, total, dip,
                 modified_dip);
  out.fof1 = NO_F1_VALUE;
  if (!is_night(local_time, out.sunrise, out.sunset)) {
    out.fof1 =
        reported_fof1(compute_fof1(dip_latitude_of(dip), in.sunspot_number, zenith_angle), out.foe);
  }

  // The F2 layer from the month's coefficients for the capped sunspot number.
  const MapCoefficientArray& map = coefficients.update(calendar_month(in.year, in.day_number),
                                                       capped_sunspot_number(in.sunspot_number));
  compute_fof2(modified_dip, in.latitude, in.longitude, map, universal_time, out.fof2);
  out.fof2 = round_output(out.fof2);
  return out;
}

}  // namespace ionpred::detail
