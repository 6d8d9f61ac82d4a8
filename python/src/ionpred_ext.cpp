// The extension module ionpred._ionpred: the public C++ API for the Python package, with
// numpy arrays in and out. It converts types, releases the interpreter lock while the library
// works, and lets Ctrl-C stop a long run; every number comes from the library.
//
// The pure-Python package (ionpred/) broadcasts the inputs, builds the xarray Datasets and
// documents the calls for users; this module takes flat arrays of one length.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <future>
#include <ionpred/calendar.hpp>
#include <ionpred/predictor.hpp>
#include <ionpred/version.hpp>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kLastYear = 32767;  // last year that the library takes
constexpr std::int64_t kNotATime = std::numeric_limits<std::int64_t>::min();  // numpy's NaT
// Runs of fewer points than this are too short to be worth watching for Ctrl-C.
constexpr std::size_t kWatchedPoints = 16384;
// How often the interpreter's signals are checked while the library works.
constexpr std::chrono::milliseconds kSignalPoll{100};
// The points of a call are checked, converted to the library's requests and computed in
// blocks of this many, with Ctrl-C acted on between blocks: a block takes a small fraction of
// a second, and the requests of a large call are never all in memory at once.
constexpr std::size_t kPointsPerBlock = std::size_t{1} << 20;

// The state of the sun as the package numbers it (the flag values of the `sun` variable).
std::int8_t sun_flag(ionpred::SunState state) {
  switch (state) {
    case ionpred::SunState::never_sets:
      return 1;
    case ionpred::SunState::never_rises:
      return 2;
    case ionpred::SunState::rises_and_sets:
      break;
  }
  return 0;
}

// A Predictor shared by Python threads: the library's Predictor is used by one thread at a
// time, so calls take turns.
struct SharedPredictor {
  explicit SharedPredictor(std::string directory) : predictor(std::move(directory)) {}
  ionpred::Predictor predictor;
  std::mutex turn;
};

// Thrown from the progress callback when the interpreter has a pending exception (Ctrl-C):
// it stops the library's run.
struct RunStopped {};

// Runs work(options) without the interpreter lock. A long run goes to a thread of its own
// while this thread, the one that handles signals, checks them every kSignalPoll; a signal
// handler that raises (KeyboardInterrupt) makes the progress callback throw, which stops the
// run, and the handler's exception is raised here. Work done outside the library calls
// options.progress(0) between its parts, which throws there once the run is to stop.
//
// Given:  points    the number of points of the run
//         threads   RunOptions::threads
//         work      void(const ionpred::RunOptions&)
template <typename Work>
void run_without_lock(std::size_t points, unsigned threads, Work&& work) {
  std::atomic<bool> stop{false};
  ionpred::RunOptions options;
  options.threads = threads;
  options.progress = [&stop](std::int64_t) {
    if (stop.load(std::memory_order_relaxed)) throw RunStopped{};
  };
  if (points < kWatchedPoints) {
    py::gil_scoped_release release;
    work(options);
    return;
  }

  std::exception_ptr failure;
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread runner([&] {
      try {
        work(options);
      } catch (...) {
        failure = std::current_exception();
      }
      done.set_value();
    });
    while (finished.wait_for(kSignalPoll) != std::future_status::ready) {
      py::gil_scoped_acquire acquire;
      if (PyErr_CheckSignals() != 0) {  // the exception stays pending in this thread
        interrupted = true;
        stop.store(true);
        break;
      }
    }
    runner.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

// The universal time of a count of seconds since 1970-01-01 00:00:00 (numpy's datetime64[s]),
// as the fields of a step, by integer arithmetic on the proleptic Gregorian calendar.
//
// Given:    seconds   seconds since the epoch; kNotATime for NaT
//           request   in: place and sunspot number; out: year, day and time set
// Throws std::invalid_argument for NaT (check_is_a_time()). A year outside 1 to 32767 is left
// for validate() to refuse (with day 1), as the library words it.
void check_is_a_time(std::int64_t seconds) {
  if (seconds == kNotATime) throw std::invalid_argument("time NaT is not a date and time");
}

void set_universal_time(std::int64_t seconds, ionpred::StepRequest& request) {
  check_is_a_time(seconds);
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t second_of_day = seconds % kSecondsPerDay;
  if (second_of_day < 0) {
    second_of_day += kSecondsPerDay;
    --days;
  }
  // Date of the day count: 400-year eras of years that start on 1 March, so that the leap
  // day closes each year.
  constexpr std::int64_t kDaysPerEra = 146097;             // days of 400 Gregorian years
  constexpr std::int64_t kEpochAfterMarchOfZero = 719468;  // 1970-01-01 after 0000-03-01
  const std::int64_t z = days + kEpochAfterMarchOfZero;
  const std::int64_t era = (z >= 0 ? z : z - (kDaysPerEra - 1)) / kDaysPerEra;
  const std::int64_t day_of_era = z - era * kDaysPerEra;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_from_march =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_from_march = (5 * day_from_march + 2) / 153;
  const int day_of_month = static_cast<int>(day_from_march - (153 * month_from_march + 2) / 5 + 1);
  const int month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);

  const std::int64_t int_year = std::clamp<std::int64_t>(year, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max());
  request.year = static_cast<int>(int_year);
  request.day = 1;
  if (year >= 1 && year <= kLastYear) {
    request.day = ionpred::day_of_year({request.year, month, day_of_month});
  }
  request.time = {static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                  static_cast<int>(second_of_day % 60)};
}

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
using IntArray = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;
using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

