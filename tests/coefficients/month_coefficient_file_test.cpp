/*
 * Checks the month coefficient reader on single fields, on one line of a file and on whole files,
 * then checks the file names built from a month. Field cases go straight to
 * parse_coefficient_field. Line and file cases are written to a temporary directory, or taken from
 * fixtures, and read with read_month_coefficient_file, which fills the number array and, on
 * request, a string with the bytes it used. Most checks are tables of cases whose reason is
 * attached to any failure message. The tests share no mutable state, but fixture paths are
 * relative, so the tests that use them need the test folder as working directory.
 */
#include "coefficients/month_coefficient_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "coefficient_test_files.hpp"
#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"

using namespace ionpred::detail;

namespace {

using coefficients_test::layout_line;
using coefficients_test::month_file_text;
using coefficients_test::TemporaryDirectory;
using coefficients_test::write_text;

// ---------------------------------------------------------------------------------------
// One field.

struct FieldCase {
  const char* text;
  // Compared bit by bit, so it has to be the exact single, not a value close to it.
  float want;
  const char* why;
};

// Every written form of a number, and the values the rules give them. Exact: each value is
// the single nearest the decimal it stands for.
const FieldCase kFieldValues[] = {
    {"0.15D+02", 15.0f, "D exponent"},
    {"0.15e2", 15.0f, "lower-case e, unsigned exponent"},
    {"0.15d2", 15.0f, "lower-case d"},
    {"0.15+02", 15.0f, "a sign alone starts the exponent"},
    {"1.5-2", 0.015f, "a minus sign alone starts a negative exponent"},
    {"1500000000", 15.0f, "no point: the last 8 digits are the fraction"},
    {"123456789", 1.23456789f, "no point, nine digits"},
    {"15", 1.5e-7f, "no point, fewer than 8 digits: zeros in front are implied"},
    {"1E39", 1.0e31f, "no point with an exponent: 0.00000001E39"},
    {"15.", 15.0f, "point at the end"},
    {"+15.", 15.0f, "plus sign"},
    {".5", 0.5f, "point at the start"},
    {" 0.15000000E+02", 15.0f, "the file's own form"},
    {"-0.15000000E+02", -15.0f, "negative"},
    {"  1 5 .  E + 0 0", 15.0f, "blanks anywhere are ignored"},
    {"\t15.\tE\t+00", 15.0f, "tabs anywhere are ignored"},
    {"1.5E-0000000001", 0.15f, "exponent with leading zeros"},
    {"0.1", 0.1f, "correctly rounded: the single nearest 0.1"},
    {"16777217.", 16777216.0f, "exact midpoint between two singles: to even"},
    {"16777217.000001", 16777218.0f, "just above the midpoint: up"},
    {"3.4028235E+38", std::numeric_limits<float>::max(), "the largest single"},
    {"1.17549435E-38", std::numeric_limits<float>::min(), "the smallest normal single"},
    {"1.0E-45", std::numeric_limits<float>::denorm_min(), "subnormal, not a range error"},
    {"8.0E-46", std::numeric_limits<float>::denorm_min(), "above half the least subnormal: up"},
    {"7.0E-46", 0.0f, "below half the least subnormal: zero, not a range error"},
    {"1.0E-50", 0.0f, "far below every subnormal: zero"},
    {"0.0E+999999999", 0.0f, "zero with an exponent far out of range"},
    {"0000000000000015.", 15.0f, "leading zeros"},
    {"               ", 0.0f, "only blanks"},
    {"", 0.0f, "nothing at all (cut off by the line end)"},
};

// Without a point the last 8 digits are decimals, before the exponent applies: "1500000000" is
// 15.00000000 and "15" is 0.00000015. So "1E39" means 1E-8 times 1E39 = 1E31 and is accepted,
// while "1.0E+39" in the table of bad fields is out of range.
TEST(CoefficientField, ReadsEveryFormOfTheLayout) {
  for (const FieldCase& c : kFieldValues) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\": " << c.why);
    const FieldValue got = parse_coefficient_field(c.text);
    // The value is looked at only once the status is ok. ASSERT leaves the test at the first case
    // that fails here, so the cases after it are not run.
    ASSERT_EQ(got.status, FieldStatus::ok);
    // Comparing the bits also tells 0.0 from -0.0, which == treats as equal, and leaves no
    // tolerance for a result one unit off in the last place.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(c.want));
  }
}

