#include "step/evaluate_step.hpp"

#include <bit>
#include <cstdint>
#include <new>

#include "step/calendar_month.hpp"
#include "step/coefficient_cache.hpp"

namespace ionpred::detail {

namespace {

// The place terms of the last step on this thread, with the inputs they were worked out from,
// compared bit for bit: the steps of one day at one place share them.
struct LastPlace {
  bool valid = false;
  std::uint32_t latitude = 0, longitude = 0, sunspot_number = 0;
  std::int16_t day_number = 0;
  PlaceTerms terms;
};

const PlaceTerms& place_terms_of_step(const float& latitude, const float& longitude,
                                      const std::int16_t& day_number, const float& sunspot_number) {
  thread_local LastPlace last;
  const std::uint32_t latitude_bits = std::bit_cast<std::uint32_t>(latitude);
  const std::uint32_t longitude_bits = std::bit_cast<std::uint32_t>(longitude);
  const std::uint32_t sunspot_bits = std::bit_cast<std::uint32_t>(sunspot_number);
  if (!last.valid || last.latitude != latitude_bits || last.longitude != longitude_bits ||
      last.sunspot_number != sunspot_bits || last.day_number != day_number) {
    // Made in place: the terms are some 2 kB.
    new (&last.terms) PlaceTerms(place_terms(latitude, longitude, day_number, sunspot_number));
    last.latitude = latitude_bits;
    last.longitude = longitude_bits;
    last.sunspot_number = sunspot_bits;
    last.day_number = day_number;
    last.valid = true;
  }
  return last.terms;
}

}  // namespace

void evaluate_step_with(MapCoefficientSource& cache, const float& latitude, const float& longitude,
                        const std::int16_t& year, const std::int16_t& day_number,
                        const std::int16_t& hour, const std::int16_t& minute,
                        const std::int16_t& second, const float& sunspot_number, float& sunrise,
                        float& sunset, float& foe, float& fof1, float& fof2) {
  // The terms of the place on the day, with the day's sunrise and sunset (kept from the last
  // step when it was at the same place on the same day with the same sunspot number), and the
  // terms of the time.
  const float universal_time = decimal_universal_time(hour, minute, second);
  const PlaceTerms& place = place_terms_of_step(latitude, longitude, day_number, sunspot_number);
  const TimeTerms time = time_terms(universal_time, longitude, day_number);
  sunrise = place.sunrise;
  sunset = place.sunset;

  // The month's coefficients for the capped sunspot number, their time series, the step.
  cache.update(calendar_month(year, day_number), capped_sunspot_number(sunspot_number));
  const StepValues values =
      step_at(place, time, fof2_time_series(cache.series_coefficients(), universal_time));
  foe = values.foe;
  fof1 = values.fof1;
  fof2 = values.fof2;
}

void evaluate_step(const float& latitude, const float& longitude, const std::int16_t& year,
                   const std::int16_t& day_number, const std::int16_t& hour,
                   const std::int16_t& minute, const std::int16_t& second,
                   const float& sunspot_number, float& sunrise, float& sunset, float& foe,
                   float& fof1, float& fof2) {
  evaluate_step_with(program_coefficient_cache(), latitude, longitude, year, day_number, hour,
                     minute, second, sunspot_number, sunrise, sunset, foe, fof1, fof2);
}

}  // namespace ionpred::detail
