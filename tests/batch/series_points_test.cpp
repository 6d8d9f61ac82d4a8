// ionpred-map series, plot-series and points on the demonstration coefficients: their rows
// against the day command, the sunspot numbers of a file, the NetCDF time series, and the
// failures with their messages and statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

// Runs the series, plot-series and points commands of ionpred-map and compares them with each
// other, with fixed texts and with the day command, whose rows day_rows() collects in a map by
// time. CSV and JSON are checked as text, NetCDF through ncdump, and the plots by looking for
// pieces of the SVG and passing the files to other renderers. Tables of cases hold the failures:
// status 2 for wrong options, 1 for wrong data, with the position in the input where there is one.
// Files the tests write go into scratch folders, and the fixtures are named by relative paths, so
// the working directory matters.
const std::string kDemo = IONPRED_DEMO_DIR;

// Each search resumes one character after the last match, so overlapping matches would count too;
// the SVG tags counted here cannot overlap themselves.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The day command's CSV rows at a place and date, by their ISO time: "foE,foF1,foF2,sunrise,
// sunset,sun".
std::map<std::string, std::string> day_rows(const std::string& lat, const std::string& lon,
                                            const std::string& date, const std::string& ssn,
                                            int interval) {
  // The latitude is joined to its option with "=", so that a southern one such as -33.9 does not
  // stand as an argument that begins with a dash.
  const CommandRun day = run_command(
      IONPRED_MAP_EXE, {"day", "--lat=" + lat, "--lon", lon, "--date", date, "--ssn", ssn,
                        "--interval", std::to_string(interval), "--coeffs", kDemo});
  // The function returns a value, so only the non-fatal EXPECT can be used; a failed run is
  // reported here and then again by the callers, which miss their rows.
  EXPECT_EQ(day.status, 0) << day.err;
  std::map<std::string, std::string> rows;
  const CsvTable table(day.out);
  for (std::size_t k = 0; k < table.rows(); ++k) {
    // A series has no 24:00, which there is 00:00 of the next date. Without this the map would
    // hold a closing row for each day that no series row asks for.
    if (table.at(k, "hour") == "24") continue;
    std::string fields;
    for (const char* name : {"foE", "foF1", "foF2", "sunrise", "sunset", "sun"}) {
      fields += (fields.empty() ? "" : ",") + table.at(k, name);
    }
    rows[table.at(k, "time")] = fields;
  }
  return rows;
}

// Four dates over the new year with three times each. There is no sunspot option in it, so each
// test has to add one.
const std::vector<std::string> kSeries = {"series", "--lat=-33.9", "--lon",    "151.2",
                                          "--from", "1990-12-30",  "--to",     "1991-01-02",
                                          "--ut",   "0,6:30,13",   "--coeffs", kDemo};

// Every series row is looked up by its time in the rows of the day command, run once for each
// date, and the six result fields must agree as text.
TEST(SeriesCommand, RowsEqualTheDayCommandOfEachDate) {
  const CommandRun series = run_command(IONPRED_MAP_EXE, with(kSeries, {"--ssn", "120"}));
  ASSERT_EQ(series.status, 0) << series.err;
  const std::vector<std::string> lines = lines_of(series.out);
  ASSERT_EQ(lines.size(), 1u + 4 * 3);  // four days over the new year, three times a day
  EXPECT_EQ(lines[0], "time,latitude,longitude,sunspot_number,foE,foF1,foF2,sunrise,sunset,sun");
  // 37 characters are the time (20), the three other inputs (5, 5 and 3) and their four commas,
  // that is, the row up to its first result.
  EXPECT_EQ(lines[1].substr(0, 37), "1990-12-30T00:00:00Z,-33.9,151.2,120,");
  // The last of the 12 rows: the end date itself is part of the series.
  EXPECT_EQ(lines[12].substr(0, 20), "1991-01-02T13:00:00Z");

  // The day command at 30-minute steps reaches 00:00, 06:30 and 13:00.
  std::map<std::string, std::string> want;
  for (const char* date : {"1990-12-30", "1990-12-31", "1991-01-01", "1991-01-02"}) {
    // The dates do not share a key, as the row at 24:00 has been left out, so insert drops
    // nothing.
    for (const auto& row : day_rows("-33.9", "151.2", date, "120", 30)) want.insert(row);
  }
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> f = csv_fields(lines[k]);
    SCOPED_TRACE(f[0]);
    ASSERT_EQ(f.size(), 10u);
    // The lookup below uses operator[], which would add an empty string for an unknown time; this
    // check makes a missing time fail as such.
    ASSERT_EQ(want.count(f[0]), 1u);
    // Fields 0 to 3 are the inputs; the other six are joined in the order that day_rows() uses.
    EXPECT_EQ(f[4] + "," + f[5] + "," + f[6] + "," + f[7] + "," + f[8] + "," + f[9], want[f[0]]);
  }

  // JSON lines: the metadata, then the same rows.
  const std::vector<std::string> json = lines_of(
      run_command(IONPRED_MAP_EXE, with(kSeries, {"--ssn", "120", "--format", "json"})).out);
  // The metadata line takes the place of the CSV's header, so the count is the same.
  ASSERT_EQ(json.size(), 1u + 4 * 3);
  EXPECT_TRUE(has(json[0], "\"coefficients_synthetic\":true")) << json[0];
  // rfind with position 0 can only match at the very start, which makes it a test of the prefix;
  // the digits of the results are left open.
  EXPECT_EQ(
      json[1].rfind("{\"time\":\"1990-12-30T00:00:00Z\",\"latitude\":-33.9,\"longitude\":151.2,"
                    "\"sunspot_number\":120,\"foE\":",
                    0),
      0u)
      << json[1];
}

