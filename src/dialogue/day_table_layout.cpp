/*
 * Builds the text of a day's table as console records and turns such records into lines. The
 * heading and row builders return records with their stay-on-line marks, which put_lines follows
 * when it joins them. put_row_record instead fills a fixed array with a whole row, so its layout
 * must change together with that of row_records.
 */
#include "dialogue/day_table_layout.hpp"

#include <algorithm>
#include <string_view>

#include "dialogue/field_format.hpp"

namespace ionpred::console {

namespace {

constexpr std::string_view kSummerNotice = " HIGH LATITUDE SUMMER (24 HOURS DAYTIME)";
constexpr std::string_view kWinterNotice = " HIGH LATITUDE WINTER (24 HOURS NIGHTTIME)";
constexpr std::string_view kDashes = " -------------------------------------------";
constexpr std::string_view kColumnHeading = " UT HOUR MINUTE   foEp   foF1p   foF2p (MHz)";
constexpr std::size_t kFieldWidth = 8;       // columns of a frequency field
constexpr int kTimeFieldWidth = 5;           // columns of the hour and of the minute
constexpr std::string_view kRowLead = "  ";  // control character and one blank before the hour
constexpr std::string_view kRowGap = "  ";   // blanks between the minute and foE
// 2 + 2 * 5 + 2 + 3 * 8 = 38. put_row_record advances a bare pointer with no bounds check, so a
// changed width must keep this sum.
static_assert(kRowLead.size() + 2 * kTimeFieldWidth + kRowGap.size() + 3 * kFieldWidth ==
              ROW_RECORD_LENGTH);

std::string sun_line(const ionpred::SunTimes& sun) {
  switch (sun.state) {
    case ionpred::SunState::never_sets:
      return std::string(kSummerNotice);
    case ionpred::SunState::never_rises:
      return std::string(kWinterNotice);
    // Only this state goes on to the dereferences below, so sunrise and sunset must both hold
    // values here.
    case ionpred::SunState::rises_and_sets:
      break;
  }
  return " SUNRISE=" + format_fixed(*sun.sunrise) + " SUNSET=" + format_fixed(*sun.sunset) +
         " (LT HOURS)";
}

}  // namespace

std::vector<ConsoleRecord> heading_records(const TableHeading& h) {
  return {
      {" GEOLATITUDE=" + format_fixed(h.latitude) + " GEOLONGITUDE=" + format_fixed(h.longitude),
       false},
      {" YEAR=" + format_integer(h.year, 4) + " DAY=" + format_integer(h.day_number, 4) +
           " SUNSPOT NUMBER=" + format_fixed(h.sunspot_number),
       false},
      {sun_line(h.sun), false},
      {std::string(kDashes), false},
      {std::string(kColumnHeading), false},
  };
}

// Only the first record leads with a control character; the other two continue its line, so their
// first character is shown.
std::vector<ConsoleRecord> row_records(const TableRow& row) {
  return {
      {std::string(kRowLead) + format_integer(row.hour, kTimeFieldWidth) +
           format_integer(row.minute, kTimeFieldWidth) + std::string(kRowGap) +
           format_fixed(row.foe),
       true},
      {row.fof1 ? format_fixed(*row.fof1) : std::string(kFieldWidth, ' '), true},
      {format_fixed(row.fof2), false},
  };
}

void put_row_record(const TableRow& row, RowRecord& record) {
  char* at = std::copy(kRowLead.begin(), kRowLead.end(), record.data());
  at = put_integer(row.hour, kTimeFieldWidth, at);
  at = put_integer(row.minute, kTimeFieldWidth, at);
  at = std::copy(kRowGap.begin(), kRowGap.end(), at);
  at = put_fixed(row.foe, at);
  // The blanks fill a whole field, which keeps foF2 under its heading when foF1 is empty.
  at = row.fof1 ? put_fixed(*row.fof1, at) : std::fill_n(at, kFieldWidth, ' ');
  put_fixed(row.fof2, at);
}

void put_lines(const std::vector<ConsoleRecord>& records, std::ostream& out) {
  bool continues = false;
  bool line_open = false;
  for (const ConsoleRecord& record : records) {
    if (continues) {
      out << record.text;
    } else {
      // The line end is written late, once the next line begins, because a later record may still
      // continue this one.
      if (line_open) out << '\n';
      // substr(1) throws std::out_of_range for an empty text, so a record that begins a line needs
      // its control character.
      out << std::string_view(record.text).substr(1);
    }
    line_open = true;
    continues = record.stay_on_line;
  }
  // Ends the last line; with no records nothing is written.
  if (line_open) out << '\n';
}

}  // namespace ionpred::console
