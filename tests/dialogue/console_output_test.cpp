#include "dialogue/console_output.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "console_files.hpp"
#include "dialogue/free_form_input.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace {

struct Record {
  std::string_view text;
  bool stay_on_line;
};

// Records of the dialogue's own shapes.
constexpr std::string_view kLatitudePrompt = " Enter LOCATION:LATITUDE(-90.0^+90.0)=";
constexpr std::string_view kLongitudePrompt = "                 LONGITUDE(0^359.999)=";
constexpr std::string_view kYearPrompt = " Enter UNIVERSAL TIME:           YEAR=";
constexpr std::string_view kDayPrompt = "                           DAY NUMBER=";
constexpr std::string_view kIntervalPrompt = "              TIME INTERVAL (MINUTES)=";
constexpr std::string_view kSunspotPrompt = "                 Enter SUNSPOT NUMBER=";
constexpr std::string_view kQuestion = " DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)";
constexpr std::string_view kPositionLine = " GEOLATITUDE=  40.000 GEOLONGITUDE= 255.000";
constexpr std::string_view kRowStart = "      0    0     2.979";  // hour, minute, foE
constexpr std::string_view kRowF1 = "   4.453";
constexpr std::string_view kRowF2 = "   8.912";
constexpr std::string_view kEmptyLine = " ";

