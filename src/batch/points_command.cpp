#include "batch/points_command.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "batch/command_errors.hpp"
#include "batch/dates.hpp"
#include "batch/day_table.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

constexpr std::size_t kColumns = 4;
constexpr const char* kColumnNames[kColumns] = {"time", "latitude", "longitude", "sunspot_number"};

// Two digits at text[at], or -1.
int two_digits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9') {
    return -1;
  }
  return 10 * (text[at] - '0') + (text[at + 1] - '0');
}

// "YYYY-MM-DDTHH:MM[:SS][Z]" as a date and a time of day; false when it is not one.
bool read_time(std::string_view text, ionpred::CalendarDate& date, ionpred::UniversalTime& time) {
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  if (text.size() != 16 && text.size() != 19) return false;
  if (text[10] != 'T' && text[10] != ' ') return false;
  try {
    date = parse_date("", text.substr(0, 10));
  } catch (const std::exception&) {
    return false;
  }
  if (text[13] != ':' || (text.size() == 19 && text[16] != ':')) return false;
  time = {two_digits(text, 11), two_digits(text, 14), text.size() == 19 ? two_digits(text, 17) : 0};
  return time.hour >= 0 && time.minute >= 0 && time.second >= 0;
}

// A decimal number, optionally signed, as the double and the single nearest to it.
enum class NumberReading { kNumber, kNotANumber, kBeyondSingle };

NumberReading read_number(std::string_view text, double& value, float& single) {
  text = without_plus(text);
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc{} || end != last || !std::isfinite(value)) {
    return NumberReading::kNotANumber;
  }
  // A single too small for its value is the zero it is nearest to; one too large is none.
  single = 0.0f;
  const std::from_chars_result reading = std::from_chars(text.data(), last, single);
  if (reading.ec == std::errc::result_out_of_range && std::fabs(value) > 1.0) {
    return NumberReading::kBeyondSingle;
  }
  return NumberReading::kNumber;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

PointsReader::PointsReader(std::istream& in, std::string name) : lines_(in, std::move(name)) {}

void PointsReader::fail(std::size_t column, const std::string& what) {
  failure_ = lines_.where(column, what);
  done_ = true;
}

std::optional<PointRow> PointsReader::parse(std::string_view line) {
  // The fields and the column at which each begins; a line has at most kColumns + 1 of them
  // that matter, and its commas are counted for the message.
  std::string_view fields[kColumns + 1];
  std::size_t columns[kColumns + 1] = {};
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (count <= kColumns) {
      fields[count] = line.substr(start, comma - start);
      columns[count] = start + 1;
    }
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != kColumns) {
    fail(count > kColumns ? columns[kColumns] - 1 : line.size() + 1,
         std::to_string(count) + " fields where " + std::to_string(kColumns) + " are wanted (" +
             kPointsHeader + ")");
    return std::nullopt;
  }

  // The time, then the three numbers.
  PointRow row{};
  ionpred::CalendarDate date{};
  const std::string_view time_text = trimmed(fields[0]);
  if (!read_time(time_text, date, row.request.time)) {
    fail(columns[0], "time '" + excerpt(time_text) + "' is not YYYY-MM-DDTHH:MM[:SS][Z] (UTC)");
    return std::nullopt;
  }
  row.request.year = date.year;
  row.request.day = ionpred::day_of_year(date);
  double* const numbers[] = {&row.request.latitude, &row.request.longitude,
                             &row.request.sunspot_number};
  for (std::size_t k = 1; k < kColumns; ++k) {
    const std::string_view text = trimmed(fields[k]);
    // Stored as the single nearest to the decimal, as typed at the console.
    float single = 0.0f;
    switch (read_number(text, *numbers[k - 1], single)) {
      case NumberReading::kNumber:
        *numbers[k - 1] = single;
        continue;
      case NumberReading::kNotANumber:
        fail(columns[k], std::string(kColumnNames[k]) + " '" + excerpt(text) + "' is not a number");
        return std::nullopt;
      case NumberReading::kBeyondSingle:
        fail(columns[k], std::string(kColumnNames[k]) + " '" + excerpt(text) +
                             "' is beyond the range of a single (3.4028235e38)");
        return std::nullopt;
    }
  }

  // The library's own checks, placed at the field they name; a time as it was typed.
  try {
    ionpred::validate(row.request);
  } catch (const std::invalid_argument& error) {
    std::string message = error.what();
    std::size_t column = columns[0];
    for (std::size_t k = 1; k < kColumns; ++k) {
      if (message.rfind(kColumnNames[k], 0) == 0) column = columns[k];
    }
    // The library writes a time as its numbers ("time 12:0:60 is outside ...").
    constexpr std::string_view kTime = "time ";
    if (message.rfind(kTime, 0) == 0) {
      const std::size_t rule = message.find(' ', kTime.size());
      if (rule != std::string::npos) {
        message = "time '" + excerpt(time_text) + "'" + message.substr(rule);
      }
    }
    fail(column, message);
    return std::nullopt;
  }
  // 24:00 stays the end of its own day, whose date the prediction takes.
  row.time = row.request.time.hour == 24
                 ? date_text(date) + "T24:00:00Z"
                 : iso_time(row.request.year, row.request.day, row.request.time);
  return row;
}