// The number is taken per date, not per step, and the results are then compared with day runs that
// are given the same number through --ssn.
TEST(SeriesCommand, SunspotNumbersFromAFileAreInterpolatedPerDay) {
  // fixtures/sunspots-three-dates.csv: 100 on 1 January, 131 on 1 February 1990.
  const CommandRun series =
      run_command(IONPRED_MAP_EXE, {"series", "--lat", "40", "--lon", "255", "--from", "1990-01-15",
                                    "--to", "1990-01-17", "--ut", "12", "--ssn-file",
                                    "fixtures/sunspots-three-dates.csv", "--coeffs", kDemo});
  ASSERT_EQ(series.status, 0) << series.err;
  const std::vector<std::string> lines = lines_of(series.out);
  ASSERT_EQ(lines.size(), 4u);
  // From 1 January to 1 February the number rises by 31 in 31 days, one a day, so 15 January has
  // 100 + 14 = 114.
  const char* const want_ssn[] = {"114", "115", "116"};  // 100 + 31 (day - 1) / 31
  for (std::size_t d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    const std::vector<std::string> f = csv_fields(lines[d + 1]);
    // Compared as text, so a whole number must come out without decimals.
    EXPECT_EQ(f[3], want_ssn[d]);
    // The same as the day command with that sunspot number.
    EXPECT_EQ(f[4] + "," + f[5] + "," + f[6] + "," + f[7] + "," + f[8] + "," + f[9],
              day_rows("40", "255", f[0].substr(0, 10), want_ssn[d], 60)[f[0]]);
  }
}

// --tz: local time after the universal time, its offset changing with the clocks (Berlin,
// 31 October 2027, back from summer time at 01:00 UT); the other columns as without.
TEST(SeriesCommand, LocalTimeFollowsUniversalTime) {
  // The two runs below differ only in --tz, so whatever else differs between their rows is an
  // error.
  const std::vector<std::string> series = {"series", "--lat",      "52.5", "--lon",      "13.4",
                                           "--from", "2027-10-30", "--to", "2027-10-31", "--ut",
                                           "0,1,12", "--ssn",      "100",  "--coeffs",   kDemo};
  const CommandRun plain = run_command(IONPRED_MAP_EXE, series);
  const CommandRun local = run_command(IONPRED_MAP_EXE, with(series, {"--tz", "Europe/Berlin"}));
  ASSERT_EQ(local.status, 0) << local.err;
  const CsvTable with_local(local.out), without(plain.out);
  ASSERT_EQ(with_local.header()[1], "local_time");
  // Two days of three times.
  ASSERT_EQ(with_local.rows(), 6u);
  std::vector<std::string> times;
  for (std::size_t k = 0; k < with_local.rows(); ++k) {
    std::vector<std::string> row = with_local.row(k);
    times.push_back(row[1]);
    // With the local time taken out, the row must equal the one of the plain run, field for field.
    row.erase(row.begin() + 1);
    EXPECT_EQ(row, without.row(k)) << k;
  }
  // On 31 October 00:00 and 01:00 UT both read 02:00 in Berlin; only the offset, +02:00 and then
  // +01:00, tells the two rows apart, so it must be written with each time.
  EXPECT_EQ(times,
            (std::vector<std::string>{"2027-10-30T02:00:00+02:00", "2027-10-30T03:00:00+02:00",
                                      "2027-10-30T14:00:00+02:00", "2027-10-31T02:00:00+02:00",
                                      "2027-10-31T02:00:00+01:00", "2027-10-31T13:00:00+01:00"}));
  // Local mean time is 4 minutes per degree of longitude: 13.4 degrees give 53.6 minutes, or
  // 53:36. It is written without an offset.
  const std::vector<std::string> json =
      lines_of(run_command(IONPRED_MAP_EXE, with(series, {"--tz", "LMT", "--format", "json"})).out);
  ASSERT_EQ(json.size(), 7u);
  EXPECT_EQ(json[1].rfind("{\"time\":\"2027-10-30T00:00:00Z\",\"local_time\":"
                          "\"2027-10-30T00:53:36\",\"latitude\":52.5,",
                          0),
            0u)
      << json[1];
}

