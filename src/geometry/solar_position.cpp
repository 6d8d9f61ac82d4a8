#include "geometry/solar_position.hpp"

#include "geometry/solar_terms.hpp"

namespace ionpred::detail {

void solar_position(const std::int16_t& day_number, const float& local_time, const float& latitude,
                    const float& longitude, float& declination, float& zenith_angle, float& sunrise,
                    float& sunset) {
  // Terms of the day time and longitude, and of the latitude.
  const SolarTimeTerms time = solar_time_terms(day_number, local_time, longitude);
  const SolarLatitudeTerms place = solar_latitude_terms(latitude);

  // Declination, zenith angle, then sunrise and sunset.
  declination = time.declination;
  zenith_angle = solar_zenith_angle(time, place);
  solar_sun_times(time, place, sunrise, sunset);
}

}  // namespace ionpred::detail