// The sign has to survive both for a written zero and for a number so small that it rounds to
// zero. The third check makes sure that the sign comes from the text and is not set for every
// underflow.
TEST(CoefficientField, KeepsTheSignOfAZero) {
  EXPECT_TRUE(std::signbit(parse_coefficient_field("-0.0").value));
  EXPECT_TRUE(std::signbit(parse_coefficient_field("-1.0E-50").value));
  EXPECT_FALSE(std::signbit(parse_coefficient_field("1.0E-50").value));
}

struct BadFieldCase {
  const char* text;
  FieldStatus want;
  // Counted from 0 over the raw text, ignored blanks included: in "1.5E2 x" the x is at 6. Where
  // the number breaks off instead, it is the last character that is not blank: 3, the E, for
  // "1.5E", and 4, the plus sign, for "1.5E+  ".
  std::size_t offset;  // where the offending character is, for invalid_character
  const char* why;
};

// The range limit applies to the rounded value. The largest single is about 3.40282347E+38 and
// rounding goes past it from about 3.40282357E+38, so 3.4028235E+38 is still accepted above while
// 3.4028236E+38 is refused here. Numbers too small are not errors; they become zero.
const BadFieldCase kBadFields[] = {
    {"0.15x+02", FieldStatus::invalid_character, 4, "a letter"},
    {"1.5.2", FieldStatus::invalid_character, 3, "a second point"},
    {"1.5E2.0", FieldStatus::invalid_character, 5, "a point in the exponent"},
    {"1.5E+-2", FieldStatus::invalid_character, 5, "two exponent signs"},
    {"--1", FieldStatus::invalid_character, 1, "two signs"},
    {"E5", FieldStatus::invalid_character, 0, "an exponent without a mantissa"},
    {".E5", FieldStatus::invalid_character, 1, "a point is not a digit"},
    {"+", FieldStatus::invalid_character, 0, "a sign alone"},
    {".", FieldStatus::invalid_character, 0, "a point alone"},
    {"1.5E", FieldStatus::invalid_character, 3, "an exponent letter without digits"},
    {"1.5E+  ", FieldStatus::invalid_character, 4, "an exponent sign without digits"},
    {"1.5E2 x", FieldStatus::invalid_character, 6, "a letter after the number"},
    {"1,5", FieldStatus::invalid_character, 1, "a comma is for the line to split on"},
    {"1.5\r", FieldStatus::invalid_character, 3, "a carriage return that ends no line"},
    {"1.0E+39", FieldStatus::out_of_range, 0, "above the largest single"},
    {"-3.5E+38", FieldStatus::out_of_range, 0, "negative, above the largest single"},
    {"3.4028236E+38", FieldStatus::out_of_range, 0, "rounds past the largest single"},
    {"1.0E+99999999999", FieldStatus::out_of_range, 0, "an exponent beyond every integer type"},
};

TEST(CoefficientField, RefusesWhatIsNotANumber) {
  for (const BadFieldCase& c : kBadFields) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\": " << c.why);
    const FieldValue got = parse_coefficient_field(c.text);
    EXPECT_EQ(got.status, c.want);
    // An offset has a meaning only for an invalid character; the 0 in the out_of_range rows is not
    // compared.
    if (c.want == FieldStatus::invalid_character) {
      EXPECT_EQ(got.offset, c.offset);
    }
  }
}

// ---------------------------------------------------------------------------------------
// One line, through the reader: the line under test is line 1 of an otherwise regular file.

// A field of the layout: text right-justified in 15 columns.
std::string field(const std::string& text) {
  // The text must have at most 15 characters. With a longer one the unsigned difference wraps to a
  // huge count and the string constructor throws. "1.00000000E+00" has 14 characters and gets one
  // blank in front.
  return std::string(15 - text.size(), ' ') + text;
}

struct LineCase {
  // May be shorter or longer than the 61 columns of the layout, but must hold exactly one line
  // end, at its end; otherwise the lines after it would shift.
  std::string text;  // line 1 with its line end
  float want[4];
  const char* why;
};

