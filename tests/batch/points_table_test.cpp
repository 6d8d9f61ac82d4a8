// ionpred-map points on tables as people keep them: columns by name in any order, columns of
// their own passed through, the sunspot number from --ssn or --ssn-file, NetCDF output; the
// results against a table in the plain order and against series, field for field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

// Runs the ionpred-map program on small tables and checks its exit status, its messages and what
// it writes. Few results are spelled out as numbers: the expected fields come from another run, of
// points on kPlain or of series, so both runs must use the same coefficients and the same points.
// NetCDF output is turned back into text by ncdump, from which dumped() picks the values to set
// beside those of the CSV. The tests assert a run's status before they index its rows, since a
// failed run may leave too few.
const std::string kDemo = IONPRED_DEMO_DIR;

// The arguments the runs of points start from; each case adds its own through with(), and as the
// list is const no case can change it for the next.
const std::vector<std::string> kPoints = {"points", "--coeffs", kDemo};

// Three points in the plain order, the middle one the earliest, the last at 24:00.
const char* const kPlain =
    "time,latitude,longitude,sunspot_number\n"
    "1990-06-21T00:00Z,40,255,100\n"
    "1990-06-20T12:00Z,-33.9,151.2,100\n"
    "1990-06-21T24:00Z,78.2,15.6,100\n";

// The fields of the output's lines after the header.
std::vector<std::vector<std::string>> rows_of(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = lines_of(out);
  // Starting at 1 drops the header. An output with no line or only the header gives no rows, so
  // callers check the count before they index.
  for (std::size_t k = 1; k < lines.size(); ++k) rows.push_back(csv_fields(lines[k]));
  return rows;
}

// One way of writing the three points of kPlain. extras needs an entry for each row, an empty one
// too, because the test indexes it by row and takes its size as the number of added fields.
struct OrderCase {
  std::string table;
  std::vector<std::string> options;
  std::string header;                            // of the output
  std::vector<std::vector<std::string>> extras;  // of each row, as typed
  const char* why;
};

// Each case must hold the points of kPlain in the same row order, as row k is compared with row k
// of the plain run whatever the order of the input columns.
TEST(PointsTable, ColumnsAreReadByNameAndOthersPassedThrough) {
  const CommandRun plain = run_command(IONPRED_MAP_EXE, kPoints, kPlain);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::vector<std::vector<std::string>> want = rows_of(plain.out);
  // The cases below give extras for exactly three rows.
  ASSERT_EQ(want.size(), 3u);

  // The result names end each output header, after the user's own columns, so a case joins its
  // names in front of them.
  const std::string results = "foE,foF1,foF2,sunrise,sunset,sun";
  const OrderCase cases[] = {
      {"sunspot_number,longitude,time,latitude\n"
       "100,255,1990-06-21T00:00Z,40\n100,151.2,1990-06-20T12:00Z,-33.9\n"
       "100,15.6,1990-06-21T24:00Z,78.2\n",
       {},
       "time,latitude,longitude,sunspot_number," + results,
       {{}, {}, {}},
       "the four columns in another order"},
      {"station,longitude,latitude,observed foF2,time,sunspot_number\n"
       "BOU,255,40,6.8,1990-06-21T00:00Z,100\n"
       " Sydney ,151.2,-33.9,,1990-06-20T12:00Z,100\n"
       "LYR,15.6,78.2,n/a,1990-06-21T24:00Z,100\n",
       {},
       "time,latitude,longitude,sunspot_number,station,observed foF2," + results,
       {{"BOU", "6.8"}, {" Sydney ", ""}, {"LYR", "n/a"}},
       "columns of the user's, kept as typed and in their order"},
      {"time , latitude,longitude,id\n"
       "1990-06-21T00:00Z,40,255,1\n1990-06-20T12:00Z,-33.9,151.2,2\n"
       "1990-06-21T24:00Z,78.2,15.6,3\n",
       {"--ssn", "100"},
       "time,latitude,longitude,sunspot_number,id," + results,
       {{"1"}, {"2"}, {"3"}},
       "no sunspot column with --ssn, names with blanks around them"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(kPoints, c.options), c.table);
    // The assertion leaves the test at once, so the lookup of the header line below does not run
    // on the output of a failed run.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines_of(run.out)[0], c.header);
    const std::vector<std::vector<std::string>> rows = rows_of(run.out);
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE(k);
      // In the second case extra is 2 and a row has 12 fields: 0 to 3 the inputs, 4 and 5 the
      // station and the observed foF2, 6 to 11 the results, which are fields 4 to 9 of the plain
      // row.
      const std::size_t extra = c.extras[k].size();
      ASSERT_EQ(rows[k].size(), want[k].size() + extra);
      // The inputs, the row's own columns, then the results of the plain table's row.
      for (std::size_t f = 0; f < 4; ++f) EXPECT_EQ(rows[k][f], want[k][f]);
      // Values keep their blanks, as " Sydney " does, and an empty field stays empty; only the
      // names in the header are read without the blanks around them.
      for (std::size_t e = 0; e < extra; ++e) EXPECT_EQ(rows[k][4 + e], c.extras[k][e]);
      for (std::size_t f = 4; f < want[k].size(); ++f) EXPECT_EQ(rows[k][f + extra], want[k][f]);
    }
  }

  // JSON lines: the other columns as strings, after the inputs and before the results.
  const CommandRun json = run_command(IONPRED_MAP_EXE, with(kPoints, {"--format", "json"}),
                                      "time,latitude,longitude,sunspot_number,station,note\n"
                                      "1990-06-21T00:00Z,40,255,100,BOU,a\\b\t\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(
      lines_of(json.out)[1],
      "{\"time\":\"1990-06-21T00:00:00Z\",\"latitude\":40,\"longitude\":255,"
      "\"sunspot_number\":100,\"station\":\"BOU\",\"note\":\"a\\\\b\\t\",\"foE\":2.979,"
      "\"foF1\":4.453,\"foF2\":6.940,\"sunrise\":4.522,\"sunset\":19.528,\"sun\":\"normal\"}");
}

