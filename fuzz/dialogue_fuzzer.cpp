// Fuzz target: the whole dialogue, driven by arbitrary console input over the
// demonstration coefficients (each run has their folder as its working directory; give
// the fuzzer absolute paths for anything it writes during a run). Every run must
// end either normally, after a reply, or with a console read failure; never with a
// coefficient file failure, which good files cannot give. Its output must hold, for every
// day, a header block of the fixed layout followed by a table whose rows are well-formed
// and whose times run from 00:00 in equal steps up to the last one at or before 24:00.
//
// The dialogue's values live for the whole process, as they do for a whole run: a null
// value can give the value of an earlier input. Nothing checked here depends on them.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "coefficients/coefficient_cache.hpp"
#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/run_dialogue.hpp"
#include "fuzz_check.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr std::string_view kHeading = "UT HOUR MINUTE   foEp   foF1p   foF2p (MHz)";
constexpr std::string_view kQuestion = "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)";
constexpr std::size_t kRowWidth = 37;

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A right-justified integer field: blanks, an optional minus sign, at least one digit.
bool integer_field(std::string_view field, int& value) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  const bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  if (i == field.size()) return false;
  value = 0;
  for (; i < field.size(); ++i) {
    if (!is_digit(field[i])) return false;
    value = value * 10 + (field[i] - '0');
  }
  if (negative) value = -value;
  return true;
}

// A fixed field: 8 columns, blanks, an optional minus, digits, a point and 3 decimals; or
// 8 asterisks.
bool fixed_field(std::string_view field) {
  if (field.size() != 8) return false;
  if (field == "********") return true;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i < field.size() && field[i] == '-') ++i;
  while (i < field.size() && is_digit(field[i])) ++i;
  if (field.size() - i != 4 || field[i] != '.') return false;
  return is_digit(field[i + 1]) && is_digit(field[i + 2]) && is_digit(field[i + 3]);
}

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The header block before a heading line, and the table after it, of one day.
void check_day(const std::vector<std::string_view>& lines, std::size_t heading,
               std::string_view input) {
  const std::string where = "day at output line " + std::to_string(heading + 1) + " of input \"" +
                            printable(input) + "\"";
  FUZZ_CHECK(heading >= 4, where + ": no header block");
  const std::string_view position = lines[heading - 4];
  const std::string_view date = lines[heading - 3];
  const std::string_view sun = lines[heading - 2];
  FUZZ_CHECK(position.size() == 42 && starts_with(position, "GEOLATITUDE=") &&
                 fixed_field(position.substr(12, 8)) &&
                 position.substr(20, 14) == " GEOLONGITUDE=" && fixed_field(position.substr(34, 8)),
             where + ": position line \"" + printable(position) + "\"");
  int year = 0;
  int day = 0;
  FUZZ_CHECK(date.size() == 42 && starts_with(date, "YEAR=") &&
                 (date.substr(5, 4) == "****" || integer_field(date.substr(5, 4), year)) &&
                 date.substr(9, 5) == " DAY=" &&
                 (date.substr(14, 4) == "****" || integer_field(date.substr(14, 4), day)) &&
                 date.substr(18, 16) == " SUNSPOT NUMBER=" && fixed_field(date.substr(34, 8)),
             where + ": date line \"" + printable(date) + "\"");
  const bool normal_sun = sun.size() == 43 && starts_with(sun, "SUNRISE=") &&
                          fixed_field(sun.substr(8, 8)) && sun.substr(16, 8) == " SUNSET=" &&
                          fixed_field(sun.substr(24, 8)) && sun.substr(32) == " (LT HOURS)";
  FUZZ_CHECK(normal_sun || sun == "HIGH LATITUDE SUMMER (24 HOURS DAYTIME)" ||
                 sun == "HIGH LATITUDE WINTER (24 HOURS NIGHTTIME)",
             where + ": sun line \"" + printable(sun) + "\"");
  FUZZ_CHECK(lines[heading - 1] == std::string(43, '-'), where + ": no line of dashes");

  // The rows, up to the empty line after them.
  std::vector<int> times;
  std::size_t at = heading + 1;
  for (; at < lines.size() && !lines[at].empty(); ++at) {
    const std::string_view row = lines[at];
    int hour = 0;
    int minute = 0;
    FUZZ_CHECK(row.size() == kRowWidth && row[0] == ' ' && integer_field(row.substr(1, 5), hour) &&
                   integer_field(row.substr(6, 5), minute) && row.substr(11, 2) == "  " &&
                   fixed_field(row.substr(13, 8)) &&
                   (row.substr(21, 8) == "        " || fixed_field(row.substr(21, 8))) &&
                   fixed_field(row.substr(29, 8)),
               where + ": row \"" + printable(row) + "\"");
    FUZZ_CHECK(minute >= 0 && minute < 60, where + ": minute " + std::to_string(minute));
    times.push_back(hour * 60 + minute);
  }
  FUZZ_CHECK(!times.empty(), where + ": no row");
  FUZZ_CHECK(at < lines.size(), where + ": the table does not end");

  // 00:00, then equal steps; the next step would be past 24:00.
  FUZZ_CHECK(times[0] == 0, where + ": first row at minute " + std::to_string(times[0]));
  if (times.size() > 1) {
    const int step = times[1];
    for (std::size_t k = 0; k < times.size(); ++k) {
      FUZZ_CHECK(times[k] == static_cast<int>(k) * step,
                 where + ": row " + std::to_string(k) + " at minute " + std::to_string(times[k]) +
                     ", step " + std::to_string(step));
    }
    FUZZ_CHECK(times.back() <= kMinutesPerDay && times.back() + step > kMinutesPerDay,
               where + ": the last row is at minute " + std::to_string(times.back()) +
                   " with step " + std::to_string(step));
  }
}

