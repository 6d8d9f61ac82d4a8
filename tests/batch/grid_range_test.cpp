// ionpred-map grid over a range of days, with a sunspot number per day from --ssn-file and
// across the end of a year: the grid of the range against the grids of each day, in CSV and
// in NetCDF, and the refusals of the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

// Runs the ionpred-map executable as a separate process and checks a grid over several days
// against grids made one day at a time. Both range tests take the same path: the range is written
// once as CSV and once as NetCDF, each day is then run alone, and the daily results are joined in
// date order and compared as text. NetCDF files are read back through ncdump, whose output is cut
// into single values. The last test feeds option sets that must be refused and checks the exit
// status and the message. The shared arguments give two times a day on 7 latitudes by 6
// longitudes.
const std::vector<std::string> kGrid = {
    "grid",       "--ut", "0,13:30",  "--lat-step",     "30",
    "--lon-step", "60",   "--coeffs", IONPRED_DEMO_DIR, "--quiet"};
// fixtures/sunspots-three-dates.csv: 100 on 1 January, 131 on 1 February and 1 March 1990,
// so 29 January to 2 February take 128, 129, 130, 131 and 131.
const std::string kFile = "fixtures/sunspots-three-dates.csv";
// Goes index by index with kSunspots; the first and last entries are also the ends of the range,
// so both arrays must change together.
const char* const kDates[] = {"1990-01-29", "1990-01-30", "1990-01-31", "1990-02-01", "1990-02-02"};
// From 100 on 1 January to 131 on 1 February is 31 in 31 days, one a day: 29 January, 28 days on,
// has 128. They are text because they serve both as --ssn arguments and as the values expected
// from ncdump.
const char* const kSunspots[] = {"128", "129", "130", "131", "131"};

// The values of a variable as ncdump -p 9 shows them: the digits of each single.
std::vector<std::string> dumped(const std::string& dump, const std::string& name) {
  // The search starts at the data section so that declarations and attributes of the same name in
  // the header are not matched.
  const std::size_t at = dump.find("\n " + name + " =", dump.find("data:"));
  EXPECT_NE(at, std::string::npos) << name;
  std::vector<std::string> values;
  // EXPECT_NE records the failure but does not stop the function, and the arithmetic below needs a
  // real position.
  if (at == std::string::npos) return values;
  std::string value;
  // The 4 counts the line end and space before the name and the space and equals sign after it, so
  // for foE reading starts 7 characters on.
  for (std::size_t k = at + name.size() + 4; k < dump.size() && dump[k] != ';'; ++k) {
    if (dump[k] == ',') {
      values.push_back(value);
      value.clear();
    } else if (dump[k] != ' ' && dump[k] != '\n') {
      // Blanks and line ends are dropped because ncdump wraps long lists over several lines.
      value += dump[k];
    }
  }
  // The last value is ended by the semicolon, not by a comma, so the loop leaves it unstored.
  values.push_back(value);
  return values;
}

