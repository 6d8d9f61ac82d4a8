// ionpred-map: the predictions of the interactive ionpred program in bulk, for scripts and
// other tools: diurnal tables as CSV or JSON lines, grids over the globe as CSV or NetCDF,
// series at one place over many days, tables of points, and pictures (SVG, PNG or PDF) of the
// curves of a day, of a world map of foF2 and of a series.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <ionpred/predictor.hpp>
#include <ionpred/version.hpp>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "batch/coastlines.hpp"
#include "batch/coefficient_folder.hpp"
#include "batch/coefficient_hints.hpp"
#include "batch/command_errors.hpp"
#include "batch/commands.hpp"

using namespace ionpred::batch;

namespace {

// Returned on four paths in main: an unknown command word, an empty value after '=', a parse error
// and a UsageError thrown while a command runs.
constexpr int kUsageStatus = 2;  // a bad command line
// Also the status of any std::exception that has no clause of its own in main, so an unexpected
// failure while a command runs ends with 1 as well.
constexpr int kDataStatus = 1;   // coefficients or output that fail
// Starts with a line break because it is appended straight to a message; report() adds the final
// one.
constexpr const char* kTryHelp = "\nTry 'ionpred-map --help' for more information.";

constexpr const char* kDescription = R"(ionpred-map - the ionospheric predictions of ionpred in bulk

Critical frequencies foE, foF1 and foF2 of the ionosphere as diurnal tables, global grids
and pictures. Every number is the one that the interactive ionpred program gives for the
same place, year, day, universal time and sunspot number.)";

// The raw string opens with a line break and the example texts end with one, so joining them in
// main leaves one blank line between the two parts. The sentence on repeated options rests on the
// TakeLast policy set in main and has to change with it.
constexpr const char* kInputs = R"(
Years are taken as ionpred takes them: 0 to 60 mean 2000 to 2060, 61 to 999 mean 1961 to
2899. Longitudes are degrees east, -180 to 360 (-105 and 255 are the same place); ionpred
asks for 0 to 359.999, so give them that way to compare with it. Numbers are read as
ionpred reads them at its prompts: 1e-400 is 0, 1.5D3 and 1.5+3 are 1500. A negative value
is written --lat=-33.9 or --lat -33.9. --date YYYY-MM-DD may stand for --year and --day.
The foF2 coefficients are the files URSI11.ASC (January) to URSI22.ASC (December) in the
directory of --coeffs, else in the directory that the environment variable IONPRED_COEFFS
names, else in the bundled folder of a synthetic demonstration set, not for forecasting
(with a line on standard error that says so). When an option is given twice, the last one
counts.

Without --format, the format of an output follows the extension of -o, in any case: .csv,
.json (.jsonl, .ndjson), .nc (.nc4), .svg, .png, .pdf; a name without one (standard output,
/dev/null) takes the command's default. An extension that is not a format of the command
(-o map.jpg, -o day.svg for a table) is a bad command line, status 2, unless --format names
the format.

Provenance: every output names the coefficient files it used by their SHA-256 digests and
says whether they are the demonstration set: NetCDF files in global attributes (source,
history, date_created, license, coefficients_synthetic, coefficients_sha256), JSON lines in
a first line {"metadata":{...}}, CSV in '#' comment lines before the header with --metadata,
pictures in a visible note. With the demonstration set, a note also goes to standard error.
)";

// Closes every help text, so it ends without a line break. The numbers are typed by hand and must
// agree with kUsageStatus and kDataStatus. The statuses of 128 + N do not come from a return
// statement of main, which yields 0, 1 or 2.
constexpr const char* kExitStatus = R"(
Exit status: 0 on success, 2 for a bad command line or option value, 1 when a coefficient
directory or file, a table of points, a sunspot file or a coastline file cannot be read or
the output cannot be written (a missing coefficient file is named with a file of its name in
another case, --coeffs, IONPRED_COEFFS and the demonstration folder), 128 + N when signal N
(SIGINT, SIGTERM, SIGHUP, SIGXFSZ) ends the run; an output file that was begun is then
removed and a previous file of its name left as it was.)";

constexpr const char* kMainExamples = R"(
Examples:
  ionpred-map day --lat 40 --lon 255 --year 1990 --day 172 --ssn 100 --interval 30
  ionpred-map grid --year 1990 --day 172 --ssn 100 --ut 0-23 --format netcdf -o june.nc
  ionpred-map plot-map --date 1990-06-21 --ssn 100 --ut 12:00 -o map.png
  ionpred-map series --lat 40 --lon 255 --from 1990-01-01 --to 1990-12-31 --ssn 100
  ionpred-map points --input stations.csv

Run ionpred-map COMMAND --help for the options of a command.
)";

