/*
 * Reads the typed fields in turn, so that the first one refused ends the parse, then has the
 * predictor's own check judge place and day together.
 */
#include "batch/day_request.hpp"

#include <ionpred/predictor.hpp>

#include "batch/command_values.hpp"

namespace ionpred::batch {

DayRequest parse_day_request(const DayRequestText& text, int year, int day) {
  DayRequest r{};
  r.latitude = parse_latitude(text.latitude.name, text.latitude.text);
  r.longitude =
      ionpred::normalized_longitude(parse_longitude(text.longitude.name, text.longitude.text));
  r.year = year;
  r.day_number = day;
  r.sunspot_number = parse_sunspot_number(text.sunspot.name, text.sunspot.text);
  r.interval = parse_interval(text.interval.name, text.interval.text);
  // The check sees the longitude already normalized, -90 as 270; a StepRequest has no interval, so
  // parse_interval alone bounds that.
  ionpred::validate(ionpred::StepRequest{.latitude = r.latitude,
                                         .longitude = r.longitude,
                                         .year = r.year,
                                         .day = r.day_number,
                                         .time = {},
                                         .sunspot_number = r.sunspot_number});
  return r;
}

}  // namespace ionpred::batch