// Fields start at columns 2, 17, 32 and 47 unless a comma ends one early, in which case the next
// starts right after the comma. A comma in column 17, after a full first field, therefore makes
// field 2 empty, and the numbers 2 and 3 move to fields 3 and 4. The case with a CR in column 61
// has a last field of only 14 characters, so that the CR falls inside the fourth field's columns.
std::vector<LineCase> line_cases() {
  // Column 1 plus four fields of 15 makes 61 columns, so anything appended to this text starts at
  // column 62.
  const std::string full = " " + field("1.00000000E+00") + field("2.00000000E+00") +
                           field("3.00000000E+00") + field("4.00000000E+00");
  return {
      {full + "\n", {1, 2, 3, 4}, "the layout itself"},
      {full + "\r\n", {1, 2, 3, 4}, "CR LF line end"},
      {"#" + full.substr(1) + "\n", {1, 2, 3, 4}, "column 1 is skipped whatever it holds"},
      {full + std::string(10000, 'x') + "\n", {1, 2, 3, 4}, "anything after column 61 ignored"},
      {full + "1,2,\r3\rx\r\n", {1, 2, 3, 4}, "commas and CRs after column 61 ignored"},
      {" " + field("1.") + field("2.") + field("3.") + " 4.0000000E+00\r\n",
       {1, 2, 3, 4},
       "CR in column 61 ends the line"},
      {" " + field("1.") + field("2.") + "\n", {1, 2, 0, 0}, "short line: missing fields 0.0"},
      {" " + field("1.") + "    2.5\n", {1, 2.5f, 0, 0}, "a field cut short by the line end"},
      {"\n", {0, 0, 0, 0}, "empty line"},
      {"\r\n", {0, 0, 0, 0}, "empty line with CR LF"},
      {"x\n", {0, 0, 0, 0}, "only column 1"},
      {" 1.,2.,3.,4.\n", {1, 2, 3, 4}, "commas end fields early"},
      {" 1.," + field("2.") + field("3.") + field("4.") + "\n",
       {1, 2, 3, 4},
       "after a comma the next field starts right after it"},
      {" " + field("1.") + "," + field("2.") + field("3.") + "\n",
       {1, 0, 2, 3},
       "a comma just after a full field is an empty field"},
      {" 1.,,3.,4.\n", {1, 0, 3, 4}, "two commas: an empty field between"},
      {" \t\t1.5E+01\t\t\t\t\t\t" + field("2.") + field("3.") + field("4.") + "\n",
       {15, 2, 3, 4},
       "tabs are one column each and are ignored"},
  };
}

TEST(CoefficientLine, ReadsFieldsByTheLineRules) {
  const TemporaryDirectory directory;
  const std::string path = directory.file("URSI11.ASC");
  const std::string rest = month_file_text([](int) { return 7.0f; });
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.why);
    // Line 1 is the case; lines 2 to 494 hold 7.0 everywhere.
    write_text(path, c.text + rest.substr(rest.find('\n') + 1));
    // Set to zero anew for each case, so that no number is left over from the case before.
    MonthCoefficientArray values{};
    ASSERT_NO_THROW(read_month_coefficient_file(path, values));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], c.want[k]) << "field " << k + 1;
    // Line 2 was read as the second line: the case line ended where it should.
    EXPECT_EQ(values[4], 7.0f);
    EXPECT_EQ(values[MONTH_COEFFICIENT_COUNT - 1], 7.0f);
  }
}

// ---------------------------------------------------------------------------------------
// Whole files.

// Every finite single written by the layout's "%15.8E" comes back as the same single.
TEST(CoefficientFile, ReadsBackEverySingleThatTheLayoutWrites) {
  // The seed is fixed and the standard defines this generator's output, so each run tests the same
  // numbers and a failure can be repeated.
  std::mt19937 random(20240613u);
  std::vector<float> values;
  // Random patterns would hardly ever hit these limits. The negative largest value also fills its
  // field completely: "-3.40282347E+38" is exactly 15 characters, with no blank between it and the
  // field before.
  for (float special :
       {0.0f, -0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 1.0f, -1.0f}) {
    values.push_back(special);
  }
  while (values.size() < MONTH_COEFFICIENT_COUNT) {
    // Random bits, not random numbers in an interval, spread the cases over all exponents,
    // subnormals and both signs. The cast is needed because the generator's result type may be
    // wider than 32 bits, and bit_cast requires equal sizes.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // Patterns with all exponent bits set, 1 in 256, are infinities or NaNs, which the layout
    // cannot write as numbers.
    if (std::isfinite(value)) values.push_back(value);
  }

  const TemporaryDirectory directory;
  const std::string path = directory.file("URSI12.ASC");
  // Positions count from 1 and the vector from 0. The layout's 9 significant digits are enough to
  // identify any single, so an exact match can be demanded.
  write_text(path, month_file_text([&](int p) { return values[p - 1]; }));
  MonthCoefficientArray read{};
  read_month_coefficient_file(path, read);
  for (int p = 0; p < MONTH_COEFFICIENT_COUNT; ++p) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read[p]), std::bit_cast<std::uint32_t>(values[p]))
        << "position " << p + 1 << " written as " << layout_line(values[p], 0, 0, 0);
  }
}

