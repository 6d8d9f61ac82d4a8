/*
 * Runs the console session: asks for a place and year, then for each day reads its inputs and
 * prints a table, until the reply declines another day. Replies, clock and results share one
 * static state; evaluate_step works from it and fills in the sun times and table values that the
 * heading and rows show. The clock must stand at 00:00 before a table starts, because the heading
 * is written only at that time. A RunTimeError from a read or an evaluation ends the whole
 * session, not just the day.
 */
#include "dialogue/run_dialogue.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/constants.hpp"
#include "common/run_time_error.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/day_table_layout.hpp"
#include "dialogue/field_format.hpp"
#include "dialogue/free_form_input.hpp"
#include "ionpred/calendar.hpp"
#include "step/evaluate_step.hpp"
#include "step/step_report.hpp"

namespace ionpred::console {

using namespace detail;

namespace {

constexpr std::size_t kBannerWidth = 75;  // characters of every banner line

constexpr std::string_view kBannerLines[] = {
    "THIS PROGRAM IS EDITTED BY",
    "  the ionpred project",
    "  open-source ionospheric prediction software",
    "  see README.md in the ionpred source distribution",
    "ACCORDING TO IRI-90,STANDING ALONE TO PREDICT foE,foF1 AND foF2",
    "FOR GIVEN LOCATION, UNIVERSAL TIME AND SUNSPOT NUMBER.",
    "",
};

constexpr std::string_view kLatitudePrompt = " Enter LOCATION:LATITUDE(-90.0^+90.0)=";
constexpr std::string_view kLongitudePrompt = "                 LONGITUDE(0^359.999)=";
constexpr std::string_view kYearPrompt = " Enter UNIVERSAL TIME:           YEAR=";
constexpr std::string_view kDayPrompt = "                           DAY NUMBER=";
constexpr std::string_view kIntervalPrompt = "              TIME INTERVAL (MINUTES)=";
constexpr std::string_view kSunspotPrompt = "                 Enter SUNSPOT NUMBER=";
constexpr std::string_view kContinuePrompt = " DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)";

constexpr std::string_view kEmptyLine = " ";

// Everything the user types and the table shows; zero at program start, kept across days.
struct DialogueState {
  float latitude;
  float longitude;
  std::int16_t typed_year;
  std::int16_t year;
  std::int16_t day_number;
  std::int16_t interval;
  float sunspot_number;
  std::int16_t hour;
  std::int16_t minute;
  std::int16_t second;
  float sunrise, sunset;
  float foe, fof1, fof2;
  char answer[4];
};

// A null reply leaves its field alone, so what stands here is the default: a comma at the first
// latitude prompt gives 0.0, and at a later day's sunspot prompt it gives the previous day's
// number.
DialogueState state;

// Each record is a leading blank plus the line padded to the banner width, 76 characters. No line
// may be longer than kBannerWidth, since the padding count is unsigned and would wrap round.
void write_banner() {
  for (std::string_view line : kBannerLines) {
    std::string record(" ");
    record.append(line);
    record.append(kBannerWidth - line.size(), ' ');
    write_record(record, false);
  }
}

void write_records(const std::vector<ConsoleRecord>& records) {
  for (const ConsoleRecord& record : records) write_record(record.text, record.stay_on_line);
}

void write_header() {
  write_records(
      heading_records({state.latitude, state.longitude, state.year, state.day_number,
                       state.sunspot_number, reported_sun_times(state.sunrise, state.sunset)}));
}

// A row as one record, the line its three records would show.
void write_row() {
  RowRecord record;
  put_row_record({state.hour, state.minute, state.foe, shown_fof1(state.fof1), state.fof2}, record);
  write_record(std::string_view(record.data(), record.size()), false);
}

// Moves the clock on by the interval; returns false when the day is over. An interval of
// zero or less ends the day after its first row.
bool advance_clock() {
  if (state.interval <= 0) return false;
  // Worked in int, because a minute of 59 plus the largest interval, 32767, does not fit the
  // 16-bit field.
  int minute = state.minute + state.interval;
  int hour = state.hour;
  // Carries whole hours out of the minutes, with 24:00 as the last time allowed. From 23:00, an
  // interval of 60 gives 24:00 and one more row; an interval of 90 gives 24:30 and ends the day,
  // leaving the stored clock unchanged.
  for (;;) {
    if (hour > 24) return false;
    if (hour == 24 && minute > 0) return false;
    if (minute < 60) break;
    minute -= 60;
    hour += 1;
  }
  state.hour = static_cast<std::int16_t>(hour);
  state.minute = static_cast<std::int16_t>(minute);
  return true;
}

void run_day_table() {
  do {
    evaluate_step(state.latitude, state.longitude, state.year, state.day_number, state.hour,
                  state.minute, state.second, state.sunspot_number, state.sunrise, state.sunset,
                  state.foe, state.fof1, state.fof2);
    // The heading shows sunrise and sunset, so it has to wait for the first evaluation. The clock
    // only moves forward, so later rows do not repeat it.
    if (state.hour + state.minute + state.second == 0) write_header();
    write_row();
  } while (advance_clock());
}

}  // namespace

// Leading blanks count and only four characters are seen: " Y" and "Yes" end the run, while "Y"
// followed by three blanks and further text continues it.
bool reply_continues(const char (&answer)[4]) {
  return (answer[0] == 'Y' || answer[0] == 'y') && answer[1] == ' ' && answer[2] == ' ' &&
         answer[3] == ' ';
}

int run_dialogue() {
  write_banner();
  write_record(kLatitudePrompt, true);
  read_single(state.latitude);
  write_record(kLongitudePrompt, true);
  read_single(state.longitude);
  write_record(kYearPrompt, true);
  read_int16(state.typed_year);
  state.year = static_cast<std::int16_t>(ionpred::full_year(state.typed_year));

  for (;;) {
    write_record(kDayPrompt, true);
    read_int16(state.day_number);
    write_record(kEmptyLine, false);
    write_record(kIntervalPrompt, true);
    read_int16(state.interval);
    write_record(kEmptyLine, false);
    // The previous day left the clock at its last row, such as 24:00.
    state.hour = state.minute = state.second = 0;
    write_record(kSunspotPrompt, true);
    read_single(state.sunspot_number);
    write_record(kEmptyLine, false);

    run_day_table();

    write_record(kEmptyLine, false);
    write_record(kContinuePrompt, true);
    const std::array<char, 4> answer = read_answer();
    for (int i = 0; i < 4; ++i) state.answer[i] = answer[i];
    if (!reply_continues(state.answer)) return 0;
  }
}

int run_dialogue_reporting_errors(std::FILE* report) {
  try {
    return run_dialogue();
  } catch (const RunTimeError& error) {
    report_run_time_error(error, report);
    return 1;
  }
}

}  // namespace ionpred::console
