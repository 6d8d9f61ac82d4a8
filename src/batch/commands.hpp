// The commands of ionpred-map, from the option values as typed to the written output.
// The command line itself (option names, help texts, exit statuses) belongs to the program;
// these routines check the values, compute and write.
//
// Every command throws:
//   UsageError              a value that the command cannot take (exit status 2)
//   MissingDirectoryError   the coefficient directory does not exist (exit status 1)
//   ionpred::DataError      a coefficient file that cannot be read (exit status 1)
//   OutputError             the output cannot be written (exit status 1)
//   InputError              a table of points or a sunspot file with a bad row (exit status 1)
// An output file that was begun is removed when the command fails (except by points, which
// keeps the rows before a bad one).
//
// Every output names the coefficient files it used by their SHA-256 digests (see
// provenance.hpp); when they are the bundled demonstration set, the command also says so once
// on standard error.
#pragma once

#include <istream>
#include <string>

namespace ionpred::batch {

// Options shared by the commands of one place and day.
// The day is `year` and `day`, or `date` (YYYY-MM-DD), not both.
struct DayCommand {
  std::string latitude, longitude, year, day, date, sunspot;
  std::string interval = "60";     // minutes
  std::string format;              // csv, json or console; for plot-day svg, png, pdf; empty: by -o
  std::string size;                // plot-day: WIDTHxHEIGHT of a PNG or PDF, or empty
  std::string coefficients = ".";  // directory of URSI11.ASC .. URSI22.ASC
  std::string output = "-";        // file, or - for standard output
  bool metadata = false;           // CSV: the provenance as comment lines first
  std::string command_line;        // the whole command line, for the provenance
  std::string time_zone;           // --tz: a zone, LMT, or empty for none
  // Taken as every computing command takes them; a day is one place, computed on one thread
  // and too short for a progress bar.
  unsigned threads = 0;
  bool quiet = false;
};

// The options of the grid commands: `year` with `day` or `days` (FIRST:LAST), or `date`
// (YYYY-MM-DD), or `from` and `to` (dates of one year).
struct GridCommand {
  std::string year, day, days, date, from, to, sunspot, times;
  std::string sunspot_file;  // grid: sunspot numbers by date, instead of `sunspot`
  std::string lat_step = "1", lon_step = "1";  // degrees
  std::string format;                          // csv or netcdf; empty: by -o
  std::string size;                            // plot-map: as for plot-day
  std::string coefficients = ".";
  std::string output = "-";
  unsigned threads = 0;      // 0: one per hardware thread
  bool quiet = false;        // no progress bar
  int deflate = 1;           // NetCDF zlib level, 0 to 9
  std::string command_line;  // the whole command line, for the provenance
  bool metadata = false;     // CSV: the provenance as comment lines first
  // plot-map only:
  std::string range;                   // colour range: MIN:MAX, auto, or empty for the fixed one
  std::string layer = "foF2";          // foE, foF1 or foF2
  std::string coastlines;              // shoreline file, "none", or empty for the packaged one
  std::string lon_range = "-180:180";  // longitudes shown: -180:180 or 0:360
};

// The options of series and plot-series: a place, the days from `from` to `to`, the times of
// each day (`times` or `interval`), the sunspot number (`sunspot` or `sunspot_file`).
struct SeriesCommand {
  std::string latitude, longitude, from, to, times, interval, sunspot, sunspot_file;
  std::string format;  // csv, json or netcdf; for plot-series svg, png, pdf; empty: by -o
  std::string size;    // plot-series: as for plot-day
  std::string coefficients = ".";
  std::string output = "-";
  std::string range;  // plot-series: colour range, as for plot-map
  unsigned threads = 0;
  bool quiet = false;
  bool metadata = false;
  std::string command_line;
  std::string time_zone;  // --tz: a zone, LMT, or empty for none
};

// The options of points.
struct PointsCommand {
  std::string input = "-";  // CSV file, or - for standard input
  std::string format;       // csv, json or netcdf; empty: by -o
  // The sunspot number of a table without the column: one (`sunspot`) or by date from a file.
  std::string sunspot, sunspot_file;
  std::string coefficients = ".";
  std::string output = "-";
  unsigned threads = 0;
  bool quiet = false;
  bool metadata = false;
  std::string command_line;
  std::string time_zone;  // --tz: a zone, LMT, or empty for none
};

// The diurnal table in the chosen format.
void run_day(const DayCommand& command);

// The grid, as CSV or NetCDF (NetCDF needs an output file).
void run_grid(const GridCommand& command);

// The diurnal curves as SVG, PNG or PDF (by the format, else by the output's extension).
void run_plot_day(const DayCommand& command);

// The world map of foF2 at one time as SVG, PNG or PDF; days, from and to are not used,
// times holds one time.
void run_plot_map(const GridCommand& command);

// The series as CSV, JSON lines or NetCDF (NetCDF needs an output file).
void run_series(const SeriesCommand& command);

// The day-by-UT picture of foF2 of the series as SVG, PNG or PDF.
void run_plot_series(const SeriesCommand& command);

// The table of points with their results, as CSV, JSON lines or NetCDF (NetCDF needs an
// output file). Rows are read from the input
// file, or from `standard_input` for "-". A row that cannot be read ends the command with
// InputError after the rows before it have been written.
void run_points(const PointsCommand& command, std::istream& standard_input);

}  // namespace ionpred::batch
