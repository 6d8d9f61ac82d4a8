// The checks of the public functions' inputs, and their refusals: std::invalid_argument with
// a message that starts with the field and its value ("latitude 95 is not a number from -90
// to 90 degrees").
#pragma once

#include <cmath>
#include <string>

#include "ionpred/calendar.hpp"

namespace ionpred::detail {

// Throws std::invalid_argument "FIELD VALUE RULE".
[[noreturn]] void refuse(const char* field, const std::string& value, const std::string& rule);

// refuse of a number field, the value's text made there (the shortest text that reads back as
// the value, as a single when it is one): kept out of line, so that the checks that call it
// stay small enough to stand in the loops over many requests.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_number(const char* field, double value,
                                                          const char* rule);

// The refusal of a time, out of line as refuse_number.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_time(const UniversalTime& time);

// A latitude of -90 to 90 degrees, stored as a single.
inline float checked_latitude(double latitude) {
  if (!(std::fabs(latitude) <= 90.0)) {
    refuse_number("latitude", latitude, "is not a number from -90 to 90 degrees");
  }
  return static_cast<float>(latitude);
}

// normalized_longitude, which the library's own loops call here rather than through the
// exported name, which they could not take in line.
inline float stored_longitude(double longitude) {
  constexpr double kFullCircle = 360.0;  // degrees of longitude
  if (!std::isfinite(longitude)) {
    refuse_number("longitude", longitude, "is not a finite number of degrees");
  }
  // The remainder keeps the sign of the longitude: a negative one, or -0, takes a turn.
  double east = std::fmod(longitude, kFullCircle);
  if (east < 0.0) east += kFullCircle;
  if (east == 0.0) east = 0.0;
  const float stored = static_cast<float>(east);
  return stored >= static_cast<float>(kFullCircle) ? 0.0f : stored;
}

// A universal time of 00:00:00 to 24:00:00.
inline void check_time(const UniversalTime& time) {
  const bool within_day = time.hour >= 0 && time.hour < 24 && time.minute >= 0 &&
                          time.minute < 60 && time.second >= 0 && time.second < 60;
  const bool end_of_day = time.hour == 24 && time.minute == 0 && time.second == 0;
  if (!within_day && !end_of_day) refuse_time(time);
}

}  // namespace ionpred::detail