// The column names here and in the texts below are plain text with no link to the code that writes
// the output, so a renamed, added or moved column must be changed here by hand too.
constexpr const char* kDayExamples = R"(
CSV columns: time,latitude,longitude,sunspot_number,hour,minute,foE,foF1,foF2,sunrise,
sunset,sun.
Frequencies are MHz to 0.001, sunrise and sunset local mean time in hours; foF1 is empty
where no F1 layer is predicted, sunrise and sunset are empty when the sun does not rise or
set, and sun then says never_sets or never_rises (else normal); time is ISO 8601 in UTC
(24:00 as 00:00 of the next day). JSON lines have the same keys, with null for empty
values, after the metadata line. The console format is ionpred's own header block and
rows. --tz adds local time: a column local_time after time (ISO 8601 with the zone's
offset, none for LMT), a LOCAL TIME column in the console format, a second axis in
plot-day.

Examples:
  ionpred-map day --lat 40 --lon 255 --year 1990 --day 172 --ssn 100 --interval 30
  ionpred-map day --lat=-33.9 --lon 151.2 --year 2001 --day 10 --ssn 120 --format console
)";

// The default level of 1 is stated here and again in the help of --deflate; both are literals, so
// a new default needs both edited.
constexpr const char* kGridExamples = R"(
CSV is in long form, one line per time, latitude and longitude:
time (ISO 8601, UTC),latitude,longitude,sunspot_number,day,hour,minute,foE,foF1,foF2.
NetCDF-4 files
follow the CF conventions: dimensions time, latitude, longitude; time in hours since 1 January of the year in the
proleptic Gregorian calendar (the model's leap rule for every year); foF1 holds the fill
value where no F1 layer is predicted; the inputs and the provenance are global
attributes. With --ssn-file (the file as for series) each day takes its own sunspot
number, a NetCDF coordinate sunspot_number along time. A range of --from and --to may
cross the end of a year: its time counts on from 1 January of the first year.
Each time of a variable is stored in eight chunks of latitude bands, compressed
with shuffle and zlib at --deflate: 1 by default; 4 makes files about 5 % smaller and takes
half as long again to compress, 9 about 6 % smaller and four times as long, 0 three times
larger. The times of --ut are taken in order, each once; over a range of days the 24:00 of a
day is the next day's 00:00, so when --ut holds both, 24:00 is given on the last day only.
Progress is shown on standard error when it is a terminal and the run takes more than a
second.

Examples:
  ionpred-map grid --year 1990 --day 172 --ssn 100 --ut 0-23 --format netcdf -o june.nc
  ionpred-map grid --year 1990 --days 1:31 --ssn 100 --ut 0,12 --lat-step 5 --lon-step 5
  ionpred-map grid --from 1990-03-01 --to 1990-03-31 --ssn 100 --ut 0,12 --lat-step 5
)";

constexpr const char* kPlotDayExamples = R"(
The picture shows foE, foF1 and foF2 against universal time, the night shaded, and
sunrise and sunset marked with their local times.

The format follows the extension of --output (.svg, .png, .pdf) unless --format names it;
standard output gets SVG.

Example:
  ionpred-map plot-day --lat 40 --lon 255 --year 1990 --day 172 --ssn 100 -o day.svg
)";

constexpr const char* kPlotMapExamples = R"(
The picture shows foF2, or the layer of --layer (foE, or foF1 with a grey hatch where no
F1 layer is predicted), over the globe (180 W to 180 E, or 0 to 360 E with --lon-range 0:360) in colour
bands with their scale, fixed at 0 to 15 MHz (foF1 0 to 8, foE 0 to 5) unless --range says
otherwise, coastlines and lakes, a 30-degree graticule, the dip equator of the field
model, the day/night terminator and the subsolar point. The coastlines come from
Debian's gmt-gshhg-low package (its file binned_GSHHS_l.nc in /usr/share/gmt-gshhg) or
from --coastlines FILE; without them the map says so in a note. The format follows the
extension of --output (.svg, .png, .pdf) unless --format names it.

Example:
  ionpred-map plot-map --year 1990 --day 172 --ssn 100 --ut 12:00 -o map.svg
  ionpred-map plot-map --date 1990-06-21 --ssn 100 --ut 12:00 --layer foE -o foe.png
  ionpred-map plot-map --date 1990-12-21 --ssn 150 --ut 0 --range 0:18 -o map.pdf
)";

