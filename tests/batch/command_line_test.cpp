// The command line of ionpred-map: help and version, the exit statuses and messages of bad
// options and missing data, and the progress bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demonstration_note.hpp"
#include "run_command.hpp"

namespace {

TEST(CommandLine, HelpAndVersion) {
  const CommandRun help = run_command(IONPRED_MAP_EXE, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text :
       {"Usage: ionpred-map", "day", "grid", "plot-day", "plot-map", "Examples:", "Exit status:"}) {
    EXPECT_TRUE(has(help.out, text)) << text;
  }
  // A subcommand answers --help without its required options: neither a year nor a sunspot number
  // is given here.
  const CommandRun grid_help = run_command(IONPRED_MAP_EXE, {"grid", "--help"});
  EXPECT_EQ(grid_help.status, 0);
  for (const char* text :
       {"--ut", "--days", "--lat-step", "--format", "netcdf", "--threads", "--quiet", "--coeffs"}) {
    EXPECT_TRUE(has(grid_help.out, text)) << text;
  }
  // The accepted ranges, as the values are checked.
  const CommandRun day_help = run_command(IONPRED_MAP_EXE, {"day", "--help"});
  EXPECT_TRUE(has(day_help.out, "degrees east (-180 to 360)")) << day_help.out;
  EXPECT_TRUE(has(day_help.out, "1e-400 is 0")) << day_help.out;
  const CommandRun version = run_command(IONPRED_MAP_EXE, {"--version"});
  EXPECT_EQ(version.status, 0);
  // A search with rfind from position 0 can match only at the very start, so this is a prefix
  // test; the version number itself is left open.
  EXPECT_EQ(version.out.rfind("ionpred-map ", 0), 0u);
}

// One row of kFailures: a command line and how it must fail. The message is matched as a
// substring, so a row pins down the telling part and not the whole wording.
struct Failure {
  std::vector<std::string> arguments;
  int status;
  const char* message;  // part of the message on standard error
  const char* why;
};

// Must stay above kDay, kGrid and kFailures: they copy it while they are initialized, and globals
// of one source file are initialized in the order of their definitions.
const std::string kDemo = IONPRED_DEMO_DIR;
// A complete day command that succeeds as it stands. Tests append options it already has, such as
// --lat 95 after --lat 40, and rely on the later value being the one that counts.
const std::vector<std::string> kDay = {"day",    "--lat",    "40",    "--lon", "255",
                                       "--year", "1990",     "--day", "172",   "--ssn",
                                       "100",    "--coeffs", kDemo};
// The grid counterpart of kDay, kept small: 7 latitudes (-90 to 90 by 30), 4 longitudes (0 to 270
// by 90) and 2 times make 56 points.
const std::vector<std::string> kGrid = {"grid",  "--year",     "1990", "--day",    "172",
                                        "--ssn", "100",        "--ut", "0,12",     "--lat-step",
                                        "30",    "--lon-step", "90",   "--coeffs", kDemo};

// Usage errors end with 2, missing data and unwritable output with 1.
const std::vector<Failure> kFailures = {
    {{}, 2, "A subcommand is required", "no command"},
    {{"forecast"}, 2, "forecast", "unknown command"},
    {with(kDay, {"--bogus", "1"}), 2, "--bogus", "unknown option"},
    {{"day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172"},
     2,
     "--ssn",
     "missing required option"},
    {{"day", "--lat=", "--lon", "255", "--year", "1990", "--day", "172", "--ssn", "100"},
     2,
     "--lat: no value after '='",
     "an empty value names its option"},
    {with(kDay, {"--ssn=", "--coeffs", kDemo}), 2, "--ssn: no value after '='",
     "an empty value does not take the next word"},
    {with(kDay, {"--lat", "95"}), 2, "latitude 95 is beyond -90 to 90", "latitude above 90"},
    {with(kDay, {"--lat=-90.5"}), 2, "latitude -90.5 is beyond", "latitude below -90"},
    {with(kDay, {"--lat", "north"}), 2, "'north' is not a number", "latitude not a number"},
    {with(kDay, {"--lon", "400"}), 2, "longitude 400", "longitude beyond 360"},
    {with(kDay, {"--ssn=-5"}), 2, "0 or more", "negative sunspot number"},
    {with(kDay, {"--day", "366"}), 2, "--day: 366 is not within 1 to 365", "day 366 of 1990"},
    {with(kDay, {"--interval", "0"}), 2, "--interval", "interval of zero"},
    {with(kDay, {"--format", "xml"}), 2, "xml", "unknown day format"},
    {with(kDay, {"--year", "40000"}), 2, "--year", "year beyond 16 bits"},
    {with(kDay, {"--ssn", "400.5"}), 2, "sunspot_number 400.5 is not a number from 0 to 400",
     "sunspot number above 400, as the library checks it"},
    {with(kDay, {"--ssn", "1e15", "--format", "json"}), 2, "sunspot_number 1e+15",
     "sunspot number whose flux index overflows"},
    {with(kGrid, {"--ssn", "401"}), 2, "sunspot_number 401", "grid sunspot number above 400"},
    {with(kGrid, {"--ut", "25:00"}), 2, "'25:00' is not a time", "time past 24:00"},
    {with(kGrid, {"--ut", "10-8"}), 2, "ends before it starts", "backward range"},
    {with(kGrid, {"--days", "1:3"}), 2, "only one", "--day and --days together"},
    {{"grid", "--year", "1990", "--ssn", "100", "--ut", "0", "--coeffs", kDemo},
     2,
     "--day or --days",
     "neither --day nor --days"},
    {{"grid", "--year", "1990", "--days", "9:3", "--ssn", "1", "--ut", "0", "--coeffs", kDemo},
     2,
     "comes after",
     "backward day range"},
    {with(kGrid, {"--lat-step", "0"}), 2, "--lat-step", "zero step"},
    {with(kGrid, {"--lon-step", "1e-9"}), 2, "--lon-step", "step that is not a plain decimal"},
    {with(kGrid, {"--format", "netcdf"}), 2, "--output", "NetCDF to standard output"},
    {with(kGrid, {"--threads", "0"}), 2, "--threads", "zero threads"},
    {{"plot-map", "--year", "1990", "--day", "172", "--ssn", "100", "--ut", "0,12", "--coeffs",
      kDemo},
     2,
     "one universal time",
     "map of two times"},
    {with(kDay, {"--coeffs", "/nonexistent/coefficients"}), 1,
     "coefficient directory /nonexistent/coefficients does not exist", "missing directory"},
    {with(kGrid, {"--coeffs", kDemo + "/URSI11.ASC"}), 1, "is not a directory",
     "a file as the directory"},
    {with(kGrid, {"-o", "/nonexistent/folder/grid.csv"}), 1,
     "cannot write /nonexistent/folder/grid.csv", "unwritable output"},
};

TEST(CommandLine, BadOptionsAndMissingDataFailClearly) {
  // The checks are EXPECT and not ASSERT, so one bad row does not hide the rows after it; the
  // trace names the row that failed.
  for (const Failure& f : kFailures) {
    SCOPED_TRACE(f.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, f.arguments);
    EXPECT_EQ(run.status, f.status) << run.err;
    EXPECT_TRUE(has(run.err, f.message)) << run.err;
    EXPECT_EQ(run.err.rfind("ionpred-map: ", 0), 0u) << run.err;
    // A failed command must leave standard output empty, so that a reader of a pipe never takes an
    // error text or half a table for data.
    EXPECT_EQ(run.out, "");
  }
}

// West longitudes are evaluated as the same longitude east of Greenwich, and the console
// format shows the longitude evaluated.
TEST(CommandLine, WestAndEastLongitudesGiveTheSameDay) {
  // The appended --lon comes after the 255 already in kDay and overrides it. The two calls below
  // are the same place: -105 + 360 = 255.
  const auto day = [&](const std::string& lon, const std::string& format) {
    std::vector<std::string> arguments = kDay;
    arguments.insert(arguments.end(), {"--lon=" + lon, "--format", format});
    return run_command(IONPRED_MAP_EXE, arguments);
  };
  for (const char* format : {"csv", "json", "console"}) {
    SCOPED_TRACE(format);
    const CommandRun west = day("-105", format), east = day("255", format);
    EXPECT_EQ(west.status, 0) << west.err;
    // JSON lines begin with the metadata, whose history holds the command line.
    const auto rows = [&](const std::string& out) {
      // Dropping the first line takes away the one legitimate difference, --lon=-105 against
      // --lon=255. The other formats are compared whole. Output without any line end would make
      // substr throw, which also fails the test.
      return std::string(format) == "json" ? out.substr(out.find('\n')) : out;
    };
    EXPECT_EQ(rows(west.out), rows(east.out));
  }
  EXPECT_TRUE(has(day("-105", "console").out, "GEOLONGITUDE= 255.000"));
}

TEST(CommandLine, MissingCoefficientFileIsNamedAndNoOutputIsLeft) {
  // A folder with every month's file but June's.
  const std::string folder = scratch_folder("no-june");
  // File numbers are the month plus 10, so 11 to 22 stand for January to December and 16 is June.
  for (int month = 11; month <= 22; ++month) {
    const std::string name = "/URSI" + std::to_string(month) + ".ASC";
    if (month != 16) std::filesystem::copy_file(kDemo + name, folder + name);
  }
  const std::string output = folder + "/grid.nc";
  struct Case {
    std::vector<std::string> arguments;
    const char* why;
  };
  // Day 172 of 1990 is 21 June, so each case needs the absent file. The grid begins on day 140, 20
  // May, whose file is present: the run must fail cleanly even though its first month can be read.
  const Case cases[] = {
      {{"day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172", "--ssn", "100",
        "--coeffs", folder},
       "day in June"},
      {{"grid", "--year", "1990", "--days", "140:172", "--ssn", "100", "--ut", "0", "--coeffs",
        folder, "--format", "netcdf", "-o", output},
       "grid from May to June"},
      {{"plot-day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172", "--ssn", "100",
        "--coeffs", folder, "-o", folder + "/day.svg"},
       "plot of a day in June"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        has(run.err, "cannot read coefficient file " + folder + "/URSI16.ASC: file not found"))
        << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The outputs named by the grid and plot cases must not exist at all, not even empty or partly
  // written.
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_FALSE(std::filesystem::exists(folder + "/day.svg"));
}

// -q and --threads, which every computing command takes: its output is the same with them,
// and a thread count out of range is a usage error for each.
TEST(CommandLine, EveryComputingCommandTakesQuietAndThreads) {
  const std::vector<std::string> place = {"--lat", "40", "--lon", "255"};
  const std::vector<std::string> day = {"--year", "1990", "--day", "172", "--ssn", "100"};
  const std::vector<std::string> series = {"--from", "1990-06-20", "--to", "1990-06-21",
                                           "--ssn",  "100",        "--ut", "0,12"};
  const std::vector<std::string> map = {"--ut", "12:00", "--lat-step", "30", "--lon-step", "90"};
  const std::string points =
      "time,latitude,longitude,sunspot_number\n1990-06-21T12:00Z,40,255,100\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {
      {with(with({"day"}, place), day), ""},
      {with(with({"plot-day"}, place), day), ""},
      {with(with({"grid"}, day), map), ""},
      {with(with({"plot-map"}, day), {"--ut", "12:00"}), ""},
      {with(with({"series"}, place), series), ""},
      {with(with({"plot-series"}, place), series), ""},
      {{"points"}, points},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const auto run = [&](const std::vector<std::string>& more) {
      CommandSetup setup;
      setup.arguments = with(with(c.arguments, {"--coeffs", kDemo}), more);
      setup.input = {{c.input}};
      return run_command(IONPRED_MAP_EXE, setup);
    };
    const CommandRun plain = run({});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{"-q", "--threads", "2"}, {"--quiet", "--threads=1"}}) {
      const CommandRun run_with = run(more);
      EXPECT_EQ(run_with.status, 0) << run_with.err;
      EXPECT_EQ(run_with.out, plain.out);
    }
    const CommandRun zero = run({"--threads", "0"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_TRUE(has(zero.err, "--threads")) << zero.err;
    CommandSetup help;
    help.arguments = {c.arguments.front(), "--help"};
    const CommandRun shown = run_command(IONPRED_MAP_EXE, help);
    EXPECT_TRUE(has(shown.out, "--threads") && has(shown.out, "-q,--quiet")) << shown.out;
  }
}

// The format of an output follows --format, else the extension of its name; an extension that
// is not a format of the command is refused, and nothing is written.
TEST(CommandLine, AnOutputNameMustBeAFormatOfTheCommand) {
  const std::string folder = scratch_folder("output-extensions");
  const std::vector<std::string> plot_day = {"plot-day", "--lat",    "40",    "--lon", "255",
                                             "--year",   "1990",     "--day", "172",   "--ssn",
                                             "100",      "--coeffs", kDemo};
  const std::vector<std::string> plot_map = {"plot-map", "--date", "1990-06-21", "--ssn", "100",
                                             "--ut",     "12:00",  "--coeffs",   kDemo};
  struct Case {
    std::vector<std::string> arguments;
    const char* name;  // of the output, in the folder
    int status;
    const char* begins;  // the output's first bytes, or the message for status 2
  };
  const Case cases[] = {
      {plot_map, "map.jpg", 2, ".jpg is not a format that this command writes (svg, png, pdf)"},
      {plot_day, "day.csv", 2, ".csv is not a format"},
      {with(plot_day, {"--format", "png"}), "day.jpg", 0, "\x89PNG"},
      {plot_day, "day.PDF", 0, "%PDF"},
      {plot_day, "day", 0, "<?xml"},
      {with(kDay, {}), "day.svg", 2, ".svg is not a format that this command writes (csv, json)"},
      {with(kDay, {}), "day.json", 0, "{\"metadata\""},
      {with(kDay, {}), "day.csv", 0, "time,latitude,longitude,sunspot_number,hour,"},
      {with(kDay, {"--format", "console"}), "day.txt", 0, ""},
      {with(kDay, {}), "day.txt", 2, ".txt is not a format"},
      {with(kGrid, {}), "grid.png", 2, "(csv, netcdf); name one with --format"},
      {with(kGrid, {}), "grid.nc", 0, "\x89HDF"},
      {with(kGrid, {"--format", "csv"}), "grid.nc", 0,
       "time,latitude,longitude,sunspot_number,day,"},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    SCOPED_TRACE(c.arguments.front() + " -o " + c.name);
    std::filesystem::remove(path);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(c.arguments, {"-o", path}));
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 2) {
      EXPECT_TRUE(has(run.err, c.begins)) << run.err;
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      EXPECT_EQ(read_text_file(path).rfind(c.begins, 0), 0u);
    }
  }
}