// fixtures/sunspots-three-dates.csv: 100 on 1 January, 131 on 1 February and 1 March 1990.
TEST(PointsTable, SunspotNumbersByDateAreThoseOfSeries) {
  const CommandRun series =
      run_command(IONPRED_MAP_EXE, {"series", "--lat", "40", "--lon", "255", "--from", "1990-01-15",
                                    "--to", "1990-01-17", "--ut", "6,18", "--ssn-file",
                                    "fixtures/sunspots-three-dates.csv", "--coeffs", kDemo});
  ASSERT_EQ(series.status, 0) << series.err;
  const std::vector<std::string> want = lines_of(series.out);
  // The header and 3 days of 2 times each.
  ASSERT_EQ(want.size(), 7u);

  std::string table = "latitude,longitude,time\n";
  // The first 20 characters of a row are its time up to the Z, as in 1990-01-15T06:00:00Z, so
  // points is asked for exactly the instants that series wrote.
  for (std::size_t k = 1; k < want.size(); ++k) table += "40,255," + want[k].substr(0, 20) + "\n";
  const CommandRun points = run_command(
      IONPRED_MAP_EXE, with(kPoints, {"--ssn-file", "fixtures/sunspots-three-dates.csv"}), table);
  ASSERT_EQ(points.status, 0) << points.err;
  // The whole texts are compared, so a difference in the header, the rounding or the interpolated
  // sunspot number of either command fails here.
  EXPECT_EQ(points.out, series.out);  // the same columns, the same values

  // A date beyond the file stops the table at its row, after the rows before it.
  const CommandRun beyond = run_command(
      IONPRED_MAP_EXE, with(kPoints, {"--ssn-file", "fixtures/sunspots-three-dates.csv"}),
      "latitude,longitude,time\n40,255,1990-01-15T06:00Z\n40,255,1991-01-01T06:00Z\n");
  // The date comes from the table, so this is an error of the data with status 1. Column 8 of the
  // message is where the time begins after "40,255,".
  EXPECT_EQ(beyond.status, 1);
  EXPECT_TRUE(has(beyond.err,
                  "standard input:3:8: --ssn-file: 1991-01-01 lies outside 1990-01-01 "
                  "to 1990-03-01"))
      << beyond.err;
  EXPECT_EQ(lines_of(beyond.out).size(), 2u) << beyond.out;
}

// A table or a set of options to refuse. Status 2 marks names or options that clash, status 1 a
// table that cannot be read as it stands.
struct HeaderCase {
  std::string table;
  std::vector<std::string> options;
  int status;
  const char* message;
  const char* why;
};

