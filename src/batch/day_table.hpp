// The diurnal table of one place and day, as the console program prints it, and its three
// written forms: CSV, JSON lines and the console's own fixed layout.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// What a day table is computed for; the year is the one after the century rule.
struct DayRequest {
  float latitude;
  float longitude;
  int year;
  int day_number;
  float sunspot_number;
  int interval;  // minutes between rows, 1 or more
};

struct DayRow {
  ionpred::UniversalTime time;
  ionpred::StepResult result;
};

struct DayTable {
  DayRequest request;
  std::vector<DayRow> rows;  // 00:00, then every interval up to 24:00 at most
  // With a local time: its name (a zone, or LMT) and the local time of each row as ISO 8601
  // (local_time.hpp); empty without.
  std::string local_time_name;
  std::vector<std::string> local_times;
};

// The table: one step of the predictor per row.
//
// Throws ionpred::DataError when the month's coefficient file cannot be read.
DayTable compute_day_table(ionpred::Predictor& predictor, const DayRequest& request);

// CSV with a header line:
// time,latitude,longitude,sunspot_number,hour,minute,foE,foF1,foF2,sunrise,sunset,sun.
// Frequencies and times have three decimals; foF1 is empty where no F1 layer is reported;
// sunrise and sunset are local mean times in hours, empty when the sun does not rise or set
// that day, which the sun column tells (normal, never_sets or never_rises); time is the row's
// universal time as ISO 8601 (24:00 as 00:00 of the next day), latitude and longitude the
// place as evaluated (longitude within 0 to 360) and sunspot_number the one of the request,
// so that each row stands alone. With local times, a column local_time follows time.
void write_day_csv(const DayTable& table, std::ostream& out);

// One JSON object per row and line, with the keys of the CSV header in its order; absent
// values are null.
// The caller writes the metadata line before them.
void write_day_json_lines(const DayTable& table, std::ostream& out);

// The header block and the rows exactly as the console program shows them: position, date and
// sun lines, dashes, column heading, then one line per row. With local times, a column LOCAL
// TIME at the right of the heading and the rows; the heading names the zone when it fits in
// 80 columns, else a line after the rows does.
void write_day_console(const DayTable& table, std::ostream& out);

// Which of the three cases of the day's sun a step result shows, as the CSV writes it.
const char* sun_case(const ionpred::StepResult& result);

// The results of a step as every table writes them: in CSV the fields
// foE,foF1,foF2,sunrise,sunset,sun (foF1, sunrise and sunset empty where absent), in JSON the
// members "foE" to "sun" (null where absent), without the braces.
std::string result_csv_fields(const ionpred::StepResult& result);
std::string result_json_fields(const ionpred::StepResult& result);

}  // namespace ionpred::batch