// --size gives every picture's PNG and PDF the size asked for; a size outside the bounds, or
// for an SVG, is refused with status 2 and nothing written.
TEST(CommandLine, PicturesTakeASizeForPngAndPdf) {
  const std::string folder = scratch_folder("picture-sizes");
  const std::vector<std::string> day = {"plot-day",   "--lat", "40",  "--lon",    "255", "--date",
                                        "1990-06-21", "--ssn", "100", "--coeffs", kDemo};
  const std::vector<std::string> map = {"plot-map", "--date",   "1990-06-21", "--ssn", "100",
                                        "--ut",     "12:00",    "--lat-step", "10",    "--lon-step",
                                        "10",       "--coeffs", kDemo,        "-q"};
  const std::vector<std::string> series = {
      "plot-series", "--lat",      "40",    "--lon", "255",      "--from", "1990-06-01",
      "--to",        "1990-06-07", "--ssn", "100",   "--coeffs", kDemo,    "-q"};
  struct Case {
    std::vector<std::string> arguments;
    const char* name;
    const char* size;
    int status;
    const char* says;  // the start of the PNG's IHDR sizes or the PDF's page, or the error
  };
  const Case cases[] = {
      {day, "day.png", "2000x1120", 0, "\x00\x00\x07\xd0\x00\x00\x04\x60"},
      {map, "map.png", "500x280", 0, "\x00\x00\x01\xf4\x00\x00\x01\x18"},
      {series, "series.pdf", "1500x840", 0, "/MediaBox [ 0 0 1125 630 ]"},
      {map, "map.svg", "2000x1120", 2, "--size: 2000x1120: a size is for PNG and PDF pictures"},
      {day, "day.png", "99x560", 2, "--size: 99x560: each side is 100 to 6000 pixels"},
      {series, "series.png", "1000", 2, "--size: 1000 is not WIDTHxHEIGHT in pixels"},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    SCOPED_TRACE(c.arguments.front() + " --size " + c.size + " -o " + c.name);
    std::filesystem::remove(path);
    const CommandRun run =
        run_command(IONPRED_MAP_EXE, with(c.arguments, {"--size", c.size, "-o", path}));
    ASSERT_EQ(run.status, c.status) << run.err;
    if (c.status == 2) {
      EXPECT_TRUE(has(run.err, c.says)) << run.err;
      EXPECT_FALSE(std::filesystem::exists(path));
    } else if (has(c.name, ".png")) {
      EXPECT_EQ(read_text_file(path).substr(16, 8), std::string(c.says, 8));
    } else {
      EXPECT_TRUE(has(read_text_file(path), c.says));
    }
  }
}