TEST(PointsTable, AHeaderThatNamesColumnsBadlyIsRefusedAtItsColumn) {
  // This row has four fields whatever the header says. Only the last case gets as far as the row:
  // it is 28 characters long, so the missing fifth field is reported at column 29.
  const std::string row = "\n1990-06-21T00:00Z,40,255,100\n";
  // Columns in the messages count from 1. In the first case "time,latitude,longitude," takes 5 + 9
  // + 10 = 24 characters, so the second latitude begins at 25; adding "sunspot_number," makes 39
  // and puts a fifth name at 40.
  const HeaderCase cases[] = {
      {"time,latitude,longitude,latitude,sunspot_number" + row,
       {},
       2,
       "standard input:1:25: the header names column 'latitude' twice",
       "a name twice"},
      {"time,,latitude,longitude,sunspot_number" + row,
       {},
       2,
       "standard input:1:6: the header names no column here",
       "an empty name"},
      {"time,latitude,longitude,sunspot_number,  " + row,
       {},
       2,
       "standard input:1:40: the header names no column here",
       "a blank name at the end"},
      {"time,latitude,longitude,sunspot_number,foF2" + row,
       {},
       2,
       "standard input:1:40: column 'foF2' is named as a result",
       "a result's name"},
      {"time,latitude,longitude,sunspot_number" + row,
       {"--ssn", "100"},
       2,
       "standard input:1:25: a column sunspot_number and --ssn: give only one",
       "the column beside --ssn"},
      {"time,latitude,longitude,sunspot_number" + row,
       {"--ssn-file", "fixtures/sunspots-three-dates.csv"},
       2,
       "a column sunspot_number and --ssn-file: give only one",
       "the column beside --ssn-file"},
      {"time,latitude,longitude" + row,
       {"--ssn", "100", "--ssn-file", "fixtures/sunspots-three-dates.csv"},
       2,
       "--ssn and --ssn-file: give only one",
       "both sources of the sunspot number"},
      {"time,\"latitude\",longitude,sunspot_number" + row,
       {},
       1,
       "standard input:1:6: a quote in the header: fields are not quoted",
       "a quoted name"},
      {"time,latitude,longitude,sunspot_number,station\n"
       "1990-06-21T00:00Z,40,255,100,\"Boulder, CO\"\n",
       {},
       1,
       "standard input:2:30: a quote: fields are not quoted",
       "a quoted field"},
      {"time,latitude,sunspot_number" + row,
       {},
       1,
       "standard input:1:1: the first line must be the header",
       "a column missing"},
      {"time,latitude,longitude" + row,
       {},
       1,
       "there is no column sunspot_number",
       "the sunspot number missing without --ssn"},
      {"time,latitude,longitude,sunspot_number,station" + row,
       {},
       1,
       "standard input:2:29: 4 fields where 5 are wanted",
       "a row without the station"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(kPoints, c.options), c.table);
    EXPECT_EQ(run.status, c.status);
    // The message has to be in the first line, before any hint on usage.
    EXPECT_TRUE(has(lines_of(run.err)[0], c.message)) << run.err;
    // One line of failure; a usage error adds where help is.
    EXPECT_EQ(lines_of(run.err).size(), c.status == 2 ? 2u : 1u) << run.err;
  }
}

// The values of a variable as ncdump shows them with the digits of a single, NaN for the
// fill value.
std::vector<float> dumped(const std::string& dump, const std::string& name) {
  // The search starts at "data:" because the names also stand in the declarations above it; the
  // line break and blank in front keep a name from matching the end of a longer one.
  const std::size_t at = dump.find("\n " + name + " = ", dump.find("data:"));
  // An ASSERT cannot be used in a function that returns a value. The empty list returned below
  // then fails the caller's check of the size.
  EXPECT_NE(at, std::string::npos) << name;
  std::vector<float> values;
  if (at == std::string::npos) return values;
  // The 5 is the line break and blank before the name plus the " = " after it; the values run from
  // there to the semicolon.
  std::string text = dump.substr(at + name.size() + 5, dump.find(';', at) - at - name.size() - 5);
  for (std::size_t from = 0; from < text.size();) {
    // The last value has no comma after it, so the end of the text stands in for one; from then
    // passes the end and the loop stops.
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string value = text.substr(from, comma - from);
    // strtof skips the blanks and line breaks that ncdump puts before a value, so the piece needs
    // no trimming.
    values.push_back(value.find('_') != std::string::npos ? NAN
                                                          : std::strtof(value.c_str(), nullptr));
    from = comma + 1;
  }
  return values;
}

