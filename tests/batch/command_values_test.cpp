// Option values of ionpred-map read from their text, and the numbers of its outputs.
#include "batch/command_values.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/number_text.hpp"
#include "batch/progress_bar.hpp"
#include "dialogue/number_item.hpp"

using namespace ionpred::batch;
namespace console = ionpred::console;

namespace {

std::string times_text(const std::vector<ionpred::UniversalTime>& times) {
  std::string text;
  for (const auto& t : times) text += (text.empty() ? "" : " ") + format_time(t);
  return text;
}

struct TimeListCase {
  const char* text;
  const char* want;  // the times as HH:MM, or nullptr for a refused list
  const char* why;
};

constexpr TimeListCase kTimeLists[] = {
    {"0,6,12,18", "00:00 06:00 12:00 18:00", "whole hours"},
    {"5:30", "05:30", "hour and minutes"},
    {"24", "24:00", "the end of the day is a time"},
    {"22-24", "22:00 23:00 24:00", "a range steps by an hour"},
    {"0-1/20", "00:00 00:20 00:40 01:00", "a range with its own step"},
    {"23:50-24/7", "23:50 23:57", "a step that does not reach the end"},
    {"3,1,3", "01:00 03:00", "in order and each once: the times are a coordinate"},
    {"24:01", nullptr, "past the end of the day"},
    {"25", nullptr, "hour 25"},
    {"6:7", nullptr, "minutes need two digits"},
    {"6:60", nullptr, "minute 60"},
    {"-3", nullptr, "a negative time"},
    {"1,,2", nullptr, "an empty item"},
    {"", nullptr, "nothing at all"},
    {"5/10", nullptr, "a step without a range"},
    {"2-1", nullptr, "a range that runs backwards"},
    {"0-3/0", nullptr, "a step of zero"},
    {"0-24/32767", "00:00", "a step past the day, as long as an interval may be"},
    {"0-24/32768", nullptr, "a step longer than any interval"},
    {"noon", nullptr, "a word"},
};

TEST(CommandValues, TimeLists) {
  for (const auto& c : kTimeLists) {
    SCOPED_TRACE(c.why);
    if (c.want == nullptr) {
      EXPECT_THROW(parse_time_list("--ut", c.text), UsageError) << c.text;
    } else {
      EXPECT_EQ(times_text(parse_time_list("--ut", c.text)), c.want);
    }
  }
}

TEST(CommandValues, TableTimesFollowTheConsoleWalk) {
  EXPECT_EQ(table_times(60).size(), 25u);
  EXPECT_EQ(format_time(table_times(60).back()), "24:00");
  EXPECT_EQ(table_times(7).size(), 206u);
  EXPECT_EQ(format_time(table_times(7).back()), "23:55");
  EXPECT_EQ(table_times(1).size(), 1441u);
  EXPECT_EQ(times_text(table_times(1440)), "00:00 24:00");
  EXPECT_EQ(times_text(table_times(1441)), "00:00");
}

TEST(CommandValues, GridStepsGiveTheSinglesOfTheirDecimals) {
  const ionpred::GridPlaces one = parse_grid_steps("--lat-step", "1", "--lon-step", "1");
  EXPECT_EQ(one.latitudes.size(), 181u);
  EXPECT_EQ(one.longitudes.size(), 360u);
  EXPECT_EQ(one.latitudes.front(), -90.0f);
  EXPECT_EQ(one.latitudes.back(), 90.0f);
  EXPECT_EQ(one.longitudes.back(), 359.0f);

  // Every coordinate of a step of 0.1 is the single that the decimal text gives: what the
  // console reads when it is typed.
  const ionpred::GridPlaces tenth = parse_grid_steps("--lat-step", "0.1", "--lon-step", "0.1");
  ASSERT_EQ(tenth.latitudes.size(), 1801u);
  ASSERT_EQ(tenth.longitudes.size(), 3600u);
  for (std::size_t k = 0; k < tenth.latitudes.size(); ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", -90.0 + 0.1 * static_cast<double>(k));
    ASSERT_EQ(tenth.latitudes[k], std::strtof(text, nullptr)) << text;
  }
  EXPECT_EQ(tenth.longitudes[1234], 123.4f);

  // A step that does not divide the range stops short of its end.
  const ionpred::GridPlaces seven = parse_grid_steps("--lat-step", "7", "--lon-step", "250");
  EXPECT_EQ(seven.latitudes.back(), 85.0f);
  EXPECT_EQ(seven.longitudes, (std::vector<float>{0.0f, 250.0f}));

  for (const char* bad : {"0", "-1", "181", "1e-1", "0.0000001", "one", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_grid_steps("--lat-step", bad, "--lon-step", "1"), UsageError);
  }
}

struct YearCase {
  const char* typed;
  int want;
};

// The console's century rule.
constexpr YearCase kYears[] = {{"60", 2060}, {"61", 1961}, {"999", 2899},  {"1000", 1000},
                               {"0", 2000},  {"-5", 1995}, {"1990", 1990}, {"+90", 1990}};

TEST(CommandValues, YearsDaysAndRanges) {
  for (const auto& c : kYears) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(parse_year("--year", c.typed), c.want);
  }
  EXPECT_THROW(parse_year("--year", "32768"), UsageError);
  EXPECT_THROW(parse_year("--year", "1990.5"), UsageError);

