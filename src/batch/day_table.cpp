#include "batch/day_table.hpp"

#include <string>
#include <string_view>

#include "batch/command_values.hpp"
#include "batch/dates.hpp"
#include "batch/number_text.hpp"
#include "dialogue/day_table_layout.hpp"

namespace ionpred::batch {

using namespace console;

namespace {

bool has_sun_times(const ionpred::StepResult& r) {
  return r.sun.state == ionpred::SunState::rises_and_sets;
}

// The leading fields of every row: ",latitude,longitude,sunspot_number," after the time.
std::string request_fields(const DayRequest& q) {
  return ',' + format_coordinate(q.latitude) + ',' + format_coordinate(q.longitude) + ',' +
         format_coordinate(q.sunspot_number) + ',';
}

}  // namespace

DayTable compute_day_table(ionpred::Predictor& predictor, const DayRequest& request) {
  DayTable table{request, {}};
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
    case ionpred::SunState::rises_and_sets:
      break;
  }
  return "normal";
}

std::string result_csv_fields(const ionpred::StepResult& r) {
  const bool times = has_sun_times(r);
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
  out << "time,latitude,longitude,sunspot_number,hour,minute,foE,foF1,foF2,sunrise,sunset,sun\n";
  const DayRequest& q = table.request;
  const std::string inputs = request_fields(q);
  for (const DayRow& row : table.rows) {
    out << iso_time(q.year, q.day_number, row.time) << inputs << row.time.hour << ','
        << row.time.minute << ',' << result_csv_fields(row.result) << '\n';
  }
}

void write_day_json_lines(const DayTable& table, std::ostream& out) {
  const DayRequest& q = table.request;
  const std::string inputs = "\",\"latitude\":" + format_coordinate(q.latitude) +
                             ",\"longitude\":" + format_coordinate(q.longitude) +
                             ",\"sunspot_number\":" + format_coordinate(q.sunspot_number);
  for (const DayRow& row : table.rows) {
    out << "{\"time\":\"" << iso_time(q.year, q.day_number, row.time) << inputs
        << ",\"hour\":" << row.time.hour << ",\"minute\":" << row.time.minute << ','
        << result_json_fields(row.result) << "}\n";
  }
}

void write_day_console(const DayTable& table, std::ostream& out) {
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
  put_lines(records, out);
}

}  // namespace ionpred::batch
