// ionpred-map day on the demonstration coefficients, against the console program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// --tz adds local time after the universal time, in each format, and changes nothing else.
TEST(DayCommand, LocalTimeFollowsUniversalTimeInEveryFormat) {
  // 28 March 2027: Berlin's clocks go from 02:00 to 03:00 at 01:00 UT.
  const std::vector<std::string> day = {
      "day",   "--lat", "52.5",       "--lon", "13.4",     "--date",        "2027-03-28",
      "--ssn", "100",   "--interval", "30",    "--coeffs", IONPRED_DEMO_DIR};
  const auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = day;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return run_command(IONPRED_MAP_EXE, arguments);
  };
  const CommandRun plain = run({});
  const CommandRun local = run({"--tz", "Europe/Berlin"});
  ASSERT_EQ(local.status, 0) << local.err;
  const CsvTable with_local(local.out), without(plain.out);
  ASSERT_EQ(with_local.header()[1], "local_time");
  ASSERT_EQ(with_local.rows(), without.rows());
  for (std::size_t k = 0; k < without.rows(); ++k) {
    std::vector<std::string> row = with_local.row(k);
    row.erase(row.begin() + 1);
    EXPECT_EQ(row, without.row(k)) << k;
  }
  EXPECT_EQ(with_local.at(0, "local_time"), "2027-03-28T01:00:00+01:00");
  EXPECT_EQ(with_local.at(1, "local_time"), "2027-03-28T01:30:00+01:00");
  EXPECT_EQ(with_local.at(2, "local_time"), "2027-03-28T03:00:00+02:00");
  EXPECT_EQ(with_local.at(48, "local_time"), "2027-03-29T02:00:00+02:00");  // 24:00 UT

  // JSON lines: the same key after "time".
  const std::vector<std::string> json =
      lines_of(run({"--tz", "Europe/Berlin", "--format", "json"}).out);
  ASSERT_EQ(json.size(), 50u);
  EXPECT_EQ(json[3].rfind("{\"time\":\"2027-03-28T01:00:00Z\",\"local_time\":"
                          "\"2027-03-28T03:00:00+02:00\",\"latitude\":52.5,",
                          0),
            0u)
      << json[3];

  // The console's layout: a column at the right, headed with the zone; the rest as without.
  const std::vector<std::string> console =
      lines_of(run({"--tz", "LMT", "--format", "console"}).out);
  const std::vector<std::string> console_plain = lines_of(run({"--format", "console"}).out);
  ASSERT_EQ(console.size(), console_plain.size());
  for (std::size_t k = 0; k < console.size(); ++k) {
    if (k < 4) {
      EXPECT_EQ(console[k], console_plain[k]);
    } else {
      EXPECT_EQ(console[k].rfind(console_plain[k], 0), 0u) << console[k];
      EXPECT_LE(console[k].size(), 80u);
    }
  }
  EXPECT_EQ(console[4].substr(console_plain[4].size()), "  LOCAL TIME (LMT)");
  // 13.4 degrees east: 53 minutes 36 seconds ahead of UT.
  EXPECT_EQ(console[5].substr(console[5].size() - 19), "2027-03-28T00:53:36");
}

// A zone that the database does not have is a bad command line that names it, for every
// command that takes --tz; series writes no local time into NetCDF.
TEST(DayCommand, AnUnknownTimeZoneIsABadCommandLine) {
  const std::vector<std::vector<std::string>> commands = {
      {"day", "--lat", "40", "--lon", "255", "--date", "1990-06-21", "--ssn", "100"},
      {"plot-day", "--lat", "40", "--lon", "255", "--date", "1990-06-21", "--ssn", "100"},
      {"series", "--lat", "40", "--lon", "255", "--from", "1990-06-21", "--to", "1990-06-22",
       "--ssn", "100"},
  };
  for (std::vector<std::string> arguments : commands) {
    SCOPED_TRACE(arguments.front());
    for (const char* more : {"--coeffs", IONPRED_DEMO_DIR, "--tz", "Mars/Base"}) {
      arguments.push_back(more);
    }
    const CommandRun run = run_command(IONPRED_MAP_EXE, arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--tz: unknown time zone 'Mars/Base'"), std::string::npos) << run.err;
  }
  // Neither NetCDF file has a local time: both refuse --tz before they read or write.
  const std::string folder = scratch_folder("netcdf-tz");
  const std::string table = folder + "/points.csv";
  std::ofstream(table) << "time,latitude,longitude,sunspot_number\n1990-06-21T12:00Z,40,255,100\n";
  const std::vector<std::vector<std::string>> netcdf_runs = {
      {"series", "--lat", "40", "--lon", "255", "--from", "1990-06-21", "--to", "1990-06-22",
       "--ssn", "100", "-o", folder + "/series.nc"},
      {"points", "--input", table, "-o", folder + "/points.nc"},
  };
  for (std::vector<std::string> arguments : netcdf_runs) {
    SCOPED_TRACE(arguments.front());
    for (const char* more : {"--coeffs", IONPRED_DEMO_DIR, "--tz", "UTC"}) {
      arguments.push_back(more);
    }
    const CommandRun netcdf = run_command(IONPRED_MAP_EXE, arguments);
    EXPECT_EQ(netcdf.status, 2);
    EXPECT_NE(netcdf.err.find("--tz: local time is a column of CSV and JSON lines"),
              std::string::npos)
        << netcdf.err;
    EXPECT_FALSE(std::filesystem::exists(arguments[arguments.size() - 5])) << "file left";
  }
}

}  // namespace
