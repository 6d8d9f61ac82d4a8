// The console program end to end through pipes, on the demonstration coefficients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "coefficients/coefficient_cache.hpp"
#include "dialogue/field_format.hpp"
#include "run_command.hpp"
#include "step/evaluate_step.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace {

// Same width as the lines banner_line pads, so it can stand as the banner's last, empty-looking
// line.
const std::string kBlank75(75, ' ');

// ionpred run on the given standard input (a pipe, so not a terminal) in a directory.
CommandRun run_ionpred(const std::string& input, const std::string& directory) {
  // The empty argument list makes the program start its dialogue. The directory becomes its
  // working directory, which is where it looks for the coefficient files.
  return run_command(IONPRED_EXE, {}, input, directory);
}

// Pads to 75 columns; the 26 characters of the first banner line, for instance, get 49 blanks. The
// text must not be longer than 75, because the unsigned subtraction would wrap round to a huge
// count.
std::string banner_line(const std::string& text) {
  return text + std::string(75 - text.size(), ' ');
}

// The seven banner lines as they stand on the screen.
std::string banner() {
  // The seventh line carries no line end, so the caller adds it. The padding blanks matter because
  // the whole output is compared exactly.
  return banner_line("THIS PROGRAM IS EDITTED BY") + "\n" + banner_line("  the ionpred project") +
         "\n" + banner_line("  open-source ionospheric prediction software") + "\n" +
         banner_line("  see README.md in the ionpred source distribution") + "\n" +
         banner_line("ACCORDING TO IRI-90,STANDING ALONE TO PREDICT foE,foF1 AND foF2") + "\n" +
         banner_line("FOR GIVEN LOCATION, UNIVERSAL TIME AND SUNSPOT NUMBER.") + "\n" + kBlank75;
}

// foF2 of a step as the library gives it on the demonstration set.
std::string fof2_field(float latitude, float longitude, std::int16_t year, std::int16_t day,
                       std::int16_t hour, float sunspot) {
  // Reads the same folder the program runs in, so both sides of the comparison rest on the same
  // coefficients.
  CoefficientCache cache(IONPRED_DEMO_DIR);
  float sunrise, sunset, foe, fof1, fof2;
  // Only whole hours can be asked for, which is enough for the rows at 0, 12 and 24 hours.
  const std::int16_t minute = 0, second = 0;
  // The results come back through the last five reference arguments; only foF2 is used here.
  evaluate_step_with(cache, latitude, longitude, year, day, hour, minute, second, sunspot, sunrise,
                     sunset, foe, fof1, fof2);
  // The expected rows append this text with no separator, so its leading blanks are part of the
  // column layout.
  return format_fixed(fof2);
}

// Rows of the first table: the lines after the column heading up to the first empty line.
std::vector<std::string> table_rows(const std::string& out) {
  const auto lines = lines_of(out);
  auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("UT HOUR MINUTE", 0) == 0;
  });
  std::vector<std::string> rows;
  // Without a heading there is no position to step past. The empty result then fails the caller's
  // check of the row count.
  if (heading == lines.end()) return rows;
  for (auto it = heading + 1; it != lines.end() && !it->empty(); ++it) rows.push_back(*it);
  return rows;
}

int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  // The search resumes one character after the start of a match, so overlapping occurrences would
  // be counted too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(DialogueSession, WorkedExampleInThePipeLayout) {
  // The answers in prompt order: latitude, longitude, year, day, interval, sunspot number, reply.
  // An interval of 720 minutes gives rows at 0, 12 and 24 hours.
  const CommandRun run = run_ionpred("40\n255\n90\n172\n720\n100\nn\n", IONPRED_DEMO_DIR);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  // Reference values of the worked example: sunrise, sunset, foE and foF1. foF2 comes from
  // the demonstration coefficients through the library.
  const std::string f00 = fof2_field(40, 255, 1990, 172, 0, 100);
  const std::string f12 = fof2_field(40, 255, 1990, 172, 12, 100);
  const std::string f24 = fof2_field(40, 255, 1990, 172, 24, 100);
  // A pipe echoes nothing, so prompts whose answers would end the line on a terminal run together
  // here. The 12-hour row has eight blanks where the others show foF1, which keeps foF2 in its
  // column.
  const std::string want =
      banner() + "\n" +
      "Enter LOCATION:LATITUDE(-90.0^+90.0)=" + "                 LONGITUDE(0^359.999)=" +
      " Enter UNIVERSAL TIME:           YEAR=" + "                           DAY NUMBER=" + " " +
      "\n" + "             TIME INTERVAL (MINUTES)=" + " " + "\n" +
      "                Enter SUNSPOT NUMBER=" + " " + "\n" +
      "GEOLATITUDE=  40.000 GEOLONGITUDE= 255.000\n" +
      "YEAR=1990 DAY= 172 SUNSPOT NUMBER= 100.000\n" +
      "SUNRISE=   4.522 SUNSET=  19.528 (LT HOURS)\n" +
      "-------------------------------------------\n" +
      "UT HOUR MINUTE   foEp   foF1p   foF2p (MHz)\n" + "     0    0     2.979   4.453" + f00 +
      "\n" + "    12    0     1.793        " + f12 + "\n" + "    24    0     2.979   4.453" + f24 +
      "\n" + "\n" + "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)" + "\n";
  EXPECT_EQ(run.out, want);
}

