// The four commands of ionpred-map, from the option values as typed to the written output.
// The command line itself (option names, help texts, exit statuses) belongs to the program;
// these routines check the values, compute and write.
//
// Every command throws:
//   UsageError              a value that the command cannot take (exit status 2)
//   MissingDirectoryError   the coefficient directory does not exist (exit status 1)
//   ionpred::DataError      a coefficient file that cannot be read (exit status 1)
//   OutputError             the output cannot be written (exit status 1)
// An output file that was begun is removed when the command fails.
#pragma once

#include <string>

namespace ionpred::batch {

// Options shared by the commands of one place and day.
struct DayCommand {
  std::string latitude, longitude, year, day, sunspot;
  std::string interval = "60";     // minutes
  std::string format = "csv";      // csv, json or console
  std::string coefficients = ".";  // directory of URSI11.ASC .. URSI22.ASC
  std::string output = "-";        // file, or - for standard output
};

// The options of the grid commands; `day` or `days` (FIRST:LAST) is given, not both.
struct GridCommand {
  std::string year, day, days, sunspot, times;
  std::string lat_step = "1", lon_step = "1";  // degrees
  std::string format = "csv";                  // csv or netcdf
  std::string coefficients = ".";
  std::string output = "-";
  unsigned threads = 0;      // 0: one per hardware thread
  bool quiet = false;        // no progress bar
  int deflate = 1;           // NetCDF zlib level, 0 to 9
  std::string command_line;  // the whole command line, for the NetCDF history
};

// The diurnal table in the chosen format.
void run_day(const DayCommand& command);

// The grid, as CSV or NetCDF (NetCDF needs an output file).
void run_grid(const GridCommand& command);

// The diurnal curves as SVG; the format is not used.
void run_plot_day(const DayCommand& command);

// The world map of foF2 at one time as SVG; days and format are not used, times holds one
// time.
void run_plot_map(const GridCommand& command);

}  // namespace ionpred::batch
