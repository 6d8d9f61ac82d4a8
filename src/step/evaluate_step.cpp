#include "step/evaluate_step.hpp"

#include <bit>
#include <cstdint>
#include <new>

#include "coefficients/coefficient_cache.hpp"
#include "common/calendar_month.hpp"

namespace ionpred::detail {

namespace {

// The place terms of the last step on this thread and the solar terms of its longitude, with
// the inputs they were worked out from, compared bit for bit: the steps of one day at one
// place share them.
struct LastPlace {
  bool valid = false;
  std::uint32_t latitude = 0, longitude = 0, sunspot_number = 0;
  std::int16_t day_number = 0;
  PlaceTerms terms;
  SolarLongitudeTerms solar_longitude{};
};

// The terms of a place on a day as place_terms works them out, keeping the longitude's solar
// terms for the time terms of the step.
void make_place_terms(const float& latitude, const float& longitude, const std::int16_t& day_number,
                      const float& sunspot_number, LastPlace& last) {
  const LatitudeTerms latitude_part = latitude_terms(latitude);
  const LongitudeTerms longitude_part = longitude_terms(longitude, day_number);
  // Made in place: the terms are some 2 kB.
  new (&last.terms) PlaceTerms(place_terms(latitude_part, longitude_part,
                                           place_field(latitude_part, longitude_part.fof2),
                                           activity_terms(sunspot_number)));
  last.solar_longitude = longitude_part.solar;
}

const LastPlace& place_terms_of_step(const float& latitude, const float& longitude,
                                     const std::int16_t& day_number, const float& sunspot_number) {
  thread_local LastPlace last;
  const std::uint32_t latitude_bits = std::bit_cast<std::uint32_t>(latitude);
  const std::uint32_t longitude_bits = std::bit_cast<std::uint32_t>(longitude);
  const std::uint32_t sunspot_bits = std::bit_cast<std::uint32_t>(sunspot_number);
  if (!last.valid || last.latitude != latitude_bits || last.longitude != longitude_bits ||
      last.sunspot_number != sunspot_bits || last.day_number != day_number) {
    make_place_terms(latitude, longitude, day_number, sunspot_number, last);
    last.latitude = latitude_bits;
    last.longitude = longitude_bits;
    last.sunspot_number = sunspot_bits;
    last.day_number = day_number;
    last.valid = true;
  }
  return last;
}

// The calendar month of the last step's year and day on this thread: the steps of a day share
// it.
std::int32_t calendar_month_of_step(const std::int16_t& year, const std::int16_t& day_number) {
  thread_local struct {
    bool valid = false;
    std::int16_t year = 0, day_number = 0;
    std::int32_t month = 0;
  } last;
  if (!last.valid || last.year != year || last.day_number != day_number) {
    last.month = calendar_month(year, day_number);
    last.year = year;
    last.day_number = day_number;
    last.valid = true;
  }
  return last.month;
}

// The terms of a step: those of its place on its day, kept from the last step when it was at
// the same place on the same day with the same sunspot number, and those of its time.
struct StepTermsOf {
  const PlaceTerms& place;
  TimeTerms time;
};

StepTermsOf terms_of_step(const float& latitude, const float& longitude,
                          const std::int16_t& day_number, const float& universal_time,
                          const float& sunspot_number) {
  const LastPlace& last = place_terms_of_step(latitude, longitude, day_number, sunspot_number);
  return {last.terms, time_terms(universal_time, longitude, last.solar_longitude, day_number)};
}

}  // namespace

void evaluate_step_with(MapCoefficientSource& cache, const float& latitude, const float& longitude,
                        const std::int16_t& year, const std::int16_t& day_number,
                        const std::int16_t& hour, const std::int16_t& minute,
                        const std::int16_t& second, const float& sunspot_number, float& sunrise,
                        float& sunset, float& foe, float& fof1, float& fof2) {
  const float universal_time = decimal_universal_time(hour, minute, second);
  const StepTermsOf terms =
      terms_of_step(latitude, longitude, day_number, universal_time, sunspot_number);
  sunrise = terms.place.sunrise;
  sunset = terms.place.sunset;

  // The month's coefficients for the capped sunspot number, the map at the step's time and
  // place (its time series and sum in one pass), the step. The step's arccosine, exponential
  // and logarithm follow the map so that they run while its sum is under way: unlike the
  // sine, cosine, tangent and arctangent of glibc 2.36 on x86-64, which read the floating-point
  // status register on entry and so wait for all the work in flight, they make no such read.
  // Made before the map, the E layer's calls leave the sum nothing to run beside, and the steps
  // of a day take longer.
  cache.update(calendar_month_of_step(year, day_number), capped_sunspot_number(sunspot_number));
  const StepValues values = step_with_fof2(
      terms.place, terms.time,
      fof2_at_universal_time(cache.series_coefficients(), universal_time, terms.place.geography));
  foe = values.foe;
  fof1 = values.fof1;
  fof2 = values.fof2;
}

void evaluate_step_with_series(const Fof2TimeSeries& series, const float& latitude,
                               const float& longitude, const std::int16_t& day_number,
                               const std::int16_t& hour, const std::int16_t& minute,
                               const std::int16_t& second, const float& sunspot_number,
                               float& sunrise, float& sunset, float& foe, float& fof1,
                               float& fof2) {
  const StepTermsOf terms =
      terms_of_step(latitude, longitude, day_number, decimal_universal_time(hour, minute, second),
                    sunspot_number);
  sunrise = terms.place.sunrise;
  sunset = terms.place.sunset;
  const StepValues values = step_at(terms.place, terms.time, series);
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
