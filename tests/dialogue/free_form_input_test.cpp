/*
 * Checks the reads that take typed answers from the console: an integer, a real, and a
 * four-character reply. Each case puts its text on a fresh console, runs one or more reads, and
 * compares the variable or the error with a table row. A number read can set the variable, leave
 * it as it was, or throw, and the tables cover all three outcomes. Further tests run several reads
 * on one console to show that each consumes a whole line, and others cover a failing stream and
 * very long lines.
 */
#include "dialogue/free_form_input.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "console_files.hpp"
#include "dialogue/console_output.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace {

// What a read did with the variable.
enum class Outcome { kSets, kKeeps, kFails };
constexpr auto kSets = Outcome::kSets;
constexpr auto kKeeps = Outcome::kKeeps;
constexpr auto kFails = Outcome::kFails;

// No table row sets a variable to either prior value, so a read that wrongly leaves the variable
// alone cannot pass for one that set it.
constexpr std::int16_t kPriorInteger = 1234;  // the variable's contents before a read
constexpr float kPriorReal = 12.5f;

// The input is a std::string because the long-line cases build their text at run time. In a kKeeps
// row the value is ignored and the prior contents are expected instead; the code is null unless
// the row is a kFails one.
struct IntegerReadCase {
  std::string input;
  Outcome outcome;
  std::int16_t value;  // for kSets
  const char* code;    // for kFails
  const char* why;
};

struct RealReadCase {
  std::string input;
  Outcome outcome;
  float value;
  const char* code;
  const char* why;
};

// Values compared exactly: a single by its bit pattern, so that -0.0 and 0.0 differ.
std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}
// Lets expect_read compare either type through the same call; integers need no conversion.
std::int16_t bits(std::int16_t value) {
  return value;
}

// Runs one read on a console whose input is the case's text and checks its outcome.
template <class Value, class Case, class Read>
void expect_read(const Case& c, Value prior, Read read) {
  SCOPED_TRACE(c.why);
  ConsoleFiles files(c.input);
  Value variable = prior;
  try {
    read(variable);
    // A fatal assertion returns from this function only, so the caller's loop still goes on to its
    // next case. This also requires expect_read to return void.
    ASSERT_NE(c.outcome, kFails) << "no failure; read " << variable;
    const Value want = c.outcome == kSets ? c.value : prior;
    EXPECT_EQ(bits(variable), bits(want)) << "got " << variable << ", want " << want;
  } catch (const RunTimeError& error) {
    // Must stay fatal and come first: rows that expect success carry a null code, which must not
    // reach the comparison below. The variable's contents after a failed read are not checked.
    ASSERT_EQ(c.outcome, kFails) << "failed with " << error.code() << ": " << error.description();
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.operation(), "READ");
    EXPECT_EQ(error.unit(), "CON");
    EXPECT_FALSE(error.description().empty());
  }
}

void expect_integer_read(const IntegerReadCase& c) {
  expect_read(c, kPriorInteger, [](std::int16_t& v) { read_int16(v); });
}

void expect_real_read(const RealReadCase& c) {
  expect_read(c, kPriorReal, [](float& v) { read_single(v); });
}

