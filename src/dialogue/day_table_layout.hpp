// The console's table of a day: the header block (place, date and sunspot number, then the
// sun line or a high-latitude notice, dashes and the column heading) and one row per step,
// as records of the console. The dialogue writes them to the console; ionpred-map's console
// format writes the lines they show.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::console {

// A record as write_record takes it: control character first.
struct ConsoleRecord {
  std::string text;
  bool stay_on_line;  // the next record continues this line
};

// What the header block shows.
struct TableHeading {
  float latitude;         // degrees, as typed
  float longitude;        // degrees, as typed
  int year;               // after the century rule
  int day_number;         // as typed
  float sunspot_number;   // as typed
  ionpred::SunTimes sun;  // of the day's first step
};

// What a row shows: the step's universal time and its frequencies, MHz.
struct TableRow {
  int hour;
  int minute;
  float foe;
  std::optional<float> fof1;  // blanks when empty
  float fof2;
};

// The records of the header block, and of one row.
std::vector<ConsoleRecord> heading_records(const TableHeading& heading);
std::vector<ConsoleRecord> row_records(const TableRow& row);

// A row as one record that does not continue a line: the records of row_records joined, which
// the console shows as the same line. The dialogue writes its rows so, without a string.
inline constexpr std::size_t ROW_RECORD_LENGTH = 38;  // control character and 37 columns
using RowRecord = std::array<char, ROW_RECORD_LENGTH>;

// Given:    row      what the row shows
// Returned: record   the row's record, control character first
void put_row_record(const TableRow& row, RowRecord& record);

// Records as the lines they show on a screen: a record that does not continue a line
// begins a new one without its control character; every line ends with a line end.
//
// Given:    records   in the order written
// Returned: out       the lines
void put_lines(const std::vector<ConsoleRecord>& records, std::ostream& out);

}  // namespace ionpred::console
