// The grid in long form as CSV: one line per universal time, latitude and longitude.
#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// Writes the header line day,hour,minute,latitude,longitude,foE,foF1,foF2,time.
void write_grid_csv_header(std::ostream& out);

// Writes the lines of one day, time by time, latitude by latitude, longitude by longitude.
// Coordinates are written in the shortest form that reads back as the same single (typed at
// the console they give the same numbers); frequencies with three decimals, foF1 empty where
// no F1 layer is reported.
//
// The last column is the universal time as ISO 8601 in UTC (24:00 as 00:00 of the next day).
//
// Given:    year         the year of the day
//           day_number   day of the year
//           times        the universal times of the values
//           places       the grid
//           values       times x latitudes x longitudes, as Predictor::grid gives them
void write_grid_csv_day(int year, int day_number, std::span<const ionpred::UniversalTime> times,
                        const ionpred::GridPlaces& places,
                        const std::vector<ionpred::LayerFrequencies>& values, std::ostream& out);

}  // namespace ionpred::batch
