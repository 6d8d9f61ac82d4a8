#include "batch/commands.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/command_values.hpp"
#include "batch/day_plot.hpp"
#include "batch/day_table.hpp"
#include "batch/grid_csv.hpp"
#include "batch/map_plot.hpp"
#include "batch/netcdf_grid_file.hpp"
#include "batch/output_file.hpp"
#include "batch/progress_bar.hpp"
#include "ionpred/predictor.hpp"
#include "predictor/dip_equator.hpp"

namespace ionpred::batch {

namespace {

constexpr std::int64_t kMostPointsPerDay = 50'000'000;  // held in memory at once
constexpr float kDipEquatorStep = 1.0f;                 // degrees of longitude

// The text output of a command: standard output for "-", else an OutputFile.
class Output {
 public:
  explicit Output(const std::string& path) {
    if (path == "-") return;
    file_ = std::make_unique<OutputFile>(path);
    stream_ =
        std::make_unique<std::ofstream>(file_->write_path(), std::ios::binary | std::ios::trunc);
    if (!*stream_) fail();
  }

  std::ostream& stream() { return stream_ ? *stream_ : std::cout; }

  // Writes what is buffered and, for a file, gives it its name.
  void commit() {
    errno = 0;
    stream().flush();
    if (stream_) stream_->close();
    if (stream_ ? stream_->fail() : !std::cout) fail();
    if (file_) file_->commit();
  }

 private:
  [[noreturn]] void fail() const {
    throw OutputError("cannot write " + (file_ ? file_->path() : std::string("standard output")) +
                      (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
  }

  std::unique_ptr<OutputFile> file_;
  std::unique_ptr<std::ofstream> stream_;
};

void require_directory(const std::string& directory) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    throw MissingDirectoryError(
        "coefficient directory " + directory +
        (std::filesystem::exists(directory, error) ? " is not a directory" : " does not exist"));
  }
}

// The library's own checks of the inputs, as usage errors.
template <typename Request>
void require_valid(const Request& request) {
  try {
    ionpred::validate(request);
  } catch (const std::invalid_argument& error) {
    throw UsageError(error.what());
  }
}

// The day of a command, with the longitude that the predictor evaluates (within 0 to 360).
DayRequest day_request(const DayCommand& c) {
  DayRequest r{};
  r.latitude = parse_latitude("--lat", c.latitude);
  r.longitude = ionpred::normalized_longitude(parse_longitude("--lon", c.longitude));
  r.year = parse_year("--year", c.year);
  r.day_number = parse_day("--day", c.day, r.year);
  r.sunspot_number = parse_sunspot_number("--ssn", c.sunspot);
  r.interval = parse_integer_option("--interval", c.interval, 1, 32767);
  require_valid(ionpred::StepRequest{.latitude = r.latitude,
                                     .longitude = r.longitude,
                                     .year = r.year,
                                     .day = r.day_number,
                                     .time = {},
                                     .sunspot_number = r.sunspot_number});
  return r;
}

// The table of a day command, with the month's file read before anything is written.
DayTable day_table_of(const DayCommand& command) {
  const DayRequest request = day_request(command);
  require_directory(command.coefficients);
  ionpred::Predictor predictor(command.coefficients);
  predictor.load_month_of(request.year, request.day_number);
  return compute_day_table(predictor, request);
}

// The grids of a command: one per day of the range.
struct GridDays {
  int year;
  DayRange days;
  float sunspot;
  std::vector<ionpred::UniversalTime> times;
  ionpred::GridPlaces places;