TEST(FreeFormInput, IntegerLines) {
  // The rows run from values set, through null values, to failures. In 16#1E the base is 16 and
  // the digits give 1*16 + 14 = 30. An item that is a valid real, such as 12.5 or 1E3, is still a
  // bad integer, while 40000 is well formed and fails on range instead.
  const IntegerReadCase cases[] = {
      {"16#1E\n", kSets, 30, nullptr, "interval example: base form"},
      {"45 120\n", kSets, 45, nullptr, "second number on the line discarded"},
      {"42,17\n", kSets, 42, nullptr, "comma ends the item"},
      {"42/17\n", kSets, 42, nullptr, "slash ends the item"},
      {"7\tabc\n", kSets, 7, nullptr, "tab ends the item; the rest is not looked at"},
      {"   42\n", kSets, 42, nullptr, "leading blanks"},
      {"\t \t42\t\n", kSets, 42, nullptr, "leading and trailing tabs"},
      {"\n\n   \n\t\n42\n", kSets, 42, nullptr, "empty and blank lines skipped"},
      {"42\r\n", kSets, 42, nullptr, "CR LF line end"},
      {"\r\n  \r\n42\r\n", kSets, 42, nullptr, "empty CR LF lines skipped"},
      {"42", kSets, 42, nullptr, "last line without a line end"},
      {"3*7\n", kSets, 7, nullptr, "repeat prefix"},
      {",\n", kKeeps, 0, nullptr, "comma alone: null value"},
      {"/\n", kKeeps, 0, nullptr, "slash alone: null value"},
      {"   ,\n", kKeeps, 0, nullptr, "blanks then comma: null value"},
      {"\t/ 5\n", kKeeps, 0, nullptr, "tab, slash and a discarded number"},
      {",5\n", kKeeps, 0, nullptr, "the number after a comma is not the value"},
      {"\n,\n", kKeeps, 0, nullptr, "empty line, then a null value"},
      {"3*\n", kKeeps, 0, nullptr, "r* alone: null value"},
      {"3*,5\n", kKeeps, 0, nullptr, "r* ended by a comma: null value"},
      {"12.5\n", kFails, 0, ERR_BAD_INTEGER, "interval example: a real"},
      {"1E3\n", kFails, 0, ERR_BAD_INTEGER, "exponent in an integer"},
      {"abc\n", kFails, 0, ERR_BAD_INTEGER, "letters"},
      {"'5'\n", kFails, 0, ERR_BAD_INTEGER, "quoted"},
      {"(5)\n", kFails, 0, ERR_BAD_INTEGER, "parenthesised"},
      {"0x10\n", kFails, 0, ERR_BAD_INTEGER, "hexadecimal prefix"},
      {"7\r8\n", kFails, 0, ERR_BAD_INTEGER, "a CR not before LF is a character"},
      {"40000\n", kFails, 0, ERR_INTEGER_RANGE, "day-number example: beyond 32767"},
      {"-32769\n", kFails, 0, ERR_INTEGER_RANGE, "below -32768"},
      {"0*5\n", kFails, 0, ERR_REPEAT_COUNT, "repeat count 0"},
      {"", kFails, 0, ERR_END_OF_INPUT, "no input at all"},
      {"\n\n  \n", kFails, 0, ERR_END_OF_INPUT, "only empty and blank lines"},
      {"   ", kFails, 0, ERR_END_OF_INPUT, "a blank last line without a line end"},
  };
  for (const auto& c : cases) expect_integer_read(c);
}

TEST(FreeFormInput, RealLines) {
  // The two ends of the range differ: 1E-50 is below the smallest subnormal single and quietly
  // becomes zero, while 3.5E38 exceeds the largest single, about 3.4028E38, and fails. In 1.5+3
  // the sign alone starts the exponent, giving 1.5 * 10^3 = 1500.
  const RealReadCase cases[] = {
      {"40\n", kSets, 40.0f, nullptr, "whole number"},
      {"45 120\n", kSets, 45.0f, nullptr, "latitude example: 120 discarded"},
      {"  -0.5,3\n", kSets, -0.5f, nullptr, "blanks, sign, comma"},
      {"1.5+3\n", kSets, 1500.0f, nullptr, "exponent by sign alone"},
      {"1D2\n", kSets, 100.0f, nullptr, "D exponent"},
      {"\n\t\n100\r\n", kSets, 100.0f, nullptr, "blank lines, then a CR LF line"},
      {"2*3.5 7\n", kSets, 3.5f, nullptr, "repeat prefix"},
      {"1E-50\n", kSets, 0.0f, nullptr, "tiny: zero, no error"},
      {"255", kSets, 255.0f, nullptr, "last line without a line end"},
      {",\n", kKeeps, 0.0f, nullptr, "sunspot example: comma keeps the value"},
      {"/\n", kKeeps, 0.0f, nullptr, "slash keeps the value"},
      {"2*\n", kKeeps, 0.0f, nullptr, "r* alone"},
      {"abc\n", kFails, 0.0f, ERR_BAD_REAL, "latitude example: letters"},
      {"nan\n", kFails, 0.0f, ERR_BAD_REAL, "not a number word"},
      {"inf\n", kFails, 0.0f, ERR_BAD_REAL, "infinity word"},
      {"0x10\n", kFails, 0.0f, ERR_BAD_REAL, "hexadecimal"},
      {"0x1p3\n", kFails, 0.0f, ERR_BAD_REAL, "hexadecimal float"},
      {"1e\n", kFails, 0.0f, ERR_BAD_REAL, "exponent without digits"},
      {"+\n", kFails, 0.0f, ERR_BAD_REAL, "sign alone"},
      {".\n", kFails, 0.0f, ERR_BAD_REAL, "point alone"},
      {"--1\n", kFails, 0.0f, ERR_BAD_REAL, "two signs"},
      {"1.2.3\n", kFails, 0.0f, ERR_BAD_REAL, "two points"},
      {"'5'\n", kFails, 0.0f, ERR_BAD_REAL, "quoted"},
      {"(5)\n", kFails, 0.0f, ERR_BAD_REAL, "parenthesised"},
      {"3.5E38\n", kFails, 0.0f, ERR_REAL_RANGE, "beyond the largest single"},
      {"0*1\n", kFails, 0.0f, ERR_REPEAT_COUNT, "repeat count 0"},
      {"", kFails, 0.0f, ERR_END_OF_INPUT, "no input at all"},
      {"\r\n", kFails, 0.0f, ERR_END_OF_INPUT, "only an empty CR LF line"},
  };
  for (const auto& c : cases) expect_real_read(c);
}