// Checks the header of the file by its ncdump text and then the whole time axis, which must go on
// over the new year without starting again.
TEST(SeriesCommand, NetcdfIsATimeSeriesWithStrictlyRisingTime) {
  const std::string path = scratch_folder("series-netcdf") + "/series.nc";
  const CommandRun run = run_command(
      IONPRED_MAP_EXE, with(kSeries, {"--ssn", "120", "--format", "netcdf", "-o", path}));
  ASSERT_EQ(run.status, 0) << run.err;
  const CommandRun dump = run_command(NCDUMP_EXE, {path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The series uses December and January. Their coefficient files are listed by month and not by
  // first use, so URSI11.ASC opens the attribute and URSI22.ASC follows after a blank.
  for (const char* text :
       {"time = 12 ;", "float foF2(time) ;", "float sunrise(time) ;",
        "float sunspot_number(time) ;", "sunrise:units = \"h\" ;",
        "foF2:coordinates = \"latitude longitude place sunspot_number\" ;",
        "time:units = \"hours since 1990-12-30 00:00:00\"", ":featureType = \"timeSeries\"",
        ":coefficients_synthetic = \"true\"",
        ":coefficients_sha256 = \"URSI11.ASC:", " URSI22.ASC:", ":license = \"MIT\"",
        "latitude = -33.9 ;", "place:cf_role = \"timeseries_id\"", "place = \"33.9S 151.2E\" ;"}) {
    EXPECT_TRUE(has(dump.out, text)) << text;
  }
  // 0, 6.5, 13 hours, then a day later, and so on.
  const std::size_t data = dump.out.find(" time = ", dump.out.find("data:"));
  // Stops here if the axis is not found, since substr throws on a start beyond the text. The
  // search begins at "data:" because the dimensions above also have a "time = ".
  ASSERT_NE(data, std::string::npos);
  // The three times of each day are those of the day before plus 24, so 1 January begins at 48 and
  // the last value is 72 + 13 = 85.
  EXPECT_EQ(dump.out.substr(data, dump.out.find(';', data) + 1 - data),
            " time = 0, 6.5, 13, 24, 30.5, 37, 48, 54.5, 61, 72, 78.5, 85 ;");
}

// One call that must fail. The arguments are the complete command line, and the message is a part
// of what goes to standard error.
struct Failure {
  std::vector<std::string> arguments;
  int status;
  const char* message;
  const char* why;
};

// 15 and 16 January without a sunspot option, which is itself one of the failures tested. The case
// of the backward range gives --to a second time and counts on the later value being used.
const std::vector<std::string> kOneDay = {"series",     "--lat",    "40",         "--lon",
                                          "255",        "--from",   "1990-01-15", "--to",
                                          "1990-01-16", "--coeffs", kDemo};

TEST(SeriesCommand, BadOptionsFailClearly) {
  // Statuses differ by where the fault lies: a date that the sunspot file does not cover is an
  // error of the options, 2, while a line of that file that cannot be read is an error of the
  // data, 1.
  const std::vector<Failure> failures = {
      {with(kOneDay, {"--ssn", "1", "--ssn-file", "fixtures/sunspots-three-dates.csv"}), 2,
       "--ssn and --ssn-file: give only one", "both sunspot options"},
      {kOneDay, 2, "--ssn or --ssn-file is required", "no sunspot number"},
      {{"series", "--lat", "40", "--lon", "255", "--from", "1989-12-31", "--to", "1990-01-02",
        "--ssn-file", "fixtures/sunspots-three-dates.csv", "--coeffs", kDemo},
       2,
       "--ssn-file: 1989-12-31 lies outside 1990-01-01 to 1990-03-01",
       "before the file"},
      {with(kOneDay, {"--ssn-file", "fixtures/sunspots-bad-number.csv"}), 1,
       "sunspots-bad-number.csv:2:12: not a sunspot number", "a bad line in the file"},
      {with(kOneDay, {"--ssn", "1", "--ut", "0,24"}), 2, "below 24:00", "24:00 in a series"},
      {with(kOneDay, {"--ssn", "1", "--ut", "0", "--interval", "30"}), 2,
       "--ut and --interval: give only one", "both kinds of times"},
      {with(kOneDay, {"--ssn", "1", "--to", "1990-01-14"}), 2, "comes before", "backward range"},
      {with(kOneDay, {"--ssn", "1", "--from", "1990-02-30"}), 2, "--from: '1990-02-30'",
       "30 February"},
      {with(kOneDay, {"--ssn", "1", "--format", "netcdf"}), 2, "--output", "NetCDF to stdout"},
      {with(kOneDay, {"--ssn", "500"}), 2, "sunspot_number 500", "as the library checks it"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, f.arguments);
    EXPECT_EQ(run.status, f.status) << run.err;
    EXPECT_TRUE(has(run.err, f.message)) << run.err;
    // Nothing may have been written, not even a header: the failure has to come before the output
    // starts.
    EXPECT_EQ(run.out, "");
  }
}

// A sunspot file, written out by the test, and the start of a series on it. The status also
// decides how the message is matched, so it must be 1 only where the message begins with a
// position.
struct SunspotFileCase {
  std::string text;     // the file
  const char* from;     // the first day of the series, to 1990-01-20
  int status;           // 1 for the file's contents, 2 for the options
  const char* message;  // after the file's name
  const char* why;
};

TEST(SeriesCommand, ErrorsInASunspotFileAreDataErrorsAtTheirLine) {
  const std::string folder = scratch_folder("sunspot-files");
  // "1990-01-20," has 11 characters, so a faulty number is reported at column 12. The limit on
  // length holds for comments too, and column 4097 is the first byte beyond it.
  const SunspotFileCase cases[] = {
      {"1990-01-01,100\n1990-01-20,500\n", "1990-01-15", 1,
       ":2:12: sunspot_number 500 is not a number from 0 to 400", "above the library's range"},
      {"1990-01-01,1e39\n1990-01-20,100\n", "1990-01-15", 1,
       ":1:12: sunspot_number 1e+39 is not a number from 0 to 400", "beyond a single"},
      {"1990-01-01,100\n1990-01-20,-5\n", "1990-01-15", 1,
       ":2:12: not a sunspot number of 0 or more", "negative"},
      {"1990-01-01,100\n#" + std::string(5000, 'x') + "\n1990-01-20,100\n", "1990-01-15", 1,
       ":2:4097: the line is longer than 4096 bytes", "a long comment"},
      {"1990-01-01,100\n1990-01-20,100\n", "1989-12-31", 2, " lies outside", "before the dates"},
  };
  int k = 0;
  for (const SunspotFileCase& c : cases) {
    SCOPED_TRACE(c.why);
    // A file of its own for each case, so that the path in a message belongs to one case only.
    const std::string path = folder + "/sunspots-" + std::to_string(++k) + ".csv";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the program opens the file.
    std::ofstream(path, std::ios::binary) << c.text;
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, {"series", "--lat", "40", "--lon", "255", "--from", c.from,
                                      "--to", "1990-01-20", "--ssn-file", path, "--coeffs", kDemo});
    EXPECT_EQ(run.status, c.status) << run.err;
    // For an error in the data the file's path must stand directly before the line and column; for
    // an error of the options only the message is looked for.
    EXPECT_TRUE(has(run.err, (c.status == 1 ? path : "") + c.message)) << run.err;
    EXPECT_EQ(lines_of(run.err).size(), c.status == 1 ? 1u : 2u) << run.err;  // and "Try ..."
    EXPECT_EQ(run.out, "");
  }
}

// --tz: a local time axis at the right of the universal one, on the first day's clock, its
// title naming the offset (and the day it holds for when summer time changes it).
TEST(PlotSeries, LocalTimeIsASecondAxis) {
  // A zone, the end of a range that starts on 1 January 2027, and two pieces of SVG that must
  // appear in the drawing.
  struct Case {
    const char* zone;
    const char* to;
    const char* title;
    const char* tick;  // the label of 03:00 local, at its universal time
  };
  // The ">" and "<" around a title belong to the tags, so the element's whole text must match. For
  // LMT, 02:06:24 is 2.1067 hours and y is 460 - 380 * 2.1067 / 24 = 426.64, with the text at
  // 431.14. The range for Berlin runs into summer time, so its title names the day its offset is
  // for.
  const Case cases[] = {
      {"Europe/Berlin", "2027-12-31", ">Local time, Europe/Berlin, UTC+01:00 as on 2027-01-01<",
       // 03:00 local is 02:00 UT: y = 460 - 380 * 2 / 24, the text 4.5 lower.
       "<text x=\"830\" y=\"432.83\" text-anchor=\"start\">03:00</text>"},
      {"LMT", "2027-01-10", ">Local mean time (UTC+00:53:36)<",
       // 13.4 degrees east: 03:00 local is 02:06:24 UT.
       "<text x=\"830\" y=\"431.14\" text-anchor=\"start\">03:00</text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, {"plot-series", "--lat", "52.5", "--lon", "13.4", "--from",
                                      "2027-01-01", "--to", c.to, "--interval", "60", "--ssn",
                                      "100", "--tz", c.zone, "--coeffs", kDemo, "--format", "svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "width=\"1060\"")) << run.out.substr(0, 300);
    EXPECT_TRUE(has(run.out, c.title));
    EXPECT_TRUE(has(run.out, c.tick));
  }
}