std::size_t common_size(std::initializer_list<py::array> arrays) {
  const std::size_t size = static_cast<std::size_t>(arrays.begin()->size());
  for (const py::array& a : arrays) {
    if (a.ndim() != 1 || static_cast<std::size_t>(a.size()) != size) {
      throw std::invalid_argument("the arrays are not one-dimensional arrays of one length");
    }
  }
  return size;
}

// Runs work(first, last) over 0 to size - 1 in one block per thread, on up to `threads`
// threads (0: one per hardware thread), each block of at least kPointsPerThread elements: the
// conversions before and after the library's points(), which must not throw.
constexpr std::size_t kPointsPerThread = std::size_t{1} << 16;

template <typename Work>
void in_blocks(std::size_t size, unsigned threads, Work&& work) {
  const std::size_t most =
      threads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : threads;
  const std::size_t workers = std::max<std::size_t>(1, std::min(most, size / kPointsPerThread));
  const std::size_t per = (size + workers - 1) / workers;
  std::vector<std::thread> helpers;
  for (std::size_t w = 1; w < workers; ++w) {
    helpers.emplace_back([&work, w, per, size] { work(w * per, std::min(size, (w + 1) * per)); });
  }
  work(std::size_t{0}, std::min(size, per));
  for (std::thread& helper : helpers) helper.join();
}

// The results of points(), one array per quantity.
struct PointArrays {
  explicit PointArrays(std::size_t size)
      : foe(size), fof1(size), fof2(size), sunrise(size), sunset(size), sun(size) {}

  py::array_t<float> foe, fof1, fof2, sunrise, sunset;
  py::array_t<std::int8_t> sun;

  struct Pointers {
    float *foe, *fof1, *fof2, *sunrise, *sunset;
    std::int8_t* sun;
  };
  Pointers pointers() {
    return {foe.mutable_data(),     fof1.mutable_data(),   fof2.mutable_data(),
            sunrise.mutable_data(), sunset.mutable_data(), sun.mutable_data()};
  }
  py::tuple tuple() const { return py::make_tuple(foe, fof1, fof2, sunrise, sunset, sun); }
};