  EXPECT_EQ(parse_day("--day", "366", 2000), 366);
  EXPECT_THROW(parse_day("--day", "366", 1900), UsageError);
  EXPECT_THROW(parse_day("--day", "0", 1990), UsageError);
  const DayRange range = parse_day_range("--days", "59:60", 1996);
  EXPECT_EQ(range.first, 59);
  EXPECT_EQ(range.last, 60);
  for (const char* bad : {"5", "5:", ":5", "5:4", "1:366"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_day_range("--days", bad, 1990), UsageError);
  }
}

TEST(CommandValues, PlacesAndSunspotNumbers) {
  // Read to the nearest single, as the console reads a typed number.
  EXPECT_EQ(parse_latitude("--lat", "40.1"), 40.1f);
  EXPECT_EQ(parse_latitude("--lat", "-90"), -90.0f);
  EXPECT_EQ(parse_longitude("--lon", "359.999"), 359.999f);
  EXPECT_EQ(parse_longitude("--lon", "-75"), -75.0f);
  EXPECT_EQ(parse_sunspot_number("--ssn", "0"), 0.0f);
  for (const char* bad : {"90.001", "-91", "nan", "inf", "40x", "", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_latitude("--lat", bad), UsageError);
  }
  EXPECT_THROW(parse_longitude("--lon", "360.5"), UsageError);
  EXPECT_THROW(parse_sunspot_number("--ssn", "-0.5"), UsageError);
}

// Real options read as the console reads a real number typed at a prompt: where the
// console takes the text as a value, the option gives the same single; else it is refused.
TEST(CommandValues, RealOptionsReadAsTheConsoleReads) {
  const char* const texts[] = {
      "40.1",  "+40",  "-0",    ".5",     "5.",     "1e-400", "-1e-400", "1.5D3", "1.5d3",
      "1.5+3", "2E-2", "1e-45", "3.4e38", "3.5e38", "1e39",   "nan",     "inf",   "0x10",
      "40x",   "",     "3*40",  "4*",     ",",      " 40",    "1e",      "e5",    "--5",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const console::RealItem console = console::parse_real_item(text);
    const bool repeat = std::string_view(text).find('*') != std::string_view::npos;
    if (console.status == console::ItemStatus::kValue && !repeat) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(parse_real_option("--lat", text)),
                std::bit_cast<std::uint32_t>(console.value));
    } else {
      EXPECT_THROW(parse_real_option("--lat", text), UsageError);
    }
  }
  EXPECT_EQ(parse_real_option("--lat", "1e-400"), 0.0f);
  EXPECT_EQ(parse_real_option("--ssn", "1.5+3"), 1500.0f);
}

struct NumberCase {
  float value;
  const char* thousandths;
  const char* coordinate;
};