// One year is drawn as SVG and as PDF from the same options; only the extension of the output file
// changes.
TEST(PlotSeries, DrawsTheDaysByUniversalTimeWithSunriseAndSunset) {
  const std::string folder = scratch_folder("plot-series");
  const std::vector<std::string> year = {"plot-series", "--lat",      "40",   "--lon",      "255",
                                         "--from",      "1990-01-01", "--to", "1990-12-31", "--ssn",
                                         "100",         "--interval", "60",   "--coeffs",   kDemo};
  const CommandRun svg = run_command(IONPRED_MAP_EXE, with(year, {"-o", folder + "/year.svg"}));
  ASSERT_EQ(svg.status, 0) << svg.err;
  const std::string text = read_text_file(folder + "/year.svg");
  for (const char* part :
       {"1990-01-01 to 1990-12-31", ">foF2 (MHz)<", ">sunrise<", ">sunset<", ">1990-07<",
        "Universal time (hours)", "synthetic demonstration coefficients",
        "foF2 steps at month boundaries: the coefficients are monthly medians"}) {
    EXPECT_TRUE(has(text, part)) << part;
  }
  // 365 days x 24 hours of cells, and two curves (each a halo and a line) for sunrise and
  // sunset, which at 105 W stay on one side of 00:00 UT for part of the year only.
  EXPECT_GE(count_of(text, "<rect x="), 365 * 24);
  EXPECT_GE(count_of(text, "<polyline"), 4);

  // Another program has to be able to read the SVG, which a search for pieces of text cannot show.
  const CommandRun render =
      run_command(RSVG_CONVERT_EXE, {folder + "/year.svg", "-o", folder + "/year-svg.png"});
  EXPECT_EQ(render.status, 0) << render.err;
  const CommandRun pdf = run_command(IONPRED_MAP_EXE, with(year, {"-o", folder + "/year.pdf"}));
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  // 30 dots per inch keep the picture small; the test only asks whether the page can be drawn.
  // pdftoppm adds the page number to the name given, hence page-1.png below.
  const CommandRun pages =
      run_command(PDFTOPPM_EXE, {"-png", "-r", "30", folder + "/year.pdf", folder + "/page"});
  EXPECT_EQ(pages.status, 0) << pages.err;
  EXPECT_FALSE(read_text_file(folder + "/page-1.png").empty());
}

