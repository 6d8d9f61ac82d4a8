/*
 * Turns lines of comma-separated text into checked prediction requests, and writes those requests
 * with their results as CSV, JSON lines or NetCDF. next() drives the reading: the first line goes
 * to read_header(), which records where each column lies, and later lines that are not blank go to
 * parse(), which relies on that record. A line that cannot be read leaves its message in failure_
 * and sets done_, so the rows before it survive; a wrongly chosen column name is thrown instead.
 * The writers pair rows[k] with results[k], so there must be a result for each row.
 */
#include "batch/points_command.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "batch/command_errors.hpp"
#include "batch/dates.hpp"
#include "batch/day_table.hpp"
#include "batch/netcdf_file.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

// The order of the names fixes the column numbers used below: 0 time, 1 latitude, 2 longitude, 3
// sunspot_number. The literal 3 in several tests and the size of fields_ depend on it.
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
  // 16 characters are a time without seconds, 19 one with them. These two lengths are what make
  // the indexing at 10, 13 and 16 below valid.
  if (text.size() != 16 && text.size() != 19) return false;
  if (text[10] != 'T' && text[10] != ' ') return false;
  try {
    date = parse_date("", text.substr(0, 10));
  } catch (const std::exception&) {
    return false;
  }
  if (text[13] != ':' || (text.size() == 19 && text[16] != ':')) return false;
  // Only the digits are checked here: "25:61" gives hour 25 and minute 61 and returns true, the
  // ranges being left to ionpred::validate() in parse().
  time = {two_digits(text, 11), two_digits(text, 14), text.size() == 19 ? two_digits(text, 17) : 0};
  return time.hour >= 0 && time.minute >= 0 && time.second >= 0;
}

// A decimal number, optionally signed, as the double and the single nearest to it.
enum class NumberReading { kNumber, kNotANumber, kBeyondSingle };

// Parses the same text twice, so that the single is rounded straight from the decimal and not from
// the already rounded double, which could land on a neighbouring single.
NumberReading read_number(std::string_view text, double& value, float& single) {
  text = without_plus(text);
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // end != last refuses trailing text such as "12abc"; isfinite() refuses "inf" and "nan", which
  // from_chars accepts.
  if (text.empty() || error != std::errc{} || end != last || !std::isfinite(value)) {
    return NumberReading::kNotANumber;
  }
  // A single too small for its value is the zero it is nearest to; one too large is none.
  single = 0.0f;
  // from_chars reports overflow and underflow with the same error, so the size of the double tells
  // them apart: 1e39 is refused, while 1e-60 passes as the 0 set above.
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

PointsReader::PointsReader(std::istream& in, std::string name, PointsSunspots sunspots)
    : lines_(in, std::move(name)), sunspots_(std::move(sunspots)) {}

// Does not throw: the caller must return at once, and next() then stops because it tests done_
// before each line.
void PointsReader::fail(std::size_t column, const std::string& what) {
  failure_ = lines_.where(column, what);
  done_ = true;
}

namespace {

// The fields of a line and the column at which each begins, split at its commas.
struct Fields {
  // Views into the line that was split, valid only as long as its characters are.
  std::vector<std::string_view> texts;
  // Counted before any trimming, so a message points at the start of the field, not at its first
  // character that is not blank.
  std::vector<std::size_t> columns;  // from 1
};

// Gives at least one field, even for an empty line. "a,,b," gives four: "a", "", "b" and "", at
// columns 1, 3, 4 and 6.
Fields split(std::string_view line) {
  Fields f;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    // Without a further comma the count is huge, and substr() cuts it at the end of the line.
    f.texts.push_back(line.substr(start, comma - start));
    f.columns.push_back(start + 1);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return f;
}

// The writers add these columns after those of the input, so an input column with such a name
// would stand twice in the output.
constexpr std::string_view kResultNames[] = {"foE", "foF1", "foF2", "sunrise", "sunset", "sun"};

}  // namespace

// Fills fields_ and the two lists of extra columns. With --ssn, "longitude,time,station,latitude"
// gives fields_ {1, 3, 0, 0} and extra_fields_ {2}; the last 0 of fields_ is not used, as
// has_sunspot_column_ is false. A quote or a missing column ends in fail() and false, a wrong name
// in a UsageError from refuse().
bool PointsReader::read_header(std::string_view line) {
  const std::size_t quote = line.find('"');
  if (quote != std::string_view::npos) {
    fail(quote + 1, "a quote in the header: fields are not quoted; name the columns without");
    return false;
  }
  const Fields f = split(line);
  columns_ = f.texts.size();
  bool found[kColumns] = {};
  std::vector<std::string_view> names;
  for (std::size_t k = 0; k < f.texts.size(); ++k) {
    const std::string_view name = trimmed(f.texts[k]);
    const auto refuse = [&](const std::string& what) {
      throw UsageError(lines_.where(f.columns[k], what));
    };
    if (name.empty()) refuse("the header names no column here (an empty name)");
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      refuse("the header names column '" + excerpt(name) + "' twice");
    }
    names.push_back(name);
    if (std::find(std::begin(kResultNames), std::end(kResultNames), name) !=
        std::end(kResultNames)) {
      refuse("column '" + excerpt(name) + "' is named as a result of the output");
    }
    // The match is exact: "Time" becomes an extra column, and the missing time is then reported
    // below.
    const auto known = std::find(std::begin(kColumnNames), std::end(kColumnNames), name);
    if (known == std::end(kColumnNames)) {
      // The two lists grow together, so extra_names_[e] names the field at extra_fields_[e].
      extra_fields_.push_back(k);
      extra_names_.emplace_back(name);
      continue;
    }
    const std::size_t column = static_cast<std::size_t>(known - std::begin(kColumnNames));
    if (column == 3 && (sunspots_.value || sunspots_.file)) {
      refuse("a column sunspot_number and " + sunspots_.option + ": give only one");
    }
    found[column] = true;
    fields_[column] = k;
  }
  has_sunspot_column_ = found[3];
  for (std::size_t column = 0; column < kColumns; ++column) {
    // Past this test a table without the sunspot column has a value or a file, which is why
    // parse() can use sunspots_.file without testing it for null.
    if (found[column] || (column == 3 && (sunspots_.value || sunspots_.file))) continue;
    fail(1, std::string("the first line must be the header naming the columns ") + kPointsHeader +
                " in any order: there is no column " + kColumnNames[column] +
                (column == 3 ? " (nor --ssn, --ssn-file)" : ""));
    return false;
  }
  return true;
}

