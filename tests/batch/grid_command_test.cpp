// ionpred-map grid on the demonstration coefficients: its CSV against the day command at every
// place, and its NetCDF file, read back with ncdump, against its CSV.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

// A coarse grid at universal times that the day command reaches with an interval of 390
// minutes: 00:00, 06:30, 13:00 and 19:30.
const std::vector<std::string> kCoarseGrid = {
    "grid",       "--year", "90",         "--ssn", "100",      "--ut",           "0,6:30-19:30/390",
    "--lat-step", "30",     "--lon-step", "60",    "--coeffs", IONPRED_DEMO_DIR, "--quiet"};

TEST(GridCommand, CsvEqualsTheDayCommandAtEveryPlace) {
  const CommandRun grid = run_command(IONPRED_MAP_EXE, with(kCoarseGrid, {"--day", "172"}));
  ASSERT_EQ(grid.status, 0) << grid.err;
  const CsvTable table(grid.out);
  ASSERT_EQ(table.rows(), 4u * 7 * 6);
  EXPECT_EQ(lines_of(grid.out)[0],
            "time,latitude,longitude,sunspot_number,day,hour,minute,foE,foF1,foF2");

  // The columns a day table has too, by name.
  const auto day_columns = [](const CsvTable& t, std::size_t k) {
    return t.at(k, "hour") + "," + t.at(k, "minute") + "," + t.at(k, "foE") + "," +
           t.at(k, "foF1") + "," + t.at(k, "foF2");
  };

  // The rows of the grid by place, each "hour,minute,foE,foF1,foF2".
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> by_place;
  for (std::size_t k = 0; k < table.rows(); ++k) {
    const auto f = [&](const char* name) { return table.at(k, name); };
    ASSERT_EQ(table.row(k).size(), table.header().size());
    EXPECT_EQ(f("day"), "172");
    EXPECT_EQ(f("sunspot_number"), "100");
    // The universal time as ISO 8601: day 172 of 1990 is 21 June.
    EXPECT_EQ(f("time"), "1990-06-21T" + std::string(f("hour").size() < 2 ? "0" : "") + f("hour") +
                             ":" + (f("minute").size() < 2 ? "0" : "") + f("minute") + ":00Z");
    by_place[{f("latitude"), f("longitude")}].push_back(day_columns(table, k));
  }
  ASSERT_EQ(by_place.size(), 42u);
  EXPECT_EQ(by_place.count({"-90", "0"}), 1u);
  EXPECT_EQ(by_place.count({"90", "300"}), 1u);

  for (const auto& [place, rows] : by_place) {
    SCOPED_TRACE(place.first + " " + place.second);
    const CommandRun day =
        run_command(IONPRED_MAP_EXE,
                    {"day", "--lat=" + place.first, "--lon", place.second, "--year", "90", "--day",
                     "172", "--ssn", "100", "--interval", "390", "--coeffs", IONPRED_DEMO_DIR});
    ASSERT_EQ(day.status, 0) << day.err;
    const CsvTable day_table(day.out);
    std::vector<std::string> want;
    for (std::size_t k = 0; k < day_table.rows(); ++k) want.push_back(day_columns(day_table, k));
    EXPECT_EQ(rows, want);
  }
}