// The demonstration values at 40 N 255 E on day 172 of 1990 (the console's session).
const char* const kStations =
    "time,latitude,longitude,sunspot_number\n"
    "1990-06-21T00:00Z,40,255,100\n"
    "1990-06-21T00:00:00Z,40,-105,100\n"
    "\n"
    "1990-06-21 12:00,40,255,100\n"
    "1990-06-21T24:00Z,78.2,15.6,10\n";

// Covers the forms a time may take (with or without seconds and Z, a blank for the T, 24:00), a
// blank line, and a longitude given as 255 or as -105.
TEST(PointsCommand, RowsCarryTheResultsOfEachPoint) {
  const CommandRun run = run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo}, kStations);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  // The header and four rows: the blank line in the table is skipped and gives no row.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "time,latitude,longitude,sunspot_number,foE,foF1,foF2,sunrise,sunset,sun");
  EXPECT_EQ(lines[1], "1990-06-21T00:00:00Z,40,255,100,2.979,4.453,6.940,4.522,19.528,normal");
  // 255 and -105 are the same meridian, so the results are those of the row above, while the
  // longitude is written as it was given.
  EXPECT_EQ(lines[2], "1990-06-21T00:00:00Z,40,-105,100,2.979,4.453,6.940,4.522,19.528,normal");
  // The two commas together are an absent foF1; an absent value leaves its field empty and does
  // not shift the others.
  EXPECT_EQ(lines[3], "1990-06-21T12:00:00Z,40,255,100,1.793,,3.133,4.522,19.528,normal");
  // 24:00 stays on its own day; polar day has no sunrise or sunset.
  EXPECT_EQ(lines[4].substr(0, 34), "1990-06-21T24:00:00Z,78.2,15.6,10,");
  EXPECT_TRUE(has(lines[4], ",,,never_sets")) << lines[4];
  // The last row against the day command's row at 24:00.
  const CommandRun day =
      run_command(IONPRED_MAP_EXE, {"day", "--lat", "78.2", "--lon", "15.6", "--date", "1990-06-21",
                                    "--ssn", "10", "--coeffs", kDemo});
  const CsvTable day_table(day.out);
  const std::size_t last = day_table.rows() - 1;  // 24:00
  // Adding 4 steps over ",10,", the sunspot number with its commas, so that the comparison starts
  // at foE. The three commas after foF2 enclose the empty sunrise and sunset.
  EXPECT_EQ(lines[4].substr(lines[4].find(",10,") + 4),
            day_table.at(last, "foE") + "," + day_table.at(last, "foF1") + "," +
                day_table.at(last, "foF2") + ",,," + day_table.at(last, "sun"));

  // From a file, as JSON lines after the metadata line.
  const CommandRun json =
      run_command(IONPRED_MAP_EXE, {"points", "--input", "fixtures/points-two-stations.csv",
                                    "--format", "json", "--coeffs", kDemo});
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> rows = lines_of(json.out);
  // The metadata line and one line for each of the two stations.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rfind("{\"metadata\":", 0), 0u);
  EXPECT_EQ(rows[1],
            "{\"time\":\"1990-06-21T00:00:00Z\",\"latitude\":40,\"longitude\":255,"
            "\"sunspot_number\":100,\"foE\":2.979,\"foF1\":4.453,\"foF2\":6.940,"
            "\"sunrise\":4.522,\"sunset\":19.528,\"sun\":\"normal\"}");
}