// In a raw string a backslash before a line break is kept as typed, so the help shows the shell's
// continuation sign and the example can be pasted as two lines. In an ordinary literal the two
// lines would be joined and the sign lost.
constexpr const char* kSeriesExamples = R"(
One row per day and time, from --from to --to: the times of --ut (rising, below 24:00), or
every --interval minutes from 00:00 (default 60). The sunspot number is --ssn for every
day, or from --ssn-file: lines DATE,R (YYYY-MM-DD,R with R from 0 to 400; a header line,
blank lines and lines starting with # are skipped) of at most 4096 bytes each, the dates
rising; days between two dates take the value interpolated linearly. A bad line of the file
(its date, its number, a line too long) ends the run with status 1 and names its line and
column; a day from --from to --to outside the file's dates is a bad option value, status 2.

CSV columns: time,latitude,longitude,sunspot_number,foE,foF1,foF2,sunrise,sunset,sun, as
for day. JSON lines have the same keys after the metadata line. NetCDF-4 files (CF
featureType timeSeries) hold foE, foF1, foF2, sunspot_number, sunrise and sunset along
time (hours since 00:00 UT of --from).

Examples:
  ionpred-map series --lat 40 --lon 255 --from 1990-01-01 --to 1990-12-31 --ut 0,12 --ssn 100
  ionpred-map series --lat 52 --lon 13 --from 2001-01-01 --to 2001-03-31 --ssn-file ssn.csv \
      --format netcdf -o berlin.nc
)";

constexpr const char* kPlotSeriesExamples = R"(
The picture shows foF2 in colour with the date across and universal time up, one column a
day, with the day's sunrise and sunset as curves in universal time. The colour range is
fixed at 0 to 15 MHz unless --range says otherwise. --tz adds a local time axis at the
right, on the first day's clock. The format follows the extension of --output (.svg, .png,
.pdf) unless --format names it.

Example:
  ionpred-map plot-series --lat 40 --lon 255 --from 1990-01-01 --to 1990-12-31 \
      --interval 30 --ssn 100 -o year.png
)";

// The \n in the printf example stays two characters because the string is raw, which is what the
// shell's printf needs to see. An ordinary literal would break the example over several lines.
constexpr const char* kPointsExamples = R"(
The input is CSV whose header line names its columns, in any order: time, latitude,
longitude and sunspot_number, one point per line: the time YYYY-MM-DDTHH:MM[:SS][Z] in
UTC, latitude and longitude in degrees, the sunspot number. With --ssn R (every row) or
--ssn-file FILE (by the row's date, the file as for series) the table has no
sunspot_number column. Any other column (a station, an observed value) is passed through
as typed. Fields are not quoted. Each point is independent (a station list, a trajectory).

The output has the columns time,latitude,longitude,sunspot_number, the other columns of
the input in their order, then foE,foF1,foF2,sunrise,sunset,sun, as for day; JSON lines
have the same keys after the metadata line (the other columns as strings). NetCDF-4 files
(CF featureType point) hold them along the dimension point, the other columns as strings.

A row that cannot be read stops the command: the rows before it are written, the message
names the line and the column of the bad value, and the exit status is 1. A header with an
empty or a repeated name, or one named as a result, is a bad option value, status 2. A
line holds at most 4096 bytes besides its end (a longer one is refused at its byte 4097);
a number beyond the range of a single (3.4028235e38) is refused, one too small for a
single is 0. A table has at most 10000000 rows.

Examples:
  ionpred-map points --input stations.csv -o predictions.csv
  ionpred-map points --input stations.csv --ssn-file ssn.csv -o predictions.nc
  printf 'time,latitude,longitude,sunspot_number\n1990-06-21T12:00Z,40,255,100\n' |
      ionpred-map points --format json
)";

// Joins all words with single spaces, the program name included, and adds no quotes: the two words
// -o and "my map.png" come out as -o my map.png. The result is a record for the provenance of an
// output, and the word boundaries cannot be recovered from it.
std::string command_line(int argc, char** argv) {
  std::string line;
  for (int k = 0; k < argc; ++k) {
    if (k > 0) line += ' ';
    line += argv[k];
  }
  return line;
}

// Where the coefficient files come from and where the output goes, common to all commands.
void add_files_options(CLI::App& command, std::string& coefficients, std::string& output) {
  // The parser keeps a reference to the string and writes to it only during app.parse. The string
  // must therefore outlive the parse, which holds because main passes members of its own local
  // structures. This applies to each option added by these helpers.
  command
      .add_option("--coeffs", coefficients,
                  "Directory of the coefficient files (default: $IONPRED_COEFFS, else the "
                  "demonstration set)")
      ->type_name("DIR");
  command
      .add_option("-o,--output", output,
                  "Write to FILE, not standard output; replaced on success (other hard links "
                  "keep the old file)")
      ->type_name("FILE");
}

