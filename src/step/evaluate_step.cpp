#include "step/evaluate_step.hpp"

#include <bit>
#include <cstdint>
#include <new>

#include "coefficients/coefficient_cache.hpp"
#include "common/calendar_month.hpp"

namespace ionpred::detail {

namespace {

// What the step driver keeps from the last step on a thread, so that the steps of one day at
// one place (the console's rows, a station's times) share the work of their day: the terms of
// the last step's place on its day with the solar terms of its longitude, and the calendar
// month of its year and day. Each is kept with the inputs it was worked out from and worked
// out afresh when an input differs in any bit. The driver keeps nothing else between steps;
// its one instance on each thread is that of step_driver_cache().
class StepDriverCache {
 public:
  // The place's terms as place_terms works them out, with the longitude's solar terms for the
  // time terms of the step.
  struct Place {
    PlaceTerms terms;
    SolarLongitudeTerms solar_longitude{};
  };

  const Place& place(const float& latitude, const float& longitude, const std::int16_t& day_number,
                     const float& sunspot_number) {
    const std::uint32_t latitude_bits = std::bit_cast<std::uint32_t>(latitude);
    const std::uint32_t longitude_bits = std::bit_cast<std::uint32_t>(longitude);
    const std::uint32_t sunspot_bits = std::bit_cast<std::uint32_t>(sunspot_number);
    if (!place_valid_ || latitude_ != latitude_bits || longitude_ != longitude_bits ||
        sunspot_number_ != sunspot_bits || place_day_ != day_number) {
      const LatitudeTerms latitude_part = latitude_terms(latitude);
      const LongitudeTerms longitude_part = longitude_terms(longitude, day_number);
      // Made in place: the terms are some 2 kB.
      new (&place_.terms) PlaceTerms(place_terms(latitude_part, longitude_part,
                                                 place_field(latitude_part, longitude_part.fof2),
                                                 activity_terms(sunspot_number)));
      place_.solar_longitude = longitude_part.solar;
      latitude_ = latitude_bits;
      longitude_ = longitude_bits;
      sunspot_number_ = sunspot_bits;
      place_day_ = day_number;
      place_valid_ = true;
    }
    return place_;
  }

  std::int32_t month(const std::int16_t& year, const std::int16_t& day_number) {
    if (!month_valid_ || year_ != year || month_day_ != day_number) {
      month_ = calendar_month(year, day_number);
      year_ = year;
      month_day_ = day_number;
      month_valid_ = true;
    }
    return month_;
  }

 private:
  bool place_valid_ = false;
  std::uint32_t latitude_ = 0, longitude_ = 0, sunspot_number_ = 0;
  std::int16_t place_day_ = 0;
  Place place_;

  bool month_valid_ = false;
  std::int16_t year_ = 0, month_day_ = 0;
  std::int32_t month_ = 0;
};

StepDriverCache& step_driver_cache() {
  thread_local StepDriverCache cache;
  return cache;
}

// The terms of a step: those of its place on its day, kept from the last step when it was at
// the same place on the same day with the same sunspot number, and those of its time.
struct StepTermsOf {
  const PlaceTerms& place;
  TimeTerms time;
};

StepTermsOf terms_of_step(StepDriverCache& kept, const float& latitude, const float& longitude,
                          const std::int16_t& day_number, const float& universal_time,
                          const float& sunspot_number) {
  const StepDriverCache::Place& place = kept.place(latitude, longitude, day_number, sunspot_number);
  return {place.terms, time_terms(universal_time, longitude, place.solar_longitude, day_number)};
}

}  // namespace

void evaluate_step_with(MapCoefficientSource& cache, const float& latitude, const float& longitude,
                        const std::int16_t& year, const std::int16_t& day_number,
                        const std::int16_t& hour, const std::int16_t& minute,
                        const std::int16_t& second, const float& sunspot_number, float& sunrise,
                        float& sunset, float& foe, float& fof1, float& fof2) {
  StepDriverCache& kept = step_driver_cache();
  const float universal_time = decimal_universal_time(hour, minute, second);
  const StepTermsOf terms =
      terms_of_step(kept, latitude, longitude, day_number, universal_time, sunspot_number);
  sunrise = terms.place.sunrise;
  sunset = terms.place.sunset;

  // The month's coefficients for the capped sunspot number, the map at the step's time and
  // place (its time series and sum in one pass), the step. The step's arccosine, exponential
  // and logarithm follow the map so that they run while its sum is under way, as they need not
  // wait for the work in flight (docs/performance.md, "Why the trigonometric calls wait").
  // Made before the map, the E layer's calls leave the sum nothing to run beside, and the steps
  // of a day take longer.
  cache.update(kept.month(year, day_number), capped_sunspot_number(sunspot_number));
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
      terms_of_step(step_driver_cache(), latitude, longitude, day_number,
                    decimal_universal_time(hour, minute, second), sunspot_number);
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
