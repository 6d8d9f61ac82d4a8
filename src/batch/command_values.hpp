// The values that the options of ionpred-map take, read from their text with the checks and
// messages of the command line: numbers, places, years and days, lists of universal times and
// grid steps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// A real number option, read by the console's rules for a real number typed at a prompt:
// the single nearest to the decimal text, an exponent with E or D or a sign alone (1.5+3 is
// 1500), and a value too small for a single read as zero (1e-400 is 0). The console's
// repeat prefix and null value have no place on a command line and are not taken.
//
// Given:    option   the option's name, for the message ("--lat")
//           text     the value as given
// Returns:  the number
// Throws UsageError when the text is not such a number or is beyond the range of a single.
float parse_real_option(std::string_view option, std::string_view text);

// Latitude, -90 to 90 degrees; longitude, -180 to 360 degrees east.
float parse_latitude(std::string_view option, std::string_view text);
float parse_longitude(std::string_view option, std::string_view text);

// Sunspot number, 0 or more.
float parse_sunspot_number(std::string_view option, std::string_view text);

// A whole number within [lowest, highest].
int parse_integer_option(std::string_view option, std::string_view text, int lowest, int highest);

// The most minutes between times, for every command alike (day and series --interval, the
// step of a --ut range): the console's integer range, so that every interval that ionpred
// takes is taken. From 1440 on a day holds 00:00 alone (and 24:00 at 1440).
inline constexpr int kMostInterval = 32767;

// Minutes between times, 1 to kMostInterval.
int parse_interval(std::string_view option, std::string_view text);

// The year as the console takes it: a typed year of 1000 or more stands as it is, 0 to 60 are
// 2000 to 2060, 61 to 999 are 1961 to 2899 (negative years get 2000 added).
//
// Given:    text   the typed year, -32768 to 32767
// Returns:  the year after that rule
int parse_year(std::string_view option, std::string_view text);

// Day of the year, 1 to the last day of the year.
int parse_day(std::string_view option, std::string_view text, int year);

// Range of days "FIRST:LAST", both within the year and FIRST not after LAST.
struct DayRange {
  int first;
  int last;
};
DayRange parse_day_range(std::string_view option, std::string_view text, int year);

// A list of universal times: items separated by commas, each a time H or H:MM (00:00 to
// 24:00) or a range START-END, optionally /MINUTES for its step (60 by default, 1 to
// kMostInterval), which gives START, START + step, ... up to END. "0,6,12,18", "0-23", "0-24/30",
// "5:30". The times come back in order, each once.
std::vector<ionpred::UniversalTime> parse_time_list(std::string_view option, std::string_view text);

// The grid of a step of latitude and of longitude, degrees: latitudes from -90 up to 90,
// longitudes from 0 up to but not including 360. Each coordinate is the single nearest to its
// decimal value, as if typed at the console (a step of 2.5 gives -90, -87.5, ... ).
//
// Given:    lat_step, lon_step   texts of the steps; a decimal number above 0, with at most 6
//                                decimals, at most 180 for latitude and 360 for longitude
ionpred::GridPlaces parse_grid_steps(std::string_view lat_option, std::string_view lat_step,
                                     std::string_view lon_option, std::string_view lon_step);

// The universal times of the console's table for a time interval: 00:00, then every interval
// minutes for as long as the time is at most 24:00.
//
// Given:    interval   minutes, 1 or more
std::vector<ionpred::UniversalTime> table_times(int interval);

// The time as "HH:MM".
std::string format_time(const ionpred::UniversalTime& time);

}  // namespace ionpred::batch