// The library's points() on requests, its results into the arrays from element `first` on
// (NaN for an empty foF1, sunrise or sunset). Called without the interpreter lock, with the
// predictor's turn.
void compute_points(ionpred::Predictor& predictor,
                    const std::vector<ionpred::StepRequest>& requests,
                    const ionpred::RunOptions& options, PointArrays::Pointers out,
                    std::size_t first = 0) {
  const std::vector<ionpred::StepResult> results = predictor.points(requests, options);
  const float none = std::numeric_limits<float>::quiet_NaN();
  in_blocks(results.size(), options.threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const ionpred::StepResult& r = results[k];
      const std::size_t at = first + k;
      out.foe[at] = r.foe;
      out.fof1[at] = r.fof1.value_or(none);
      out.fof2[at] = r.fof2;
      out.sunrise[at] = r.sun.sunrise.value_or(none);
      out.sunset[at] = r.sun.sunset.value_or(none);
      out.sun[at] = sun_flag(r.sun.state);
    }
  });
}

// Points at times given as datetime64[s] counts: flat arrays of one length.
struct TimedPoints {
  const double* latitude;
  const double* longitude;
  const std::int64_t* seconds;
  const double* sunspot_number;
  std::size_t size;
};

// The request of point k.
ionpred::StepRequest request_at_time(const TimedPoints& points, std::size_t k) {
  ionpred::StepRequest r;
  r.latitude = points.latitude[k];
  r.longitude = points.longitude[k];
  r.sunspot_number = points.sunspot_number[k];
  set_universal_time(points.seconds[k], r);
  return r;
}

// The requests of the points first to last - 1, whose times are not NaT, converted on up to
// `threads` threads.
std::vector<ionpred::StepRequest> requests_at_times(const TimedPoints& points, std::size_t first,
                                                    std::size_t last, unsigned threads) {
  std::vector<ionpred::StepRequest> requests(last - first);
  in_blocks(last - first, threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) requests[k] = request_at_time(points, first + k);
  });
  return requests;
}

// A day of each month that points fall in, by month number (1 to 12); year 0 where none does.
using MonthDays = std::array<std::pair<int, int>, 13>;

// What the checks of a block of points find: the exception of the first point that fails,
// if one does, and a day of each month of the points before it.
struct BlockChecked {
  std::exception_ptr failure;
  MonthDays months{};
};

// The checks of validate() on the points first to last - 1, whose times are not NaT, in order
// up to the first that fails.
BlockChecked check_block(const TimedPoints& points, std::size_t first, std::size_t last) {
  BlockChecked checked;
  int year = 0, day = 0;  // of the point before
  for (std::size_t k = first; k < last; ++k) {
    const ionpred::StepRequest r = request_at_time(points, k);
    try {
      ionpred::validate(r);
    } catch (...) {
      checked.failure = std::current_exception();
      return checked;
    }
    if (r.year == year && r.day == day) continue;
    year = r.year;
    day = r.day;
    std::pair<int, int>& month = checked.months[ionpred::month_of_day(year, day)];
    if (month.first == 0) month = {year, day};
  }
  return checked;
}

// The checks of the library's points() on all the points, as they are made when every point
// is converted first and then given to it: a NaT anywhere, then every request in order. The
// requests are checked on `threads` threads (0: one per hardware thread), in blocks;
// options.progress(0), called between blocks, stops the checks by throwing.
//
// Returns a day of each month used, for reading the months' files in month order.
// Throws std::invalid_argument as points() does.
MonthDays check_timed_points(const TimedPoints& points, const ionpred::RunOptions& options) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  for (std::size_t first = 0; first < points.size; first += kPointsPerBlock) {
    options.progress(0);
    const std::size_t last = std::min(points.size, first + kPointsPerBlock);
    for (std::size_t k = first; k < last; ++k) check_is_a_time(points.seconds[k]);
  }

  const std::size_t blocks = (points.size + kBlock - 1) / kBlock;
  std::vector<BlockChecked> checked(blocks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> first_failed{blocks};  // the blocks after it need no checks
  std::atomic<bool> stopped{false};
  const auto check_blocks = [&] {
    try {
      for (std::size_t b = next++; b < blocks && b < first_failed.load(); b = next++) {
        options.progress(0);
        checked[b] = check_block(points, b * kBlock, std::min(points.size, (b + 1) * kBlock));
        if (!checked[b].failure) continue;
        std::size_t failed = first_failed.load();
        while (b < failed && !first_failed.compare_exchange_weak(failed, b)) {
        }
      }
    } catch (const RunStopped&) {
      stopped = true;
    }
  };
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers =
      std::min<std::size_t>(blocks, options.threads == 0 ? hardware : options.threads);
  std::vector<std::thread> helpers;
  for (std::size_t w = 1; w < workers; ++w) helpers.emplace_back(check_blocks);
  check_blocks();
  for (std::thread& helper : helpers) helper.join();
  if (stopped) options.progress(0);

  MonthDays months{};
  for (const BlockChecked& block : checked) {
    if (block.failure) std::rethrow_exception(block.failure);
    for (std::size_t m = 1; m < months.size(); ++m) {
      if (months[m].first == 0) months[m] = block.months[m];
    }
  }
  return months;
}