constexpr NumberCase kNumbers[] = {
    {2.979f, "2.979", "2.979"},   {0.523f, "0.523", "0.523"},       {-0.0f, "0.000", "0"},
    {-0.5f, "-0.500", "-0.5"},    {359.999f, "359.999", "359.999"}, {-87.5f, "-87.500", "-87.5"},
    {999.9f, "999.900", "999.9"},
};

TEST(NumberText, ThousandthsAndCoordinates) {
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.thousandths);
    EXPECT_EQ(format_thousandths(c.value), c.thousandths);
    EXPECT_EQ(format_coordinate(c.value), c.coordinate);
  }
}

// The general three-decimal conversion of a single's exact value, "-0.000" as "0.000".
std::string fixed_three(float value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                 std::chars_format::fixed, 3)
                       .ptr;
  const std::string text(digits, end);
  return text == "-0.000" ? "0.000" : text;
}

// The fast path from whole thousandths gives the general conversion's text for every whole
// thousandth of the predictor's range and beyond the fast path's bound, and for singles that
// are no whole thousandth (near half a thousandth above all, and exactly half-way: the odd
// sixteenths, whose thousandths are whole and a half, where roundings to the nearest differ).
TEST(NumberText, ThousandthsEqualTheGeneralConversion) {
  int differences = 0;
  const auto check = [&](float value) {
    if (format_thousandths(value) != fixed_three(value) && ++differences <= 5) {
      ADD_FAILURE() << value << ": " << format_thousandths(value) << " vs " << fixed_three(value);
    }
  };
  for (long k = -4'200'000; k <= 4'200'000; ++k) check(static_cast<float>(k / 1000.0));
  for (long k = -4200 * 16 - 1; k <= 4200 * 16 + 1; k += 2) check(static_cast<float>(k / 16.0));
  std::mt19937 random(7);
  std::uniform_real_distribution<double> anywhere(-5000.0, 5000.0);
  for (int k = 0; k < 1'000'000; ++k) {
    const double thousandths = std::floor(anywhere(random) * 1000.0);
    check(static_cast<float>((thousandths + 0.5) / 1000.0));  // half-way between two
    check(std::nextafter(static_cast<float>(thousandths / 1000.0), 1e9f));
    check(static_cast<float>(anywhere(random)));
  }
  EXPECT_EQ(differences, 0);
}

TEST(ProgressBar, LineShowsBarPercentageAndRate) {
  EXPECT_EQ(progress_line(0, 200, 0.0, 10), "[..........]   0%  0.00 points/s");
  EXPECT_EQ(progress_line(50, 200, 2.0, 10), "[##........]  25%  25.00 points/s");
  EXPECT_EQ(progress_line(1'500'000, 3'000'000, 1.0, 10), "[#####.....]  50%  1.50 M points/s");
  EXPECT_EQ(progress_line(3000, 3000, 0.5, 4), "[####] 100%  6.00 k points/s");
  EXPECT_EQ(progress_line(5, 0, 1.0, 4), "[####] 100%  5.00 points/s");
}

TEST(ProgressBar, RemainingTimeAtTheRateSoFar) {
  struct RemainingCase {
    std::int64_t done, total;
    double seconds;
    const char* want;
  };
  const RemainingCase cases[] = {
      {0, 100, 5.0, "  ETA --:--"},                 // nothing done: no rate yet
      {10, 100, 0.0, "  ETA --:--"},                // no time gone
      {50, 100, 10.0, "  ETA 0:10"},                // half done in 10 s
      {1, 100, 2.5, "  ETA 4:08"},                  // 247.5 s, to the nearest second
      {1, 1000, 10.0, "  ETA 2:46:30"},             // hours when it takes one or more
      {100, 100, 3.0, "  ETA 0:00"},                // finished
      {1, 1'000'000'000, 1e6, "  ETA 9999:00:00"},  // beyond what the line shows
  };
  for (const RemainingCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.done << " of " << c.total << " in " << c.seconds);
    EXPECT_EQ(remaining_text(c.done, c.total, c.seconds), c.want);
  }
}

}  // namespace