std::vector<PointRow> PointsReader::next(std::size_t most) {
  std::vector<PointRow> rows;
  std::string_view line;
  try {
    while (!done_ && rows.size() < most) {
      if (!lines_.next(line)) {
        // An empty input: the header is missing from its first line.
        if (!header_read_) failure_ = lines_.name() + ":1:1: no header line " + kPointsHeader;
        done_ = true;
        break;
      }
      if (!header_read_) {
        header_read_ = true;
        if (trimmed(line) != kPointsHeader) {
          fail(1, std::string("the first line must be the header ") + kPointsHeader);
          break;
        }
        continue;
      }
      if (trimmed(line).empty()) continue;
      if (std::optional<PointRow> row = parse(line)) rows.push_back(std::move(*row));
    }
  } catch (const InputError& error) {  // a line too long, or an input that fails
    failure_ = error.what();
    done_ = true;
  }
  return rows;
}

std::vector<PointRow> read_point_rows(PointsReader& reader, std::size_t most) {
  std::vector<PointRow> rows = reader.next(most + 1);
  if (rows.size() > most) {
    throw UsageError("--input: more than " + std::to_string(most) + " rows; split the table");
  }
  return rows;
}

void write_points_csv_header(std::ostream& out, bool local_times) {
  const std::string_view header = kPointsHeader;
  const std::size_t time = header.find(',');
  out << header.substr(0, time) << (local_times ? ",local_time" : "") << header.substr(time)
      << ",foE,foF1,foF2,sunrise,sunset,sun\n";
}

void write_points_csv(const std::vector<PointRow>& rows,
                      const std::vector<ionpred::StepResult>& results, std::ostream& out,
                      const std::vector<std::string>& local_times) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const ionpred::StepRequest& q = rows[k].request;
    out << rows[k].time << ',';
    if (!local_times.empty()) out << local_times.at(k) << ',';
    out << format_coordinate(static_cast<float>(q.latitude)) << ','
        << format_coordinate(static_cast<float>(q.longitude)) << ','
        << format_coordinate(static_cast<float>(q.sunspot_number)) << ','
        << result_csv_fields(results[k]) << '\n';
  }
}

void write_points_json_lines(const std::vector<PointRow>& rows,
                             const std::vector<ionpred::StepResult>& results, std::ostream& out,
                             const std::vector<std::string>& local_times) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const ionpred::StepRequest& q = rows[k].request;
    out << "{\"time\":\"" << rows[k].time;
    if (!local_times.empty()) out << "\",\"local_time\":\"" << local_times.at(k);
    out << "\",\"latitude\":" << format_coordinate(static_cast<float>(q.latitude))
        << ",\"longitude\":" << format_coordinate(static_cast<float>(q.longitude))
        << ",\"sunspot_number\":" << format_coordinate(static_cast<float>(q.sunspot_number)) << ','
        << result_json_fields(results[k]) << "}\n";
  }
}

}  // namespace ionpred::batch
