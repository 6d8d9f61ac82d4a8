// Fuzz target: the reader of ionpred-map's sunspot files (--ssn-file). Every byte string is
// a file. A file it reads gives, at the date of each of its lines, a finite sunspot number
// of 0 to 400, and refuses the days before its first date and after its last as a bad option
// value; its dates rise. A file it refuses fails with a message that names a line and a
// column within the file (beyond the line reader's bound only for a line longer than it), or
// says that it holds no value, in a short printable line; never any other way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/dates.hpp"
#include "batch/text_lines.hpp"
#include "fuzz_check.hpp"
#include "text_input_lines.hpp"

using namespace ionpred::batch;

namespace {

// The date that begins a line, when it is one; a line of the file that begins with a date
// is one of its values.
bool date_at_start(std::string_view line, ionpred::CalendarDate& date) {
  const std::size_t comma = line.find(',');
  try {
    date = parse_date("", line.substr(0, comma));
  } catch (const UsageError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = text_input::lines_of(text);
  const std::string where = "file \"" + printable(text) + "\"";

  std::istringstream in(text);
  try {
    const SunspotSeries series(in, "ssn.csv");

    // The dates of its lines, each a day of the series, rising.
    long first = 0, last = 0;
    bool any = false;
    for (const std::string_view line : lines) {
      ionpred::CalendarDate date{};
      if (!date_at_start(line, date)) continue;
      const long day = day_count(date);
      FUZZ_CHECK(!any || day > last, where + ": the dates do not rise at " + date_text(date));
      if (!any) first = day;
      last = day;
      any = true;
      const double value = series.at(date);
      FUZZ_CHECK(std::isfinite(value) && value >= 0.0 && value <= 400.0,
                 where + ": " + std::to_string(value) + " at " + date_text(date));
    }
    FUZZ_CHECK(any, where + ": read without a dated line");

    // Between two dates, a value between 0 and 400; outside them, none.
    const double middle = series.at(date_of_count(first + (last - first) / 2));
    FUZZ_CHECK(std::isfinite(middle) && middle >= 0.0 && middle <= 400.0,
               where + ": " + std::to_string(middle) + " half way");
    for (const long outside : {first - 1, last + 1}) {
      bool refused = false;
      try {
        series.at(date_of_count(outside));
      } catch (const UsageError&) {
        refused = true;
      }
      FUZZ_CHECK(refused, where + ": a value at " + date_text(date_of_count(outside)) +
                              ", outside its dates");
    }
  } catch (const InputError& error) {
    const std::string message = error.what();
    const text_input::Place place = text_input::place_of(message, "ssn.csv", lines, kMostLineBytes);
    FUZZ_CHECK(place.line >= 1 || message == "sunspot file ssn.csv holds no dated value",
               where + ": refused as " + printable(message));
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, where + ": failed with " + printable(error.what()));
  }
  return 0;
}