TEST(GridCommand, DaysRangeGivesEveryDayInTurn) {
  const CommandRun run = run_command(IONPRED_MAP_EXE, with(kCoarseGrid, {"--days", "30:32"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  const CsvTable table(run.out);
  ASSERT_EQ(table.rows(), 3u * 4 * 7 * 6);
  EXPECT_EQ(table.at(0, "day"), "30");
  EXPECT_EQ(table.at(167, "day"), "30");
  EXPECT_EQ(table.at(168, "day"), "31");
  EXPECT_EQ(table.at(table.rows() - 1, "day"), "32");

  // Day 31 is January's, day 32 February's: the months differ, so do the values.
  const CommandRun january = run_command(IONPRED_MAP_EXE, with(kCoarseGrid, {"--day", "31"}));
  const std::vector<std::string> january_lines = lines_of(january.out);
  for (std::size_t k = 1; k < january_lines.size(); ++k) {
    ASSERT_EQ(lines[168 + k], january_lines[k]);
  }
}

// The values of a variable in the data section of ncdump's output; "_" for the fill value.
std::vector<std::string> ncdump_values(const std::string& dump, const std::string& variable) {
  const std::size_t data = dump.find("\ndata:");
  const std::size_t start = dump.find("\n " + variable + " =", data);
  if (data == std::string::npos || start == std::string::npos) return {};
  const std::size_t first = dump.find('=', start) + 1;
  const std::size_t end = dump.find(';', first);
  std::vector<std::string> values;
  std::string value;
  for (std::size_t k = first; k <= end; ++k) {
    const char c = dump[k];
    if (c == ',' || c == ';') {
      values.push_back(value);
      value.clear();
    } else if (c != ' ' && c != '\n') {
      value += c;
    }
  }
  return values;
}

TEST(GridCommand, NetcdfFollowsTheConventionsAndHoldsTheCsvValues) {
  const std::string folder = scratch_folder("grid-netcdf");
  const std::string path = folder + "/june.nc";
  const CommandRun netcdf = run_command(
      IONPRED_MAP_EXE, with(kCoarseGrid, {"--days", "172:173", "--format", "netcdf", "-o", path}));
  ASSERT_EQ(netcdf.status, 0) << netcdf.err;
  EXPECT_EQ(netcdf.out, "");

  // Structure: dimensions, coordinates, the three layers with units and names, the inputs.
  const CommandRun header = run_command(NCDUMP_EXE, {"-h", path});
  ASSERT_EQ(header.status, 0) << header.err;
  for (const char* expected : {"time = UNLIMITED ; // (8 currently)",
                               "latitude = 7 ;",
                               "longitude = 6 ;",
                               "double time(time) ;",
                               "time:units = \"hours since 1990-01-01 00:00:00\" ;",
                               "time:calendar = \"proleptic_gregorian\" ;",
                               "float latitude(latitude) ;",
                               "latitude:units = \"degrees_north\" ;",
                               "float longitude(longitude) ;",
                               "longitude:units = \"degrees_east\" ;",
                               "float foE(time, latitude, longitude) ;",
                               "foE:units = \"MHz\" ;",
                               "foE:long_name = \"critical frequency of the E layer\" ;",
                               "float foF1(time, latitude, longitude) ;",
                               "foF1:_FillValue = 9.96921e+36f ;",
                               "foF1:long_name = \"critical frequency of the F1 layer\" ;",
                               "float foF2(time, latitude, longitude) ;",
                               "foF2:long_name = \"critical frequency of the F2 layer\" ;",
                               "float sunspot_number ;",
                               "foF2:coordinates = \"sunspot_number\" ;",
                               ":Conventions = \"CF-1.8\" ;",
                               ":year = 1990 ;",
                               ":first_day_of_year = 172 ;",
                               ":last_day_of_year = 173 ;",
                               ":sunspot_number = 100.f ;"}) {
    EXPECT_NE(header.out.find(expected), std::string::npos) << expected;
  }
  EXPECT_NE(header.out.find(":coefficient_directory = \"" IONPRED_DEMO_DIR "\""),
            std::string::npos);
  const CommandRun kind = run_command(NCDUMP_EXE, {"-k", path});
  EXPECT_EQ(kind.out, "netCDF-4\n");

  // Data, at full single precision, against the CSV of the same grid.
  const CommandRun dump = run_command(NCDUMP_EXE, {"-p", "9,17", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  const CommandRun csv = run_command(IONPRED_MAP_EXE, with(kCoarseGrid, {"--days", "172:173"}));
  const CsvTable rows(csv.out);
  const std::vector<std::string> times = ncdump_values(dump.out, "time");
  const std::vector<std::string> lats = ncdump_values(dump.out, "latitude");
  const std::vector<std::string> lons = ncdump_values(dump.out, "longitude");
  EXPECT_EQ(times, (std::vector<std::string>{"4104", "4110.5", "4117", "4123.5", "4128", "4134.5",
                                             "4141", "4147.5"}));
  EXPECT_EQ(lats, (std::vector<std::string>{"-90", "-60", "-30", "0", "30", "60", "90"}));
  EXPECT_EQ(lons, (std::vector<std::string>{"0", "60", "120", "180", "240", "300"}));
  const char* layers[] = {"foE", "foF1", "foF2"};
  for (int layer = 0; layer < 3; ++layer) {
    SCOPED_TRACE(layers[layer]);
    const std::vector<std::string> values = ncdump_values(dump.out, layers[layer]);
    ASSERT_EQ(values.size(), rows.rows());
    int fills = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::string& csv_value = rows.at(k, layers[layer]);
      if (values[k] == "_") {
        ++fills;
        EXPECT_EQ(csv_value, "") << "point " << k;
      } else {
        EXPECT_EQ(std::strtof(values[k].c_str(), nullptr), std::strtof(csv_value.c_str(), nullptr))
            << "point " << k;
      }
    }
    // Only foF1 is ever absent, and it is absent somewhere (at night) but not everywhere.
    if (layer == 1) {
      EXPECT_GT(fills, 0);
      EXPECT_LT(fills, static_cast<int>(values.size()));
    } else {
      EXPECT_EQ(fills, 0);
    }
  }
}

// The time coordinate of NetCDF files, and the day, hour and minute of the CSV lines of the
// same grid: in order, each moment once, however the times are written.
TEST(GridCommand, TimesAreInOrderAndEachMomentOnce) {
  struct TimeCase {
    std::vector<std::string> days;
    const char* ut;
    std::vector<std::string> hours;   // NetCDF time values, hours since 1 January
    std::vector<std::string> stamps;  // CSV day,hour,minute in order
    const char* why;
  };
  const TimeCase cases[] = {
      {{"--days", "58:61"},
       "0,6:30,12,18,24",
       {"1368", "1374.5", "1380", "1386", "1392", "1398.5", "1404", "1410", "1416", "1422.5",
        "1428", "1434", "1440", "1446.5", "1452", "1458", "1464"},
       {"58,0,0", "58,6,30", "58,12,0", "58,18,0", "59,0,0", "59,6,30", "59,12,0", "59,18,0",
        "60,0,0", "60,6,30", "60,12,0", "60,18,0", "61,0,0", "61,6,30", "61,12,0", "61,18,0",
        "61,24,0"},
       "24:00 is the next day's 00:00: only the last day keeps it"},
      {{"--day", "172"},
       "12,6,6,0-12/360",
       {"4104", "4110", "4116"},
       {"172,0,0", "172,6,0", "172,12,0"},
       "out of order and repeated"},
      {{"--days", "1:2"},
       "24,12",
       {"12", "24", "36", "48"},
       {"1,12,0", "1,24,0", "2,12,0", "2,24,0"},
       "24:00 without 00:00 is a moment of its own on every day"},
  };
  const std::string folder = scratch_folder("grid-times");
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<std::string> grid = {
        "grid",       "--year", "90",         "--ssn", "100",      "--ut",           c.ut,
        "--lat-step", "90",     "--lon-step", "180",   "--coeffs", IONPRED_DEMO_DIR, "--quiet"};
    const std::string path = folder + "/times.nc";
    const CommandRun netcdf =
        run_command(IONPRED_MAP_EXE, with(with(grid, c.days), {"--format", "netcdf", "-o", path}));
    ASSERT_EQ(netcdf.status, 0) << netcdf.err;
    const CommandRun dump = run_command(NCDUMP_EXE, {"-v", "time", path});
    EXPECT_EQ(ncdump_values(dump.out, "time"), c.hours);

    const CommandRun csv = run_command(IONPRED_MAP_EXE, with(grid, c.days));
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> stamps;
    const CsvTable table(csv.out);
    for (std::size_t k = 0; k < table.rows(); ++k) {
      const std::string stamp =
          table.at(k, "day") + "," + table.at(k, "hour") + "," + table.at(k, "minute");
      if (stamps.empty() || stamps.back() != stamp) stamps.push_back(stamp);
    }
    EXPECT_EQ(stamps, c.stamps);
  }
}

// The calendar of the time coordinate is the model's: the Gregorian leap rule for every
// year, so day 60 of 1500 (not a leap year by that rule) decodes as 1 March.
TEST(GridCommand, TimesDecodeToTheModelsDates) {
  const std::string path = scratch_folder("grid-calendar") + "/1500.nc";
  const CommandRun run =
      run_command(IONPRED_MAP_EXE, {"grid", "--year", "1500", "--day", "60", "--ssn", "100", "--ut",
                                    "0,24", "--lat-step", "90", "--lon-step", "180", "--coeffs",
                                    IONPRED_DEMO_DIR, "--format", "netcdf", "-o", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const CommandRun dates = run_command(NCDUMP_EXE, {"-t", "-v", "time", path});
  ASSERT_EQ(dates.status, 0) << dates.err;
  EXPECT_EQ(ncdump_values(dates.out, "time"),
            (std::vector<std::string>{"\"1500-03-01\"", "\"1500-03-02\""}));
}

}  // namespace

namespace {

// The data of a NetCDF file as ncdump prints them: everything after "data:".
std::string netcdf_data(const std::string& path) {
  const CommandRun dump = run_command(NCDUMP_EXE, {path});
  EXPECT_EQ(dump.status, 0) << dump.err;
  return dump.out.substr(dump.out.find("data:"));
}

// The compression level changes the file, not its values; each frequency says its level.
TEST(GridCommand, DeflateLevelsHoldTheSameValues) {
  const std::string folder = scratch_folder("grid-deflate");
  struct Level {
    const char* level;
    const char* storage;  // what ncdump -s says of foF2, or "" for no compression
  };
  const Level levels[] = {
      {"0", ""}, {"1", "foF2:_DeflateLevel = 1 ;"}, {"9", "foF2:_DeflateLevel = 9 ;"}};
  std::string first_data;
  for (const Level& l : levels) {
    SCOPED_TRACE(l.level);
    const std::string path = folder + "/deflate-" + l.level + ".nc";
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, with(kCoarseGrid, {"--day", "172", "--format", "netcdf",
                                                        "--deflate", l.level, "-o", path}));
    ASSERT_EQ(run.status, 0) << run.err;
    const CommandRun header = run_command(NCDUMP_EXE, {"-hs", path});
    if (*l.storage != '\0') {
      EXPECT_NE(header.out.find(l.storage), std::string::npos) << header.out;
    } else {
      EXPECT_EQ(header.out.find("_DeflateLevel"), std::string::npos) << header.out;
    }
    const std::string data = netcdf_data(path);
    if (first_data.empty()) first_data = data;
    EXPECT_EQ(data, first_data);
  }
  const CommandRun bad = run_command(
      IONPRED_MAP_EXE, with(kCoarseGrid, {"--day", "172", "--format", "netcdf", "--deflate", "10",
                                          "-o", folder + "/bad.nc"}));
  EXPECT_EQ(bad.status, 2) << bad.err;
}

// A quarter-degree grid, a million places at each time: its memory stays bounded, whatever
// the number of times (a whole day of them too: a freed block of values is not kept beside
// the next), in both formats (the sanitizers need memory of their own).
TEST(GridCommand, ALargeGridIsWrittenInBoundedMemory) {
#ifdef IONPRED_SANITIZED
  GTEST_SKIP() << "the memory bound holds for plain builds";
#endif
  constexpr long kMostKiB = 64 * 1024;
  const std::string folder = scratch_folder("grid-memory");
  const std::vector<std::string> quarter = {
      "grid",       "--year", "90",         "--day", "172",      "--ssn",          "100",
      "--lat-step", "0.25",   "--lon-step", "0.25",  "--coeffs", IONPRED_DEMO_DIR, "--quiet"};
  for (const char* times : {"0", "0,12", "0-23"}) {
    SCOPED_TRACE(times);
    CommandSetup csv;
    csv.arguments = with(quarter, {"--ut", times});
    csv.kept_output = 1 << 10;
    const CommandRun csv_run = run_command(IONPRED_MAP_EXE, csv);
    ASSERT_EQ(csv_run.status, 0) << csv_run.err;
    EXPECT_GT(csv_run.out_bytes, 20'000'000u);
    EXPECT_LE(csv_run.peak_rss_kib, kMostKiB);

    const CommandRun netcdf = run_command(
        IONPRED_MAP_EXE,
        with(quarter, {"--ut", times, "--format", "netcdf", "-o", folder + "/quarter.nc"}));
    ASSERT_EQ(netcdf.status, 0) << netcdf.err;
    EXPECT_LE(netcdf.peak_rss_kib, kMostKiB);
  }
}

}  // namespace

namespace {

// The frequencies of a NetCDF file, read back by ncdump at full single precision, against
// the CSV of the same grid, place by place; "_" (the fill value) where the CSV has none.
void expect_netcdf_holds_the_csv(const std::string& path, const std::string& csv) {
  const CommandRun dump = run_command(NCDUMP_EXE, {"-p", "9,17", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  const CsvTable rows(csv);
  const char* layers[] = {"foE", "foF1", "foF2"};
  for (std::size_t layer = 0; layer < 3; ++layer) {
    SCOPED_TRACE(layers[layer]);
    const std::vector<std::string> values = ncdump_values(dump.out, layers[layer]);
    ASSERT_EQ(values.size(), rows.rows());
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::string& csv_value = rows.at(k, layers[layer]);
      if (values[k] == "_") {
        EXPECT_EQ(csv_value, "") << "point " << k;
      } else {
        EXPECT_EQ(std::strtof(values[k].c_str(), nullptr), std::strtof(csv_value.c_str(), nullptr))
            << "point " << k;
      }
    }
  }
}

// The chunks are shuffled and compressed on as many threads as the run has, in bands of
// several latitudes with the last band short, over several blocks (one a day): each value
// lands at its place and time, whatever the level and the number of threads.
TEST(GridCommand, NetcdfChunksHoldTheCsvValuesOnAnyThreads) {
  struct ChunkCase {
    const char* lat_step;
    const char* deflate;
    const char* threads;
    const char* chunk_sizes;  // what ncdump -s says of foF2
    const char* why;
  };
  const ChunkCase cases[] = {
      {"7", "1", "1", "foF2:_ChunkSizes = 1, 4, 8 ;", "26 latitudes: 7 bands, the last of 2"},
      {"7", "1", "4", "foF2:_ChunkSizes = 1, 4, 8 ;", "the same on 4 threads"},
      {"7", "0", "4", "foF2:_ChunkSizes = 1, 4, 8 ;", "no filters: the values as they are"},
      {"10", "9", "3", "foF2:_ChunkSizes = 1, 3, 8 ;", "19 latitudes: 7 bands, the last of 1"},
      {"10", "1", "64", "foF2:_ChunkSizes = 1, 3, 8 ;", "more threads than chunks of a day"},
  };
  const std::string folder = scratch_folder("grid-chunks");
  for (const ChunkCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<std::string> grid = {"grid",       "--year",         "90",
                                           "--days",     "172:174",        "--ssn",
                                           "100",        "--ut",           "0,6:30-19:30/390",
                                           "--lat-step", c.lat_step,       "--lon-step",
                                           "45",         "--threads",      c.threads,
                                           "--coeffs",   IONPRED_DEMO_DIR, "--quiet"};
    const std::string path = folder + "/chunks.nc";
    const CommandRun netcdf = run_command(
        IONPRED_MAP_EXE, with(grid, {"--format", "netcdf", "--deflate", c.deflate, "-o", path}));
    ASSERT_EQ(netcdf.status, 0) << netcdf.err;
    const CommandRun header = run_command(NCDUMP_EXE, {"-hs", path});
    EXPECT_NE(header.out.find("time = UNLIMITED ; // (12 currently)"), std::string::npos)
        << header.out;
    EXPECT_NE(header.out.find(c.chunk_sizes), std::string::npos) << header.out;
    EXPECT_EQ(header.out.find("foF2:_Shuffle = \"true\" ;") != std::string::npos,
              std::string(c.deflate) != "0")
        << header.out;

    const CommandRun csv = run_command(IONPRED_MAP_EXE, grid);
    ASSERT_EQ(csv.status, 0) << csv.err;
    expect_netcdf_holds_the_csv(path, csv.out);
  }
}

}  // namespace