// A table with a row that cannot be used. rows_written counts the results that must still be
// there, without the header.
struct BadRow {
  const char* input;
  const char* message;
  std::size_t rows_written;  // result rows before the bad one
  const char* why;
};

const BadRow kBadRows[] = {
    {"time,latitude,longitude,sunspot_number\n1990-06-21T00:00Z,40,255,100\n"
     "1990-06-21T00:00Z,40,east,100\n",
     "standard input:3:22: longitude 'east' is not a number", 1, "a word for a number"},
    {"time,latitude,longitude,sunspot_number\n1990-06-21T00:00Z,40,255,100\n"
     "1990-06-21T12:00Z,40,255,100\n1990-06-21T12:00Z,95,0,0\n",
     "standard input:4:19: latitude 95 is not a number from -90 to 90", 2,
     "as the library checks it"},
    {"time,latitude,longitude,sunspot_number\n1990-02-30T00:00Z,40,255,100\n",
     "standard input:2:1: time '1990-02-30T00:00Z' is not YYYY-MM-DDTHH:MM[:SS][Z]", 0,
     "30 February"},
    {"time,latitude,longitude,sunspot_number\n1990-06-21T00:00Z,40,255\n",
     "standard input:2:25: 3 fields where 4 are wanted", 0, "a field short"},
    {"time,latitude,longitude,sunspot_number\n1990-06-21T00:00Z,40,255,100,7\n",
     "standard input:2:29: 5 fields where 4 are wanted", 0, "a field too many"},
    {"1990-06-21T00:00Z,40,255,100\n", "standard input:1:1: the first line must be the header", 0,
     "no header"},
    {"", "standard input:1:1: no header line", 0, "an empty input"},
    {"time,latitude,longitude,sunspot_number\n1990-06-21T25:00Z,40,255,100\n",
     "standard input:2:1: ", 0, "hour 25"},
};