// Used by day, plot-day, series, plot-series and points. The two grid commands do not call it, so
// --tz is an unknown option there and ends with status 2.
void add_time_zone_option(CLI::App& command, std::string& time_zone) {
  command
      .add_option("--tz", time_zone,
                  "Local time too: an IANA time zone (Europe/Berlin) or LMT, local mean time "
                  "from the longitude")
      ->type_name("ZONE");
}

// Used by the four commands that write tables: day, grid, series and points. A flag takes no
// value, so the word after it is read as the next option.
void add_metadata_flag(CLI::App& command, bool& metadata) {
  command.add_flag("--metadata", metadata,
                   "CSV: the provenance (coefficient digests, command line, time) as '#' lines "
                   "before the header");
}

// The names are matched exactly, so --format PNG is refused during the parse. When the option is
// absent the string keeps what the caller put there; main clears it for the picture commands, so
// an empty format means that none was named.
void add_picture_format(CLI::App& command, std::string& format, std::string& size) {
  command
      .add_option("--format", format, "svg, png or pdf (default: by the extension of -o, else svg)")
      ->check(CLI::IsMember({"svg", "png", "pdf"}))
      ->type_name("FORMAT");
  // No check is attached, so the parser accepts any text here; the form and the limits named in
  // the help are not tested at this point.
  command
      .add_option("--size", size,
                  "PNG or PDF size in pixels, 100 to 6000 a side (default the picture's own: "
                  "1000x560, plot-day 920x560); the picture is scaled to fit")
      ->type_name("WIDTHxHEIGHT");
}

// --threads and -q, which every computing command takes.
void add_run_options(CLI::App& command, unsigned& threads, bool& quiet,
                     const std::string& threads_help = "Worker threads (default: one per core)",
                     const std::string& quiet_help = "No progress bar on standard error") {
  // Both ends of the range are allowed: 1 and 1024 pass, 0 and 1025 are parse errors. Without the
  // option the variable keeps the value that the command structure starts with.
  command.add_option("--threads", threads, threads_help)
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u));
  command.add_flag("-q,--quiet", quiet, quiet_help);
}

// The options of one place and day, shared by day and plot-day.
void add_place_day_options(CLI::App& command, DayCommand& c) {
  // A missing required option is a parse error and so ends with status 2. The limits in the help
  // are only text here, as no range check is attached to the option.
  command.add_option("--lat", c.latitude, "Geographic latitude, degrees north (-90 to 90)")
      ->required()
      ->type_name("DEG");
  command.add_option("--lon", c.longitude, "Geographic longitude, degrees east (-180 to 360)")
      ->required()
      ->type_name("DEG");
  // None of --year, --day and --date is required, because a date may replace the other two. The
  // parser therefore also accepts all three together or none of them, and the choice between them
  // is left to the command.
  command.add_option("--year", c.year, "Year, as ionpred takes it (1990, or 90)")
      ->type_name("YEAR");
  command.add_option("--day", c.day, "Day of the year, 1 = 1 January")->type_name("N");
  command.add_option("--date", c.date, "Date instead of --year and --day")->type_name("YYYY-MM-DD");
  command.add_option("--ssn", c.sunspot, "Sunspot number, 0 or more")->required()->type_name("R");
  // The default shown is read from the structure at the moment of this call. A command that wants
  // another default must set it first: plot-day stores 10 before it calls this function and its
  // help then says "default 10". Set afterwards, the value would still apply but the help would
  // show the old one.
  command
      .add_option(
          "--interval", c.interval,
          "Minutes between rows, 1 to 32767, from 00:00 to 24:00 UT (default " + c.interval + ")")
      ->type_name("MIN");
  add_files_options(command, c.coefficients, c.output);
  add_run_options(command, c.threads, c.quiet,
                  "Worker threads, as for the other commands (a day is one place: one thread)",
                  "No progress bar on standard error (a day shows none)");
}