struct IntervalCase {
  const char* interval;
  std::size_t rows;
  const char* last_row_start;  // hour and minute columns of the last row
};

// Rows start at minute 0 and go on while the time is at most 1440. An interval of 7 fits 205
// times, so there are 206 rows and the last is at 1435 minutes, 23:55; 59 ends at 24 * 59 = 1416,
// 23:36. Zero, negative and over-long intervals leave just the row at 0.
constexpr IntervalCase kIntervals[] = {
    {"60", 25, "    24    0"},  {"7", 206, "    23   55"}, {"1", 1441, "    24    0"},
    {"59", 25, "    23   36"},  {"45", 33, "    24    0"}, {"1440", 2, "    24    0"},
    {"1441", 1, "     0    0"}, {"0", 1, "     0    0"},   {"-30", 1, "     0    0"},
};

TEST(DialogueSession, RowsOfTheDayForEachInterval) {
  for (const auto& c : kIntervals) {
    SCOPED_TRACE(std::string("interval ") + c.interval);
    const CommandRun run = run_ionpred(
        std::string("40\n255\n90\n172\n") + c.interval + "\n100\nn\n", IONPRED_DEMO_DIR);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = table_rows(run.out);
    // Must be fatal: the next check takes the last row, which an empty table does not have. Every
    // expected count is at least 1.
    ASSERT_EQ(rows.size(), c.rows);
    // The hour takes six columns and the minute five, so 11 characters cover both.
    EXPECT_EQ(rows.back().substr(0, 11), c.last_row_start);
    // Even the table of 1441 rows prints its heading once.
    EXPECT_EQ(count_of(run.out, "UT HOUR MINUTE"), 1);
  }
}

struct YearCase {
  const char* typed;
  const char* shown;
};

// The cases fit three ranges: up to 60 adds 2000 (-5 gives 1995), 61 to 999 adds 1900 (999 gives
// 2899), and from 1000 the year stands as typed. Five digits overflow the four-column field, which
// fills with asterisks.
constexpr YearCase kYears[] = {
    {"60", "YEAR=2060"}, {"61", "YEAR=1961"}, {"999", "YEAR=2899"},  {"1000", "YEAR=1000"},
    {"0", "YEAR=2000"},  {"-5", "YEAR=1995"}, {"1990", "YEAR=1990"}, {"10000", "YEAR=****"},
};

TEST(DialogueSession, CenturyRuleOfTheTypedYear) {
  for (const auto& c : kYears) {
    SCOPED_TRACE(c.typed);
    const CommandRun run =
        run_ionpred(std::string("40\n255\n") + c.typed + "\n172\n1440\n100\nn\n", IONPRED_DEMO_DIR);
    ASSERT_EQ(run.status, 0) << run.err;
    // The leading line end pins the match to the start of a line, so the YEAR= prompt cannot
    // satisfy it.
    EXPECT_NE(run.out.find(std::string("\n") + c.shown + " DAY= 172"), std::string::npos);
  }
}

TEST(DialogueSession, SecondDayKeepsPlaceAndYearAndNullValuesKeepTheLastOne) {
  // Day 2: a new day number, a null interval (keeps 1440) and a null sunspot number (keeps 100).
  const CommandRun run =
      run_ionpred("40\n255\n90\n172\n1440\n100\nY\n200\n,\n/\nn\n", IONPRED_DEMO_DIR);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(count_of(run.out, "GEOLATITUDE=  40.000 GEOLONGITUDE= 255.000"), 2);
  EXPECT_EQ(count_of(run.out, "YEAR=1990 DAY= 172 SUNSPOT NUMBER= 100.000"), 1);
  EXPECT_EQ(count_of(run.out, "YEAR=1990 DAY= 200 SUNSPOT NUMBER= 100.000"), 1);
  // Each day's table must reach 24 hours.
  EXPECT_EQ(count_of(run.out, "    24    0"), 2);
  // The second day's prompt follows the question on the same line in the pipe layout.
  EXPECT_NE(run.out.find("(Y/N)                           DAY NUMBER="), std::string::npos);
}

