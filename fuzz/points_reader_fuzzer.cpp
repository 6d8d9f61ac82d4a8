// Fuzz target: the reader of ionpred-map's table of points. Every byte string is a table,
// read a few rows at a time, with the sunspot column required, or, for a string of odd
// length, with --ssn 100 given for a table without it. Each row it accepts comes from a line
// of the table and holds what the library accepts: a time of the day, latitude -90 to 90, a
// finite longitude, a sunspot number 0 to 400, all singles, and its ISO time
// "YYYY-MM-DDTHH:MM:SSZ"; its numbers are those that the C library's strtof reads from the
// fields of the columns the header names, its date and time those typed, its other fields
// those of the line as they are. A failure names a line and a column within the table
// (beyond the line reader's bound only for a line longer than it), after the rows of the
// lines before it, in a short printable message; a header refused as a usage error names
// a column of the first line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/points_command.hpp"
#include "batch/text_lines.hpp"
#include "fuzz_check.hpp"
#include "ionpred/calendar.hpp"
#include "text_input_lines.hpp"

using namespace ionpred::batch;

namespace {

constexpr std::size_t kRowsAtATime = 3;

bool is_single(double value) {
  return static_cast<double>(static_cast<float>(value)) == value;
}

bool digits(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t k = at; k < at + count; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  return true;
}

// "YYYY-MM-DDTHH:MM:SSZ"
bool iso_time(std::string_view t) {
  return t.size() == 20 && digits(t, 0, 4) && t[4] == '-' && digits(t, 5, 2) && t[7] == '-' &&
         digits(t, 8, 2) && t[10] == 'T' && digits(t, 11, 2) && t[13] == ':' && digits(t, 14, 2) &&
         t[16] == ':' && digits(t, 17, 2) && t[19] == 'Z';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t comma = line.find(',', from);
    fields.push_back(line.substr(from, comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields;
}

// The columns of a header that the reader took: the field of each name, and the others.
struct Columns {
  std::size_t count = 0;
  std::size_t of[4] = {};  // time, latitude, longitude, sunspot_number
  bool has_sunspot = false;
  std::vector<std::size_t> others;
};

Columns columns_of(std::string_view header) {
  constexpr std::string_view kNames[] = {"time", "latitude", "longitude", "sunspot_number"};
  Columns c;
  const std::vector<std::string_view> fields = fields_of(header);
  c.count = fields.size();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    bool known = false;
    for (std::size_t n = 0; n < 4; ++n) {
      if (trimmed(fields[k]) == kNames[n]) {
        c.of[n] = k;
        known = true;
        if (n == 3) c.has_sunspot = true;
      }
    }
    if (!known) c.others.push_back(k);
  }
  return c;
}

// The row of a line as the C library reads it: its time field as typed, its numbers by
// strtof (correctly rounded, infinite beyond a single), its other fields as they are.
void check_against_line(const PointRow& row, std::string_view line, const Columns& columns,
                        const std::string& where) {
  const std::vector<std::string_view> fields = fields_of(line);
  FUZZ_CHECK(fields.size() == columns.count,
             where + ": a row from a line of " + std::to_string(fields.size()) + " fields");
  const std::string_view time = trimmed(fields[columns.of[0]]);
  FUZZ_CHECK(row.time.compare(0, 10, time, 0, 10) == 0 && row.time.compare(11, 5, time, 11, 5) == 0,
             where + ": time " + row.time + " of " + printable(time));
  const double values[] = {row.request.latitude, row.request.longitude, row.request.sunspot_number};
  for (std::size_t k = 0; k < 3; ++k) {
    const float want =
        k == 2 && !columns.has_sunspot
            ? 100.0f
            : std::strtof(std::string(trimmed(fields[columns.of[k + 1]])).c_str(), nullptr);
    FUZZ_CHECK(
        std::isfinite(want) && static_cast<double>(want) == values[k],
        where + ": field read as " + std::to_string(values[k]) + ", strtof " + describe(want));
  }
  FUZZ_CHECK(row.extras.size() == columns.others.size(),
             where + ": " + std::to_string(row.extras.size()) + " other fields");
  for (std::size_t e = 0; e < row.extras.size(); ++e) {
    FUZZ_CHECK(row.extras[e] == fields[columns.others[e]],
               where + ": other field " + printable(row.extras[e]));
  }
}

void check_row(const PointRow& row, const std::string& where) {
  const ionpred::StepRequest& q = row.request;
  FUZZ_CHECK(std::isfinite(q.latitude) && std::fabs(q.latitude) <= 90.0 && is_single(q.latitude),
             where + ": latitude " + std::to_string(q.latitude));
  FUZZ_CHECK(std::isfinite(q.longitude) && is_single(q.longitude),
             where + ": longitude " + std::to_string(q.longitude));
  FUZZ_CHECK(q.sunspot_number >= 0.0 && q.sunspot_number <= 400.0 && is_single(q.sunspot_number),
             where + ": sunspot number " + std::to_string(q.sunspot_number));
  FUZZ_CHECK(q.year >= 1 && q.year <= 9999 && q.day >= 1 && q.day <= ionpred::days_in_year(q.year),
             where + ": year " + std::to_string(q.year) + ", day " + std::to_string(q.day));
  const ionpred::UniversalTime& t = q.time;
  FUZZ_CHECK(t.hour >= 0 && t.minute >= 0 && t.second >= 0 && t.minute < 60 && t.second < 60 &&
                 (t.hour < 24 || (t.hour == 24 && t.minute == 0 && t.second == 0)),
             where + ": time " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
                 std::to_string(t.second));
  FUZZ_CHECK(iso_time(row.time), where + ": time written as " + printable(row.time));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = text_input::lines_of(text);
  const std::string where = "table \"" + printable(text) + "\"";

  std::istringstream in(text);
  PointsSunspots sunspots;
  if (size % 2 == 1) {
    sunspots.value = 100.0f;
    sunspots.option = "--ssn";
  }
  PointsReader reader(in, "points.csv", sunspots);
  // The lines that rows come from: after the header, those not blank.
  std::vector<std::string_view> row_lines;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (!trimmed(lines[k]).empty()) row_lines.push_back(lines[k]);
  }
  const Columns columns = columns_of(lines.empty() ? std::string_view() : lines[0]);
  std::size_t rows = 0;
  for (;;) {
    std::vector<PointRow> some;
    try {
      some = reader.next(kRowsAtATime);
    } catch (const UsageError& error) {
      // A header that names its columns wrongly, before any row.
      const text_input::Place place =
          text_input::place_of(error.what(), "points.csv", lines, kMostLineBytes);
      FUZZ_CHECK(place.line == 1 && rows == 0, where + ": refused as " + printable(error.what()));
      FUZZ_CHECK(reader.next(kRowsAtATime).empty(), where + ": rows after a refused header");
      return 0;
    }
    FUZZ_CHECK(some.size() <= kRowsAtATime, where + ": " + std::to_string(some.size()) + " rows");
    for (const PointRow& row : some) {
      check_row(row, where);
      FUZZ_CHECK(rows < row_lines.size(), where + ": more rows than lines");
      check_against_line(row, row_lines[rows], columns, where);
      ++rows;
    }
    if (some.empty()) break;
  }
  // The header, then at most a row a line.
  FUZZ_CHECK(rows == 0 || rows < lines.size(), where + ": " + std::to_string(rows) + " rows of " +
                                                   std::to_string(lines.size()) + " lines");
  FUZZ_CHECK(reader.next(kRowsAtATime).empty(), where + ": rows after the end");

  if (reader.failure()) {
    const text_input::Place place =
        text_input::place_of(*reader.failure(), "points.csv", lines, kMostLineBytes);
    FUZZ_CHECK(place.line >= 1, where + ": the failure names no place: " + *reader.failure());
    FUZZ_CHECK(rows == 0 || rows + 2 <= place.line, where + ": " + std::to_string(rows) +
                                                        " rows before a failure at line " +
                                                        std::to_string(place.line));
  } else {
    FUZZ_CHECK(!lines.empty(), where + ": an empty table read without failure");
  }
  return 0;
}
