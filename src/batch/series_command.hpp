// A series at one place over many days: the critical frequencies at chosen universal times of
// every day from one date to another, with the sunspot number of each day given or read from
// a file; written as CSV, JSON lines or a NetCDF-4 time series.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "batch/dates.hpp"
#include "batch/provenance.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// What a series is computed for.
struct SeriesRequest {
  float latitude;
  float longitude;                            // as given, degrees east
  std::vector<RangeDay> days;                 // from the first date to the last
  std::vector<ionpred::UniversalTime> times;  // of each day, rising, below 24:00
  std::vector<float> sunspot_numbers;         // one per day
};

struct SeriesRow {
  std::size_t day;  // index into the request's days
  ionpred::UniversalTime time;
  ionpred::StepResult result;
};

struct Series {
  SeriesRequest request;
  std::vector<SeriesRow> rows;  // day by day, time by time
  // The local time of each row as ISO 8601 (local_time.hpp), or empty for none.
  std::vector<std::string> local_times;

  // The months whose coefficient files the series used.
  std::set<int> months() const;
};

// The series, through the predictor's points(): one point per day and time.
//
// Throws std::invalid_argument for a place or sunspot number out of range and
// ionpred::DataError when a month's file cannot be read (before any work).
Series compute_series(ionpred::Predictor& predictor, const SeriesRequest& request,
                      const ionpred::RunOptions& options);

// CSV with a header line time,latitude,longitude,sunspot_number,foE,foF1,foF2,sunrise,sunset,
// sun: the time ISO 8601 in UTC, the rest as the day command writes them; with local times, a
// column local_time after time. With provenance, its comment lines come first.
void write_series_csv(const Series& series, const Provenance* provenance, std::ostream& out);

// JSON lines: the provenance object first, then one object per row with the keys of the CSV
// header (absent values null).
void write_series_json_lines(const Series& series, const Provenance& provenance, std::ostream& out);

// A NetCDF-4 file of the CF discrete-sampling kind timeSeries: one dimension time, the
// frequencies, sunspot number, sunrise and sunset along it, latitude and longitude as scalar
// coordinates, the provenance as global attributes. Time is hours since 00:00 UT of the first
// date, strictly rising.
//
// Given:    path    the file to write
//           shown   its name in messages
// Throws OutputError when the library refuses.
void write_series_netcdf(const std::string& path, const std::string& shown, const Series& series,
                         const Provenance& provenance);

}  // namespace ionpred::batch