// points() of the library on all the points, in blocks of kPointsPerBlock: everything that it
// checks before any work (the requests, then the months' files in month order) checked first
// for all of them, so that the errors are those of one call. Ctrl-C is acted on between
// blocks as well as within them.
//
// Returns (foE, foF1, foF2, sunrise, sunset, sun, months): the results, and the list of the
// months (1 to 12) that the points fall in, for the provenance of their files.
py::tuple points_at_times(SharedPredictor& shared, const DoubleArray& latitude,
                          const DoubleArray& longitude, const IntArray& seconds,
                          const DoubleArray& sunspot_number, unsigned threads) {
  const std::size_t size = common_size({latitude, longitude, seconds, sunspot_number});
  PointArrays arrays(size);
  const PointArrays::Pointers out = arrays.pointers();
  const TimedPoints points{latitude.data(), longitude.data(), seconds.data(), sunspot_number.data(),
                           size};
  MonthDays months{};
  run_without_lock(size, threads, [&](const ionpred::RunOptions& options) {
    std::lock_guard<std::mutex> lock(shared.turn);
    months = check_timed_points(points, options);
    for (const auto& [year, day] : months) {
      if (year != 0) shared.predictor.load_month_of(year, day);
    }
    for (std::size_t first = 0; first < size; first += kPointsPerBlock) {
      options.progress(0);
      compute_points(shared.predictor,
                     requests_at_times(points, first, std::min(size, first + kPointsPerBlock),
                                       options.threads),
                     options, out, first);
    }
  });
  py::list used;
  for (std::size_t m = 1; m < months.size(); ++m) {
    if (months[m].first != 0) used.append(m);
  }
  return py::make_tuple(arrays.foe, arrays.fof1, arrays.fof2, arrays.sunrise, arrays.sunset,
                        arrays.sun, used);
}

py::tuple points_of_fields(SharedPredictor& shared, const DoubleArray& latitude,
                           const DoubleArray& longitude, const IntArray& year, const IntArray& day,
                           const IntArray& hour, const IntArray& minute, const IntArray& second,
                           const DoubleArray& sunspot_number, unsigned threads) {
  const std::size_t size =
      common_size({latitude, longitude, year, day, hour, minute, second, sunspot_number});
  std::vector<ionpred::StepRequest> requests(size);
  const auto as_int = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  };
  for (std::size_t k = 0; k < size; ++k) {
    requests[k] = {latitude.data()[k],
                   longitude.data()[k],
                   as_int(year.data()[k]),
                   as_int(day.data()[k]),
                   {as_int(hour.data()[k]), as_int(minute.data()[k]), as_int(second.data()[k])},
                   sunspot_number.data()[k]};
  }
  PointArrays arrays(size);
  const PointArrays::Pointers out = arrays.pointers();
  run_without_lock(size, threads, [&](const ionpred::RunOptions& options) {
    std::lock_guard<std::mutex> lock(shared.turn);
    compute_points(shared.predictor, requests, options, out);
  });
  return arrays.tuple();
}

