// The request of a day table (place, day, sunspot number, interval) read from the text of
// its fields, for ionpred-map's day and plot-day and for the web page alike: one parser with
// one set of limits.
#pragma once

#include <string>

#include "batch/day_table.hpp"

namespace ionpred::batch {

// The text of the fields, with the names that messages give them ("--lat" or "lat").
struct DayRequestField {
  const char* name;
  std::string text;
};

struct DayRequestText {
  DayRequestField latitude;   // degrees north, -90 to 90
  DayRequestField longitude;  // degrees east, -180 to 360
  DayRequestField sunspot;    // 0 to 400
  DayRequestField interval;   // minutes, 1 to kMostInterval (command_values.hpp)
};

// Given:  text        the fields as typed
//         year, day   the date, already read (the year after the century rule)
// Returns the request, with the longitude within 0 to 360 as the predictor evaluates it.
// Throws UsageError naming the field for a value it cannot take, and std::invalid_argument
// from ionpred::validate for a place and day the model refuses.
DayRequest parse_day_request(const DayRequestText& text, int year, int day);

}  // namespace ionpred::batch
