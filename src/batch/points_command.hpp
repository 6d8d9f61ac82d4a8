// A table of points: rows of CSV, each a time, a place and a sunspot number (a station list, a
// trajectory) with any other columns of the user's, written back with the predictions,
// through the predictor's points(), as CSV, JSON lines or NetCDF.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/dates.hpp"
#include "batch/provenance.hpp"
#include "batch/text_lines.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// The columns that a table must have, in any order; the sunspot number may be left out when
// the run gives it (--ssn, --ssn-file).
inline constexpr const char* kPointsHeader = "time,latitude,longitude,sunspot_number";

// The sunspot number of the rows of a table without a sunspot_number column: one for every
// row, or that of each row's date in a file of sunspot numbers; none when the table must
// have the column.
struct PointsSunspots {
  std::optional<float> value;           // --ssn
  const SunspotSeries* file = nullptr;  // --ssn-file, kept by the caller
  std::string option;                   // "--ssn" or "--ssn-file", for messages
};

// One row of the input.
struct PointRow {
  ionpred::StepRequest request;
  ionpred::CalendarDate date;       // of the time, 24:00 on its own day
  std::string time;                 // ISO 8601 in UTC, as written back: "1990-06-21T12:00:00Z"
  std::vector<std::string> extras;  // the fields of the other columns, as typed
};

// Reads the rows of a table of points: a header line naming the columns, in any order, then
// one row per line with a field for each column (blank lines are passed over), each line at
// most kMostLineBytes bytes. The columns time ("YYYY-MM-DDTHH:MM[:SS][Z]", a blank for the T
// also does), latitude, longitude and sunspot_number are read, each value checked as the
// library checks it (a number beyond the range of a single is refused, one too small for a
// single is 0); every other column (a station's name, an observed value) is kept as typed.
// Fields are not quoted: a quote anywhere fails at its column.
class PointsReader {
 public:
  // Given:    in         the input, read line by line (text_lines.hpp)
  //           name       its name in messages ("-" is shown as "standard input")
  //           sunspots   the sunspot number of a table without the column
  PointsReader(std::istream& in, std::string name, PointsSunspots sunspots = {});

  // The next rows, at most `most` of them. When a line cannot be read, the rows before it are
  // returned and the failure is kept for failure(); the reader then gives no more rows.
  //
  // Throws UsageError "NAME:1:COLUMN: ..." for a header with an empty or a repeated name, a
  // column named as a result (foE, ..., sun), or a sunspot_number column beside --ssn or
  // --ssn-file.
  std::vector<PointRow> next(std::size_t most);

  // "points.csv:5:12: longitude 'abc' is not a number", once a line has failed. Values are
  // quoted as excerpt() shows them.
  const std::optional<std::string>& failure() const { return failure_; }

  // The names of the other columns, in their order, once the header is read.
  const std::vector<std::string>& extra_columns() const { return extra_names_; }

 private:
  bool read_header(std::string_view line);
  std::optional<PointRow> parse(std::string_view line);
  void fail(std::size_t column, const std::string& what);

  TextLines lines_;
  PointsSunspots sunspots_;
  bool header_read_ = false;
  bool done_ = false;
  std::optional<std::string> failure_;
  std::size_t columns_ = 0;     // fields of a line
  std::size_t fields_[4] = {};  // the fields of time, latitude, longitude, sunspot_number
  bool has_sunspot_column_ = false;
  std::vector<std::size_t> extra_fields_;
  std::vector<std::string> extra_names_;
};

// The rows of a table up to the first that cannot be read (whose failure the reader keeps),
// when there are at most `most` of them.
//
// Throws UsageError "--input: more than MOST rows" when there are more.
std::vector<PointRow> read_point_rows(PointsReader& reader, std::size_t most);

// A table of points with its results.
struct PointsTable {
  std::vector<std::string> extra_names;  // the other columns of the input
  std::vector<PointRow> rows;
  std::vector<ionpred::StepResult> results;  // of each row
  std::optional<float> one_sunspot_number;   // every row's, when --ssn gave it
  std::string time_zone;                     // of --tz, empty without it
  std::vector<std::string> local_times;      // of each row with --tz (local_time.hpp)
};

// The table as CSV: the header time,latitude,longitude,sunspot_number (with local times,
// local_time after time), the other columns of the input in their order,
// foE,foF1,foF2,sunrise,sunset,sun, then a line per row (the other columns as typed, the results as
// the day command writes them).
void write_points_csv(const PointsTable& table, std::ostream& out);

// The table as JSON lines, one object per row with the keys of the CSV header (the other
// columns as strings, absent results null).
void write_points_json_lines(const PointsTable& table, std::ostream& out);

// The table as a NetCDF-4 file of CF featureType point: dimension point; time (hours since
// 00:00 UT of the earliest date), latitude, longitude and sunspot_number (a scalar when --ssn
// gave it) as coordinates; foE, foF1, foF2, sunrise and sunset along point; each other column
// a string variable of its name.
//
// Given:    path, shown   the file and its name in messages
// Throws OutputError when the library refuses.
void write_points_netcdf(const std::string& path, const std::string& shown,
                         const PointsTable& table, const Provenance& provenance);

}  // namespace ionpred::batch
