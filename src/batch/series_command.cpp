#include "batch/series_command.hpp"

#include <cmath>
#include <ionpred/version.hpp>
#include <string_view>

#include "batch/command_errors.hpp"
#include "batch/day_table.hpp"
#include "batch/netcdf_library.hpp"
#include "batch/netcdf_provenance.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

constexpr float kFill = NC_FILL_FLOAT;  // foF1, sunrise and sunset where there are none
constexpr int kDeflateLevel = 4;        // zlib level of the variables along time

std::string row_time(const Series& s, const SeriesRow& row) {
  const RangeDay& day = s.request.days[row.day];
  return iso_time(day.year, day.day_of_year, row.time);
}

void put_text(int ncid, int varid, const char* name, std::string_view value, int& status) {
  if (status == NC_NOERR)
    status = netcdf_library().nc_put_att_text(ncid, varid, name, value.size(), value.data());
}

}  // namespace

std::set<int> Series::months() const {
  std::set<int> months;
  for (const RangeDay& d : request.days) months.insert(d.date.month);
  return months;
}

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
    if (!s.local_times.empty()) out << "\",\"local_time\":\"" << s.local_times.at(k);
    out << "\",\"latitude\":" << format_coordinate(s.request.latitude)
        << ",\"longitude\":" << format_coordinate(s.request.longitude)
        << ",\"sunspot_number\":" << format_coordinate(s.request.sunspot_numbers[row.day]) << ','
        << result_json_fields(row.result) << "}\n";
  }
}

