#include "batch/commands.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/command_values.hpp"
#include "batch/day_plot.hpp"
#include "batch/day_table.hpp"
#include "batch/grid_csv.hpp"
#include "batch/map_plot.hpp"
#include "batch/netcdf_grid_file.hpp"
#include "batch/number_text.hpp"
#include "batch/output_file.hpp"
#include "batch/progress_bar.hpp"
#include "ionpred/predictor.hpp"
#include "predictor/dip_equator.hpp"
#include "step/month_coefficient_file.hpp"

namespace ionpred::batch {

namespace {

constexpr std::int64_t kMostPointsPerDay = 50'000'000;  // points of all times of one day
constexpr std::int64_t kBlockPoints = 1 << 20;          // computed and written at a time
constexpr float kDipEquatorStep = 1.0f;                 // degrees of longitude

// The coefficient files of a directory: the output never overwrites one of them.
std::vector<std::string> coefficient_files(const std::string& directory) {
  std::vector<std::string> files;
  for (std::int32_t month = 1; month <= 12; ++month) {
    files.push_back((std::filesystem::path(directory) / detail::month_file_name(month)).string());
  }
  return files;
}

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

// The results of a day, checked before anything is written: a number that is not finite
// would be written as "inf" or "nan", or taken for an absent foF1.
void require_finite_results(const ionpred::StepResult& r) {
  require_finite(r.foe, "foE");
  if (r.fof1) require_finite(*r.fof1, "foF1");
  require_finite(r.fof2, "foF2");
  if (r.sun.sunrise) require_finite(*r.sun.sunrise, "the sunrise");
  if (r.sun.sunset) require_finite(*r.sun.sunset, "the sunset");
}

// The table of a day command, with the month's file read before anything is written.
DayTable day_table_of(const DayCommand& command) {
  const DayRequest request = day_request(command);
  require_directory(command.coefficients);
  ionpred::Predictor predictor(command.coefficients);
  predictor.load_month_of(request.year, request.day_number);
  DayTable table = compute_day_table(predictor, request);
  for (const DayRow& row : table.rows) require_finite_results(row.result);
  return table;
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

// The universal times of a day of the grid. The times are in order; the 24:00 of a day is the
// 00:00 of the next, so when both are asked for, 24:00 is left to the last day and every time
// of the grid is a different moment.
std::span<const ionpred::UniversalTime> times_of_day(const GridDays& r, int day) {
  const std::span<const ionpred::UniversalTime> times(r.times);
  const bool midnight_twice = times.size() > 1 && times.front().hour == 0 &&
                              times.front().minute == 0 && times.back().hour == 24;
  return midnight_twice && day < r.days.last ? times.first(times.size() - 1) : times;
}

// Computes the grid in blocks of times of about kBlockPoints points (at least one time
// each) and hands each block to `write` as it is done, so that an output that fails stops
// the run at once.
template <class Write>
void compute_grid(ionpred::Predictor& predictor, const GridDays& r,
                  const ionpred::RunOptions& options, Write write) {
  const std::int64_t per_time = static_cast<std::int64_t>(r.places.latitudes.size()) *
                                static_cast<std::int64_t>(r.places.longitudes.size());
  const std::size_t block = static_cast<std::size_t>(
      std::max<std::int64_t>(1, kBlockPoints / std::max<std::int64_t>(1, per_time)));
  for (int day = r.days.first; day <= r.days.last; ++day) {
    const std::span<const ionpred::UniversalTime> times = times_of_day(r, day);
    for (std::size_t start = 0; start < times.size(); start += block) {
      const auto part = times.subspan(start, std::min(block, times.size() - start));
      ionpred::GridRequest request = r.of_day(day);
      request.times.assign(part.begin(), part.end());
      write(day, part, predictor.grid(request, options));
    }
  }
}

}  // namespace

void run_day(const DayCommand& command) {
  const DayTable table = day_table_of(command);
  TextOutput output(command.output, coefficient_files(command.coefficients));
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
  TextOutput output(command.output, coefficient_files(command.coefficients));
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

  std::int64_t times = 0;
  for (int day = r.days.first; day <= r.days.last; ++day) {
    times += static_cast<std::int64_t>(times_of_day(r, day).size());
  }
  const std::int64_t total = times * static_cast<std::int64_t>(r.places.latitudes.size()) *
                             static_cast<std::int64_t>(r.places.longitudes.size());
  ProgressBar bar(total, progress_wanted(command.quiet, stderr), stderr);
  const ionpred::RunOptions options = grid_options(command, bar);

  if (netcdf) {
    OutputFile output(command.output, coefficient_files(command.coefficients));
    NetcdfGridFile file(
        output.write_path(), output.path(), r.places,
        {r.year, r.days.first, r.days.last, r.sunspot, command.coefficients, command.command_line});
    compute_grid(predictor, r, options, [&](int day, auto times, const auto& values) {
      file.append_day(day, times, values);
    });
    file.close();
    output.commit();
  } else {
    TextOutput output(command.output, coefficient_files(command.coefficients));
    write_grid_csv_header(output.stream());
    compute_grid(predictor, r, options, [&](int day, auto times, const auto& values) {
      write_grid_csv_day(day, times, r.places, values, output.stream());
      output.stream().flush();
    });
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
  for (const ionpred::LayerFrequencies& v : values) require_finite(v.fof2, "foF2");
  TextOutput output(command.output, coefficient_files(command.coefficients));
  output.stream() << render_map_plot(r.places, values, detail::dip_equator(kDipEquatorStep),
                                     {r.year, r.days.first, r.sunspot, r.times.front()});
  output.commit();
}

}  // namespace ionpred::batch
