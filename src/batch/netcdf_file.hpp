// The NetCDF-4 files of ionpred-map, grid, series and points alike: one way to create a file,
// define its dimensions and variables, name them (the vocabulary of docs/vocabulary.md: time,
// latitude, longitude, sunspot_number, foE, foF1, foF2 in MHz, sunrise and sunset in h),
// compress them (shuffle, then deflate), write the run as global attributes and report a
// refusal of the library naming the file.
//
// The grid defines its file here and then writes its chunks through HDF5
// (netcdf_grid_file.hpp); series and points are tables along one dimension, written whole
// by write_netcdf_table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/provenance.hpp"

namespace ionpred::batch {

// The fill value of the floats: foF1 where no F1 layer is reported, sunrise and sunset on a
// day the sun does not rise or set (NetCDF's default fill of a float).
inline constexpr float kNetcdfFill = 9.9692099683868690e+36f;

// A NetCDF-4 file in define mode, then in data mode after end_definitions(). A file not
// closed is aborted by the destructor.
class NetcdfFile {
 public:
  // Creates the file, replacing one of the same name.
  //
  // Given:    path    the file to write
  //           shown   its name in messages
  // Throws OutputError, naming the file.
  NetcdfFile(const std::string& path, std::string shown);
  ~NetcdfFile();
  NetcdfFile(const NetcdfFile&) = delete;
  NetcdfFile& operator=(const NetcdfFile&) = delete;

  // Dimensions and variables. Each throws OutputError "cannot define ... NetCDF file NAME:
  // REASON", a variable named ("the variable a/b of").
  int dimension(const char* name, std::size_t length);
  int unlimited(const char* name);
  int variable(const char* name, int type, const std::vector<int>& dimensions);

  // Attributes of a variable, or of the file with kGlobal.
  static constexpr int kGlobal = -1;
  void text(int var, const char* name, std::string_view value);
  void integer(int var, const char* name, int value);
  void real(int var, const char* name, float value);

  // The coordinates and values of the vocabulary, with their names and units.
  //   time: double hours since `since` ("1990-01-01 00:00:00"), proleptic Gregorian
  //   latitude, longitude: float degrees; with `axis` (dimension coordinates) axis Y or X
  //   sunspot_number: float, units 1
  //   layer: foE, foF1 or foF2, float MHz, at the fill value where it is absent
  //   local hour: sunrise or sunset, float hours of local mean time
  int time(const std::vector<int>& dimensions, const std::string& since);
  int latitude(const std::vector<int>& dimensions, bool axis);
  int longitude(const std::vector<int>& dimensions, bool axis);
  int sunspot_number(const std::vector<int>& dimensions, const char* long_name);
  int layer(int index, const std::vector<int>& dimensions);
  int local_hour(const char* name, const std::vector<int>& dimensions);

  // Shuffle and deflate at `level` (none for 0), the chunks as given or NetCDF's own.
  void compress(int var, int level);
  void chunks(int var, const std::vector<std::size_t>& chunk);

  // The global attributes every file has: Conventions, title, the provenance (source,
  // history, date_created, license, coefficients_synthetic, coefficients_sha256) and a
  // comment; with a featureType when one is given (non-empty).
  void describe_run(std::string_view title, std::string_view feature_type, std::string_view comment,
                    const Provenance& provenance);

  // Leaves define mode.
  void end_definitions();

  // Whole variables, in data mode.
  void put(int var, const float* values, const char* what);
  void put(int var, const double* values, const char* what);
  void put(int var, const std::vector<std::string>& values, const char* what);

  // Closes the file; it is complete. Throws OutputError.
  void close();

  // Throws OutputError "cannot DOING NetCDF file NAME: REASON" for a status other than
  // success, the file aborted first; the reason is the system's when errno was set since it
  // was cleared (by the caller) and the library's besides.
  void check(int status, const char* doing);

  const std::string& shown() const { return shown_; }

 private:
  void abort();

  std::string shown_;
  int ncid_ = -1;
};

// A value of every row of a table, or one for all of them (a scalar).
struct NetcdfColumn {
  std::vector<float> values;  // one per row, or the one of all rows
  bool per_row = true;
};

// A text of every row of a table (a station's name), or one for all of them (the place of a
// series).
struct NetcdfTextColumn {
  std::string name;
  std::vector<std::string> values;  // one per row, or the one of all rows
  bool per_row = true;
  std::string long_name;
  std::string cf_role;  // "timeseries_id" for the name of the series, or empty
};

// A table of CF discrete sampling geometry along one dimension: a time series (dimension
// time) or a set of points (dimension point).
struct NetcdfTable {
  const char* dimension = "time";           // "time" or "point"
  const char* feature_type = "timeSeries";  // "timeSeries" or "point"
  std::string title, comment;
  std::string time_since;     // the date of hours 0: "1990-01-01 00:00:00"
  std::vector<double> hours;  // the time of each row
  // The coordinates latitude, longitude and sunspot_number (its long name as given), each of
  // one value (a scalar) or one per row; the texts are coordinates too.
  NetcdfColumn latitude, longitude, sunspot;
  const char* sunspot_long_name = "sunspot number";
  std::vector<NetcdfTextColumn> labels;  // coordinates: the place of a series
  // The layers (foE, foF1, foF2, in order) and then sunrise and sunset, one per row, with the
  // fill value where absent.
  std::vector<float> layers[3];
  std::vector<float> sunrise, sunset;
  std::vector<NetcdfTextColumn> texts;  // other texts of the rows, as variables after them
  int deflate_level = 4;
};

// Writes a table as a NetCDF-4 file.
//
// Given:    path, shown   the file and its name in messages
// Throws OutputError when the library refuses.
void write_netcdf_table(const std::string& path, const std::string& shown, const NetcdfTable& table,
                        const Provenance& provenance);

}  // namespace ionpred::batch