// plot-map --layer draws the layer's values under its name, with its own fixed colour range;
// foF2 is the default, and a layer it does not know is a usage error. In June the south
// polar night has no F1 layer: its cells are hatched, with an entry of their own in the
// legend.
TEST(CommandLine, PlotMapDrawsTheLayerItIsGiven) {
  const std::vector<std::string> map = {"plot-map", "--date",     "1990-06-21", "--ssn",
                                        "100",      "--ut",       "12:00",      "--lat-step",
                                        "10",       "--lon-step", "10",         "--coastlines",
                                        "none",     "--coeffs",   kDemo,        "-q"};
  struct Case {
    const char* layer;
    const char* title;
    const char* scale;
    bool polar_night_hatched;
  };
  const Case cases[] = {
      {"foF2", "foF2, critical frequency of the F2 layer, at ", "foF2 (MHz)", false},
      {"foE", "foE, critical frequency of the E layer, at ", "foE (MHz)", false},
      {"foF1", "foF1, critical frequency of the F1 layer, at ", "foF1 (MHz)", true},
  };
  // The cells of the row at 90 S (from 90 S to 85 S: 10 pixels high at the map's foot).
  const std::string south_pole_cells = "y=\"430\" width=\"720\" height=\"10.02\" fill=\"";
  const CommandRun plain = run_command(IONPRED_MAP_EXE, map);
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<std::string> pictures;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(map, {"--layer", c.layer}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, c.title)) << c.title;
    EXPECT_TRUE(has(run.out, c.scale)) << c.scale;
    const std::size_t pole = run.out.find(south_pole_cells);
    ASSERT_NE(pole, std::string::npos);
    EXPECT_EQ(run.out.substr(pole + south_pole_cells.size(), 16) == "url(#no-layer)\"/",
              c.polar_night_hatched);
    EXPECT_EQ(has(run.out, ">no F1 layer<"), c.polar_night_hatched);
    for (const Case& other : cases) {
      if (&other != &c) {
        EXPECT_FALSE(has(run.out, other.title)) << other.title;
      }
    }
    for (const std::string& before : pictures) EXPECT_NE(run.out, before);
    pictures.push_back(run.out);
  }
  EXPECT_EQ(plain.out, pictures.front());
  const CommandRun unknown = run_command(IONPRED_MAP_EXE, with(map, {"--layer", "foF3"}));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(has(unknown.err, "--layer")) << unknown.err;
}