TEST(ConsoleOutput, RecordsBecomeLines) {
  struct RecordCase {
    std::vector<Record> records;
    const char* want;  // the output after the console is finished
    const char* why;
  };
  const RecordCase cases[] = {
      {{}, "", "nothing written, nothing owed"},
      {{{" ABC", false}}, "ABC\n", "control character dropped; line end owed to the end"},
      {{{" A", false}, {" B", false}}, "A\nB\n", "each record begins a new line"},
      {{{" A  ", false}, {" B", false}}, "A  \nB\n", "trailing blanks kept"},
      {{{"XA", false}}, "A\n", "the control character is never shown, whatever it is"},
      {{{" A=", true}, {" 7", false}}, "A= 7\n", "after the mark the first character shows"},
      {{{kRowStart, true}, {kRowF1, true}, {kRowF2, false}},
       "     0    0     2.979   4.453   8.912\n",
       "a row of three records is one line of 37 columns"},
      {{{kRowStart, true}, {"        ", true}, {kRowF2, false}},
       "     0    0     2.979           8.912\n",
       "a blank foF1 column"},
      {{{kRowStart, true}, {kRowF1, true}, {kRowF2, false}, {kEmptyLine, false}, {" Q", true}},
       "     0    0     2.979   4.453   8.912\n\nQ\n",
       "an empty line after a finished row shows one blank line"},
      {{{kEmptyLine, false}}, "\n", "an empty line alone owes its line end"},
      {{{kEmptyLine, false}, {kEmptyLine, false}, {" A", false}},
       "\n\nA\n",
       "two empty lines, then a line"},
      {{{" P=", true}}, "P=\n", "a prompt left open gets its line end at the finish"},
      {{{" A", true}, {" B", true}, {" C", false}, {" D", false}},
       "A B C\nD\n",
       "a chain of marks, then a new line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ConsoleFiles files("");
    for (const Record& r : c.records) write_record(r.text, r.stay_on_line);
    console_finish();
    EXPECT_EQ(files.output(), c.want);
  }
}

TEST(ConsoleOutput, NoLineEndUntilTheNextRecordOrTheFinish) {
  ConsoleFiles files("");
  write_record(" A", false);
  EXPECT_EQ(files.output(), "A");
  write_record(" B", false);
  EXPECT_EQ(files.output(), "A\nB");
  console_finish();
  console_finish();
  EXPECT_EQ(files.output(), "A\nB\n") << "a second finish owes nothing";
}

// A prompt must be in the output stream itself, not in its buffer, before a read waits.
TEST(ConsoleOutput, EveryReadFlushesThePromptFirst) {
  for (bool terminals : {false, true}) {
    for (const auto& r : kReadKinds) {
      SCOPED_TRACE(::testing::Message()
                   << r.name << (terminals ? ", terminals" : ", not terminals"));
      ConsoleFiles files("\n\n5\n", terminals);
      write_record(kLatitudePrompt, true);
      EXPECT_EQ(files.written(), "") << "the stream is buffered, so the test can see a flush";
      r.read();
      EXPECT_EQ(files.written(), kLatitudePrompt.substr(1)) << "skipped lines write no prompt";
    }
  }
}

// One day's conversation, as the dialogue makes it: records, and reads with what is typed.
struct Step {
  enum Kind { kRecord, kReal, kInteger, kReply } kind;
  std::string_view text;  // the record, or the typed line
  bool stay_on_line;
};

const Step kDay[] = {
    {Step::kRecord, kLatitudePrompt, true},  {Step::kReal, "40", false},
    {Step::kRecord, kLongitudePrompt, true}, {Step::kReal, "255", false},
    {Step::kRecord, kYearPrompt, true},      {Step::kInteger, "90", false},
    {Step::kRecord, kDayPrompt, true},       {Step::kInteger, "172", false},
    {Step::kRecord, kEmptyLine, false},      {Step::kRecord, kIntervalPrompt, true},
    {Step::kInteger, "720", false},          {Step::kRecord, kEmptyLine, false},
    {Step::kRecord, kSunspotPrompt, true},   {Step::kReal, "100", false},
    {Step::kRecord, kEmptyLine, false},      {Step::kRecord, kPositionLine, false},
    {Step::kRecord, kRowStart, true},        {Step::kRecord, kRowF1, true},
    {Step::kRecord, kRowF2, false},          {Step::kRecord, kEmptyLine, false},
    {Step::kRecord, kQuestion, true},        {Step::kReply, "n", false},
};

// Runs the day on a console and gives what shows: the output, with each typed line echoed
// at the point where its read took it when the console is on terminals.
std::string run_day(bool terminals) {
  std::string input;
  for (const Step& s : kDay) {
    if (s.kind != Step::kRecord) input.append(s.text).push_back('\n');
  }
  ConsoleFiles files(input, terminals);
  std::string screen;
  std::size_t shown = 0;
  auto catch_up = [&] {
    const std::string out = files.output();
    screen += out.substr(shown);
    shown = out.size();
  };

  float real = 0.0f;
  std::int16_t integer = 0;
  for (const Step& s : kDay) {
    switch (s.kind) {
      case Step::kRecord:
        write_record(s.text, s.stay_on_line);
        continue;
      case Step::kReal:
        read_single(real);
        break;
      case Step::kInteger:
        read_int16(integer);
        break;
      case Step::kReply:
        read_answer();
        break;
    }
    if (terminals) {
      catch_up();
      screen.append(s.text).push_back('\n');
    }
  }
  console_finish();
  catch_up();
  return screen;
}

TEST(ConsoleOutput, TerminalScreenOfADay) {
  // Prompts with the typed values after their "=", one blank line after the day number,
  // interval and sunspot inputs, one before the question, nothing after the reply.
  const std::string want =
      "Enter LOCATION:LATITUDE(-90.0^+90.0)=40\n"
      "                LONGITUDE(0^359.999)=255\n"
      "Enter UNIVERSAL TIME:           YEAR=90\n"
      "                          DAY NUMBER=172\n"
      "\n"
      "             TIME INTERVAL (MINUTES)=720\n"
      "\n"
      "                Enter SUNSPOT NUMBER=100\n"
      "\n"
      "GEOLATITUDE=  40.000 GEOLONGITUDE= 255.000\n"
      "     0    0     2.979   4.453   8.912\n"
      "\n"
      "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)n\n";
  EXPECT_EQ(run_day(true), want);
}

TEST(ConsoleOutput, PipedOutputOfADay) {
  // The reads leave the output state alone: the first four prompts share a line, each
  // after the first written whole; an empty line after a read is one blank at the end of
  // the current line; the interval and sunspot prompts and the position line begin lines.
  const std::string want =
      "Enter LOCATION:LATITUDE(-90.0^+90.0)="
      "                 LONGITUDE(0^359.999)="
      " Enter UNIVERSAL TIME:           YEAR="
      "                           DAY NUMBER= \n"
      "             TIME INTERVAL (MINUTES)= \n"
      "                Enter SUNSPOT NUMBER= \n"
      "GEOLATITUDE=  40.000 GEOLONGITUDE= 255.000\n"
      "     0    0     2.979   4.453   8.912\n"
      "\n"
      "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)\n";
  EXPECT_EQ(run_day(false), want);
}

TEST(ConsoleOutput, ContinuingReplyPutsTheNextPromptRightBelow) {
  ConsoleFiles files("y\n", true);
  write_record(kQuestion, true);
  read_answer();
  write_record(kDayPrompt, true);
  console_finish();
  EXPECT_EQ(files.output(),
            "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)"
            "                          DAY NUMBER=\n");
}

// On terminals, a failed read that took its line (the user's Enter ended the line on the
// screen) owes no line end; one that found the end of the input without a line does.
// Without terminals the prompt's line end is always owed.
TEST(ConsoleOutput, OwedLineEndAfterAFailedRead) {
  struct FailureCase {
    const char* input;
    bool terminals;
    const char* code;
    const char* want;
    const char* why;
  };
  const FailureCase cases[] = {
      {"abc\n", true, ERR_BAD_REAL, "P=", "bad item on terminals: the line was taken"},
      {"\n\n", true, ERR_END_OF_INPUT, "P=", "end after empty lines on terminals"},
      {"", true, ERR_END_OF_INPUT, "P=\n", "end at once on terminals: no line taken"},
      {"abc\n", false, ERR_BAD_REAL, "P=\n", "bad item, not terminals"},
      {"", false, ERR_END_OF_INPUT, "P=\n", "end of input, not terminals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ConsoleFiles files(c.input, c.terminals);
    write_record(" P=", true);
    float value = 0.0f;
    try {
      read_single(value);
      ADD_FAILURE() << "no failure";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
    console_finish();
    EXPECT_EQ(files.output(), c.want);
  }
}

}  // namespace