std::FILE* open_input(std::string_view input) {
  static char empty_buffer[1];
  if (input.empty()) {
    std::FILE* const stream = ::fmemopen(empty_buffer, 1, "r");
    if (stream != nullptr) std::fgetc(stream);  // at the end
    return stream;
  }
  return ::fmemopen(const_cast<char*>(input.data()), input.size(), "r");
}

// The working directory of the fuzzer, to come back to after each run.
int own_directory() {
  static const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::FILE* const in = open_input(input);
  char* out_buffer = nullptr;
  std::size_t out_size = 0;
  std::FILE* const out = ::open_memstream(&out_buffer, &out_size);
  FUZZ_CHECK(in != nullptr && out != nullptr, "no memory streams");

  // The run, in the folder of the demonstration files; its outcome is judged back home, so
  // that the fuzzer's own files stay where they belong.
  FUZZ_CHECK(own_directory() >= 0 && ::chdir(IONPRED_DEMO_DIR) == 0, "no demonstration folder");
  program_coefficient_cache().reset();
  console_attach(in, out, false);
  int status = -1;
  bool failed = false;
  std::string code, operation, unit, description;
  try {
    status = run_dialogue();
  } catch (const RunTimeError& error) {
    failed = true;
    code = error.code();
    operation = error.operation();
    unit = error.unit();
    description = error.description();
  }
  FUZZ_CHECK(::fchdir(own_directory()) == 0, "cannot return to the fuzzer's folder");

  if (failed) {
    FUZZ_CHECK(unit == "CON" && operation == "READ",
               "input \"" + printable(input) + "\" ended with " + code + ": " + operation + "(" +
                   unit + ") " + description);
    FUZZ_CHECK(code == ERR_BAD_INTEGER || code == ERR_INTEGER_RANGE || code == ERR_BAD_REAL ||
                   code == ERR_REAL_RANGE || code == ERR_REPEAT_COUNT || code == ERR_END_OF_INPUT,
               "input \"" + printable(input) + "\" ended with " + code);
  } else {
    FUZZ_CHECK(status == 0, "a normal end with status " + std::to_string(status));
  }
  FUZZ_CHECK(console_finish(), "the memory output failed");
  console_attach(nullptr, nullptr, false);
  std::fclose(in);
  std::fclose(out);

  const std::string output(out_buffer, out_size);
  std::free(out_buffer);
  const std::vector<std::string_view> lines = lines_of(output);
  FUZZ_CHECK(lines.size() >= 7 && starts_with(lines[0], "THIS PROGRAM IS EDITTED BY") &&
                 lines[6] == std::string(75, ' '),
             "no banner before the first prompt");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == kHeading) check_day(lines, i, input);
  }
  if (!failed) {
    FUZZ_CHECK(lines.back() == kQuestion,
               "a normal end after \"" + printable(lines.back()) + "\", not after the question");
  }
  return 0;
}