// The fields of datetime64[s] counts as the library takes them: year, day of the year, hour,
// minute and second. Ctrl-C is acted on between blocks of kPointsPerBlock times.
py::tuple universal_times(const IntArray& seconds) {
  const std::size_t size = static_cast<std::size_t>(seconds.size());
  py::array_t<std::int64_t> year(size), day(size), hour(size), minute(size), second(size);
  for (std::size_t first = 0; first < size; first += kPointsPerBlock) {
    if (first > 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
    const std::size_t last = std::min(size, first + kPointsPerBlock);
    for (std::size_t k = first; k < last; ++k) {
      ionpred::StepRequest r;
      set_universal_time(seconds.data()[k], r);
      year.mutable_data()[k] = r.year;
      day.mutable_data()[k] = r.day;
      hour.mutable_data()[k] = r.time.hour;
      minute.mutable_data()[k] = r.time.minute;
      second.mutable_data()[k] = r.time.second;
    }
  }
  return py::make_tuple(year, day, hour, minute, second);
}

// The arrays' checks of points_at_times() alone, for work that runs elsewhere (dask).
void check_points_at_times(const DoubleArray& latitude, const DoubleArray& longitude,
                           const IntArray& seconds, const DoubleArray& sunspot_number) {
  const std::size_t size = common_size({latitude, longitude, seconds, sunspot_number});
  const TimedPoints points{latitude.data(), longitude.data(), seconds.data(), sunspot_number.data(),
                           size};
  run_without_lock(
      size, 0, [&](const ionpred::RunOptions& options) { check_timed_points(points, options); });
}

ionpred::GridRequest grid_request(int year, int day, double sunspot_number, const IntArray& hour,
                                  const IntArray& minute, const IntArray& second,
                                  const FloatArray& latitudes, const FloatArray& longitudes) {
  const std::size_t times = common_size({hour, minute, second});
  ionpred::GridRequest request;
  request.year = year;
  request.day = day;
  request.sunspot_number = sunspot_number;
  for (std::size_t t = 0; t < times; ++t) {
    request.times.push_back({static_cast<int>(hour.data()[t]), static_cast<int>(minute.data()[t]),
                             static_cast<int>(second.data()[t])});
  }
  request.places.latitudes.assign(latitudes.data(), latitudes.data() + latitudes.size());
  request.places.longitudes.assign(longitudes.data(), longitudes.data() + longitudes.size());
  return request;
}

// The library's grid() as one array: foE, foF1 (NaN where none), foF2 over time, latitude,
// longitude.
py::array_t<float> grid(SharedPredictor& shared, int year, int day, double sunspot_number,
                        const IntArray& hour, const IntArray& minute, const IntArray& second,
                        const FloatArray& latitudes, const FloatArray& longitudes,
                        unsigned threads) {
  const ionpred::GridRequest request =
      grid_request(year, day, sunspot_number, hour, minute, second, latitudes, longitudes);
  const std::size_t times = request.times.size(), rows = request.places.latitudes.size(),
                    columns = request.places.longitudes.size();
  const std::size_t size = times * rows * columns;
  py::array_t<float> values({std::size_t{3}, times, rows, columns});
  float* out = values.mutable_data();
  run_without_lock(size, threads, [&](const ionpred::RunOptions& options) {
    std::vector<ionpred::LayerFrequencies> frequencies;
    {
      std::lock_guard<std::mutex> lock(shared.turn);
      frequencies = shared.predictor.grid(request, options);
    }
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t k = 0; k < size; ++k) {
      out[k] = frequencies[k].foe;
      out[size + k] = frequencies[k].fof1.value_or(none);
      out[2 * size + k] = frequencies[k].fof2;
    }
  });
  return values;
}