// The options of a grid, shared by grid and plot-map.
void add_grid_options(CLI::App& command, GridCommand& c, const std::string& times_help,
                      bool day_range) {
  command.add_option("--year", c.year, "Year, as ionpred takes it (1990, or 90)")
      ->type_name("YEAR");
  command.add_option("--day", c.day, "Day of the year, 1 = 1 January")->type_name("N");
  command.add_option("--date", c.date, "Date instead of --year and --day")->type_name("YYYY-MM-DD");
  // True for grid and false for plot-map, which draws one moment. On plot-map the range options do
  // not exist at all, so giving one of them is a parse error instead of being silently ignored.
  if (day_range) {
    command.add_option("--days", c.days, "Range of days FIRST:LAST instead of --day")
        ->type_name("A:B");
    command
        .add_option("--from", c.from,
                    "First date of a range, with --to (the range may cross years)")
        ->type_name("YYYY-MM-DD");
    command.add_option("--to", c.to, "Last date of the range")->type_name("YYYY-MM-DD");
  }
  // With a range of days the number may come from --ssn or from a file, so neither can be required
  // by the parser. A map has only --ssn, which is therefore mandatory.
  if (day_range) {
    command.add_option("--ssn", c.sunspot, "Sunspot number of every day, 0 or more")
        ->type_name("R");
    command.add_option("--ssn-file", c.sunspot_file, "Sunspot numbers by date: lines DATE,R")
        ->type_name("FILE");
  } else {
    command.add_option("--ssn", c.sunspot, "Sunspot number, 0 or more")->required()->type_name("R");
  }
  // Required by both commands, but with different meanings: grid passes a help text for a list of
  // times and plot-map one for a single time. The parser stores the text unexamined in either
  // case.
  command.add_option("--ut", c.times, times_help)
      ->required()
      ->type_name(day_range ? "LIST" : "TIME");
  // As with --interval, the default in the help comes from the structure as it stands now, so a
  // caller must change the step before this call and not after it.
  command
      .add_option("--lat-step", c.lat_step,
                  "Latitude step, degrees; latitudes from -90 to 90 (default " + c.lat_step + ")")
      ->type_name("DEG");
  // Longitudes stop below 360 because 360 is the meridian of 0 again: a step of 5 ends at 355 and
  // gives 72 columns. Latitudes include both poles, so the same step gives 37 rows.
  command
      .add_option(
          "--lon-step", c.lon_step,
          "Longitude step, degrees; longitudes from 0 below 360 (default " + c.lon_step + ")")
      ->type_name("DEG");
  add_files_options(command, c.coefficients, c.output);
  add_run_options(command, c.threads, c.quiet);
}

// The options of a series at one place, shared by series and plot-series.
void add_series_options(CLI::App& command, SeriesCommand& c) {
  command.add_option("--lat", c.latitude, "Geographic latitude, degrees north (-90 to 90)")
      ->required()
      ->type_name("DEG");
  command.add_option("--lon", c.longitude, "Geographic longitude, degrees east (0 to 360)")
      ->required()
      ->type_name("DEG");
  // A series has no --year, --day or --date; its two dates are the only way to name the days, so
  // both are required.
  command.add_option("--from", c.from, "First date")->required()->type_name("YYYY-MM-DD");
  command.add_option("--to", c.to, "Last date")->required()->type_name("YYYY-MM-DD");
  // Unlike the grid commands, a series does not require --ut, because --interval can describe the
  // times instead. The parser does not stop the two from being given together.
  command
      .add_option("--ut", c.times,
                  "Universal times of each day: 0,6,12,18 or 0-23/30 (MINUTES 1 to 32767)")
      ->type_name("LIST");
  // This default is a literal and is not read from the structure as in the day options, so it must
  // be kept equal to the structure's value by hand.
  command
      .add_option("--interval", c.interval,
                  "Minutes between times from 00:00, 1 to 32767 (default 60)")
      ->type_name("MIN");
  // Neither source of the sunspot number is marked as required, since either may serve; the parser
  // lets a command line through that has both or none.
  command.add_option("--ssn", c.sunspot, "Sunspot number of every day, 0 or more")->type_name("R");
  command.add_option("--ssn-file", c.sunspot_file, "Sunspot numbers by date: lines DATE,R")
      ->type_name("FILE");
  add_files_options(command, c.coefficients, c.output);
  add_run_options(command, c.threads, c.quiet);
}

// The folder of the demonstration set: the installed one when it holds the files, else the
// one of the sources that the program was built from.
std::string demonstration_folder() {
  // Passing an error code selects the form of exists() that does not throw. A folder that cannot
  // be examined then counts as one without the file, and the code itself is not looked at.
  std::error_code error;
  // Only the January file is tested, as a sign for the whole set. The installed folder wins when
  // it has the file and also when neither folder has it; the source folder is chosen only when it
  // alone has the file. With both folders empty, later messages thus name the installed path.
  if (std::filesystem::exists(std::filesystem::path(IONPRED_INSTALLED_DEMO_DIR) / "URSI11.ASC",
                              error) ||
      !std::filesystem::exists(std::filesystem::path(IONPRED_SOURCE_DEMO_DIR) / "URSI11.ASC",
                               error)) {
    return IONPRED_INSTALLED_DEMO_DIR;
  }
  return IONPRED_SOURCE_DEMO_DIR;
}

// Returns the status it was given, so a caller can print and leave in one statement. The message
// goes to standard error because standard output may be carrying a table or a picture.
int report(const std::string& message, int status) {
  std::cerr << "ionpred-map: " << message << '\n';
  return status;
}

}  // namespace