// Gives a row, or nothing after fail(); the first problem found is the one reported. It must
// follow a successful read_header(), whose fields_ it uses as indexes.
std::optional<PointRow> PointsReader::parse(std::string_view line) {
  const std::size_t quote = line.find('"');
  if (quote != std::string_view::npos) {
    fail(quote + 1, "a quote: fields are not quoted; write the values without");
    return std::nullopt;
  }
  const Fields f = split(line);
  const std::size_t count = f.texts.size();
  // Checked before any field is looked up, since fields_ and extra_fields_ index into f.texts.
  if (count != columns_) {
    // Too many fields are reported at the comma before the first surplus one, too few just past
    // the end of the line. With 3 columns, "a,b,c,d" fails at column 6.
    fail(count > columns_ ? f.columns[columns_] - 1 : line.size() + 1,
         std::to_string(count) + " fields where " + std::to_string(columns_) +
             " are wanted, one per column of the header");
    return std::nullopt;
  }
  const auto field = [&](std::size_t column) { return trimmed(f.texts[fields_[column]]); };
  const auto column_of = [&](std::size_t column) {
    // The time's for a sunspot number that the table has no column of.
    return column == 3 && !has_sunspot_column_ ? f.columns[fields_[0]] : f.columns[fields_[column]];
  };

  // The time, then the numbers.
  PointRow row{};
  const std::string_view time_text = field(0);
  if (!read_time(time_text, row.date, row.request.time)) {
    fail(column_of(0), "time '" + excerpt(time_text) + "' is not YYYY-MM-DDTHH:MM[:SS][Z] (UTC)");
    return std::nullopt;
  }
  row.request.year = row.date.year;
  row.request.day = ionpred::day_of_year(row.date);
  // Column k goes to numbers[k - 1], since the time, column 0, has no place here.
  double* const numbers[] = {&row.request.latitude, &row.request.longitude,
                             &row.request.sunspot_number};
  for (std::size_t k = 1; k < kColumns; ++k) {
    if (k == 3 && !has_sunspot_column_) continue;
    const std::string_view text = field(k);
    // Stored as the single nearest to the decimal, as typed at the console.
    float single = 0.0f;
    // The call leaves the double in the request, and the first case then replaces it by the
    // single: 0.1 is kept as about 0.10000000149.
    switch (read_number(text, *numbers[k - 1], single)) {
      case NumberReading::kNumber:
        *numbers[k - 1] = single;
        // Goes on with the for loop, to the next column.
        continue;
      case NumberReading::kNotANumber:
        fail(column_of(k),
             std::string(kColumnNames[k]) + " '" + excerpt(text) + "' is not a number");
        return std::nullopt;
      case NumberReading::kBeyondSingle:
        fail(column_of(k), std::string(kColumnNames[k]) + " '" + excerpt(text) +
                               "' is beyond the range of a single (3.4028235e38)");
        return std::nullopt;
    }
  }
  // The sunspot number of the run, or of the row's date in its file.
  if (!has_sunspot_column_) {
    if (sunspots_.value) {
      row.request.sunspot_number = *sunspots_.value;
    } else {
      try {
        row.request.sunspot_number = static_cast<float>(sunspots_.file->at(row.date));
      } catch (const UsageError& error) {
        // Turned into a failure of this line. If the exception left parse(), next() would pass it
        // on like a header error, and the rows already read in that call would be lost.
        fail(column_of(0), error.what());
        return std::nullopt;
      }
    }
  }

  // The library's own checks, placed at the field they name; a time as it was typed.
  try {
    ionpred::validate(row.request);
  } catch (const std::invalid_argument& error) {
    std::string message = error.what();
    std::size_t column = column_of(0);
    // The field is found from the first word of the message: one that begins with "latitude" is
    // placed at that column, and one that begins with none of these names stays at the time.
    for (std::size_t k = 1; k < kColumns; ++k) {
      if (message.rfind(kColumnNames[k], 0) == 0) column = column_of(k);
    }
    // The library writes a time as its numbers ("time 12:0:60 is outside ...").
    constexpr std::string_view kTime = "time ";
    if (message.rfind(kTime, 0) == 0) {
      // The search starts after "time ", so in "time 12:0:60 is outside" it finds the blank at
      // index 12, and the text from there on is put after the time as typed.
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
                 ? date_text(row.date) + "T24:00:00Z"
                 : iso_time(row.request.year, row.request.day, row.request.time);
  // Copied because the views end with the line, and not trimmed, in the order of extra_names_.
  for (const std::size_t k : extra_fields_) row.extras.emplace_back(f.texts[k]);
  return row;
}

// Can be called again and again: header_read_ and done_ carry the state from one call to the next.
// The header is read by the first call with most above 0; with 0 the loop does not run at all.
std::vector<PointRow> PointsReader::next(std::size_t most) {
  std::vector<PointRow> rows;
  std::string_view line;
  try {
    while (!done_ && rows.size() < most) {
      if (!lines_.next(line)) {
        // An empty input: the header is missing from its first line.
        if (!header_read_) {
          failure_ = lines_.name() + ":1:1: no header line naming the columns " + kPointsHeader;
        }
        done_ = true;
        break;
      }
      if (!header_read_) {
        header_read_ = true;
        // This comes before the test for blank lines, so a blank first line counts as the header
        // and is refused for its empty name.
        if (!read_header(line)) break;
        continue;
      }
      if (trimmed(line).empty()) continue;
      // After a failed line nothing is added, and the loop ends at its next test of done_.
      if (std::optional<PointRow> row = parse(line)) rows.push_back(std::move(*row));
    }
  } catch (const InputError& error) {  // a line too long, or an input that fails
    // rows is declared outside the try block, so the rows read before the fault are still
    // returned.
    failure_ = error.what();
    done_ = true;
  } catch (const UsageError&) {  // a header that names its columns wrongly
    // Set before the exception goes on, so that a later call cannot read rows by a half-recorded
    // header.
    done_ = true;
    throw;
  }
  return rows;
}

std::vector<PointRow> read_point_rows(PointsReader& reader, std::size_t most) {
  // Asks for one row more than allowed, which tells a table of exactly `most` rows from a longer
  // one. `most` must be below the largest size_t, or the sum wraps to 0.
  std::vector<PointRow> rows = reader.next(most + 1);
  if (rows.size() > most) {
    throw UsageError("--input: more than " + std::to_string(most) + " rows; split the table");
  }
  return rows;
}

namespace {

// A field of the output before the results.
struct PointsField {
  // Refers to a literal or to the table's extra_names, so the table must outlive the field.
  std::string_view name;
  std::string text;
  bool is_text;  // quoted in JSON
};

// The fields of row k before its results, in the order of the output: the inputs, then the
// other columns of the table as typed. Every output of points takes its columns from here.
std::vector<PointsField> input_fields(const PointsTable& table, std::size_t k) {
  const PointRow& row = table.rows[k];
  const ionpred::StepRequest& q = row.request;
  std::vector<PointsField> fields = {{"time", row.time, true}};
  if (!table.time_zone.empty()) fields.push_back({"local_time", table.local_times.at(k), true});
  // For rows made by parse() the cast loses nothing, since their numbers already hold the values
  // of singles.
  fields.push_back({"latitude", format_coordinate(static_cast<float>(q.latitude)), false});
  fields.push_back({"longitude", format_coordinate(static_cast<float>(q.longitude)), false});
  fields.push_back(
      {"sunspot_number", format_coordinate(static_cast<float>(q.sunspot_number)), false});
  for (std::size_t e = 0; e < table.extra_names.size(); ++e) {
    // Marked as text even when it looks like a number: an extra "12.5" is a string in JSON.
    fields.push_back({table.extra_names[e], row.extras[e], true});
  }
  return fields;
}

}  // namespace

void write_points_csv(const PointsTable& table, std::ostream& out) {
  if (table.time_zone.empty()) {
    out << kPointsHeader;
  } else {
    const std::string_view header = kPointsHeader;
    const std::size_t time = header.find(',');
    // Cuts the header at its first comma, giving "time", then ",local_time", then
    // ",latitude,longitude,sunspot_number".
    out << header.substr(0, time) << ",local_time" << header.substr(time);
  }
  for (const std::string& name : table.extra_names) out << ',' << name;
  out << ",foE,foF1,foF2,sunrise,sunset,sun\n";
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    // Extra fields need no quoting here: the reader has split them at commas and refused quotes.
    // Each field brings its own comma, so the results follow directly.
    for (const PointsField& field : input_fields(table, k)) out << field.text << ',';
    out << result_csv_fields(table.results[k]) << '\n';
  }
}

void write_points_json_lines(const PointsTable& table, std::ostream& out) {
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    // The first field opens the object with this brace and the later ones use a comma; time is
    // always present, so the brace is always written.
    char separator = '{';
    for (const PointsField& field : input_fields(table, k)) {
      out << separator << json_string(field.name) << ':'
          << (field.is_text ? json_string(field.text) : field.text);
      separator = ',';
    }
    out << ',' << result_json_fields(table.results[k]) << "}\n";
  }
}