void write_series_netcdf(const std::string& path, const std::string& shown, const Series& s,
                         const Provenance& provenance) {
  const NetcdfLibrary& lib = netcdf_library();  // opened here, at the first NetCDF file
  const auto check = [&](int status, const char* doing) {
    if (status != NC_NOERR) {
      throw OutputError("cannot " + std::string(doing) + " NetCDF file " + shown + ": " +
                        lib.nc_strerror(status));
    }
  };
  int ncid = -1;
  check(lib.nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid), "create");
  struct Closer {
    int& id;
    ~Closer() {
      if (id >= 0) netcdf_library().nc_close(id);
    }
  } closer{ncid};

  // The time dimension and the coordinates.
  int time_dim = -1, time_var = -1, lat_var = -1, lon_var = -1, place_var = -1;
  int status = lib.nc_def_dim(ncid, "time", s.rows.size(), &time_dim);
  if (status == NC_NOERR) status = lib.nc_def_var(ncid, "time", NC_DOUBLE, 1, &time_dim, &time_var);
  if (status == NC_NOERR) status = lib.nc_def_var(ncid, "latitude", NC_FLOAT, 0, nullptr, &lat_var);
  if (status == NC_NOERR)
    status = lib.nc_def_var(ncid, "longitude", NC_FLOAT, 0, nullptr, &lon_var);
  // The one series of the file, named by its place ("40N 255E").
  if (status == NC_NOERR) status = lib.nc_def_var(ncid, "place", NC_STRING, 0, nullptr, &place_var);
  put_text(ncid, place_var, "cf_role", "timeseries_id", status);
  put_text(ncid, place_var, "long_name", "place of the series", status);
  const std::string units = "hours since " +
                            (s.request.days.empty() ? std::string("0001-01-01")
                                                    : date_text(s.request.days.front().date)) +
                            " 00:00:00";
  put_text(ncid, time_var, "standard_name", "time", status);
  put_text(ncid, time_var, "long_name", "universal time", status);
  put_text(ncid, time_var, "units", units, status);
  put_text(ncid, time_var, "calendar", "proleptic_gregorian", status);
  put_text(ncid, time_var, "axis", "T", status);
  put_text(ncid, lat_var, "standard_name", "latitude", status);
  put_text(ncid, lat_var, "units", "degrees_north", status);
  put_text(ncid, lon_var, "standard_name", "longitude", status);
  put_text(ncid, lon_var, "units", "degrees_east", status);
  check(status, "define the coordinates of");

  // The values along time.
  struct Variable {
    const char* name;
    const char* long_name;
    const char* units;
    float (*value)(const Series&, const SeriesRow&);
    int var;
  };
  Variable variables[] = {
      {"foE", "critical frequency of the E layer", "MHz",
       [](const Series&, const SeriesRow& r) { return r.result.foe; }, -1},
      {"foF1", "critical frequency of the F1 layer", "MHz",
       [](const Series&, const SeriesRow& r) { return r.result.fof1.value_or(kFill); }, -1},
      {"foF2", "critical frequency of the F2 layer", "MHz",
       [](const Series&, const SeriesRow& r) { return r.result.fof2; }, -1},
      {"sunspot_number", "sunspot number of the day", "1",
       [](const Series& s, const SeriesRow& r) { return s.request.sunspot_numbers[r.day]; }, -1},
      {"sunrise", "local mean time of sunrise", "h",
       [](const Series&, const SeriesRow& r) { return r.result.sun.sunrise.value_or(kFill); }, -1},
      {"sunset", "local mean time of sunset", "h",
       [](const Series&, const SeriesRow& r) { return r.result.sun.sunset.value_or(kFill); }, -1},
  };
  for (Variable& v : variables) {
    if (status == NC_NOERR) status = lib.nc_def_var(ncid, v.name, NC_FLOAT, 1, &time_dim, &v.var);
    if (status == NC_NOERR && !s.rows.empty())
      status = lib.nc_def_var_deflate(ncid, v.var, 1, 1, kDeflateLevel);
    if (status == NC_NOERR) status = lib.nc_def_var_fill(ncid, v.var, 0, &kFill);
    put_text(ncid, v.var, "long_name", v.long_name, status);
    put_text(ncid, v.var, "units", v.units, status);
    // The sunspot number of the day is a coordinate of the values, as in every file written.
    const bool is_sunspot = std::string_view(v.name) == "sunspot_number";
    put_text(ncid, v.var, "coordinates",
             is_sunspot ? "latitude longitude place" : "latitude longitude place sunspot_number",
             status);
  }
  check(status, "define the variables of");

  // The run.
  put_text(ncid, NC_GLOBAL, "Conventions", "CF-1.8", status);
  put_text(ncid, NC_GLOBAL, "featureType", "timeSeries", status);
  put_text(ncid, NC_GLOBAL, "title",
           "Critical frequencies of the ionospheric E, F1 and F2 layers at one place", status);
  put_text(ncid, NC_GLOBAL, "comment",
           "frequencies rounded to 0.001 MHz, equal to those of the interactive ionpred program "
           "for the same place, day, time and sunspot number; sunrise and sunset hold the fill "
           "value when the sun does not rise or set that day",
           status);
  if (status == NC_NOERR) status = put_provenance_attributes(ncid, provenance);
  check(status, "write the attributes of");
  check(lib.nc_enddef(ncid), "define");

  // Coordinates and values.
  const float lat = s.request.latitude, lon = s.request.longitude;
  check(lib.nc_put_var_float(ncid, lat_var, &lat), "write the latitude of");
  check(lib.nc_put_var_float(ncid, lon_var, &lon), "write the longitude of");
  const std::string place =
      format_coordinate(std::fabs(lat)) + (lat < 0.0f ? "S " : "N ") + format_coordinate(lon) + "E";
  const char* place_text = place.c_str();
  check(lib.nc_put_var_string(ncid, place_var, &place_text), "write the place of");
  if (!s.rows.empty()) {
    const long first = day_count(s.request.days.front().date);
    std::vector<double> hours;
    for (const SeriesRow& row : s.rows) {
      hours.push_back(24.0 * static_cast<double>(day_count(s.request.days[row.day].date) - first) +
                      row.time.hour + row.time.minute / 60.0 + row.time.second / 3600.0);
    }
    check(lib.nc_put_var_double(ncid, time_var, hours.data()), "write the times of");
    std::vector<float> buffer(s.rows.size());
    for (const Variable& v : variables) {
      for (std::size_t k = 0; k < s.rows.size(); ++k) buffer[k] = v.value(s, s.rows[k]);
      check(lib.nc_put_var_float(ncid, v.var, buffer.data()), "write");
    }
  }
  const int id = ncid;
  ncid = -1;
  check(lib.nc_close(id), "close");
}

}  // namespace ionpred::batch
