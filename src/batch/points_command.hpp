// A table of points: rows of CSV, each a time, a place and a sunspot number (a station list, a
// trajectory), written back with the predictions, through the predictor's points().
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/provenance.hpp"
#include "batch/text_lines.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// The header line that the input begins with.
inline constexpr const char* kPointsHeader = "time,latitude,longitude,sunspot_number";

// One row of the input.
struct PointRow {
  ionpred::StepRequest request;
  std::string time;  // ISO 8601 in UTC, as written back: "1990-06-21T12:00:00Z"
};

// Reads the rows of a table of points: the header line, then one row per line,
// "YYYY-MM-DDTHH:MM[:SS][Z],LAT,LON,R" (a blank for the T also does; blank lines are passed
// over), each line at most kMostLineBytes bytes. Each value is checked as the library checks
// it; a number beyond the range of a single is refused, one too small for a single is 0.
class PointsReader {
 public:
  // Given:    in     the input, read line by line (text_lines.hpp)
  //           name   its name in messages ("-" is shown as "standard input")
  PointsReader(std::istream& in, std::string name);

  // The next rows, at most `most` of them. When a line cannot be read, the rows before it are
  // returned and the failure is kept for failure(); the reader then gives no more rows.
  std::vector<PointRow> next(std::size_t most);

  // "points.csv:5:12: longitude 'abc' is not a number", once a line has failed. Values are
  // quoted as excerpt() shows them.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  std::optional<PointRow> parse(std::string_view line);
  void fail(std::size_t column, const std::string& what);

  TextLines lines_;
  bool header_read_ = false;
  bool done_ = false;
  std::optional<std::string> failure_;
};

// The rows of a table up to the first that cannot be read (whose failure the reader keeps),
// when there are at most `most` of them.
//
// Throws UsageError "--input: more than MOST rows" when there are more.
std::vector<PointRow> read_point_rows(PointsReader& reader, std::size_t most);

// The CSV header of the results: the input's columns and foE,foF1,foF2,sunrise,sunset,sun;
// with local times, local_time after time.
void write_points_csv_header(std::ostream& out, bool local_times = false);

// The rows with their results, as CSV (the day command's formats for the results) or as JSON
// lines with the keys of the CSV header; with `local_times` (one per row, local_time.hpp), the
// local_time column after time.
void write_points_csv(const std::vector<PointRow>& rows,
                      const std::vector<ionpred::StepResult>& results, std::ostream& out,
                      const std::vector<std::string>& local_times = {});
void write_points_json_lines(const std::vector<PointRow>& rows,
                             const std::vector<ionpred::StepResult>& results, std::ostream& out,
                             const std::vector<std::string>& local_times = {});

}  // namespace ionpred::batch