void check_grid(int year, int day, double sunspot_number, const IntArray& hour,
                const IntArray& minute, const IntArray& second, const FloatArray& latitudes,
                const FloatArray& longitudes) {
  ionpred::validate(
      grid_request(year, day, sunspot_number, hour, minute, second, latitudes, longitudes));
}

}  // namespace

PYBIND11_MODULE(_ionpred, m) {
  m.doc() =
      "The ionpred C++ library for the ionpred package: flat numpy arrays in and out. Use "
      "ionpred.Predictor instead.";
  m.attr("__version__") = IONPRED_VERSION;

  // ionpred.DataError, an OSError with the library's code, path and reason.
  static PyObject* data_error = PyErr_NewExceptionWithDoc(
      "ionpred.DataError",
      "A coefficient file that is missing, unreadable, short or malformed.\n\n"
      "Attributes: code (CF001 missing or unreadable, CF002 short, CF003 a bad character, "
      "CF004 a number beyond single precision, CF005 a read error), path (the file), reason "
      "(one line naming the condition); str() is the library's message \"path: reason (code)\".",
      PyExc_OSError, nullptr);
  if (data_error == nullptr) throw py::error_already_set();
  m.attr("DataError") = py::handle(data_error);
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const ionpred::DataError& e) {
      py::object error = py::reinterpret_borrow<py::object>(data_error)(e.what());
      error.attr("code") = e.code();
      error.attr("path") = e.path();
      error.attr("reason") = e.reason();
      PyErr_SetObject(data_error, error.ptr());
    }
  });

  py::class_<SharedPredictor>(m, "Predictor",
                              "The library's Predictor on one coefficient directory.")
      .def(py::init<std::string>(), "directory"_a)
      .def_property_readonly(
          "coefficient_directory",
          [](const SharedPredictor& p) { return p.predictor.coefficient_directory(); })
      .def(
          "load_month_of",
          [](SharedPredictor& p, int year, int day) {
            py::gil_scoped_release release;
            std::lock_guard<std::mutex> lock(p.turn);
            p.predictor.load_month_of(year, day);
          },
          "year"_a, "day"_a, "Reads the coefficient file of the month of a day.")
      .def(
          "coefficient_bytes",
          [](SharedPredictor& p, int month) -> py::object {
            std::optional<ionpred::CoefficientFileRecord> file;
            {
              py::gil_scoped_release release;
              std::lock_guard<std::mutex> lock(p.turn);
              file = p.predictor.coefficient_file(month);
            }
            if (!file) return py::none();
            return py::bytes(file->bytes);
          },
          "month"_a,
          "The bytes that the numbers of a month (1 to 12) were read from, kept when its file "
          "was read; None while the month is unread.")
      .def("points_at_times", &points_at_times, "latitude"_a, "longitude"_a, "seconds"_a,
           "sunspot_number"_a, "threads"_a,
           "points() at datetime64[s] counts: (foE, foF1, foF2, sunrise, sunset, sun, the "
           "months of the points).")
      .def("points_of_fields", &points_of_fields, "latitude"_a, "longitude"_a, "year"_a, "day"_a,
           "hour"_a, "minute"_a, "second"_a, "sunspot_number"_a, "threads"_a,
           "points() of requests given field by field.")
      .def("grid", &grid, "year"_a, "day"_a, "sunspot_number"_a, "hour"_a, "minute"_a, "second"_a,
           "latitudes"_a, "longitudes"_a, "threads"_a,
           "grid() of one day: float32 array (3, time, lat, lon) of foE, foF1, foF2.");

  m.def("universal_times", &universal_times, "seconds"_a,
        "(year, day of year, hour, minute, second) of datetime64[s] counts.");
  m.def("check_points_at_times", &check_points_at_times, "latitude"_a, "longitude"_a, "seconds"_a,
        "sunspot_number"_a, "The checks of points_at_times() alone.");
  m.def("check_grid", &check_grid, "year"_a, "day"_a, "sunspot_number"_a, "hour"_a, "minute"_a,
        "second"_a, "latitudes"_a, "longitudes"_a, "The checks of grid() alone.");
}
