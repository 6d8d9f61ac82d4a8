// A row of the day table as the one record the dialogue writes, against the three records of
// row_records that ionpred-map's console format writes: the same line on the screen.
#include "dialogue/day_table_layout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace ionpred::console;

namespace {

struct RowCase {
  TableRow row;
  const char* want;  // the record, control character first
  const char* why;
};

const RowCase kRows[] = {
    {{0, 0, 2.979f, 4.453f, 8.912f},
     "      0    0     2.979   4.453   8.912",
     "first row of a day with all three layers"},
    {{12, 30, 3.5f, std::nullopt, 10.25f},
     "     12   30     3.500          10.250",
     "no foF1: eight blanks in its column"},
    {{24, 0, 0.0f, std::nullopt, 0.523f},
     "     24    0      .000            .523",
     "last row; fields without a leading zero"},
    {{7, 59, -0.5f, -0.0f, -45.5f},
     "      7   59     -.500    .000 -45.500",
     "negative fields and a negative zero"},
    {{123456, -12345, 10000.0f, std::numeric_limits<float>::quiet_NaN(), 1.0e10f},
     "  **********  ************************",
     "every field too long for its columns"},
};

TEST(DayTableLayout, RowRecordShowsTheLineOfTheRowRecords) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.why);
    RowRecord record;
    put_row_record(c.row, record);
    const std::string_view text(record.data(), record.size());
    EXPECT_EQ(text, std::string_view(c.want));

    // The three records continue one line from the first: joined they are the one record.
    const std::vector<ConsoleRecord> records = row_records(c.row);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].stay_on_line);
    EXPECT_TRUE(records[1].stay_on_line);
    EXPECT_FALSE(records[2].stay_on_line);
    EXPECT_EQ(records[0].text + records[1].text + records[2].text, text);
  }
}

}  // namespace
