/*
 * Computes a day table by stepping the predictor once per universal time and writes it as CSV,
 * JSON lines or console text. The rows are filled first; local times, when wanted, are set in the
 * table before it is written and matched to the rows by index, so both lists must keep the same
 * order. CSV and JSON build the request's columns once and repeat them on every line, while the
 * console form lays out records first and adds local times to the finished text.
 */
#include "batch/day_table.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include "batch/command_values.hpp"
#include "batch/dates.hpp"
#include "batch/number_text.hpp"
#include "dialogue/day_table_layout.hpp"

namespace ionpred::batch {

using namespace console;

namespace {

// Guards each dereference of sunrise and sunset below: the two optionals are read only in this
// state, and both are left out together in the others.
bool has_sun_times(const ionpred::StepResult& r) {
  return r.sun.state == ionpred::SunState::rises_and_sets;
}

// The leading fields of every row: ",latitude,longitude,sunspot_number," after the time.
std::string request_fields(const DayRequest& q) {
  return ',' + format_coordinate(q.latitude) + ',' + format_coordinate(q.longitude) + ',' +
         format_coordinate(q.sunspot_number) + ',';
}

}  // namespace

// Only the time changes from step to step. The request is copied into the table, so the writers
// need nothing else, and an exception from a step leaves no partial table behind.
DayTable compute_day_table(ionpred::Predictor& predictor, const DayRequest& request) {
  DayTable table{request, {}, {}, {}};
  for (const ionpred::UniversalTime& time : table_times(request.interval)) {
    table.rows.push_back({time, predictor.step({.latitude = request.latitude,
                                                .longitude = request.longitude,
                                                .year = request.year,
                                                .day = request.day_number,
                                                .time = time,
                                                .sunspot_number = request.sunspot_number})});
  }
  return table;
}

const char* sun_case(const ionpred::StepResult& result) {
  switch (result.sun.state) {
    case ionpred::SunState::never_sets:
      return "never_sets";
    case ionpred::SunState::never_rises:
      return "never_rises";
    // Leaves the switch for the return below it; without a default label, compilers can warn when
    // a new state is not handled here.
    case ionpred::SunState::rises_and_sets:
      break;
  }
  return "normal";
}

std::string result_csv_fields(const ionpred::StepResult& r) {
  const bool times = has_sun_times(r);
  // foF1 is tested by itself, as it can be absent on a day with sun times. Absent values keep
  // their commas so the columns stay aligned: foE 2.5 and foF2 6 with no foF1 under a sun that
  // never sets give "2.500,,6.000,,,never_sets".
  return format_thousandths(r.foe) + ',' + (r.fof1 ? format_thousandths(*r.fof1) : "") + ',' +
         format_thousandths(r.fof2) + ',' + (times ? format_thousandths(*r.sun.sunrise) : "") +
         ',' + (times ? format_thousandths(*r.sun.sunset) : "") + ',' + sun_case(r);
}

std::string result_json_fields(const ionpred::StepResult& r) {
  const bool times = has_sun_times(r);
  return "\"foE\":" + format_thousandths(r.foe) +
         ",\"foF1\":" + (r.fof1 ? format_thousandths(*r.fof1) : "null") +
         ",\"foF2\":" + format_thousandths(r.fof2) +
         ",\"sunrise\":" + (times ? format_thousandths(*r.sun.sunrise) : "null") +
         ",\"sunset\":" + (times ? format_thousandths(*r.sun.sunset) : "null") + ",\"sun\":\"" +
         sun_case(r) + '"';
}

void write_day_csv(const DayTable& table, std::ostream& out) {
  const bool local = !table.local_times.empty();
  out << (local ? "time,local_time," : "time,")
      << "latitude,longitude,sunspot_number,hour,minute,foE,foF1,foF2,sunrise,sunset,sun\n";
  const DayRequest& q = table.request;
  const std::string inputs = request_fields(q);
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const DayRow& row = table.rows[k];
    out << iso_time(q.year, q.day_number, row.time);
    // The checked access throws std::out_of_range if there are some local times but fewer than
    // rows, after the start of that line has gone out.
    if (local) out << ',' << table.local_times.at(k);
    out << inputs << row.time.hour << ',' << row.time.minute << ',' << result_csv_fields(row.result)
        << '\n';
  }
}

void write_day_json_lines(const DayTable& table, std::ostream& out) {
  const DayRequest& q = table.request;
  // The leading quote closes whichever string was written last, time or local_time, so both must
  // be left open before this text.
  const std::string inputs = "\",\"latitude\":" + format_coordinate(q.latitude) +
                             ",\"longitude\":" + format_coordinate(q.longitude) +
                             ",\"sunspot_number\":" + format_coordinate(q.sunspot_number);
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const DayRow& row = table.rows[k];
    out << "{\"time\":\"" << iso_time(q.year, q.day_number, row.time);
    if (!table.local_times.empty()) out << "\",\"local_time\":\"" << table.local_times.at(k);
    out << inputs << ",\"hour\":" << row.time.hour << ",\"minute\":" << row.time.minute << ','
        << result_json_fields(row.result) << "}\n";
  }
}

void write_day_console(const DayTable& table, std::ostream& out) {
  // The heading takes its sun times from the first row, so a table without rows writes nothing at
  // all, unlike the CSV, which still gets its header line.
  if (table.rows.empty()) return;
  const DayRequest& q = table.request;
  std::vector<ConsoleRecord> records =
      heading_records({q.latitude, q.longitude, q.year, q.day_number, q.sunspot_number,
                       table.rows.front().result.sun});
  for (const DayRow& row : table.rows) {
    const ionpred::StepResult& r = row.result;
    for (ConsoleRecord& record :
         row_records({row.time.hour, row.time.minute, r.foe, r.fof1, r.fof2})) {
      records.push_back(std::move(record));
    }
  }
  if (table.local_times.empty()) {
    put_lines(records, out);
    return;
  }
  // The local times as a column at the right: the heading's line and each row's line, the
  // header block's five lines before them.
  std::ostringstream plain;
  // Laid out into memory first, because the column's position depends on the longest line, known
  // only once all lines exist.
  put_lines(records, plain);
  std::istringstream lines(plain.str());
  constexpr std::size_t kHeaderLines = 5, kMostColumns = 80;
  std::string line;
  std::size_t width = 0;
  std::vector<std::string> all;
  while (std::getline(lines, line)) {
    all.push_back(line);
    // The size is taken after the push, so measuring starts with the fifth line, the column
    // heading. Longer lines above it do not push the column out, and no padded line is longer than
    // width, which keeps the unsigned subtractions below from wrapping.
    if (all.size() >= kHeaderLines) width = std::max(width, line.size());
  }
  const std::string heading = "LOCAL TIME (" + table.local_time_name + ")";
  // Two spaces part the column from the table. For the name LMT the heading has 16 characters, so
  // it fits while width is at most 62.
  const bool named_above = width + 2 + heading.size() <= kMostColumns;
  for (std::size_t k = 0; k < all.size(); ++k) {
    std::string& text = all[k];
    if (k + 1 == kHeaderLines) {
      text += std::string(width + 2 - text.size(), ' ') + (named_above ? heading : "LOCAL TIME");
    } else if (k >= kHeaderLines && k - kHeaderLines < table.local_times.size()) {
      text += std::string(width + 2 - text.size(), ' ') + table.local_times[k - kHeaderLines];
    }
    out << text << '\n';
  }
  if (!named_above) out << "LOCAL TIME: " << table.local_time_name << '\n';
}

}  // namespace ionpred::batch