// The demonstration folder that ionpred-map names: the installed one when it holds the files,
// else the sources' (a build tree).
std::string named_demonstration_folder() {
  const std::string installed = IONPRED_INSTALLED_DEMO_DIR;
  return std::filesystem::exists(installed + "/URSI11.ASC") ? installed : kDemo;
}

TEST(CommandLine, MissingCoefficientFileNamesTheWaysToFindOne) {
  // June's file under a lower-case name, the other months as they are.
  const std::string folder = scratch_folder("lower-case-june");
  for (int month = 11; month <= 22; ++month) {
    const std::string name = "URSI" + std::to_string(month) + ".ASC";
    std::filesystem::copy_file(kDemo + "/" + name,
                               folder + "/" + (month == 16 ? "ursi16.asc" : name));
  }
  const std::string empty = scratch_folder("no-coefficients");
  const std::vector<std::string> june = {"day",  "--lat", "40",  "--lon", "255", "--year",
                                         "1990", "--day", "172", "--ssn", "100"};
  struct Case {
    std::vector<std::string> arguments;
    std::string directory;  // the working directory
    std::string file;       // the missing file, as named
    bool other_case;        // a file of the name in another case is there
    const char* why;
  };
  const Case cases[] = {
      {with(june, {"--coeffs", folder}), ".", folder + "/URSI16.ASC", true, "lower-case name"},
      {with(june, {"--coeffs", "."}), empty, "./URSI16.ASC", false,
       "--coeffs ., an empty working directory"},
      {with(june, {"--coeffs", empty}), ".", empty + "/URSI16.ASC", false, "empty folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CommandSetup setup;
    setup.arguments = c.arguments;
    setup.directory = c.directory;
    const CommandRun run = run_command(IONPRED_MAP_EXE, setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(has(run.err, "cannot read coefficient file " + c.file + ": file not found\n"))
        << run.err;
    EXPECT_EQ(has(run.err, "found ursi16.asc; names are exact: URSI16.ASC"), c.other_case)
        << run.err;
    EXPECT_TRUE(has(run.err, "--coeffs DIR")) << run.err;
    EXPECT_TRUE(has(run.err, "demonstration set is in " + named_demonstration_folder() + "\n"))
        << run.err;
  }
  // Other failures of a file keep their one line.
  std::ofstream(folder + "/URSI16.ASC") << "short\n";
  const CommandRun short_file = run_command(IONPRED_MAP_EXE, with(june, {"--coeffs", folder}));
  EXPECT_EQ(short_file.status, 1);
  EXPECT_FALSE(has(short_file.err, "--coeffs")) << short_file.err;
}

// Every command takes the same minutes between times, 1 to 32767 (the console's integer
// range): day and series --interval, and the step of a --ut range of grid and series. Past a
// day, a day table has 00:00 and 24:00 only at 1440, 00:00 alone beyond.
TEST(CommandLine, EveryIntervalHasTheSameLimits) {
  const std::vector<std::string> series = {"series", "--lat",      "40",   "--lon",      "255",
                                           "--from", "1990-01-15", "--to", "1990-01-16", "--ssn",
                                           "100",    "--coeffs",   kDemo};
  struct Case {
    std::vector<std::string> arguments;  // without the interval's value
    std::string prefix;                  // before the value in its argument: "0-24/" for --ut
    const char* why;
  };
  const Case cases[] = {
      {with(kDay, {"--interval"}), "", "day"},
      {{"plot-day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172", "--ssn", "100",
        "--coeffs", kDemo, "--interval"},
       "",
       "plot-day"},
      {with(series, {"--interval"}), "", "series"},
      {with(series, {"--ut"}), "0-23/", "series --ut"},
      {{"grid", "--year", "1990", "--day", "172", "--ssn", "100", "--lat-step", "90", "--lon-step",
        "180", "--coeffs", kDemo, "--ut"},
       "0-24/",
       "grid --ut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (const char* value : {"1441", "32767"}) {
      const CommandRun run = run_command(IONPRED_MAP_EXE, with(c.arguments, {c.prefix + value}));
      EXPECT_EQ(run.status, 0) << value << ": " << run.err;
    }
    for (const char* value : {"0", "32768"}) {
      const CommandRun run = run_command(IONPRED_MAP_EXE, with(c.arguments, {c.prefix + value}));
      EXPECT_EQ(run.status, 2) << value;
      EXPECT_TRUE(has(run.err, std::string(value) + " is not within 1 to 32767")) << run.err;
    }
  }
}

// Without --coeffs the folder comes from IONPRED_COEFFS, else it is the demonstration set,
// which a line on standard error names with the two ways to give another; --coeffs wins over
// the variable. An empty folder shows which one was read: its month's file is missing.
TEST(CommandLine, CoefficientsComeFromTheOptionTheEnvironmentOrTheDemonstrationSet) {
  const std::string empty = scratch_folder("coefficients-chosen");
  const std::vector<std::string> june = {"day",  "--lat", "40",  "--lon", "255", "--year",
                                         "1990", "--day", "172", "--ssn", "100"};
  const std::string notice = "ionpred-map: reading the synthetic demonstration coefficients in " +
                             named_demonstration_folder() +
                             " (name your own with --coeffs DIR or IONPRED_COEFFS=DIR)\n";
  const CommandRun named = run_command(IONPRED_MAP_EXE, with(june, {"--coeffs", kDemo}));
  ASSERT_EQ(named.status, 0) << named.err;
  struct Case {
    std::vector<std::string> arguments;
    std::string variable;  // IONPRED_COEFFS; empty counts as not set
    const char* read;      // the folder read: "demo" or "empty"
    const char* why;
  };
  const Case cases[] = {
      {june, "", "demo", "neither: the demonstration set, with the notice"},
      {june, empty, "empty", "the variable alone"},
      {with(june, {"--coeffs", empty}), kDemo, "empty", "--coeffs over the variable"},
      {with(june, {"--coeffs", kDemo}), empty, "demo", "--coeffs over the variable, no notice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CommandSetup setup;
    setup.arguments = c.arguments;
    setup.directory = empty;  // never read by default
    setup.environment = {"IONPRED_COEFFS=" + c.variable};
    const CommandRun run = run_command(IONPRED_MAP_EXE, setup);
    if (std::string(c.read) == "demo") {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, named.out);
      const bool by_default = c.arguments.size() == june.size();
      EXPECT_EQ(run.err, (by_default ? notice : std::string()) + kDemonstrationNote);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(has(run.err, "cannot read coefficient file " + empty + "/URSI16.ASC")) << run.err;
      EXPECT_FALSE(has(run.err, "reading the synthetic")) << run.err;
    }
  }
}

// tools/run-ionpred, in a copy of the tree whose build is the one under test: one line on
// standard error when it starts the console on the demonstration set, none on a folder given;
// the console's output is its own either way.
TEST(CommandLine, RunIonpredSaysWhenItStartsTheDemonstrationSet) {
  const std::string root = scratch_folder("run-ionpred-root");
  std::filesystem::create_directories(root + "/tools");
  std::filesystem::create_directories(root + "/build-run/apps");
  std::filesystem::create_directories(root + "/data");
  std::filesystem::create_directories(root + "/bin");
  std::filesystem::copy_file(RUN_IONPRED_SCRIPT, root + "/tools/run-ionpred");
  std::filesystem::create_symlink(kDemo, root + "/data/demo");
  std::filesystem::create_symlink(IONPRED_EXE, root + "/build-run/apps/ionpred");
  // The setup has nothing to install and the build nothing to do.
  const auto script = [](const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
  };
  script(root + "/tools/setup", "exit 0\n");
  script(root + "/bin/cmake", "echo 'ninja: no work to do.'\n");
  const std::string input = "40\n255\n90\n172\n100\n0\n";
  // env sets PATH, which the test's own environment would otherwise give twice.
  const auto run = [&](const std::vector<std::string>& arguments) {
    CommandSetup setup;
    setup.arguments = {"PATH=" + root + "/bin:" + std::string(std::getenv("PATH")),
                       root + "/tools/run-ionpred"};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.input = {{input}};
    return run_command("/usr/bin/env", setup);
  };
  CommandSetup direct;
  direct.input = {{input}};
  direct.directory = kDemo;
  const CommandRun console = run_command(IONPRED_EXE, direct);

  const CommandRun demo = run({});
  EXPECT_EQ(demo.status, console.status);
  EXPECT_EQ(demo.out, console.out);
  const std::string line = demo.err.substr(0, demo.err.find('\n') + 1);
  EXPECT_EQ(line.rfind("ionpred: starting on the synthetic demonstration coefficients in ", 0), 0u)
      << demo.err;
  EXPECT_EQ(demo.err.substr(line.size()), console.err);

  const CommandRun own = run({kDemo});
  EXPECT_EQ(own.status, console.status);
  EXPECT_EQ(own.out, console.out);
  EXPECT_EQ(own.err, console.err);
}

TEST(CommandLine, ACompletedRunReplacesThePreviousFile) {
  const std::string folder = scratch_folder("previous-output");
  const std::string path = folder + "/grid.csv";
  // The temporary stream is closed at the end of the statement, so the old content is in place
  // before the command runs.
  std::ofstream(path) << "previous\n";
  const CommandRun run = run_command(
      IONPRED_MAP_EXE, {"grid", "--year", "1990", "--day", "172", "--ssn", "100", "--ut", "0",
                        "--lat-step", "90", "--lon-step", "180", "--coeffs", kDemo, "-o", path});
  EXPECT_EQ(run.status, 0) << run.err;
  // The steps give 3 latitudes (-90, 0, 90) and 2 longitudes (0, 180) at one time of one day: 6
  // points and one line more, 7 in all. The old line "previous" would make the count differ if it
  // had been kept.
  EXPECT_EQ(lines_of(read_text_file(path)).size(), 1u + 3 * 2);
  // Nothing else is left in the folder.
  std::vector<std::string> names;
  // Listing the whole folder also catches a temporary file that a run might leave beside its
  // output.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"grid.csv"});
}

TEST(CommandLine, ACoefficientFileIsNeverTheOutput) {
  const std::string folder = scratch_folder("output-onto-coefficients");
  for (int month = 11; month <= 22; ++month) {
    const std::string name = "/URSI" + std::to_string(month) + ".ASC";
    std::filesystem::copy_file(kDemo + name, folder + name);
  }
  std::filesystem::create_symlink("URSI16.ASC", folder + "/june");
  const std::string june = read_text_file(folder + "/URSI16.ASC");
  struct Case {
    std::vector<std::string> arguments;
    std::string directory;  // working directory
    const char* why;
  };
  const Case cases[] = {
      {{"day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172", "--ssn", "100",
        "--coeffs", ".", "-o", "URSI16.ASC"},
       folder,
       "the month's file, --coeffs the working directory"},
      {{"grid", "--year", "1990", "--day", "172", "--ssn", "100", "--ut", "0", "--coeffs", folder,
        "-o", folder + "/june"},
       "",
       "through a symbolic link"},
      {{"plot-day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "10", "--ssn", "100",
        "--coeffs", folder, "-o", folder + "/URSI16.ASC"},
       "",
       "another month's file of the folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, c.arguments, "", c.directory);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(has(run.err, "which is never overwritten")) << run.err;
    EXPECT_EQ(read_text_file(folder + "/URSI16.ASC"), june);
  }
}

// Every file that a command reads is kept from its output as the coefficient files are: a
// sunspot file, a table of points (by its name, through a link, or behind standard input)
// and a coastline file.
TEST(CommandLine, NoInputFileIsTheOutput) {
  const std::string folder = scratch_folder("output-onto-inputs");
  const std::string coastlines = "/usr/share/gmt-gshhg/binned_GSHHS_l.nc";
  const bool shores = std::filesystem::exists(coastlines);
  // The inputs, as they are before each run.
  const auto copy_inputs = [&] {
    const auto copy = [&](const std::string& from, const char* to) {
      std::filesystem::copy_file(from, folder + "/" + to,
                                 std::filesystem::copy_options::overwrite_existing);
    };
    copy("fixtures/sunspots-three-dates.csv", "s.csv");
    copy("fixtures/points-two-stations.csv", "p.csv");
    if (shores) copy(coastlines, "c.nc");
  };
  std::filesystem::create_symlink("p.csv", folder + "/link.csv");
  const std::vector<std::string> series = {
      "--lat", "40", "--lon",    "255", "--from",     "1990-01-01", "--to", "1990-01-03",
      "--ut",  "12", "--coeffs", kDemo, "--ssn-file", "s.csv",      "-o",   "s.csv"};
  struct Case {
    std::vector<std::string> arguments;  // of ionpred-map, or of sh -c
    const char* file;                    // the input, in the folder
    const char* why;
  };
  std::vector<Case> cases = {
      {{"series"}, "s.csv", "the sunspot file of series"},
      {{"plot-series", "--format", "svg"}, "s.csv", "the sunspot file of plot-series"},
      {{"points", "-i", "p.csv", "--coeffs", kDemo, "-o", "p.csv"}, "p.csv", "the points"},
      {{"points", "-i", "p.csv", "--coeffs", kDemo, "-o", "link.csv"}, "p.csv", "a link to them"},
      {{"points", "-i", "link.csv", "--coeffs", kDemo, "-o", "p.csv"}, "p.csv", "read by a link"},
      {{"-c", "exec \"$0\" points --coeffs \"$1\" -o p.csv < p.csv", IONPRED_MAP_EXE, kDemo},
       "p.csv",
       "the points on standard input"},
  };
  for (Case& c : cases) {
    if (c.arguments.front().find("series") != std::string::npos) {
      c.arguments.insert(c.arguments.end(), series.begin(), series.end());
    }
  }
  if (shores) {
    cases.push_back({{"plot-map", "--date", "1990-06-21", "--ssn", "100", "--ut", "12:00",
                      "--lat-step", "10", "--lon-step", "10", "--coeffs", kDemo, "--format", "svg",
                      "--coastlines", "c.nc", "-o", "c.nc"},
                     "c.nc",
                     "the coastline file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    copy_inputs();
    const std::string before = read_text_file(folder + "/" + c.file);
    const bool shell = c.arguments.front() == "-c";
    const CommandRun run =
        run_command(shell ? "/bin/sh" : IONPRED_MAP_EXE, c.arguments, "", folder);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(has(run.err, "which is never overwritten")) << run.err;
    EXPECT_EQ(read_text_file(folder + "/" + c.file), before);
  }
  EXPECT_EQ(names_in(folder).size(), shores ? 4u : 3u) << "an output was left";
}

// Results that are not finite (or, with the sunspot number bounded, the sunspot number
// itself) end the run with an error; no output holds "inf" or "nan".
TEST(CommandLine, NoOutputHoldsANumberThatIsNotFinite) {
  struct Case {
    std::vector<std::string> arguments;
    const char* why;
  };
  // 1e15 and 1e38 are themselves finite singles (the largest is about 3.4e38), so reading the
  // option does not already turn them into infinity.
  const Case cases[] = {
      {with(kDay, {"--ssn", "1e15", "--format", "json"}), "day JSON"},
      {with(kDay, {"--ssn", "1e15"}), "day CSV"},
      {{"plot-day", "--lat", "40", "--lon", "255", "--year", "1990", "--day", "172", "--ssn",
        "1e38", "--coeffs", kDemo},
       "plot-day"},
      {with(kGrid, {"--ssn", "1e15"}), "grid CSV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandRun run = run_command(IONPRED_MAP_EXE, c.arguments);
    // Any failure status will do here: what matters is that the run does not pass as a success.
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("inf"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.rfind("ionpred-map: ", 0), 0u) << run.err;
  }
}

// A number too small for a single reads as zero, as at the console's prompts.
TEST(CommandLine, NumbersReadAsTheConsoleReadsThem) {
  const CommandRun zero = run_command(IONPRED_MAP_EXE, with(kDay, {"--lat", "0"}));
  // Without a good reference run the comparisons below would mean nothing, so the test stops here.
  ASSERT_EQ(zero.status, 0) << zero.err;
  // 1e-400 is below even the smallest double, about 4.9e-324. Its negative must not show up as a
  // minus zero, and 0.0D5 is a zero written with the D exponent that the console accepts.
  for (const char* text : {"1e-400", "-1e-400", "0.0D5"}) {
    SCOPED_TRACE(text);
    const CommandRun run = run_command(IONPRED_MAP_EXE, with(kDay, {"--lat", text}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, zero.out);
  }
}

TEST(CommandLine, ADeviceThatFailsIsReportedAndLeftAlone) {
  // On Linux every write to /dev/full fails as if the disk were full, though opening it succeeds.
  // An interval of one minute gives 1441 times, 00:00 to 24:00, to be written.
  const CommandRun run =
      run_command(IONPRED_MAP_EXE, with(kDay, {"--interval", "1", "-o", "/dev/full"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err, "cannot write /dev/full")) << run.err;
  // The path must still be the device: a program that cleans up by deleting its output, or that
  // renames a finished file onto it, would have removed or replaced it.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// NetCDF is opened when the first NetCDF file is written or read. With a library in its place
// that cannot serve (found first through LD_LIBRARY_PATH), a command that writes NetCDF fails
// with a message that names it and leaves no file; one that does not runs as it always does.
TEST(CommandLine, ABrokenNetcdfLibraryFailsOnlyTheNetcdfOutputs) {
  const std::string libraries = scratch_folder("broken-netcdf");
  struct Library {
    const char* folder;
    const char* message;  // part of the message on standard error
  };
  // Two ways to be unusable: a text file, which the dynamic loader rejects, and a real shared
  // library that loads but lacks the NetCDF functions.
  const Library broken[] = {
      {"not-a-library", "cannot use NetCDF: libnetcdf.so.19 cannot be loaded: "},
      {"another-library", "cannot use NetCDF: no nc_create in libnetcdf.so.19"},
  };
  std::filesystem::create_directory(libraries + "/not-a-library");
  std::ofstream(libraries + "/not-a-library/libnetcdf.so.19") << "not a shared library\n";
  std::filesystem::create_directory(libraries + "/another-library");
  // The project's own library is copied under the file name that the program asks the loader for,
  // so it is found and loaded before the missing function is noticed.
  std::filesystem::copy_file(IONPRED_SHARED_LIBRARY,
                             libraries + "/another-library/libnetcdf.so.19");

  const std::string output = scratch_folder("broken-netcdf-output");
  struct Case {
    std::vector<std::string> arguments;
    bool writes_netcdf;
    const char* why;
  };
  const Case cases[] = {
      {with(kGrid, {"--format", "netcdf", "-o", output + "/grid.nc"}), true, "grid NetCDF"},
      {{"series", "--lat", "40", "--lon", "255", "--from", "1990-06-20", "--to", "1990-06-21",
        "--ssn", "100", "--coeffs", kDemo, "--format", "netcdf", "-o", output + "/series.nc"},
       true,
       "series NetCDF"},
      {kDay, false, "day CSV"},
      {kGrid, false, "grid CSV"},
      {{"--version"}, false, "version"},
  };
  for (const Library& library : broken) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(library.folder) + ", " + c.why);
      CommandSetup setup;
      setup.arguments = c.arguments;
      setup.environment = {"LD_LIBRARY_PATH=" + libraries + "/" + library.folder};
      const CommandRun run = run_command(IONPRED_MAP_EXE, setup);
      // A crash would have no exit status to compare, so it ends the test here and reports the
      // signal.
      ASSERT_TRUE(run.exited) << "signal " << run.signal;
      if (c.writes_netcdf) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind("ionpred-map: " + std::string(library.message), 0), 0u) << run.err;
      } else {
        // The reference run has the same arguments but no changed library path. Standard error is
        // compared as well, so even a warning about NetCDF would fail the case.
        const CommandRun plain = run_command(IONPRED_MAP_EXE, c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, plain.err);
      }
      // All cases share this folder and it must be empty after each run, so a NetCDF command that
      // failed may not leave an empty or partial file.
      EXPECT_EQ(names_in(output), std::vector<std::string>{});
    }
  }
}

// A grid that takes a few seconds on one thread (12 days of a 1-degree grid at 24 times, some
// 19 million points: well beyond the second before the bar's first drawing), run on a
// pseudo-terminal by script(1) so that standard error is a terminal.
std::string on_terminal(const std::vector<std::string>& extra) {
  // The grid goes to /dev/null to keep its rows out of the captured screen, and one thread keeps
  // the run from getting too short on a machine with many cores.
  std::string command = std::string("'") + IONPRED_MAP_EXE +
                        "' grid --year 1990 --days 1:12 --ssn 100 --ut 0-23 --threads 1 "
                        "--coeffs '" +
                        kDemo + "' -o /dev/null";
  // The extra words are appended without quotes, so they must be plain options that the shell does
  // not split or expand.
  for (const std::string& e : extra) command += " " + e;
  // With -e script returns the status of the command, without which the check below would say
  // nothing about ionpred-map; -q drops script's own messages, and the log goes to /dev/null. What
  // the command shows on the terminal arrives in run.out, standard error included.
  const CommandRun run = run_command(SCRIPT_EXE, {"-qec", command, "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return run.out;
}

TEST(CommandLine, ProgressBarOnATerminalOnly) {
  const std::string shown = on_terminal({});
  // The carriage return is how the bar is redrawn in place, and the "#" asks for at least one
  // filled cell: an empty bar, "[.", would not match.
  EXPECT_TRUE(has(shown, "\r[#")) << shown;
  EXPECT_TRUE(has(shown, "points/s")) << shown;
  EXPECT_TRUE(has(shown, "%")) << shown;
  EXPECT_TRUE(has(shown, " ETA ")) << shown;

  // The same long run as above, so the bar is absent because of --quiet and not because the run
  // ended before its first drawing.
  EXPECT_FALSE(has(on_terminal({"--quiet"}), "points/s"));

  // Not a terminal: nothing on standard error.
  const CommandRun piped = run_command(
      IONPRED_MAP_EXE, {"grid", "--year", "1990", "--days", "1:4", "--ssn", "100", "--ut", "0-23",
                        "--threads", "1", "--coeffs", kDemo, "-o", "/dev/null"});
  EXPECT_EQ(piped.status, 0);
  // The whole of standard error is compared, so a single stray carriage return or piece of the bar
  // would fail.
  EXPECT_EQ(piped.err, kDemonstrationNote);  // the note on the coefficients, no bar
}

}  // namespace
