// ionpred-map day on the demonstration coefficients, against the console program itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demonstration_note.hpp"
#include "run_command.hpp"

namespace {

struct DayCase {
  const char* lat;
  const char* lon;
  const char* year;  // as typed: the century rule applies to both programs
  const char* day;
  const char* interval;
  const char* ssn;
  const char* why;
};

// Places, days and intervals that reach every kind of header and row.
constexpr DayCase kDays[] = {
    {"40", "255", "90", "172", "720", "100", "the console's own example"},
    {"-33.9", "151.2", "2001", "10", "45", "180.5", "southern summer, above the sunspot cap"},
    {"78.2", "15.6", "95", "172", "60", "10", "high-latitude summer notice"},
    {"-80", "0", "95", "172", "120", "0", "high-latitude winter notice"},
    {"0", "359.999", "0", "366", "7", "75", "leap day 366 of 2000, interval 7"},
    {"12.5", "0", "1961", "59", "1441", "200", "interval beyond a day: the 00:00 row only"},
};

std::vector<std::string> day_arguments(const DayCase& c, const std::string& format) {
  return {"day",        std::string("--lat=") + c.lat,
          "--lon",      c.lon,
          "--year",     c.year,
          "--day",      c.day,
          "--interval", c.interval,
          "--ssn",      c.ssn,
          "--coeffs",   IONPRED_DEMO_DIR,
          "--format",   format};
}

// The header block and rows of the console program's first day, from the position line to
// the last row.
std::vector<std::string> console_table(const DayCase& c) {
  const std::string input = std::string(c.lat) + "\n" + c.lon + "\n" + c.year + "\n" + c.day +
                            "\n" + c.interval + "\n" + c.ssn + "\nn\n";
  const CommandRun run = run_command(IONPRED_EXE, {}, input, IONPRED_DEMO_DIR);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> table;
  bool inside = false;
  for (const std::string& line : lines_of(run.out)) {
    if (line.rfind("GEOLATITUDE=", 0) == 0) inside = true;
    if (inside && line.empty()) break;
    if (inside) table.push_back(line);
  }
  return table;
}

TEST(DayCommand, ConsoleFormatEqualsTheConsoleProgram) {
  for (const auto& c : kDays) {
    SCOPED_TRACE(c.why);
    const std::vector<std::string> want = console_table(c);
    ASSERT_GE(want.size(), 6u);
    const CommandRun run = run_command(IONPRED_MAP_EXE, day_arguments(c, "console"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kDemonstrationNote);  // nothing else on standard error
    EXPECT_EQ(lines_of(run.out), want);
  }
}

// The value of a fixed field of the console ("   4.453", "    .523", or blanks) as the CSV
// writes it ("4.453", "0.523", or empty).
std::string csv_value_of(std::string field) {
  field.erase(0, field.find_first_not_of(' '));
  if (field.empty()) return "";
  if (field[0] == '.') field.insert(0, "0");
  if (field.rfind("-.", 0) == 0) field.insert(1, "0");
  return field;
}

TEST(DayCommand, CsvAndJsonCarryTheConsoleRows) {
  for (const auto& c : kDays) {
    SCOPED_TRACE(c.why);
    const std::vector<std::string> console = console_table(c);
    const std::string csv_text = run_command(IONPRED_MAP_EXE, day_arguments(c, "csv")).out;
    const CsvTable csv(csv_text);
    const std::vector<std::string> json =
        lines_of(run_command(IONPRED_MAP_EXE, day_arguments(c, "json")).out);
    ASSERT_EQ(csv.rows(), console.size() - 5);       // a header line instead of the header block
    ASSERT_EQ(json.size(), console.size() - 5 + 1);  // the metadata line first
    EXPECT_EQ(lines_of(csv_text)[0],
              "time,latitude,longitude,sunspot_number,hour,minute,foE,foF1,foF2,sunrise,sunset,"
              "sun");
    EXPECT_EQ(json[0].rfind("{\"metadata\":{", 0), 0u) << json[0];

    // The sun line of the console decides the sun column and the sun times.
    const std::string& sun_line = console[2];
    const bool summer = sun_line.find("SUMMER") != std::string::npos;
    const bool winter = sun_line.find("WINTER") != std::string::npos;
    for (std::size_t r = 5; r < console.size(); ++r) {
      const std::string& row = console[r];
      const std::size_t k = r - 5;
      ASSERT_EQ(csv.row(k).size(), csv.header().size());
      const auto f = [&](const char* name) { return csv.at(k, name); };
      EXPECT_EQ(f("sunspot_number"), c.ssn);
      EXPECT_EQ(f("hour"), std::to_string(std::stoi(row.substr(1, 5))));
      EXPECT_EQ(f("minute"), std::to_string(std::stoi(row.substr(6, 5))));
      EXPECT_EQ(f("foE"), csv_value_of(row.substr(13, 8)));
      EXPECT_EQ(f("foF1"), csv_value_of(row.substr(21, 8)));
      EXPECT_EQ(f("foF2"), csv_value_of(row.substr(29, 8)));
      EXPECT_EQ(f("sun"), summer ? "never_sets" : winter ? "never_rises" : "normal");
      if (!summer && !winter) {
        EXPECT_EQ(f("sunrise"), csv_value_of(sun_line.substr(8, 8)));
        EXPECT_EQ(f("sunset"), csv_value_of(sun_line.substr(24, 8)));
      } else {
        EXPECT_EQ(f("sunrise"), "");
        EXPECT_EQ(f("sunset"), "");
      }

      // The JSON line holds the same values under the same names in the same order, null
      // for the empty fields; times are strings.
      std::string want = "{";
      for (const std::string& name : csv.header()) {
        const std::string& v = f(name.c_str());
        const bool text = name == "time" || name == "sun";
        want += (want.size() > 1 ? "," : "") + ("\"" + name + "\":") +
                (text        ? '"' + v + '"'
                 : v.empty() ? "null"
                             : v);
      }
      EXPECT_EQ(json[r - 4], want + "}");
    }
  }
}

TEST(DayCommand, WritesToAFileWithOutput) {
  const std::string folder = scratch_folder("day-output");
  const std::string path = folder + "/table.csv";
  const CommandRun run = run_command(
      IONPRED_MAP_EXE, {"day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172",
                        "--ssn", "100", "--coeffs", IONPRED_DEMO_DIR, "-o", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const CsvTable table(read_text_file(path));
  ASSERT_EQ(table.rows(), 25u);  // 00:00 to 24:00 hourly
  EXPECT_EQ(table.at(0, "hour") + ":" + table.at(0, "minute"), "0:0");
  EXPECT_EQ(table.at(24, "hour") + ":" + table.at(24, "minute"), "24:0");
}

}  // namespace