// Each read takes a whole line: the next read starts on the line after it.
TEST(FreeFormInput, EveryReadStartsOnTheNextLine) {
  struct TwoReads {
    const char* input;
    std::int16_t first;
    std::int16_t second;
    const char* why;
  };
  // For "3*7 8" the first read gives 7, and both the two remaining repeats and the 8 go with the
  // line, so the second read gives 9.
  const TwoReads cases[] = {
      {"45 120\n7\n", 45, 7, "a second number does not answer the next read"},
      {"42,17\n8\n", 42, 8, "nor one after a comma"},
      {"\n\n5\n\n6\n", 5, 6, "empty lines before each value"},
      {"3*7 8\n9\n", 7, 9, "the repeat prefix gives one value only"},
      {"5\r\n6\r\n", 5, 6, "CR LF lines"},
      {",9\n10", kPriorInteger, 10, "null value, then a last line without a line end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // One console serves both reads, since what the first leaves behind in the input is the point
    // of the test.
    ConsoleFiles files(c.input);
    std::int16_t first = kPriorInteger;
    std::int16_t second = kPriorInteger;
    read_int16(first);
    read_int16(second);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

TEST(FreeFormInput, NullValueKeepsTheEarlierValueAcrossReads) {
  // First day 100, second day a comma: the sunspot number stays 100.
  ConsoleFiles files("100\n,\n/\n");
  // Starts at a value other than 100, so the 100 seen later can only come from the first read. The
  // same variable is passed each time because a null value leaves in place whatever it holds.
  float sunspot = 0.0f;
  read_single(sunspot);
  EXPECT_EQ(sunspot, 100.0f);
  read_single(sunspot);
  EXPECT_EQ(sunspot, 100.0f);
  read_single(sunspot);
  EXPECT_EQ(sunspot, 100.0f);
}

TEST(FreeFormInput, ReplyIsTheFirstFourCharactersAsTyped) {
  struct ReplyCase {
    const char* input;
    const char* want;  // four characters
    const char* why;
  };
  // Short lines are padded with blanks to four characters, and unlike number reads a reply keeps
  // leading blanks and takes an empty line as an answer. For "abc\r\n" the CR belongs to the line
  // end, so the fourth character is a blank; in "a\rb" the CR counts as a character.
  const ReplyCase cases[] = {
      {"YES\n", "YES ", "example: YES and one blank"},
      {"y\n", "y   ", "example: y and three blanks"},
      {"Y\n", "Y   ", "capital Y"},
      {"\n", "    ", "an empty line is four blanks"},
      {"  Y\n", "  Y ", "leading blanks kept"},
      {"\tYy\n", "\tYy ", "a tab kept"},
      {"Yes please\n", "Yes ", "the rest of the line discarded"},
      {"Y   x\n", "Y   ", "characters after the fourth never looked at"},
      {"abcd\r\n", "abcd", "CR LF after exactly four"},
      {"abc\r\n", "abc ", "CR LF is the line end, not a character"},
      {"\r\n", "    ", "an empty CR LF line"},
      {"n", "n   ", "last line without a line end"},
      {"a\rb\n", "a\rb ", "a CR not before LF is a character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ConsoleFiles files(c.input);
    const std::array<char, 4> answer = read_answer();
    EXPECT_EQ(std::string(answer.data(), answer.size()), c.want);
  }
}

TEST(FreeFormInput, ReplyDoesNotSkipEmptyLinesAndTakesOneLine) {
  ConsoleFiles files("\nYes 5\n7\n");
  const std::array<char, 4> first = read_answer();
  // Takes the second line whole, so the 5 after the reply is gone and the integer read below must
  // find the 7.
  const std::array<char, 4> second = read_answer();
  std::int16_t after = 0;
  read_int16(after);
  EXPECT_EQ(std::string(first.data(), 4), "    ");
  EXPECT_EQ(std::string(second.data(), 4), "Yes ");
  EXPECT_EQ(after, 7);
}

TEST(FreeFormInput, ReplyAtTheEndOfInputFails) {
  // No line at all is different from an empty one: "\n" would be answered with four blanks.
  ConsoleFiles files("");
  try {
    read_answer();
    ADD_FAILURE() << "no failure";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), ERR_END_OF_INPUT);
    EXPECT_EQ(error.unit(), "CON");
  }
}

// A stream that fails: reading a directory gives a read error, not the end of input.
TEST(FreeFormInput, StreamErrorIsAConsoleReadFailure) {
  for (const auto& r : kReadKinds) {
    SCOPED_TRACE(r.name);
    // On POSIX systems such as Linux a directory can be opened for reading, and the error only
    // comes with the first read. Where opening already fails, the test is skipped.
    std::FILE* const directory = std::fopen("/", "r");
    if (directory == nullptr) GTEST_SKIP() << "a directory cannot be opened as a stream here";
    std::FILE* const output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    // Attached by hand because the input must be this failing stream and not a text.
    console_attach(directory, output, false);
    try {
      r.read();
      ADD_FAILURE() << "no failure";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code(), ERR_CONSOLE_READ);
      EXPECT_EQ(error.unit(), "CON");
    }
    // Detach before closing, so that the console is not left holding closed streams. The checks
    // above are non-fatal, so a failed one still reaches this cleanup.
    console_attach(nullptr, nullptr, false);
    std::fclose(directory);
    std::fclose(output);
  }
}

// Lines far longer than any number: the results must be those of the short forms.
TEST(FreeFormInput, LongLines) {
  const std::string million_blanks(1'000'000, ' ');
  const std::string million_zeros(1'000'000, '0');
  const std::string million_letters(1'000'000, 'x');
  const std::string million_line_ends(1'000'000, '\n');

  // The million nines must fail on range and not wrap round to some small value, although the
  // number overflows any built-in integer within its first few dozen digits.
  const IntegerReadCase integers[] = {
      {million_blanks + "7\n", kSets, 7, nullptr, "a million leading blanks"},
      {million_zeros + "1\n", kSets, 1, nullptr, "a million leading zeros"},
      {"7 " + million_letters + "\n", kSets, 7, nullptr, "a million characters discarded"},
      {million_line_ends + "5", kSets, 5, nullptr, "a million empty lines"},
      {million_blanks + "," + million_letters, kKeeps, 0, nullptr, "null after a million blanks"},
      {std::string(1'000'000, '9') + "\n", kFails, 0, ERR_INTEGER_RANGE, "a million nines"},
      {million_blanks, kFails, 0, ERR_END_OF_INPUT, "a million blanks, then the end"},
  };
  for (const auto& c : integers) expect_integer_read(c);

  // The second row is 10^-1000001: a million zeros stand between the point and the only nonzero
  // digit, so the result is zero and not an error.
  const RealReadCase reals[] = {
      {million_zeros + "1\n", kSets, 1.0f, nullptr, "a million leading zeros"},
      {"0." + million_zeros + "1\n", kSets, 0.0f, nullptr, "a tiny value rounds to zero"},
      {million_blanks + "-0.5 " + million_letters, kSets, -0.5f, nullptr, "blanks, value, rest"},
  };
  for (const auto& c : reals) expect_real_read(c);

  // Only four letters of the first line are returned, yet the whole million must be consumed for
  // the second reply to start at the Y.
  const std::string reply_input = million_letters + "\nY\n";
  ConsoleFiles files(reply_input);
  const std::array<char, 4> first = read_answer();
  const std::array<char, 4> second = read_answer();
  EXPECT_EQ(std::string(first.data(), 4), "xxxx");
  EXPECT_EQ(std::string(second.data(), 4), "Y   ");
}

}  // namespace