struct FileCase {
  // Gets the regular text and returns the content to write, so each case states only how it
  // differs.
  std::function<std::string(const std::string&)> text;  // file content from the regular text
  const char* why;
};

// Files that read the same as the regular text of 494 LF lines.
TEST(CoefficientFile, ReadsTheSameNumbersWhateverTheLineEndsAndTail) {
  // Each position holds a different number, so a shifted or swapped field is noticed. Multiples of
  // 0.25 up to 494 are exact both as singles and in the layout's digits, which allows the
  // comparison with ==.
  const std::string regular = month_file_text([](int p) { return 0.25f * static_cast<float>(p); });
  const FileCase cases[] = {
      {[](const std::string& t) { return t; }, "the regular file"},
      {[](const std::string& t) {
         std::string crlf;
         for (char ch : t) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
         return crlf;
       },
       "every line ending in CR LF"},
      {[](const std::string& t) { return t.substr(0, t.size() - 1); },
       "no line feed after the last line"},
      {[](const std::string& t) { return t.substr(0, t.size() - 1) + "\r"; },
       "a CR and then the end of the file"},
      {[](const std::string& t) { return t + "this line is never read 1.0E+99 x\n\n"; },
       "lines after the 494th are not read"},
      {[](const std::string& t) {
         return t.substr(0, t.size() - 1) + std::string(100000, '9') + "xyz";
       },
       "the last line's tail is not read"},
  };

  const TemporaryDirectory directory;
  const std::string path = directory.file("URSI13.ASC");
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.why);
    write_text(path, c.text(regular));
    MonthCoefficientArray read{};
    ASSERT_NO_THROW(read_month_coefficient_file(path, read));
    for (int p = 0; p < MONTH_COEFFICIENT_COUNT; ++p) {
      ASSERT_EQ(read[p], 0.25f * static_cast<float>(p + 1)) << "position " << p + 1;
    }
  }
}