TEST(DialogueSession, NullValueBeforeAnythingWasTypedIsZero) {
  // The slash leaves the latitude at its initial value, while the longitude is a typed 0; both
  // print as .000 with no leading zero.
  const CommandRun run = run_ionpred("/\n0\n90\n80\n1440\n0\nn\n", IONPRED_DEMO_DIR);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("GEOLATITUDE=    .000 GEOLONGITUDE=    .000"), std::string::npos);
}

struct ReplyCase {
  const char* reply;
  bool continues;
};

// A reply continues when Y or y stands in the first column with nothing or a blank after it. A
// leading blank, a further letter or a tab makes it a no.
constexpr ReplyCase kReplies[] = {
    {"Y", true},    {"y", true},    {"Y  ", true}, {"Y   and more", true},
    {"YES", false}, {"Yes", false}, {"y.", false}, {"N", false},
    {"n", false},   {" y", false},  {"", false},   {"Y\tx", false},
};

TEST(DialogueSession, ReplyTestDecidesAnotherDay) {
  for (const auto& c : kReplies) {
    SCOPED_TRACE(std::string("reply '") + c.reply + "'");
    // The answers for a second day are supplied in every case. A continuing reply consumes them
    // and the final n; otherwise they stay unread.
    const CommandRun run = run_ionpred(
        std::string("40\n255\n90\n172\n1440\n100\n") + c.reply + "\n173\n1440\n100\nn\n",
        IONPRED_DEMO_DIR);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_of(run.out, "UT HOUR MINUTE"), c.continues ? 2 : 1);
  }
}

struct FailureCase {
  const char* input;
  const char* code;
  const char* why;
};

// The answers before the last one are valid, so each case fails at a chosen prompt. 40000 exceeds
// the 16-bit limit of 32767, and 1E39 the single-precision maximum of about 3.4E38.
constexpr FailureCase kFailures[] = {
    {"abc\n", "IN003", "a word at the latitude prompt"},
    {"40\n255\n90\n40000\n", "IN002", "day number out of the integer range"},
    {"40\n255\n90\n172\n12.5\n", "IN001", "a real at the interval prompt"},
    {"40\n255\n0*90\n", "IN005", "repeat count below 1"},
    {"40\n255\n90\n172\n1440\n1E39\n", "IN004", "sunspot number beyond single precision"},
    {"40\n255\n", "IN006", "input ends at the year prompt"},
    {"40\n255\n90\n172\n1440\n100\n", "IN006", "input ends at the reply"},
};

TEST(DialogueSession, ReadFailuresEndWithTheReportAndStatusOne) {
  for (const auto& c : kFailures) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_ionpred(c.input, IONPRED_DEMO_DIR);
    EXPECT_EQ(run.status, 1);
    const std::string head = std::string("\nrun-time error ") + c.code + ": READ(CON)\n- ";
    EXPECT_EQ(run.err.substr(0, head.size()), head);
    EXPECT_EQ(run.err.back(), '\n');
    // One line end opens the report, one follows READ(CON) and one closes the explanation, which
    // must therefore fit on a single line.
    EXPECT_EQ(count_of(run.err, "\n"), 3);
    // The line the last prompt left open is ended on standard output.
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.back(), '\n');
  }
}

TEST(DialogueSession, MissingCoefficientFileEndsBeforeTheHeader) {
  const CommandRun run =
      run_ionpred("40\n255\n90\n172\n60\n100\nn\n", scratch_folder("no-coefficients"));
  EXPECT_EQ(run.status, 1);
  // Day 172 falls in June, for which the program opens URSI16.ASC.
  EXPECT_EQ(run.err.rfind("\nrun-time error CF001: OPEN(URSI16.ASC)\n- ", 0), 0u) << run.err;
  // GEOLATITUDE begins the result header, so its absence shows that the file is opened before any
  // result is printed.
  EXPECT_EQ(run.out.find("GEOLATITUDE"), std::string::npos);
  EXPECT_EQ(run.out.back(), '\n');
}

}  // namespace