TEST(PointsTable, NetcdfHoldsTheTableAlongPoint) {
  const std::string folder = scratch_folder("points-netcdf");
  const std::string table =
      "station,time,latitude,longitude,sunspot_number\n"
      "BOU,1990-06-21T00:00Z,40,255,100\nSYD,1990-06-20T12:00Z,-33.9,151.2,100\n"
      "LYR,1990-06-21T24:00Z,78.2,15.6,10\n";
  // The CSV of the same table supplies the expected values. Its third point has polar day and so
  // no sunrise or sunset, which brings fill values into the comparison.
  const CommandRun csv = run_command(IONPRED_MAP_EXE, kPoints, table);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::vector<std::string>> rows = rows_of(csv.out);

  // By the extension of -o.
  const CommandRun run =
      run_command(IONPRED_MAP_EXE, with(kPoints, {"-o", folder + "/p.nc"}), table);
  ASSERT_EQ(run.status, 0) << run.err;
  // Nine significant digits are enough to read a single back exactly, as the equality test of the
  // frequencies needs; doubles get 17.
  const CommandRun dump = run_command(NCDUMP_EXE, {"-p", "9,17", folder + "/p.nc"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Hours count from the start of the earliest day, 20 June, though its row is the second: the
  // rows become 24, 12 and 48 and keep the order of the table.
  for (const char* text :
       {"point = 3 ;", ":featureType = \"point\"", "double time(point) ;",
        "float latitude(point) ;", "float sunspot_number(point) ;", "float foF2(point) ;",
        "string station(point) ;", "sunrise:units = \"h\" ;",
        "foF2:coordinates = \"time latitude longitude sunspot_number\" ;",
        "time:units = \"hours since 1990-06-20 00:00:00\"", "time = 24, 12, 48 ;",
        "station = \"BOU\", \"SYD\", \"LYR\" ;", ":coefficients_synthetic = \"true\"",
        "sunspot_number = 100, 100, 10 ;"}) {
    EXPECT_TRUE(has(dump.out, text)) << text << "\n" << dump.out;
  }
  // The frequencies are the singles of the CSV's texts, sunrise and sunset those texts
  // unrounded; absent ones at the fill value (ncdump's "_").
  const char* const names[] = {"foE", "foF1", "foF2", "sunrise", "sunset"};
  for (std::size_t v = 0; v < 5; ++v) {
    SCOPED_TRACE(names[v]);
    const std::vector<float> values = dumped(dump.out, names[v]);
    ASSERT_EQ(values.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // Four inputs and the station come first, so foE is field 5.
      const std::string& text = rows[k][5 + v];
      if (text.empty()) {
        EXPECT_TRUE(std::isnan(values[k])) << k;
      } else if (v < 3) {
        EXPECT_EQ(values[k], std::strtof(text.c_str(), nullptr)) << k;
      } else {
        // The CSV has three decimals, so the unrounded value may differ by half a unit of the last
        // one.
        EXPECT_NEAR(values[k], std::strtof(text.c_str(), nullptr), 0.0005) << k;
      }
    }
  }

  // With --ssn the sunspot number is a scalar coordinate; NetCDF needs a file.
  const std::string one_ssn = "time,latitude,longitude\n1990-06-21T00:00Z,40,255\n";
  const CommandRun scalar = run_command(
      IONPRED_MAP_EXE,
      with(kPoints, {"--ssn", "100", "--format", "netcdf", "-o", folder + "/one.nc"}), one_ssn);
  ASSERT_EQ(scalar.status, 0) << scalar.err;
  const CommandRun scalar_dump = run_command(NCDUMP_EXE, {folder + "/one.nc"});
  // No dimension in parentheses: one number for the whole file instead of one per point.
  EXPECT_TRUE(has(scalar_dump.out, "float sunspot_number ;")) << scalar_dump.out;
  EXPECT_TRUE(has(scalar_dump.out, "sunspot_number = 100 ;")) << scalar_dump.out;
  // A column whose name NetCDF cannot take is named, and no file is left.
  const CommandRun bad_name =
      run_command(IONPRED_MAP_EXE, with(kPoints, {"--ssn", "100", "-o", folder + "/bad.nc"}),
                  "time,latitude,longitude,a/b\n1990-06-21T00:00Z,40,255,x\n");
  EXPECT_EQ(bad_name.status, 1);
  EXPECT_TRUE(has(bad_name.err, "cannot define the variable a/b of NetCDF file")) << bad_name.err;
  // The list must match in full, so a leftover under any other name fails as well as bad.nc
  // itself.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"one.nc", "p.nc"}));
  const CommandRun to_stdout =
      run_command(IONPRED_MAP_EXE, with(kPoints, {"--ssn", "100", "--format", "netcdf"}), one_ssn);
  EXPECT_EQ(to_stdout.status, 2);
  EXPECT_TRUE(has(to_stdout.err, "NetCDF is not written to standard output")) << to_stdout.err;
}

}  // namespace
