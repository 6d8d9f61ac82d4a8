#include "batch/commands.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "batch/coastlines.hpp"
#include "batch/colour_range.hpp"
#include "batch/command_errors.hpp"
#include "batch/command_values.hpp"
#include "batch/dates.hpp"
#include "batch/day_plot.hpp"
#include "batch/day_request.hpp"
#include "batch/day_table.hpp"
#include "batch/grid_blocks.hpp"
#include "batch/grid_csv.hpp"
#include "batch/local_time.hpp"
#include "batch/map_plot.hpp"
#include "batch/netcdf_grid_file.hpp"
#include "batch/number_text.hpp"
#include "batch/output_file.hpp"
#include "batch/output_format.hpp"
#include "batch/points_command.hpp"
#include "batch/progress_bar.hpp"
#include "batch/provenance.hpp"
#include "batch/raster_output.hpp"
#include "batch/series_command.hpp"
#include "batch/series_plot.hpp"
#include "batch/terminator.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::batch {

namespace {

constexpr std::int64_t kMostPointsPerDay = 50'000'000;  // points of all times of one day
constexpr double kTerminatorStep = 1.0;                 // degrees of longitude
constexpr long kMostSeriesDays = 366L * 400;            // days of a series
constexpr std::size_t kMostPoints = 10'000'000;         // rows of a table of points

// The files that a run reads, which its output never overwrites (see OutputFile): the
// coefficient files of the directory and the command's own inputs ("-" for standard input;
// empty ones are not given).
std::vector<std::string> run_inputs(const std::string& directory,
                                    std::initializer_list<std::string> files = {}) {
  std::vector<std::string> inputs;
  for (std::int32_t month = 1; month <= 12; ++month) {
    inputs.push_back(
        (std::filesystem::path(directory) / ionpred::coefficient_file_name(month)).string());
  }
  for (const std::string& file : files) {
    if (!file.empty()) inputs.push_back(file);
  }
  return inputs;
}

// The format of a command's output (see output_format), once the output is known to be none
// of the run's inputs, so that writing onto an input is refused as such whatever its name.
std::string output_format_of(const std::string& format, const std::string& output,
                             const std::vector<std::string>& inputs,
                             std::initializer_list<std::string_view> formats) {
  require_not_an_input(output, inputs);
  return output_format(format, output, formats);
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

// The year and day of a command: --year and --day, or --date.
struct YearDay {
  int year;
  int day;
};

YearDay year_and_day(const std::string& year, const std::string& day, const std::string& date) {
  if (!date.empty()) {
    if (!year.empty() || !day.empty()) throw UsageError("--date and --year/--day: give only one");
    const ionpred::CalendarDate d = parse_date("--date", date);
    return {d.year, ionpred::day_of_year(d)};
  }
  if (year.empty()) throw UsageError("--year and --day, or --date, are required");
  const int y = parse_year("--year", year);
  if (day.empty()) throw UsageError("--day is required with --year (or give --date)");
  return {y, parse_day("--day", day, y)};
}

// The provenance of a run, from the months that its predictor read.
Provenance run_provenance(const ionpred::Predictor& predictor, const std::set<int>& months,
                          const std::string& command_line) {
  return provenance_of(predictor, months, command_line, std::time(nullptr));
}

// After a run that succeeded on the demonstration set, the note on standard error (once; a
// run that fails says its one line of failure and nothing more).
void note_if_synthetic(const Provenance& provenance) {
  if (provenance.synthetic()) std::cerr << "ionpred-map: note: " << kSyntheticNote << '\n';
}

// The day of a command, with the longitude that the predictor evaluates (within 0 to 360).
DayRequest day_request(const DayCommand& c) {
  const YearDay when = year_and_day(c.year, c.day, c.date);
  try {
    return parse_day_request({.latitude = {"--lat", c.latitude},
                              .longitude = {"--lon", c.longitude},
                              .sunspot = {"--ssn", c.sunspot},
                              .interval = {"--interval", c.interval}},
                             when.year, when.day);
  } catch (const std::invalid_argument& error) {
    throw UsageError(error.what());
  }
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

// The local time of --tz, or nothing without it.
std::optional<LocalTime> local_time_of(const std::string& time_zone) {
  if (time_zone.empty()) return std::nullopt;
  return LocalTime(time_zone);
}

// The table of a day command, with the month's file read before anything is written.
DayTable day_table_of(const DayCommand& command, ionpred::Predictor& predictor) {
  const DayRequest request = day_request(command);
  const std::optional<LocalTime> local = local_time_of(command.time_zone);
  require_directory(command.coefficients);
  predictor.load_month_of(request.year, request.day_number);
  DayTable table = compute_day_table(predictor, request);
  for (const DayRow& row : table.rows) require_finite_results(row.result);
  if (local) {
    table.local_time_name = local->name();
    for (const DayRow& row : table.rows) {
      table.local_times.push_back(
          local->iso({request.year, request.day_number, row.time}, request.longitude));
    }
  }
  return table;
}

// The second time axis of a day's picture: every three hours of local time.
LocalTimeAxis local_time_axis(const LocalTime& local, const DayRequest& request) {
  LocalTimeAxis axis;
  axis.title =
      local.mean_time() ? "Local mean time (hours)" : "Local time, " + local.name() + " (hours)";
  for (const LocalTick& t :
       local.day_ticks(request.year, request.day_number, request.longitude, 3)) {
    axis.ticks.push_back({t.universal_hours, t.label});
  }
  return axis;
}

// The grids of a command: one per day of the range. A day is numbered from 1 January of the
// year of the first, on into the years after it (the 1 January after a year of 365 days is
// day 366), so that the time of the grids counts on across the end of a year.
struct GridDays {
  int year;                            // of the first day
  DayRange days;                       // numbered from 1 January of `year`
  float sunspot;                       // --ssn; with --ssn-file that of the first day
  std::vector<float> sunspots_by_day;  // --ssn-file: of each day from the first; else none
  std::vector<ionpred::UniversalTime> times;
  ionpred::GridPlaces places;

  float sunspot_of(int day) const {
    return sunspots_by_day.empty() ? sunspot
                                   : sunspots_by_day[static_cast<std::size_t>(day - days.first)];
  }
  // The year and the day of that year of a day of the range.
  YearDay year_day_of(int day) const {
    int y = year;
    while (day > ionpred::days_in_year(y)) day -= ionpred::days_in_year(y++);
    return {y, day};
  }
  ionpred::CalendarDate date_of(int day) const {
    const YearDay d = year_day_of(day);
    return ionpred::date_of_day(d.year, d.day);
  }
  ionpred::GridRequest of_day(int day) const {
    const YearDay d = year_day_of(day);
    return {d.year, d.day, sunspot_of(day), times, places};
  }
};

GridDays grid_days(const GridCommand& c) {
  GridDays r{};
  const bool by_year = !c.year.empty() || !c.day.empty() || !c.days.empty();
  const bool by_range = !c.from.empty() || !c.to.empty();
  if (int(by_year) + int(!c.date.empty()) + int(by_range) > 1) {
    throw UsageError("--year with --day or --days, --date, --from with --to: give only one");
  }
  if (!c.date.empty()) {
    const YearDay when = year_and_day("", "", c.date);
    r.year = when.year;
    r.days = {when.day, when.day};
  } else if (by_range) {
    if (c.from.empty() || c.to.empty()) throw UsageError("--from and --to go together");
    const ionpred::CalendarDate from = parse_date("--from", c.from), to = parse_date("--to", c.to);
    date_range("--from", from, "--to", to, kMostSeriesDays);  // checks the order
    r.year = from.year;
    const int first = ionpred::day_of_year(from);
    r.days = {first, first + static_cast<int>(day_count(to) - day_count(from))};
  } else {
    if (c.year.empty()) throw UsageError("--year (with --day or --days), or --date, is required");
    r.year = parse_year("--year", c.year);
    if (!c.day.empty() && !c.days.empty()) throw UsageError("--day and --days: give only one");
    if (c.day.empty() && c.days.empty()) throw UsageError("--day or --days is required");
    if (!c.day.empty()) {
      const int day = parse_day("--day", c.day, r.year);
      r.days = {day, day};
    } else {
      r.days = parse_day_range("--days", c.days, r.year);
    }
  }
  // The sunspot number of every day, or of each from a file.
  if (!c.sunspot.empty() && !c.sunspot_file.empty()) {
    throw UsageError("--ssn and --ssn-file: give only one");
  }
  if (c.sunspot_file.empty()) {
    if (c.sunspot.empty()) throw UsageError("--ssn or --ssn-file is required");
    r.sunspot = parse_sunspot_number("--ssn", c.sunspot);
  } else {
    const SunspotSeries file(c.sunspot_file);
    for (int day = r.days.first; day <= r.days.last; ++day) {
      r.sunspots_by_day.push_back(static_cast<float>(file.at(r.date_of(day))));
    }
    r.sunspot = r.sunspots_by_day.front();
  }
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
  for (std::size_t d = 1; d < r.sunspots_by_day.size(); ++d) {
    const int day = r.days.first + static_cast<int>(d);
    try {
      ionpred::validate(r.of_day(day));
    } catch (const std::invalid_argument& error) {
      throw UsageError("--ssn-file: " + date_text(r.date_of(day)) + ": " + error.what());
    }
  }
  return r;
}

// Reads the file of every month of the days, so that a missing one stops the run before it
// starts. Returns the months.
std::set<int> require_months(ionpred::Predictor& predictor, const GridDays& r) {
  std::set<int> months;
  for (int day = r.days.first; day <= r.days.last; ++day) {
    const YearDay d = r.year_day_of(day);
    if (months.insert(ionpred::month_of_day(d.year, d.day)).second) {
      predictor.load_month_of(d.year, d.day);
    }
  }
  return months;
}

// The request of a series command, with the sunspot number of each day checked as the
// library checks it.
SeriesRequest series_request(const SeriesCommand& c) {
  SeriesRequest r{};
  r.latitude = parse_latitude("--lat", c.latitude);
  r.longitude = parse_longitude("--lon", c.longitude);
  if (c.from.empty() || c.to.empty()) throw UsageError("--from and --to are required");
  r.days = date_range("--from", parse_date("--from", c.from), "--to", parse_date("--to", c.to),
                      kMostSeriesDays);

  // The times of each day: in order, each once (as the list gives them), below 24:00, which is
  // 00:00 of the next day.
  if (!c.times.empty() && !c.interval.empty()) {
    throw UsageError("--ut and --interval: give only one");
  }
  if (!c.times.empty()) {
    r.times = parse_time_list("--ut", c.times);
  } else {
    for (const ionpred::UniversalTime& t :
         table_times(parse_interval("--interval", c.interval.empty() ? "60" : c.interval))) {
      if (t.hour < 24) r.times.push_back(t);
    }
  }
  if (!r.times.empty() && r.times.back().hour == 24) {  // the last, as the list is in order
    throw UsageError("--ut: a series takes times below 24:00 (24:00 is 00:00 of the next day)");
  }
  if (static_cast<double>(r.days.size()) * static_cast<double>(r.times.size()) >
      static_cast<double>(kMostPointsPerDay)) {
    throw UsageError("--from, --to, --ut: more than " + std::to_string(kMostPointsPerDay) +
                     " points; take fewer days or times");
  }

  // The sunspot number of each day.
  if (!c.sunspot.empty() && !c.sunspot_file.empty()) {
    throw UsageError("--ssn and --ssn-file: give only one");
  }
  if (c.sunspot.empty() && c.sunspot_file.empty()) {
    throw UsageError("--ssn or --ssn-file is required");
  }
  if (!c.sunspot.empty()) {
    r.sunspot_numbers.assign(r.days.size(), parse_sunspot_number("--ssn", c.sunspot));
  } else {
    const SunspotSeries file(c.sunspot_file);
    for (const RangeDay& d : r.days)
      r.sunspot_numbers.push_back(static_cast<float>(file.at(d.date)));
  }
  for (std::size_t d = 0; d < r.days.size(); ++d) {
    try {
      ionpred::validate(ionpred::StepRequest{.latitude = r.latitude,
                                             .longitude = r.longitude,
                                             .year = r.days[d].year,
                                             .day = r.days[d].day_of_year,
                                             .time = {},
                                             .sunspot_number = r.sunspot_numbers[d]});
    } catch (const std::invalid_argument& error) {
      throw UsageError(
          (c.sunspot_file.empty() ? "" : "--ssn-file: " + date_text(r.days[d].date) + ": ") +
          error.what());
    }
  }
  return r;
}

// The series of a command, computed.
Series series_of(const SeriesCommand& c, ionpred::Predictor& predictor) {
  const SeriesRequest request = series_request(c);
  const std::optional<LocalTime> local = local_time_of(c.time_zone);
  require_directory(c.coefficients);
  ProgressBar bar(static_cast<std::int64_t>(request.days.size() * request.times.size()),
                  progress_wanted(c.quiet, stderr), stderr);
  ionpred::RunOptions options;
  options.threads = c.threads;
  options.progress = [&bar](std::int64_t points) { bar.advance(points); };
  Series series = compute_series(predictor, request, options);
  bar.finish();
  for (const SeriesRow& row : series.rows) require_finite_results(row.result);
  if (local) {
    for (const SeriesRow& row : series.rows) {
      const RangeDay& day = request.days[row.day];
      series.local_times.push_back(
          local->iso({day.year, day.day_of_year, row.time}, request.longitude));
    }
  }
  return series;
}

// The local time axis of a series' picture: every three hours of the local clock on the first
// day. Its title gives the offset, and the day it holds for when the offset changes within
// the series (summer time).
LocalTimeAxis series_local_axis(const LocalTime& local, const SeriesRequest& request) {
  LocalTimeAxis axis;
  if (request.days.empty()) return axis;
  const RangeDay& first = request.days.front();
  for (const LocalTick& t : local.day_ticks(first.year, first.day_of_year, request.longitude, 3)) {
    axis.ticks.push_back({t.universal_hours, t.label});
  }
  std::set<long> offsets;
  for (const RangeDay& d : request.days) {
    offsets.insert(local.offset_seconds({d.year, d.day_of_year, {}}, request.longitude));
  }
  const std::string offset = "UTC" + utc_offset_text(local.offset_seconds(
                                         {first.year, first.day_of_year, {}}, request.longitude));
  const std::string name = local.mean_time() ? "Local mean time" : "Local time, " + local.name();
  axis.title = offsets.size() == 1 ? name + " (" + offset + ")"
                                   : name + ", " + offset + " as on " + date_text(first.date);
  return axis;
}

// The months of a series, every one read, as its provenance names them (points() has read
// those of the rows).
std::set<int> series_months(ionpred::Predictor& predictor, const Series& series) {
  for (const RangeDay& d : series.request.days) predictor.load_month_of(d.year, d.day_of_year);
  return series.months();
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

// Allocations from this size up are mapped from the system and given back when freed.
constexpr int kMappedAllocationBytes = 1 << 20;
// Free memory at the top of the heap kept for reuse rather than given back: more than the
// buffers that the libraries make and free at every chunk of a NetCDF file.
constexpr int kKeptFreeHeapBytes = 8 << 20;

// Makes every large allocation go back to the system when it is freed. Memory made on one
// thread and freed on another (the buffers of values, made on the computing threads, freed
// on this one at the end of the run) would otherwise be kept for reuse in the arena of each
// thread that made some, and the memory of a run could grow past what it holds at once.
// Fixing the one threshold fixes the other too, at a small size that would give the heap
// back and take it again at every chunk of a NetCDF file: it is set as well.
void return_large_blocks_when_freed() {
#ifdef __GLIBC__
  ::mallopt(M_MMAP_THRESHOLD, kMappedAllocationBytes);
  ::mallopt(M_TRIM_THRESHOLD, kKeptFreeHeapBytes);
#endif
}

// Thrown from the progress of a computation that is no longer wanted, to stop it.
struct ComputationAbandoned {};

// Computes the grid in the blocks of plan_grid_blocks and hands each block to `write` as it
// is done, on this thread and in order, with its day, times and rows. While `write` runs,
// the next block is computed on another thread when the plan has the blocks overlap; else it
// is computed after. The values go into two buffers taken in turn (one, when the blocks are
// computed after each other), kept for the whole run, so that the memory of a block is
// allocated, mapped and cleared once rather than for every block. When `write` throws, the
// block in computation is abandoned (its remaining rows are skipped) and waited for, and the
// exception passed on: nothing is written after it.
template <class Write>
void compute_grid(ionpred::Predictor& predictor, const GridDays& r,
                  const ionpred::RunOptions& options, const GridBlocking& blocking, Write write) {
  std::vector<GridDayTimes> days;
  for (int day = r.days.first; day <= r.days.last; ++day)
    days.push_back({day, times_of_day(r, day)});
  const GridBlockPlan plan = plan_grid_blocks(r.places, days, options.threads, blocking);
  const std::vector<GridBlock>& blocks = plan.blocks;
  if (blocks.empty()) return;

  std::atomic<bool> abandoned{false};
  ionpred::RunOptions run = options;
  run.progress = [&abandoned, &progress = options.progress](std::int64_t points) {
    if (abandoned.load(std::memory_order_relaxed)) throw ComputationAbandoned{};
    if (progress) progress(points);
  };
  run.keep_place_terms = plan.keep_place_terms;
  const bool overlap = plan.overlap;
  std::array<std::vector<ionpred::LayerFrequencies>, 2> buffers;
  const auto buffer_of = [&](std::size_t k) -> std::vector<ionpred::LayerFrequencies>& {
    return buffers[overlap ? k % 2 : 0];
  };
  const auto compute = [&](std::size_t k) {
    ionpred::GridRequest request = r.of_day(blocks[k].day);
    request.times.assign(blocks[k].times.begin(), blocks[k].times.end());
    predictor.grid(request, blocks[k].rows, buffer_of(k), run);
  };
  // The next block on a thread of its own (or here, when no thread can be started).
  const auto start = [&](std::size_t k) {
    try {
      return std::async(std::launch::async, compute, k);
    } catch (const std::system_error&) {
      return std::async(std::launch::deferred, compute, k);
    }
  };
  std::future<void> next = std::async(std::launch::deferred, compute, 0);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    next.get();
    const bool more = k + 1 < blocks.size();
    if (more && overlap) next = start(k + 1);
    try {
      write(blocks[k].day, blocks[k].times, blocks[k].rows, std::as_const(buffer_of(k)));
    } catch (...) {
      abandoned.store(true, std::memory_order_relaxed);
      if (next.valid()) next.wait();
      throw;
    }
    if (more && !overlap) next = std::async(std::launch::deferred, compute, k + 1);
  }
}

// The format of a table's output (series, points): csv, json or netcdf, by --format or by
// the extension of --output; NetCDF only into a named file.
std::string table_format(const std::string& format_option, const std::string& output,
                         const std::vector<std::string>& inputs) {
  const std::string format =
      output_format_of(format_option, output, inputs, {"csv", "json", "netcdf"});
  if (format != "netcdf" && format != "csv" && format != "json") {
    throw UsageError("--format: " + format + " is not csv, json or netcdf");
  }
  if (format == "netcdf" && output == "-") {
    throw UsageError(
        "--format netcdf: name the file with --output; NetCDF is not written to "
        "standard output");
  }
  return format;
}

}  // namespace

void run_day(const DayCommand& command) {
  const std::string format = output_format_of(
      command.format, command.output, run_inputs(command.coefficients), {"csv", "json", "console"});
  if (format != "json" && format != "console" && format != "csv") {
    throw UsageError("--format: " + format + " is not csv, json or console");
  }
  ionpred::Predictor predictor(command.coefficients);
  const DayTable table = day_table_of(command, predictor);
  const Provenance provenance = run_provenance(
      predictor, {ionpred::month_of_day(table.request.year, table.request.day_number)},
      command.command_line);
  TextOutput output(command.output, run_inputs(command.coefficients));
  if (format == "json") {
    output.stream() << json_metadata_line(provenance);
    write_day_json_lines(table, output.stream());
  } else if (format == "console") {
    write_day_console(table, output.stream());
  } else {
    if (command.metadata) write_csv_metadata(provenance, output.stream());
    write_day_csv(table, output.stream());
  }
  output.commit();
  note_if_synthetic(provenance);
}

void run_plot_day(const DayCommand& command) {
  require_not_an_input(command.output, run_inputs(command.coefficients));
  const PictureFormat format = picture_format(command.format, command.output);
  const std::optional<PictureSize> size = picture_size("--size", command.size, format);
  ionpred::Predictor predictor(command.coefficients);
  const DayTable table = day_table_of(command, predictor);
  const Provenance provenance = run_provenance(
      predictor, {ionpred::month_of_day(table.request.year, table.request.day_number)},
      command.command_line);
  const std::string svg =
      table.local_time_name.empty()
          ? render_day_plot(table, provenance.synthetic())
          : render_day_plot(table, provenance.synthetic(),
                            local_time_axis(LocalTime(table.local_time_name), table.request));
  TextOutput output(command.output, run_inputs(command.coefficients));
  output.stream() << picture_bytes(svg, format, size);
  output.commit();
  note_if_synthetic(provenance);
}

void run_grid(const GridCommand& command) {
  const std::vector<std::string> inputs = run_inputs(command.coefficients, {command.sunspot_file});
  const std::string format =
      output_format_of(command.format, command.output, inputs, {"csv", "netcdf"});
  const GridDays r = grid_days(command);
  const bool netcdf = format == "netcdf";
  if (!netcdf && format != "csv") {
    throw UsageError("--format: " + format + " is not csv or netcdf");
  }
  if (netcdf && command.output == "-") {
    throw UsageError(
        "--format netcdf: name the file with --output; NetCDF is not written to "
        "standard output");
  }
  require_directory(command.coefficients);
  ionpred::Predictor predictor(command.coefficients);
  const Provenance provenance =
      run_provenance(predictor, require_months(predictor, r), command.command_line);

  std::int64_t times = 0;
  for (int day = r.days.first; day <= r.days.last; ++day) {
    times += static_cast<std::int64_t>(times_of_day(r, day).size());
  }
  const std::int64_t total = times * static_cast<std::int64_t>(r.places.latitudes.size()) *
                             static_cast<std::int64_t>(r.places.longitudes.size());
  ProgressBar bar(total, progress_wanted(command.quiet, stderr), stderr);
  const ionpred::RunOptions options = grid_options(command, bar);
  return_large_blocks_when_freed();

  if (netcdf) {
    OutputFile output(command.output, inputs);
    NetcdfGridFile file(output.write_path(), output.path(), r.places,
                        {r.year, r.days.first, r.days.last, r.sunspot, command.coefficients,
                         provenance, command.deflate, command.threads, !r.sunspots_by_day.empty()});
    compute_grid(
        predictor, r, options,
        {GRID_MOST_NETCDF_POINTS_HELD, false, netcdf_writer_bytes(r.places, command.threads)},
        [&](int day, auto times, ionpred::GridRows, const auto& values) {
          file.append_day(day, times, values, r.sunspot_of(day));
        });
    file.close();
    output.commit();
  } else {
    TextOutput output(command.output, inputs);
    if (command.metadata) write_csv_metadata(provenance, output.stream());
    write_grid_csv_header(output.stream());
    GridCsvWriter writer(command.threads);
    // The places of a block of rows short of the whole grid: its latitudes, every longitude.
    ionpred::GridPlaces band{{}, r.places.longitudes};
    compute_grid(predictor, r, options, {GRID_MOST_CSV_POINTS_HELD, true, 0},
                 [&](int day, auto times, ionpred::GridRows rows, const auto& values) {
                   const bool whole = rows.count == r.places.latitudes.size();
                   if (!whole) {
                     const auto first =
                         r.places.latitudes.begin() + static_cast<std::ptrdiff_t>(rows.first);
                     band.latitudes.assign(first, first + static_cast<std::ptrdiff_t>(rows.count));
                   }
                   const YearDay d = r.year_day_of(day);
                   writer.write_day(d.year, d.day, r.sunspot_of(day), times,
                                    whole ? r.places : band, values, output.stream());
                   output.stream().flush();
                 });
    output.commit();
  }
  bar.finish();
  note_if_synthetic(provenance);
}

void run_plot_map(const GridCommand& command) {
  require_not_an_input(command.output, run_inputs(command.coefficients));
  const PictureFormat format = picture_format(command.format, command.output);
  const std::optional<PictureSize> size = picture_size("--size", command.size, format);
  const GridDays r = grid_days(command);
  if (r.times.size() != 1) throw UsageError("--ut: a map shows one universal time");
  MapPlotInputs inputs;
  inputs.year = r.year;
  inputs.day_number = r.days.first;
  inputs.sunspot_number = r.sunspot;
  inputs.time = r.times.front();
  inputs.layer = map_layer("--layer", command.layer);
  inputs.range = command.range.empty() ? default_colour_range(command.layer)
                                       : parse_colour_range("--range", command.range);
  if (command.lon_range != "-180:180" && command.lon_range != "0:360") {
    throw UsageError("--lon-range: " + command.lon_range + " is not -180:180 or 0:360");
  }
  inputs.west = command.lon_range == "0:360" ? 0.0 : -180.0;
  const std::vector<Shoreline> coastlines =
      coastlines_for_map(command.coastlines, inputs.coastline_note);
  inputs.coastlines = &coastlines;
  const SunOnMap sun = sun_on_map(r.days.first, r.times.front(), kTerminatorStep, inputs.west);
  inputs.sun = &sun;

  require_directory(command.coefficients);
  ionpred::Predictor predictor(command.coefficients);
  const Provenance provenance =
      run_provenance(predictor, require_months(predictor, r), command.command_line);
  inputs.synthetic = provenance.synthetic();

  ProgressBar bar(static_cast<std::int64_t>(r.places.latitudes.size() * r.places.longitudes.size()),
                  progress_wanted(command.quiet, stderr), stderr);
  const std::vector<ionpred::LayerFrequencies> values =
      predictor.grid(r.of_day(r.days.first), grid_options(command, bar));
  bar.finish();
  for (const ionpred::LayerFrequencies& v : values) {
    if (command.layer == "foF2") require_finite(v.fof2, "foF2");
    if (command.layer == "foE") require_finite(v.foe, "foE");
    if (command.layer == "foF1" && v.fof1) require_finite(*v.fof1, "foF1");
  }
  std::string shores = command.coastlines == "none" ? "" : command.coastlines;
  if (command.coastlines.empty()) shores = kPackagedCoastlineFile;
  TextOutput output(command.output, run_inputs(command.coefficients, {shores}));
  output.stream() << picture_bytes(render_map_plot(r.places, values, map_dip_equator(), inputs),
                                   format, size);
  output.commit();
  note_if_synthetic(provenance);
}

void run_series(const SeriesCommand& command) {
  const std::string format = table_format(command.format, command.output,
                                          run_inputs(command.coefficients, {command.sunspot_file}));
  const bool netcdf = format == "netcdf";
  if (netcdf && !command.time_zone.empty()) {
    throw UsageError("--tz: local time is a column of CSV and JSON lines, not of NetCDF");
  }
  ionpred::Predictor predictor(command.coefficients);
  const Series series = series_of(command, predictor);
  const Provenance provenance =
      run_provenance(predictor, series_months(predictor, series), command.command_line);
  if (netcdf) {
    OutputFile output(command.output, run_inputs(command.coefficients, {command.sunspot_file}));
    write_series_netcdf(output.write_path(), output.path(), series, provenance);
    output.commit();
    note_if_synthetic(provenance);
    return;
  }
  TextOutput output(command.output, run_inputs(command.coefficients, {command.sunspot_file}));
  if (format == "json") {
    write_series_json_lines(series, provenance, output.stream());
  } else {
    write_series_csv(series, command.metadata ? &provenance : nullptr, output.stream());
  }
  output.commit();
  note_if_synthetic(provenance);
}

void run_plot_series(const SeriesCommand& command) {
  const std::vector<std::string> inputs = run_inputs(command.coefficients, {command.sunspot_file});
  require_not_an_input(command.output, inputs);
  const PictureFormat format = picture_format(command.format, command.output);
  const std::optional<PictureSize> size = picture_size("--size", command.size, format);
  const ColourRange range = command.range.empty() ? default_colour_range("foF2")
                                                  : parse_colour_range("--range", command.range);
  ionpred::Predictor predictor(command.coefficients);
  const Series series = series_of(command, predictor);
  if (series.request.times.empty()) throw UsageError("--ut: no time to plot");
  const Provenance provenance =
      run_provenance(predictor, series_months(predictor, series), command.command_line);
  const std::string svg =
      command.time_zone.empty()
          ? render_series_plot(series, range, provenance.synthetic())
          : render_series_plot(series, range, provenance.synthetic(),
                               series_local_axis(LocalTime(command.time_zone), series.request));
  TextOutput output(command.output, inputs);
  output.stream() << picture_bytes(svg, format, size);
  output.commit();
  note_if_synthetic(provenance);
}

// The local time of each row of a table of points for --tz; none without it.
std::vector<std::string> point_local_times(const std::optional<LocalTime>& local,
                                           const std::vector<ionpred::StepRequest>& requests) {
  std::vector<std::string> texts;
  if (!local) return texts;
  for (const ionpred::StepRequest& q : requests) {
    texts.push_back(local->iso({q.year, q.day, q.time}, static_cast<float>(q.longitude)));
  }
  return texts;
}

void run_points(const PointsCommand& command, std::istream& standard_input) {
  const std::vector<std::string> inputs =
      run_inputs(command.coefficients, {command.input, command.sunspot_file});
  const std::string format = table_format(command.format, command.output, inputs);
  const bool netcdf = format == "netcdf";
  // The sunspot number of a table without the column.
  if (!command.sunspot.empty() && !command.sunspot_file.empty()) {
    throw UsageError("--ssn and --ssn-file: give only one");
  }
  PointsSunspots sunspots;
  std::optional<SunspotSeries> sunspot_file;
  if (!command.sunspot.empty()) {
    sunspots.value = parse_sunspot_number("--ssn", command.sunspot);
    sunspots.option = "--ssn";
  } else if (!command.sunspot_file.empty()) {
    sunspot_file.emplace(command.sunspot_file);
    sunspots.file = &*sunspot_file;
    sunspots.option = "--ssn-file";
  }
  if (netcdf && !command.time_zone.empty()) {
    throw UsageError("--tz: local time is a column of CSV and JSON lines, not of NetCDF");
  }
  const std::optional<LocalTime> local = local_time_of(command.time_zone);
  require_directory(command.coefficients);

  // The rows up to the first that cannot be read.
  std::ifstream file;
  if (command.input != "-") {
    file.open(command.input, std::ios::binary);
    if (!file) throw InputError("cannot read " + command.input);
  }
  // The output is begun before the input is read: a signal while the run waits for its input
  // then ends it as it ends a run that writes, the file begun removed (output_file.hpp).
  std::optional<TextOutput> text;
  std::optional<OutputFile> binary;
  if (netcdf) {
    binary.emplace(command.output, inputs);
  } else {
    text.emplace(command.output, inputs);
  }
  PointsReader reader(command.input == "-" ? standard_input : file, command.input, sunspots);
  PointsTable table;
  table.rows = read_point_rows(reader, kMostPoints);
  table.extra_names = reader.extra_columns();
  table.one_sunspot_number = sunspots.value;

  // Their results, and the months they used.
  std::vector<ionpred::StepRequest> requests;
  std::set<int> months;
  for (const PointRow& row : table.rows) {
    requests.push_back(row.request);
    months.insert(ionpred::month_of_day(row.request.year, row.request.day));
  }
  ionpred::Predictor predictor(command.coefficients);
  ProgressBar bar(static_cast<std::int64_t>(requests.size()),
                  progress_wanted(command.quiet, stderr), stderr);
  ionpred::RunOptions options;
  options.threads = command.threads;
  options.progress = [&bar](std::int64_t points) { bar.advance(points); };
  table.results = predictor.points(requests, options);
  bar.finish();
  for (const ionpred::StepResult& r : table.results) require_finite_results(r);
  const Provenance provenance = run_provenance(predictor, months, command.command_line);

  // The rows before a bad one are written in any case.
  if (local) table.time_zone = command.time_zone;
  table.local_times = point_local_times(local, requests);
  if (netcdf) {
    write_points_netcdf(binary->write_path(), binary->path(), table, provenance);
    binary->commit();
  } else {
    if (format == "json") {
      text->stream() << json_metadata_line(provenance);
      write_points_json_lines(table, text->stream());
    } else {
      if (command.metadata) write_csv_metadata(provenance, text->stream());
      write_points_csv(table, text->stream());
    }
    text->commit();
  }
  if (reader.failure()) throw InputError(*reader.failure());
  note_if_synthetic(provenance);
}

}  // namespace ionpred::batch