void write_points_netcdf(const std::string& path, const std::string& shown,
                         const PointsTable& table, const Provenance& provenance) {
  NetcdfTable file;
  file.dimension = "point";
  file.feature_type = "point";
  file.title = "Critical frequencies of the ionospheric E, F1 and F2 layers at points";
  file.comment =
      "frequencies rounded to 0.001 MHz, equal to those of the interactive ionpred program "
      "for the same place, day, time and sunspot number; sunrise and sunset hold the fill "
      "value when the sun does not rise or set that day";
  // Hours from the earliest date of the table.
  long first = 0;
  // A pass of its own, because no hour can be worked out until the earliest date of all rows is
  // known; rows need not be in order of time.
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const long day = day_count(table.rows[k].date);
    if (k == 0 || day < first) first = day;
  }
  // Without rows there is no earliest date, and no hour depends on the one put here.
  file.time_since =
      (table.rows.empty() ? std::string("1970-01-01") : date_text(date_of_count(first))) +
      " 00:00:00";
  file.sunspot.per_row = !table.one_sunspot_number;
  if (table.one_sunspot_number) file.sunspot.values = {*table.one_sunspot_number};
  // One text variable per extra column, in the order of extra_names, because the loop over the
  // rows adds its values by index.
  for (const std::string& name : table.extra_names) {
    file.texts.push_back({name, {}, true, "column " + name + " of the input", ""});
  }
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const PointRow& row = table.rows[k];
    const ionpred::StepResult& r = table.results[k];
    const ionpred::UniversalTime& t = row.request.time;
    // With 1990-06-20 as the earliest date, 1990-06-21T12:30 gives 24 + 12 + 0.5 = 36.5. A time of
    // 24:00 gives the same hours as 00:00 of the next day.
    file.hours.push_back(24.0 * static_cast<double>(day_count(row.date) - first) + t.hour +
                         t.minute / 60.0 + t.second / 3600.0);
    file.latitude.values.push_back(static_cast<float>(row.request.latitude));
    file.longitude.values.push_back(static_cast<float>(row.request.longitude));
    if (file.sunspot.per_row) {
      file.sunspot.values.push_back(static_cast<float>(row.request.sunspot_number));
    }
    file.layers[0].push_back(r.foe);
    // An absent result still takes a place, so that entry k of each array belongs to row k.
    file.layers[1].push_back(r.fof1.value_or(kNetcdfFill));
    file.layers[2].push_back(r.fof2);
    file.sunrise.push_back(r.sun.sunrise.value_or(kNetcdfFill));
    file.sunset.push_back(r.sun.sunset.value_or(kNetcdfFill));
    for (std::size_t e = 0; e < row.extras.size(); ++e)
      file.texts[e].values.push_back(row.extras[e]);
  }
  write_netcdf_table(path, shown, file, provenance);
}

}  // namespace ionpred::batch