  ionpred::GridRequest of_day(int day) const { return {year, day, sunspot, times, places}; }
};

GridDays grid_days(const GridCommand& c) {
  GridDays r{};
  r.year = parse_year("--year", c.year);
  if (!c.day.empty() && !c.days.empty()) throw UsageError("--day and --days: give only one");
  if (c.day.empty() && c.days.empty()) throw UsageError("--day or --days is required");
  if (!c.day.empty()) {
    const int day = parse_day("--day", c.day, r.year);
    r.days = {day, day};
  } else {
    r.days = parse_day_range("--days", c.days, r.year);
  }
  r.sunspot = parse_sunspot_number("--ssn", c.sunspot);
  r.times = parse_time_list("--ut", c.times);
  r.places = parse_grid_steps("--lat-step", c.lat_step, "--lon-step", c.lon_step);
  const std::int64_t points = static_cast<std::int64_t>(r.times.size()) *
                              static_cast<std::int64_t>(r.places.latitudes.size()) *
                              static_cast<std::int64_t>(r.places.longitudes.size());
  if (points > kMostPointsPerDay) {
    throw UsageError("--lat-step, --lon-step, --ut: " + std::to_string(points) +
                     " points a day is more than " + std::to_string(kMostPointsPerDay) +
                     "; take coarser steps or fewer times");
  }
  require_valid(r.of_day(r.days.first));
  return r;
}

// Reads the file of every month of the days, so that a missing one stops the run before it
// starts.
void require_months(ionpred::Predictor& predictor, const GridDays& r) {
  std::set<int> months;
  for (int day = r.days.first; day <= r.days.last; ++day) {
    if (months.insert(ionpred::month_of_day(r.year, day)).second) {
      predictor.load_month_of(r.year, day);
    }
  }
}

ionpred::RunOptions grid_options(const GridCommand& c, ProgressBar& bar) {
  ionpred::RunOptions options;
  options.threads = c.threads;
  options.progress = [&bar](std::int64_t points) { bar.advance(points); };
  return options;
}

}  // namespace

void run_day(const DayCommand& command) {
  const DayTable table = day_table_of(command);
  Output output(command.output);
  if (command.format == "json") {
    write_day_json_lines(table, output.stream());
  } else if (command.format == "console") {
    write_day_console(table, output.stream());
  } else if (command.format == "csv") {
    write_day_csv(table, output.stream());
  } else {
    throw UsageError("--format: " + command.format + " is not csv, json or console");
  }
  output.commit();
}

void run_plot_day(const DayCommand& command) {
  const DayTable table = day_table_of(command);
  Output output(command.output);
  output.stream() << render_day_plot(table);
  output.commit();
}

void run_grid(const GridCommand& command) {
  const GridDays r = grid_days(command);
  const bool netcdf = command.format == "netcdf";
  if (!netcdf && command.format != "csv") {
    throw UsageError("--format: " + command.format + " is not csv or netcdf");
  }
  if (netcdf && command.output == "-") {
    throw UsageError(
        "--format netcdf: name the file with --output; NetCDF is not written to "
        "standard output");
  }
  require_directory(command.coefficients);
  ionpred::Predictor predictor(command.coefficients);
  require_months(predictor, r);

  const std::int64_t days = r.days.last - r.days.first + 1;
  const std::int64_t total = days * static_cast<std::int64_t>(r.times.size()) *
                             static_cast<std::int64_t>(r.places.latitudes.size()) *
                             static_cast<std::int64_t>(r.places.longitudes.size());
  ProgressBar bar(total, progress_wanted(command.quiet, stderr), stderr);
  const ionpred::RunOptions options = grid_options(command, bar);

  if (netcdf) {
    OutputFile output(command.output);
    NetcdfGridFile file(
        output.write_path(), output.path(), r.places,
        {r.year, r.days.first, r.days.last, r.sunspot, command.coefficients, command.command_line});
    for (int day = r.days.first; day <= r.days.last; ++day) {
      file.append_day(day, r.times, predictor.grid(r.of_day(day), options));
    }
    file.close();
    output.commit();
  } else {
    Output output(command.output);
    write_grid_csv_header(output.stream());
    for (int day = r.days.first; day <= r.days.last; ++day) {
      write_grid_csv_day(day, r.times, r.places, predictor.grid(r.of_day(day), options),
                         output.stream());
    }
    output.commit();
  }
  bar.finish();
}

void run_plot_map(const GridCommand& command) {
  const GridDays r = grid_days(command);
  if (r.times.size() != 1) throw UsageError("--ut: a map shows one universal time");
  require_directory(command.coefficients);
  ionpred::Predictor predictor(command.coefficients);
  require_months(predictor, r);

  ProgressBar bar(static_cast<std::int64_t>(r.places.latitudes.size() * r.places.longitudes.size()),
                  progress_wanted(command.quiet, stderr), stderr);
  const std::vector<ionpred::LayerFrequencies> values =
      predictor.grid(r.of_day(r.days.first), grid_options(command, bar));
  bar.finish();
  Output output(command.output);
  output.stream() << render_map_plot(r.places, values, detail::dip_equator(kDipEquatorStep),
                                     {r.year, r.days.first, r.sunspot, r.times.front()});
  output.commit();
}

}  // namespace ionpred::batch