// --tz: each point's local time after its time, at its own longitude; the rest as without.
TEST(PointsCommand, LocalTimeFollowsTheTimeOfEachRow) {
  // The clocks in Berlin go forward at 01:00 UT on this day, so the first two rows lie on either
  // side of the change. The third row has another longitude, which matters for LMT only.
  const std::string table =
      "time,latitude,longitude,sunspot_number\n"
      "2027-03-28T00:30:00Z,52.5,13.4,100\n"
      "2027-03-28T01:30:00Z,52.5,13.4,100\n"
      "2027-03-28T01:30:00Z,40,-105.25,100\n";
  const std::vector<std::string> points = {"points", "--coeffs", kDemo};
  const CommandRun plain = run_command(IONPRED_MAP_EXE, points, table);
  const CommandRun zone =
      run_command(IONPRED_MAP_EXE, with(points, {"--tz", "Europe/Berlin"}), table);
  const CommandRun mean = run_command(IONPRED_MAP_EXE, with(points, {"--tz", "LMT"}), table);
  ASSERT_EQ(zone.status, 0) << zone.err;
  ASSERT_EQ(mean.status, 0) << mean.err;
  const CsvTable without(plain.out), with_zone(zone.out), with_mean(mean.out);
  ASSERT_EQ(with_zone.header()[1], "local_time");
  ASSERT_EQ(with_zone.rows(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    std::vector<std::string> row = with_zone.row(k);
    // Taking out the local time must leave the row of the run without --tz.
    row.erase(row.begin() + 1);
    EXPECT_EQ(row, without.row(k)) << k;
  }
  EXPECT_EQ(with_zone.at(0, "local_time"), "2027-03-28T01:30:00+01:00");
  // One hour later in universal time, two hours later on the clock: 02:30 does not exist on that
  // day.
  EXPECT_EQ(with_zone.at(1, "local_time"), "2027-03-28T03:30:00+02:00");
  EXPECT_EQ(with_mean.at(1, "local_time"), "2027-03-28T02:23:36");  // 13.4 E: +53:36
  // 105.25 degrees times 4 minutes are 421 minutes, or 7:01:00, so 01:30 falls back to 18:29 of
  // the day before and the date has to change with it.
  EXPECT_EQ(with_mean.at(2, "local_time"), "2027-03-27T18:29:00");  // 105.25 W: -7:01:00
  // UTC is treated as a zone and so has an offset, +00:00, unlike LMT.
  const std::vector<std::string> json = lines_of(
      run_command(IONPRED_MAP_EXE, with(points, {"--tz", "UTC", "--format", "json"}), table).out);
  ASSERT_EQ(json.size(), 4u);
  EXPECT_EQ(json[1].rfind("{\"time\":\"2027-03-28T00:30:00Z\",\"local_time\":"
                          "\"2027-03-28T00:30:00+00:00\",\"latitude\":52.5,",
                          0),
            0u)
      << json[1];
  // A zone that is not known is a wrong option and not a fault of the table, hence status 2.
  const CommandRun unknown =
      run_command(IONPRED_MAP_EXE, with(points, {"--tz", "Mars/Base"}), table);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(has(unknown.err, "--tz: unknown time zone 'Mars/Base'")) << unknown.err;
}

// Rows are handled one after another: what was computed before the bad row stays in the output,
// and the status alone tells that the table was not finished.
TEST(PointsCommand, ABadRowStopsAfterTheRowsBeforeIt) {
  for (const BadRow& c : kBadRows) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo}, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    EXPECT_EQ(lines.size(), c.rows_written + 1) << run.out;  // the header and the good rows
  }

  // To a file: the rows before the bad one are kept there too.
  const std::string path = scratch_folder("points-bad") + "/out.csv";
  // Entry 1 of kBadRows has two good rows before the bad one, so the file must hold three lines
  // with the header. A change in the order of kBadRows would change this count.
  const CommandRun run =
      run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo, "-o", path}, kBadRows[1].input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines_of(read_text_file(path)).size(), 3u);
  const CommandRun missing = run_command(
      IONPRED_MAP_EXE, {"points", "--coeffs", kDemo, "--input", "fixtures/no-such-file.csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(has(missing.err, "cannot read fixtures/no-such-file.csv")) << missing.err;
}

const std::string kHeader = "time,latitude,longitude,sunspot_number\n";

TEST(PointsCommand, NumbersBeyondASingleAreRefusedAtTheirColumn) {
  // The time and its comma take 18 characters, so the latitude begins at column 19; "40," puts the
  // longitude at 22, and "255," the sunspot number at 26.
  const BadRow cases[] = {
      {"1990-06-21T12:00Z,1e300,255,100\n",
       "standard input:2:19: latitude '1e300' is beyond the range of a single", 0,
       "a double far beyond"},
      {"1990-06-21T12:00Z,3.5e38,255,100\n",
       "standard input:2:19: latitude '3.5e38' is beyond the range of a single", 0,
       "just beyond the largest single"},
      {"1990-06-21T12:00Z,40,1e39,100\n",
       "standard input:2:22: longitude '1e39' is beyond the range of a single", 0, "longitude"},
      {"1990-06-21T12:00Z,40,255,100\n1990-06-21T12:00Z,40,255,-1e39\n",
       "standard input:3:26: sunspot_number '-1e39' is beyond the range of a single", 1,
       "a negative sunspot number, after a good row"},
  };
  for (const BadRow& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo}, kHeader + c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    EXPECT_EQ(lines_of(run.out).size(), c.rows_written + 1) << run.out;
  }

  // The largest single is a number, and one too small for a single is its zero.
  const CommandRun run = run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo},
                                     kHeader +
                                         "1990-06-21T12:00Z,1e-50,255,100\n"
                                         "1990-06-21T12:00Z,0,255,100\n"
                                         "1990-06-21T12:00Z,0,255,3.4028235e38\n");
  // The largest single passes the reading of the number and fails only at the check of its range,
  // so the message differs from those above. With "0,255," before it the number is at column 25.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err, "standard input:4:25: sunspot_number 3.4028235e+38 is not a number"))
      << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  // The lines are equal as a whole, so 1e-50 is also written as the latitude 0 and not as it was
  // typed.
  EXPECT_EQ(lines[1], lines[2]);
}