// Each command gets its own option structure and its own parser entry that writes into it. The
// order is fixed: register the options, attach the help texts, reject two kinds of bad command
// line by hand, parse, settle the coefficient folder, then run the one command that was parsed.
// The structures are locals of main because the parser holds references to their members until the
// parse is over. Errors leave through report(), with status 2 for what the user typed and 1 for
// data and output.
int main(int argc, char** argv) {
  CLI::App app(kDescription, "ionpred-map");
  app.set_version_flag("--version", "ionpred-map " IONPRED_VERSION);
  // Exactly one command must be given. The run section below relies on this: it tests the commands
  // one after another without else, and only one test can succeed.
  app.require_subcommand(1);
  app.get_formatter()->column_width(26);
  // Must come before the first add_subcommand, since a command copies these defaults when it is
  // created and an option takes them when it is added. With it, --lat 40 --lat 50 means 50; a
  // command created earlier would treat the repetition as an error.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  // The commands, in the order of the help.
  enum CommandIndex {
    kDay,
    kGrid,
    kPlotDay,
    kPlotMap,
    kSeries,
    kPlotSeries,
    kPoints,
    // Stays last, so that its value, 7, is the length of the name array. A new command needs an
    // enumerator before it and a name at the same position below. A forgotten name would leave a
    // null pointer at the end of the array, which the search for the first word would then compare
    // as text.
    kCommandCount
  };
  const char* const names[kCommandCount] = {"day",    "grid",        "plot-day", "plot-map",
                                            "series", "plot-series", "points"};

  DayCommand day_options;
  CLI::App* day = app.add_subcommand(
      names[kDay], "Diurnal table at one place: CSV (default), JSON lines or the console's layout");
  add_place_day_options(*day, day_options);
  add_time_zone_option(*day, day_options.time_zone);
  day->add_option("--format", day_options.format,
                  "csv, json or console (default: by the extension of -o, else csv)")
      ->check(CLI::IsMember({"csv", "json", "console"}))
      ->type_name("FORMAT");

  // Taken once, before the parse, so it holds the words as typed and not the values after
  // defaults. Every option structure receives the same text.
  const std::string typed = command_line(argc, argv);
  day_options.command_line = typed;
  add_metadata_flag(*day, day_options.metadata);

  GridCommand grid_options;
  grid_options.command_line = typed;
  CLI::App* grid = app.add_subcommand(
      names[kGrid], "foE, foF1, foF2 over a latitude/longitude grid: CSV in long form or NetCDF-4");
  add_grid_options(*grid, grid_options,
                   "Universal times H[:MM] and ranges START-END[/MINUTES], MINUTES 1 to 32767: "
                   "0,6,12,18 or 0-23 or 0-24/30",
                   true);
  grid->add_option("--format", grid_options.format,
                   "csv or netcdf (needs --output) (default: by the extension of -o, else csv)")
      ->check(CLI::IsMember({"csv", "netcdf"}))
      ->type_name("FORMAT");
  // Level 0 is a valid choice and means no compression, so the lower bound is 0 and not 1.
  grid->add_option("--deflate", grid_options.deflate,
                   "NetCDF compression, 0 (none) to 9 (smallest, slowest); default 1")
      ->check(CLI::Range(0, 9))
      ->type_name("LEVEL");
  add_metadata_flag(*grid, grid_options.metadata);

  DayCommand plot_day_options;
  // Must precede add_place_day_options, which copies this value into the help text.
  plot_day_options.interval = "10";
  // Cleared because the structure is shared with the day command. If it is still empty after the
  // parse, the user named no format and the extension of the output decides.
  plot_day_options.format = "";
  plot_day_options.command_line = typed;
  CLI::App* plot_day = app.add_subcommand(
      names[kPlotDay], "Diurnal curves of foE, foF1 and foF2 as an SVG, PNG or PDF picture");
  add_place_day_options(*plot_day, plot_day_options);
  add_time_zone_option(*plot_day, plot_day_options.time_zone);
  add_picture_format(*plot_day, plot_day_options.format, plot_day_options.size);

  GridCommand plot_map_options;
  plot_map_options.format = "";
  plot_map_options.command_line = typed;
  CLI::App* plot_map = app.add_subcommand(
      names[kPlotMap],
      "World map of foF2 (or --layer) at one universal time as an SVG, PNG or PDF picture");
  // The final false leaves out the options for ranges of days and the sunspot file, and makes
  // --ssn required.
  add_grid_options(*plot_map, plot_map_options, "Universal time of the map, H[:MM]", false);
  add_picture_format(*plot_map, plot_map_options.format, plot_map_options.size);
  // The spelling must match exactly: --layer fof2 is refused by the parser.
  plot_map
      ->add_option("--layer", plot_map_options.layer,
                   "foE, foF1 or foF2 (default); foF1 is hatched where no F1 layer is predicted")
      ->check(CLI::IsMember({"foE", "foF1", "foF2"}))
      ->type_name("LAYER");
  // Accepts any text at this stage, because a value may be either a pair of numbers or the word
  // auto, and no check is attached.
  plot_map
      ->add_option(
          "--range", plot_map_options.range,
          "Colour range MIN:MAX in MHz, or auto (default 0:15 for foF2, 0:8 foF1, 0:5 foE)")
      ->type_name("MIN:MAX");
  // The first piece is made a std::string so that each + joins text; two string literals cannot be
  // added.
  plot_map
      ->add_option("--coastlines", plot_map_options.coastlines,
                   std::string("Shoreline file (default ") + kPackagedCoastlineFile +
                       " from gmt-gshhg-low), or none")
      ->type_name("FILE");
  plot_map
      ->add_option("--lon-range", plot_map_options.lon_range,
                   "Longitudes shown: -180:180 (default) or 0:360")
      ->check(CLI::IsMember({"-180:180", "0:360"}))
      ->type_name("RANGE");

  SeriesCommand series_options;
  series_options.command_line = typed;
  CLI::App* series = app.add_subcommand(
      names[kSeries], "A place over many days: CSV (default), JSON lines or NetCDF-4 time series");
  add_series_options(*series, series_options);
  add_time_zone_option(*series, series_options.time_zone);
  series
      ->add_option("--format", series_options.format,
                   "csv, json or netcdf (default: by the extension of -o, else csv)")
      ->check(CLI::IsMember({"csv", "json", "netcdf"}))
      ->type_name("FORMAT");
  add_metadata_flag(*series, series_options.metadata);

  SeriesCommand plot_series_options;
  plot_series_options.format = "";
  plot_series_options.command_line = typed;
  CLI::App* plot_series = app.add_subcommand(
      names[kPlotSeries],
      "foF2 of a place by date and universal time as an SVG, PNG or PDF picture");
  add_series_options(*plot_series, plot_series_options);
  add_time_zone_option(*plot_series, plot_series_options.time_zone);
  add_picture_format(*plot_series, plot_series_options.format, plot_series_options.size);
  plot_series
      ->add_option(
          "--range", plot_series_options.range,
          "Colour range MIN:MAX in MHz, or auto (default 0:15 for foF2, 0:8 foF1, 0:5 foE)")
      ->type_name("MIN:MAX");

  PointsCommand points_options;
  points_options.command_line = typed;
  CLI::App* points = app.add_subcommand(
      names[kPoints], "A table of points (time, place, sunspot number) with their predictions");
  // Not required: when it is left out, the table comes from the standard input stream that main
  // hands to run_points.
  points
      ->add_option("-i,--input", points_options.input,
                   "CSV file of points (default: standard input)")
      ->type_name("FILE");
  points
      ->add_option("--format", points_options.format,
                   "csv, json or netcdf (default: by the extension of -o, else csv)")
      ->check(CLI::IsMember({"csv", "json", "netcdf"}))
      ->type_name("FORMAT");
  // Optional like --ssn-file, because the table may carry its own sunspot_number column. Whether a
  // number is there at all can be known only after the header line has been read, which is after
  // the parse.
  points
      ->add_option("--ssn", points_options.sunspot,
                   "Sunspot number of every row, for a table without the column")
      ->type_name("R");
  points
      ->add_option("--ssn-file", points_options.sunspot_file,
                   "Sunspot numbers by date (lines DATE,R), for a table without the column")
      ->type_name("FILE");
  add_files_options(*points, points_options.coefficients, points_options.output);
  add_run_options(*points, points_options.threads, points_options.quiet);
  add_time_zone_option(*points, points_options.time_zone);
  add_metadata_flag(*points, points_options.metadata);

  // What each help text ends with.
  const std::string common = std::string(kInputs) + kExitStatus;
  // The footers must be in place before app.parse, because --help is answered from inside the
  // handling of that call and prints what has been set by then.
  app.footer(std::string(kMainExamples) + common);
  day->footer(std::string(kDayExamples) + common);
  grid->footer(std::string(kGridExamples) + common);
  plot_day->footer(std::string(kPlotDayExamples) + common);
  plot_map->footer(std::string(kPlotMapExamples) + common);
  series->footer(std::string(kSeriesExamples) + common);
  plot_series->footer(std::string(kPlotSeriesExamples) + common);
  points->footer(std::string(kPointsExamples) + common);

  // A first word that names no command gets its own message rather than "a subcommand is
  // required".
  const std::string first = argc > 1 ? argv[1] : "";
  // A word that starts with '-' is left to the parser, so --help and --version still work without
  // a command, and so is an empty word. The search compares text and not addresses, because the
  // value sought is a std::string.
  if (!first.empty() && first[0] != '-' &&
      std::find(std::begin(names), std::end(names), first) == std::end(names)) {
    std::string known;
    for (int k = 0; k < kCommandCount; ++k) {
      // The separator depends on the position: nothing before the first name, " and " before the
      // last and a comma before the others, which gives "day, grid, plot-day, plot-map, series,
      // plot-series and points".
      known += (k == 0 ? "" : k + 1 == kCommandCount ? " and " : ", ") + std::string(names[k]);
    }
    return report("unknown command '" + first + "': the commands are " + known + kTryHelp,
                  kUsageStatus);
  }

  // An empty value after '=' would leave the option without a value and take the next word
  // for it.
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    // Matches a long option whose first '=' is also its last character. "--lat=" has 6 characters
    // and its '=' at index 5, so it is refused; "--lat=40" and "--lat=4=" pass on to the parser.
    // The length test leaves out "--=", which has no name to report.
    if (word.size() > 3 && word.rfind("--", 0) == 0 && word.find('=') == word.size() - 1) {
      // The '=' is cut off for the message, so "--lat=" is reported as "--lat: no value after
      // '='".
      return report(word.substr(0, word.size() - 1) + ": no value after '='" + kTryHelp,
                    kUsageStatus);
    }
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // The library signals help and version requests by exceptions too, with exit code 0; app.exit
    // prints the text they ask for. The library's other codes are not passed on but replaced by
    // status 2.
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    return report(error.what() + std::string(kTryHelp), kUsageStatus);
  }

  // The coefficient folder of the command: named, from the environment, or the
  // demonstration set, which is said once on standard error.
  const std::pair<CLI::App*, std::string*> folders[] = {
      {day, &day_options.coefficients},           {grid, &grid_options.coefficients},
      {plot_day, &plot_day_options.coefficients}, {plot_map, &plot_map_options.coefficients},
      {series, &series_options.coefficients},     {plot_series, &plot_series_options.coefficients},
      {points, &points_options.coefficients}};
  // Writes the chosen path back into the option structure of the command, so this must happen
  // before the command runs. The pairs must name every command: one left out would run with
  // whatever its structure held, without the environment variable or the demonstration set being
  // considered.
  for (const auto& [command, folder] : folders) {
    if (!command->parsed()) continue;
    // Asks whether the option was given, not whether the string is empty. The value in the
    // structure cannot tell a named folder from a default one.
    const bool named = command->get_option("--coeffs")->count() > 0;
    const CoefficientFolder chosen =
        choose_coefficient_folder(named ? std::optional<std::string>(*folder) : std::nullopt,
                                  std::getenv(kCoefficientsVariable), demonstration_folder());
    *folder = chosen.path;
    // Said only when the demonstration set was reached by default, and on standard error so that
    // the notice never mixes with the output itself.
    if (chosen.demonstration_default) {
      std::cerr << "ionpred-map: " << demonstration_default_notice(chosen.path) << '\n';
    }
  }

  try {
    // One of these tests succeeds, as the parser demands exactly one command. A command reports
    // failure by throwing; returning normally means success and leads to status 0.
    if (day->parsed()) run_day(day_options);
    if (grid->parsed()) run_grid(grid_options);
    if (plot_day->parsed()) run_plot_day(plot_day_options);
    if (plot_map->parsed()) run_plot_map(plot_map_options);
    if (series->parsed()) run_series(series_options);
    if (plot_series->parsed()) run_plot_series(plot_series_options);
    if (points->parsed()) run_points(points_options, std::cin);
  } catch (const UsageError& error) {
    // The clauses go from the particular to the general. With std::exception first, an exception
    // type derived from it would never reach its own clause, and a bad option value could end with
    // 1 instead of 2.
    return report(error.what() + std::string(kTryHelp), kUsageStatus);
  } catch (const ionpred::DataError& error) {
    // Both the code and the wording of the reason are compared. If the text "file not found" were
    // changed where the error is made, the hints would disappear without any other sign.
    const bool missing = error.code() == "CF001" && error.reason() == "file not found";
    return report("cannot read coefficient file " + error.path() + ": " + error.reason() +
                      (missing ? missing_coefficient_hints(error.path(), demonstration_folder())
                               : std::string()),
                  kDataStatus);
  } catch (const std::exception& error) {
    // A missing coefficient directory, an output that cannot be written, and anything else.
    return report(error.what(), kDataStatus);
  }
  return 0;
}
