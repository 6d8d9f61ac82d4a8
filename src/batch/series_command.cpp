/*
 * Expands one place, many days and several times a day into rows of predicted critical
 * frequencies, and writes those rows as CSV, JSON lines or a NetCDF table. compute_series lays the
 * points out day by day and time by time, and the writers walk the rows in that same order. A row
 * keeps only the index of its day, through which the writers find the date and the sunspot number
 * in the request, so the request travels inside the series. compute_series leaves local_times
 * empty; when it is filled, CSV and JSON lines need one text per row.
 */
#include "batch/series_command.hpp"

#include <cmath>

#include "batch/command_errors.hpp"
#include "batch/day_table.hpp"
#include "batch/netcdf_file.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

std::string row_time(const Series& s, const SeriesRow& row) {
  const RangeDay& day = s.request.days[row.day];
  return iso_time(day.year, day.day_of_year, row.time);
}

}  // namespace

// The year plays no part: a series from December 2026 to January 2027 gives 1 and 12, and a month
// met in two years is held once.
std::set<int> Series::months() const {
  std::set<int> months;
  for (const RangeDay& d : request.days) months.insert(d.date.month);
  return months;
}

// Points and rows are added in the same pass, so the point at k and the row at k are the same day
// and time. The request must hold a sunspot number for each day, since they are read by the index
// of the day.
Series compute_series(ionpred::Predictor& predictor, const SeriesRequest& request,
                      const ionpred::RunOptions& options) {
  Series series{request, {}, {}};
  std::vector<ionpred::StepRequest> points;
  points.reserve(request.days.size() * request.times.size());
  for (std::size_t d = 0; d < request.days.size(); ++d) {
    for (const ionpred::UniversalTime& time : request.times) {
      points.push_back({.latitude = request.latitude,
                        .longitude = request.longitude,
                        .year = request.days[d].year,
                        .day = request.days[d].day_of_year,
                        .time = time,
                        .sunspot_number = request.sunspot_numbers[d]});
      series.rows.push_back({d, time, {}});
    }
  }
  const std::vector<ionpred::StepResult> results = predictor.points(points, options);
  // Relies on the predictor giving its results in the order of the points.
  for (std::size_t k = 0; k < results.size(); ++k) series.rows[k].result = results[k];
  return series;
}

void write_series_csv(const Series& s, const Provenance* provenance, std::ostream& out) {
  if (provenance) write_csv_metadata(*provenance, out);
  const bool local = !s.local_times.empty();
  out << (local ? "time,local_time," : "time,")
      << "latitude,longitude,sunspot_number,foE,foF1,foF2,sunrise,sunset,sun\n";
  const std::string place =
      format_coordinate(s.request.latitude) + "," + format_coordinate(s.request.longitude) + ",";
  for (std::size_t k = 0; k < s.rows.size(); ++k) {
    const SeriesRow& row = s.rows[k];
    out << row_time(s, row) << ',';
    // The checked at() throws std::out_of_range when there are fewer local times than rows.
    if (local) out << s.local_times.at(k) << ',';
    out << place << format_coordinate(s.request.sunspot_numbers[row.day]) << ','
        << result_csv_fields(row.result) << '\n';
  }
}

void write_series_json_lines(const Series& s, const Provenance& provenance, std::ostream& out) {
  out << json_metadata_line(provenance);
  for (std::size_t k = 0; k < s.rows.size(); ++k) {
    const SeriesRow& row = s.rows[k];
    out << "{\"time\":\"" << row_time(s, row);
    // The string opened for the time is still open here: this closes it and leaves the local
    // time's string open, so the quote that starts the next piece ends whichever came last.
    if (!s.local_times.empty()) out << "\",\"local_time\":\"" << s.local_times.at(k);
    out << "\",\"latitude\":" << format_coordinate(s.request.latitude)
        << ",\"longitude\":" << format_coordinate(s.request.longitude)
        << ",\"sunspot_number\":" << format_coordinate(s.request.sunspot_numbers[row.day]) << ','
        << result_json_fields(row.result) << "}\n";
  }
}

void write_series_netcdf(const std::string& path, const std::string& shown, const Series& s,
                         const Provenance& provenance) {
  NetcdfTable table;  // a time series
  table.title = "Critical frequencies of the ionospheric E, F1 and F2 layers at one place";
  table.comment =
      "frequencies rounded to 0.001 MHz, equal to those of the interactive ionpred program "
      "for the same place, day, time and sunspot number; sunrise and sunset hold the fill "
      "value when the sun does not rise or set that day";
  // The hours below count from midnight of the first date; a series without days still gets a
  // well-formed date here.
  table.time_since = (s.request.days.empty() ? std::string("0001-01-01")
                                             : date_text(s.request.days.front().date)) +
                     " 00:00:00";
  const float lat = s.request.latitude, lon = s.request.longitude;
  table.latitude = {{lat}, false};
  table.longitude = {{lon}, false};
  // The one series of the file, named by its place ("40N 255E").
  table.labels.push_back({"place",
                          {format_coordinate(std::fabs(lat)) + (lat < 0.0f ? "S " : "N ") +
                           format_coordinate(lon) + "E"},
                          false,
                          "place of the series",
                          "timeseries_id"});
  // The sunspot number of the day, along time as every series has it.
  table.sunspot_long_name = "sunspot number of the day";
  const long first = s.request.days.empty() ? 0 : day_count(s.request.days.front().date);
  for (const SeriesRow& row : s.rows) {
    // Whole days since the first date, then the time of day: 06:30:00 on the third day is 24 * 2 +
    // 6 + 0.5 = 54.5. The hours rise only if the days and the times within a day do.
    table.hours.push_back(24.0 *
                              static_cast<double>(day_count(s.request.days[row.day].date) - first) +
                          row.time.hour + row.time.minute / 60.0 + row.time.second / 3600.0);
    table.sunspot.values.push_back(s.request.sunspot_numbers[row.day]);
    table.layers[0].push_back(row.result.foe);
    // F1 may be absent, as may sunrise and sunset below; the fill value holds their place so that
    // every column stays as long as the hours.
    table.layers[1].push_back(row.result.fof1.value_or(kNetcdfFill));
    table.layers[2].push_back(row.result.fof2);
    table.sunrise.push_back(row.result.sun.sunrise.value_or(kNetcdfFill));
    table.sunset.push_back(row.result.sun.sunset.value_or(kNetcdfFill));
  }
  write_netcdf_table(path, shown, table, provenance);
}

}  // namespace ionpred::batch
