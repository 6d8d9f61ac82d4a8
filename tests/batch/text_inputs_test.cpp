// The text inputs of ionpred-map: lines within their bound, the excerpts that messages quote,
// and the number of rows a table of points may have.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/points_command.hpp"
#include "batch/text_lines.hpp"

using namespace ionpred::batch;

namespace {

struct LinesCase {
  std::string text;
  std::vector<std::string> lines;  // read before the end or the failure
  const char* failure;             // the message, or nullptr for none
  const char* why;
};

TEST(TextLines, ReadsLinesUpToTheirBound) {
  constexpr std::size_t kMost = 8;  // bytes of a line in these cases
  const LinesCase cases[] = {
      {"", {}, nullptr, "an empty input has no line"},
      {"a\n\nb", {"a", "", "b"}, nullptr, "an empty line, and a last line without its end"},
      {"a\r\nb\rc\r", {"a", "b\rc"}, nullptr, "CR LF, a CR within a line, a CR at the end"},
      {"12345678\n", {"12345678"}, nullptr, "a line of the bound"},
      {"12345678\r\nx\n", {"12345678", "x"}, nullptr, "a line of the bound and CR LF"},
      {"12345678\r", {"12345678"}, nullptr, "the same at the end of the input"},
      {"x\n123456789\n", {"x"}, "in:2:9: the line is longer than 8 bytes", "one byte too many"},
      {"123456789", {}, "in:1:9: the line is longer than 8 bytes", "and no line end"},
      {"1234567890123\n", {}, "in:1:9: the line is longer than 8 bytes", "a longer line"},
      {"12345678\rx\n", {}, "in:1:9: the line is longer than 8 bytes", "a CR that ends no line"},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::istringstream in(c.text);
    TextLines reader(in, "in", kMost);
    std::vector<std::string> lines;
    std::string_view line;
    try {
      while (reader.next(line)) lines.emplace_back(line);
      EXPECT_EQ(c.failure, nullptr) << "no failure";
      EXPECT_FALSE(reader.next(line)) << "a line after the end";
    } catch (const InputError& error) {
      ASSERT_NE(c.failure, nullptr) << error.what();
      EXPECT_STREQ(error.what(), c.failure);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TextLines, StopsReadingAtTheFirstByteBeyondTheBound) {
  std::istringstream in(std::string(100, 'x') + "\nrest");
  TextLines reader(in, "-", 10);
  std::string_view line;
  EXPECT_THROW(reader.next(line), InputError);
  EXPECT_EQ(in.tellg(), 12);  // the bound, the byte kept for a CR and the one refused
  EXPECT_EQ(reader.where(3, "what"), "standard input:1:3: what");
}

struct ExcerptCase {
  std::string text;
  const char* shown;
};

TEST(TextLines, ExcerptsAreShortAndPrintable) {
  const ExcerptCase cases[] = {
      {"east", "east"},
      {"a\x1b[2Jb\\", "a\\x1B[2Jb\\x5C"},
      {std::string("\0\xff", 2), "\\x00\\xFF"},
      {std::string(40, 'y'), "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
      {std::string(41, 'y'), "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy... (41 bytes)"},
  };
  for (const ExcerptCase& c : cases) EXPECT_EQ(excerpt(c.text), c.shown);
}

// A table of n good rows, then `after`.
std::string table(std::size_t n, const std::string& after = "") {
  std::string text = std::string(kPointsHeader) + "\n";
  for (std::size_t k = 0; k < n; ++k) text += "1990-06-21T12:00Z,40,255,100\n";
  return text + after;
}

struct CountCase {
  std::string text;
  std::size_t rows;  // rows given, when not refused
  bool failure;      // the reader keeps a failure
  bool too_many;     // refused as more than the limit
  const char* why;
};

TEST(PointsReader, TakesAsManyRowsAsTheLimitAndRefusesMore) {
  constexpr std::size_t kMost = 3;  // the production limit, 10 000 000, takes the same path
  const CountCase cases[] = {
      {table(2), 2, false, false, "below the limit"},
      {table(3), 3, false, false, "exactly the limit"},
      {table(3, "\n\n"), 3, false, false, "the limit and blank lines"},
      {table(4), 0, false, true, "one more"},
      {table(3, "bad\n"), 3, true, false, "the limit, then a bad row"},
      {table(2, "bad\n"), 2, true, false, "a bad row before the limit"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::istringstream in(c.text);
    PointsReader reader(in, "in");
    if (c.too_many) {
      EXPECT_THROW(read_point_rows(reader, kMost), UsageError);
      continue;
    }
    EXPECT_EQ(read_point_rows(reader, kMost).size(), c.rows);
    EXPECT_EQ(reader.failure().has_value(), c.failure);
  }
}

}  // namespace