TEST(GridRange, ADayOfTheRangeIsTheGridOfThatDayWithItsNumber) {
  const std::string folder = scratch_folder("grid-sunspots");
  const std::vector<std::string> range = {"--from",  kDates[0],    "--to",
                                          kDates[4], "--ssn-file", kFile};
  const CommandRun csv = run_command(IONPRED_MAP_EXE, with(kGrid, range));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const CommandRun netcdf =
      run_command(IONPRED_MAP_EXE, with(kGrid, with(range, {"-o", folder + "/range.nc"})));
  ASSERT_EQ(netcdf.status, 0) << netcdf.err;
  // Nine digits tell any two different singles apart and 17 any two doubles, so equal text means
  // equal values.
  const CommandRun dump = run_command(NCDUMP_EXE, {"-p", "9,17", folder + "/range.nc"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_TRUE(has(dump.out, "float sunspot_number(time) ;")) << dump.out;
  EXPECT_FALSE(has(dump.out, ":sunspot_number =")) << "no one number of the run";

  // The days one by one, with --ssn.
  std::string want_csv = lines_of(csv.out)[0] + "\n";
  std::vector<std::string> want_sunspots;
  std::vector<std::string> want_layers[3];
  const char* const layers[] = {"foE", "foF1", "foF2"};
  for (std::size_t d = 0; d < 5; ++d) {
    SCOPED_TRACE(kDates[d]);
    const std::vector<std::string> day = {"--date", kDates[d], "--ssn", kSunspots[d]};
    const CommandRun one = run_command(IONPRED_MAP_EXE, with(kGrid, day));
    ASSERT_EQ(one.status, 0) << one.err;
    // Cuts off the day's own header line; the expected text has it once, from the range.
    want_csv += one.out.substr(one.out.find('\n') + 1);
    const std::string path = folder + "/" + kDates[d] + ".nc";
    ASSERT_EQ(run_command(IONPRED_MAP_EXE, with(kGrid, with(day, {"-o", path}))).status, 0);
    const std::string one_dump = run_command(NCDUMP_EXE, {"-p", "9,17", path}).out;
    for (int k = 0; k < 3; ++k) {
      // Appending day after day matches the range only if time is the slowest varying dimension in
      // the file.
      for (const std::string& v : dumped(one_dump, layers[k])) want_layers[k].push_back(v);
    }
    // Gives ten entries in all: 128, 128, 129, 129, 130, 130 and then 131 four times.
    want_sunspots.insert(want_sunspots.end(), 2, kSunspots[d]);  // two times a day
  }
  EXPECT_EQ(csv.out, want_csv);
  EXPECT_EQ(dumped(dump.out, "sunspot_number"), want_sunspots);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(layers[k]);
    const std::vector<std::string> got = dumped(dump.out, layers[k]);
    // 5 days by 2 times by 7 latitudes by 6 longitudes, 420 values.
    ASSERT_EQ(got.size(), 5u * 2 * 7 * 6);
    EXPECT_EQ(got, want_layers[k]);
  }
}

TEST(GridRange, ARangeAcrossTheYearIsTheGridsOfItsDays) {
  const std::string folder = scratch_folder("grid-new-year");
  const std::vector<std::string> range = {"--from",     "1990-12-31", "--to",
                                          "1991-01-01", "--ssn",      "100"};
  const CommandRun csv = run_command(IONPRED_MAP_EXE, with(kGrid, range));
  ASSERT_EQ(csv.status, 0) << csv.err;
  ASSERT_EQ(
      run_command(IONPRED_MAP_EXE, with(kGrid, with(range, {"-o", folder + "/range.nc"}))).status,
      0);
  const CommandRun dump = run_command(NCDUMP_EXE, {"-p", "9,17", folder + "/range.nc"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Hours since 1 January of the first year, on into the next.
  for (const char* text : {"time:units = \"hours since 1990-01-01 00:00:00\"",
                           "time = 8736, 8749.5, 8760, 8773.5 ;"}) {
    // 31 December 1990 begins 364 x 24 = 8736 hours into the year and 13:30 is 13.5 hours later; 1
    // January 1991 follows at 365 x 24 = 8760 instead of starting again at 0.
    EXPECT_TRUE(has(dump.out, text)) << text << "\n" << dump.out;
  }
  EXPECT_FALSE(has(dump.out, ":first_day_of_year")) << "days of two years";

  std::string want_csv = lines_of(csv.out)[0] + "\n";
  std::vector<std::string> want_layers[3];
  const char* const layers[] = {"foE", "foF1", "foF2"};
  for (const char* date : {"1990-12-31", "1991-01-01"}) {
    SCOPED_TRACE(date);
    const std::vector<std::string> day = {"--date", date, "--ssn", "100"};
    const CommandRun one = run_command(IONPRED_MAP_EXE, with(kGrid, day));
    ASSERT_EQ(one.status, 0) << one.err;
    want_csv += one.out.substr(one.out.find('\n') + 1);
    const std::string path = folder + "/" + date + ".nc";
    ASSERT_EQ(run_command(IONPRED_MAP_EXE, with(kGrid, with(day, {"-o", path}))).status, 0);
    const std::string one_dump = run_command(NCDUMP_EXE, {"-p", "9,17", path}).out;
    for (int k = 0; k < 3; ++k) {
      for (const std::string& v : dumped(one_dump, layers[k])) want_layers[k].push_back(v);
    }
  }
  EXPECT_EQ(csv.out, want_csv);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(layers[k]);
    EXPECT_EQ(dumped(dump.out, layers[k]), want_layers[k]);
  }
}

// One refused call: options are added to kGrid, status must match exactly, and message need only
// occur somewhere in standard error.
struct Refusal {
  std::vector<std::string> options;
  int status;
  const char* message;
  const char* why;
};

// Status 2 goes with a wrong choice of options or days, status 1 with a file whose content cannot
// be used.
TEST(GridRange, TheSunspotOptionsAreRefusedAsTheyShouldBe) {
  const Refusal cases[] = {
      {{"--date", "1990-01-30", "--ssn", "100", "--ssn-file", kFile},
       2,
       "--ssn and --ssn-file: give only one",
       "both"},
      {{"--date", "1990-01-30"}, 2, "--ssn or --ssn-file is required", "neither"},
      {{"--from", "1990-02-27", "--to", "1990-03-02", "--ssn-file", kFile},
       2,
       "--ssn-file: 1990-03-02 lies outside 1990-01-01 to 1990-03-01",
       "a day beyond the file"},
      {{"--date", "1990-01-30", "--ssn-file", "fixtures/sunspots-bad-number.csv"},
       1,
       "fixtures/sunspots-bad-number.csv:",
       "a bad line of the file"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(kGrid, c.options));
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    // Nothing may be printed before the refusal, even for 27 February to 2 March, where the first
    // three days do have numbers.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // A map shows one day: plot-map has no --ssn-file.
  const CommandRun map =
      run_command(IONPRED_MAP_EXE, {"plot-map", "--date", "1990-01-30", "--ut", "12", "--ssn-file",
                                    kFile, "--coeffs", IONPRED_DEMO_DIR, "-o", "-"});
  // The arguments are written out in full because kGrid begins with the grid command.
  EXPECT_EQ(map.status, 2);
}

}  // namespace