// The bytes the numbers were read from: the whole of a file of 494 lines of at most 61
// columns; of other files the lines up to column 61 with their line ends. Read as a file,
// they give the same numbers and the same bytes.
TEST(CoefficientFile, KeepsTheBytesTheNumbersWereReadFrom) {
  const std::string regular = month_file_text([](int p) { return 0.5f * static_cast<float>(p); });
  // The index counts from 0, so it is 61: the 61 columns come before it, and a substr of this
  // length holds them without the line feed.
  const std::size_t first_end = regular.find('\n');  // line 1 ends at column 61
  const std::string crlf = [&] {
    std::string text;
    for (char ch : regular) text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return text;
  }();
  const std::string last_line_cut = regular.substr(0, regular.size() - 1);  // no LF at the end
  struct RecordCase {
    std::string text;
    std::string want;
    const char* why;
  };
  const std::string tail = regular.substr(first_end);  // line 1's LF and lines 2 to 494
  // A CR LF directly after column 61 is kept whole. Once other text follows column 61, everything
  // up to the line feed is dropped, a CR before it included, and only the line feed stays. If the
  // file ends before a line feed comes, none is added.
  const RecordCase cases[] = {
      {regular, regular, "the regular file: all of it"},
      {crlf, crlf, "CR LF line ends: all of it"},
      {last_line_cut, last_line_cut, "no line feed after the last line"},
      {last_line_cut + "\r", last_line_cut + "\r", "a CR and then the end of the file"},
      {regular + "more lines 1.0E+99\n\n", regular, "lines after the 494th left out"},
      {last_line_cut + std::string(100000, '9') + "\n", regular, "the 494th line's tail left out"},
      {last_line_cut + std::string(100000, '9'), last_line_cut,
       "the 494th line's tail up to the end of the file left out"},
      {regular.substr(0, first_end) + std::string(100000, 'x') + tail, regular,
       "a long line: columns 1-61 and its line feed"},
      {regular.substr(0, first_end) + "\rxy\r" + tail, regular,
       "a long line ending in CR LF: the line feed alone"},
      {" 1.,2.,3.,4.\r\n" + regular.substr(first_end + 1),
       " 1.,2.,3.,4.\r\n" + regular.substr(first_end + 1), "a short line as it is"},
  };

  const TemporaryDirectory directory;
  const std::string path = directory.file("URSI13.ASC");
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.why);
    write_text(path, c.text);
    MonthCoefficientArray read{};
    std::string bytes;
    ASSERT_NO_THROW(read_month_coefficient_file(path, read, &bytes));
    // The size is checked separately because the next check reports only true or false, without
    // printing the two texts of about 30000 bytes.
    EXPECT_EQ(bytes.size(), c.want.size());
    EXPECT_TRUE(bytes == c.want);
    // The limit must hold even for the longest record here, the CR LF text of 494 x 63 = 31122
    // bytes, and must not grow with the 100000 extra characters of the long lines.
    EXPECT_LE(bytes.size(), static_cast<std::size_t>(COEFFICIENT_RECORD_LIMIT));

    // Second pass: the kept bytes become the file. They must give the same numbers and be kept
    // unchanged, so a record can be read again in place of the file it came from.
    write_text(path, bytes);
    MonthCoefficientArray again{};
    std::string bytes_again;
    ASSERT_NO_THROW(read_month_coefficient_file(path, again, &bytes_again));
    EXPECT_TRUE(again == read) << "the bytes kept give other numbers";
    EXPECT_TRUE(bytes_again == bytes);
  }

  // A failed read leaves them as they were.
  write_text(path, regular.substr(0, 100));
  MonthCoefficientArray read{};
  std::string bytes = "as before";
  EXPECT_THROW(read_month_coefficient_file(path, read, &bytes), RunTimeError);
  EXPECT_EQ(bytes, "as before");
}

// The last line cut short without a line end still counts as line 494; its missing
// fields are 0.0.
TEST(CoefficientFile, LastLineCutShortGivesZerosNotAnError) {
  std::string text = month_file_text([](int) { return 3.0f; });
  // Removes the line feed and the last two fields, which leaves column 1 and two fields, 31
  // columns.
  text.resize(text.size() - 1 - 2 * 15);  // line 494 keeps two fields and no line end
  const TemporaryDirectory directory;
  const std::string path = directory.file("URSI14.ASC");
  write_text(path, text);
  MonthCoefficientArray read{};
  ASSERT_NO_THROW(read_month_coefficient_file(path, read));
  EXPECT_EQ(read[MONTH_COEFFICIENT_COUNT - 3], 3.0f);
  EXPECT_EQ(read[MONTH_COEFFICIENT_COUNT - 2], 0.0f);
  EXPECT_EQ(read[MONTH_COEFFICIENT_COUNT - 1], 0.0f);
}

// ---------------------------------------------------------------------------------------
// Failures.

struct FailureCase {
  // Gets the directory of the case so that it can create what it needs there; fixture and device
  // cases ignore it.
  std::function<std::string(const TemporaryDirectory&)> path;  // makes the file to read
  const char* code;
  const char* operation;
  // The last component of the path, without its folders: "null" for /dev/null.
  const char* unit;
  const char* description;
};