// A number takes one sign: '+' before another sign is no number, as for strtof.
TEST(PointsCommand, ANumberOfTwoSignsIsNotANumber) {
  // The sign is part of the value quoted, and the column is that of the first sign, where the
  // field begins.
  const BadRow cases[] = {
      {"1990-06-21T12:00Z,+-5,255,100\n", "standard input:2:19: latitude '+-5' is not a number", 0,
       "plus before minus"},
      {"1990-06-21T12:00Z,40,++255,100\n", "standard input:2:22: longitude '++255' is not a number",
       0, "two pluses"},
  };
  for (const BadRow& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo}, kHeader + c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
  }
}

TEST(PointsCommand, ATimeOutsideTheDayIsShownAsTyped) {
  // 24:00 itself is allowed, so 24:30 is the kind of time that a check of the hour alone would let
  // through. The message must keep the blank and the missing seconds as typed, not the form used
  // in the output.
  const BadRow cases[] = {
      {"1990-06-21T12:00:60Z,40,255,100\n",
       "standard input:2:1: time '1990-06-21T12:00:60Z' is outside 00:00:00 to 24:00:00", 0,
       "second 60"},
      {"1990-06-21 24:30,40,255,100\n",
       "standard input:2:1: time '1990-06-21 24:30' is outside 00:00:00 to 24:00:00", 0,
       "past 24:00"},
  };
  for (const BadRow& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo}, kHeader + c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
  }
}

// A whole input, header included, since one case is about the header line. A null message marks an
// input that must succeed with one result row.
struct LongLineCase {
  std::string input;
  const char* message;  // nullptr for an input that is read whole
  const char* why;
};

TEST(PointsCommand, LinesAreBoundedAndMessagesQuoteValuesShortly) {
  const std::string row = "1990-06-21T12:00Z,40,255,100";
  // The row has 28 bytes, so 4068 blanks fill it to the limit of 4096; they trail the last number,
  // which must still be read as 100. The line end is not counted, be it LF or CR LF. The commas
  // without a line end must be refused at byte 4097 as well, so the limit cannot depend on finding
  // the end of the line.
  const LongLineCase cases[] = {
      {kHeader + row + std::string(4096 - row.size(), ' ') + "\n", nullptr, "a row of 4096 bytes"},
      {kHeader + row + std::string(4096 - row.size(), ' ') + "\r\n", nullptr,
       "a row of 4096 bytes and CR LF"},
      {kHeader + row + std::string(4097 - row.size(), ' ') + "\n",
       "standard input:2:4097: the line is longer than 4096 bytes", "a row of 4097 bytes"},
      {kHeader + row + std::string(100000, ','), "standard input:2:4097: the line is longer",
       "commas without a line end"},
      {std::string(5000, 't') + "\n", "standard input:1:4097: the line is longer",
       "a long first line"},
      {kHeader + "1990-06-21T12:00Z,40," + std::string(1000, 'x') + ",100\n",
       "standard input:2:22: longitude 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... (1000 bytes)' "
       "is not a number",
       "a long value, cut short"},
      {kHeader + "1990-06-21T12:00Z,4\x1b[2J0,255,100\n",
       "standard input:2:19: latitude '4\\x1B[2J0' is not a number", "a control character"},
  };
  for (const LongLineCase& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, {"points", "--coeffs", kDemo}, c.input);
    // A null message is handled first, as it cannot be searched for below.
    if (c.message == nullptr) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(lines_of(run.out).size(), 2u);
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, c.message)) << run.err;
    EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
    // A message stays short however long the input is: the value of 1000 bytes is cut and its
    // length given instead.
    EXPECT_LT(run.err.size(), 200u) << run.err;
  }
}

}  // namespace