// Things that are not regular files must fail as an open error, before any reading. For the FIFO
// this matters most: a plain blocking open for reading would wait for a writer that never comes,
// and the test would hang.
std::vector<FailureCase> failure_cases() {
  using coefficients_test::fixture_path;
  return {
      {[](const TemporaryDirectory& d) { return d.file("URSI16.ASC"); }, ERR_FILE_OPEN, "OPEN",
       "URSI16.ASC", "file not found"},
      {[](const TemporaryDirectory& d) { return d.file("no-such-folder/URSI16.ASC"); },
       ERR_FILE_OPEN, "OPEN", "URSI16.ASC", "file not found"},
      {[](const TemporaryDirectory& d) {
         std::filesystem::create_directory(d.path() / "URSI16.ASC");
         return d.file("URSI16.ASC");
       },
       ERR_FILE_OPEN, "OPEN", "URSI16.ASC", "not a regular file (a directory)"},
      {[](const TemporaryDirectory& d) {
         ::mkfifo(d.file("URSI16.ASC").c_str(), 0644);
         return d.file("URSI16.ASC");
       },
       ERR_FILE_OPEN, "OPEN", "URSI16.ASC", "not a regular file (a FIFO)"},
      {[](const TemporaryDirectory&) { return std::string("/dev/null"); }, ERR_FILE_OPEN, "OPEN",
       "null", "not a regular file (a device)"},
      {[](const TemporaryDirectory&) { return fixture_path("empty-file.asc"); }, ERR_FILE_SHORT,
       "READ", "empty-file.asc", "end of file after 0 lines, 0 of 1976 numbers read"},
      {[](const TemporaryDirectory&) { return fixture_path("short-file-493-lines.asc"); },
       ERR_FILE_SHORT, "READ", "short-file-493-lines.asc",
       "end of file after 493 lines, 1972 of 1976 numbers read"},
      {[](const TemporaryDirectory&) {
         return fixture_path("bad-character-line-12-column-20.asc");
       },
       ERR_FILE_CHARACTER, "READ", "bad-character-line-12-column-20.asc",
       "invalid character 'x' at line 12, column 20"},
      {[](const TemporaryDirectory& d) {
         std::string text = month_file_text([](int) { return 1.0f; });
         text[3 * 62 + 40] = '\x07';  // line 4, column 41
         write_text(d.file("URSI16.ASC"), text);
         return d.file("URSI16.ASC");
       },
       ERR_FILE_CHARACTER, "READ", "URSI16.ASC", "invalid character 0x07 at line 4, column 41"},
      {[](const TemporaryDirectory&) {
         return fixture_path("number-above-single-range-line-3-column-17.asc");
       },
       ERR_FILE_RANGE, "READ", "number-above-single-range-line-3-column-17.asc",
       "number out of single-precision range at line 3, column 17"},
  };
}

TEST(CoefficientFile, FailsWithTheConditionNamed) {
  for (const FailureCase& c : failure_cases()) {
    SCOPED_TRACE(c.description);
    // A new directory for each case: several use the name URSI16.ASC, and a directory or FIFO left
    // by one would spoil the next.
    const TemporaryDirectory directory;
    const std::string path = c.path(directory);
    MonthCoefficientArray values;
    // A value that none of these files is built to give, so numbers stored before the error was
    // found would show.
    values.fill(42.0f);
    try {
      read_month_coefficient_file(path, values);
      // Reached only if the read returned normally; without it a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << path;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(error.operation(), c.operation);
      EXPECT_EQ(error.unit(), c.unit);
      EXPECT_EQ(error.description(), c.description);
    }
    // A failed read leaves the caller's numbers as they were.
    for (float value : values) ASSERT_EQ(value, 42.0f);
  }
}

TEST(CoefficientFile, RefusesAFileItMayNotRead) {
  // The superuser may open the file whatever its mode, so the read would succeed and the test
  // would fail for no fault of the reader.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const TemporaryDirectory directory;
  const std::string path = directory.file("URSI16.ASC");
  // The content is regular, so the missing permission is the only reason left to refuse the file.
  // It is written before the mode is cleared, since writing needs permission too. Deleting it
  // later depends on the directory's permissions, so the cleanup still works.
  write_text(path, month_file_text([](int) { return 1.0f; }));
  ::chmod(path.c_str(), 0);
  MonthCoefficientArray values{};
  try {
    read_month_coefficient_file(path, values);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), ERR_FILE_OPEN);
    EXPECT_EQ(error.description(), "file is not readable");
  }
}

// ---------------------------------------------------------------------------------------
// Names.

TEST(MonthFileName, IsUrsiWithTheMonthPlusTen) {
  // The number in the name is the month plus 10, so it has two digits for every month: 1 gives 11
  // and 12 gives 22. Month 0 is not rejected; it gives a name like any other, and a missing file
  // is left for the reader to report.
  const struct {
    std::int32_t month;
    const char* want;
  } cases[] = {
      {1, "URSI11.ASC"},   // January
      {6, "URSI16.ASC"},   // June
      {12, "URSI22.ASC"},  // December
      {0, "URSI10.ASC"},   // no month: the name that normally does not exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(month_file_name(c.month), c.want);
  }
}

}  // namespace
