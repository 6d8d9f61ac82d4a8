// ionpred: prediction of the critical frequencies foE, foF1 and foF2 of the ionosphere, and
// of sunrise and sunset, for a place, a day and a sunspot number.
//
//   ionpred::Predictor predictor{"data/demo"};
//   ionpred::StepResult r = predictor.step({.latitude = 40, .longitude = 255, .year = 1990,
//                                           .day = 172, .time = {.hour = 0, .minute = 0},
//                                           .sunspot_number = 100});
//   // r.foe == 2.979f, *r.fof1 == 4.453f, r.sun.sunrise == 4.522f
//
// A Predictor reads the monthly foF2 coefficient files URSI11.ASC (January) to URSI22.ASC
// (December) from one directory, each at most once, and gives for one time step exactly the
// numbers that the interactive ionpred program shows for the same inputs. points() and
// grid() give the same numbers for many points at once, spread over threads.
//
// Numbers: every input is stored as the single-precision value nearest to it (a longitude
// after it has been brought into [0, 360) in double precision, so -105 and 255 give the same
// results), and every result is a single rounded to 0.001.
//
// Threads: a Predictor is used by one thread at a time (give each thread its own, or guard
// it); points() and grid() run threads of their own and return when they are done.
//
// Errors: invalid input throws std::invalid_argument naming the field and its value; a
// coefficient file that is missing, unreadable or malformed throws DataError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ionpred/calendar.hpp"
#include "ionpred/export.hpp"
#include "ionpred/geometry.hpp"

namespace ionpred {

// One time step: a place, a day, a universal time and a sunspot number.
struct StepRequest {
  double latitude = 0.0;        // degrees north, -90 to 90
  double longitude = 0.0;       // degrees east, any finite value (taken modulo 360)
  int year = 0;                 // the full year, 1 to 32767 (no century rule)
  int day = 1;                  // day of the year, 1 to 365, or 366 in a leap year
  UniversalTime time;           // universal time of the step
  double sunspot_number = 0.0;  // sunspot number R, 0 to 400
};

// Whether the sun rises and sets on the day of a step, by a zenith angle of 90.83 degrees.
enum class SunState {
  rises_and_sets,
  never_sets,   // above the horizon all day (high-latitude summer)
  never_rises,  // below it all day (high-latitude winter)
};

// The day's sunrise and sunset at the place of a step.
struct SunTimes {
  SunState state = SunState::rises_and_sets;
  std::optional<float> sunrise;  // local mean time, hours 0 to 24; empty unless rises_and_sets
  std::optional<float> sunset;   // likewise
};

// The results of one time step. Frequencies in MHz, rounded to 0.001.
struct StepResult {
  float foe = 0.0f;
  std::optional<float> fof1;  // empty at night and wherever no F1 layer is predicted
  float fof2 = 0.0f;
  SunTimes sun;
};

// The three frequencies at one point of a grid, as in StepResult.
struct LayerFrequencies {
  float foe = 0.0f;
  std::optional<float> fof1;
  float fof2 = 0.0f;
};

// The places of a grid: every latitude with every longitude, as stored (singles).
struct GridPlaces {
  std::vector<float> latitudes;   // degrees north, -90 to 90
  std::vector<float> longitudes;  // degrees east, any finite value (taken modulo 360)
};

// A grid: every place at every universal time of one day.
struct GridRequest {
  int year = 0;                      // as in StepRequest
  int day = 1;                       // as in StepRequest
  double sunspot_number = 0.0;       // as in StepRequest
  std::vector<UniversalTime> times;  // universal times of the day
  GridPlaces places;
};

// The rows of a grid that a call of grid() computes: the latitudes from `first` on, `count`
// of them (or as many as there are from `first`).
struct GridRows {
  std::size_t first = 0;
  std::size_t count = static_cast<std::size_t>(-1);
};

// Memory that grid() keeps for each place of a grid with RunOptions::keep_place_terms, bytes.
inline constexpr std::size_t kKeptPlaceTermBytes = 12;

// How points() and grid() run.
struct RunOptions {
  unsigned threads = 0;  // worker threads; 0 for one per hardware thread
  // Called from the worker threads, possibly at the same time, with the number of points
  // just finished; may be empty. An exception thrown from it stops the run (the remaining
  // work is skipped) and is thrown again by points() or grid().
  std::function<void(std::int64_t)> progress;
  // grid(): keep the terms of every place of the grid on the day that cost the most to work
  // out (kKeptPlaceTermBytes a place) for the next calls on the same places and day, so that
  // a grid computed a few times (or a few rows) a call works them out once. They are worked
  // out anew for other places or another day; the values are the same either way. Calls of
  // more than eight times neither keep nor take them.
  bool keep_place_terms = false;
};

// A coefficient file that is missing, unreadable, short or malformed.
class IONPRED_API DataError : public std::runtime_error {
 public:
  // Given:  path      the file
  //         code      the five-character code of the failure, as the console reports it
  //                   (CF001 missing or unreadable, CF002 short, CF003 a bad character,
  //                   CF004 a number beyond single precision, CF005 a read error)
  //         reason    one short line that names the condition (with line and column where
  //                   the file has them)
  DataError(std::string path, std::string code, std::string reason);

  const std::string& path() const { return path_; }
  const std::string& code() const { return code_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string code_;
  std::string reason_;
};

// A monthly coefficient file as a Predictor read it, kept from the moment it was read: what a
// front end needs to say which coefficients its numbers come from (ionpred-map and the Python
// package give the SHA-256 digest of `bytes`), whatever happens to the file afterwards.
struct CoefficientFileRecord {
  int month = 0;     // 1 (January) to 12 (December)
  std::string path;  // the file as it was opened: the directory, then coefficient_file_name()
  // The bytes that the month's numbers were read from: the file's first 494 lines, each up to
  // column 61 with its line end (LF, CR LF, or a CR or nothing at the end of the file). Of a
  // line longer than that only columns 1-61 and the line feed that ends it (if the file does
  // not end first) count; what follows the 494th line is not read. For a file of 494 lines
  // of at most 61 columns with nothing after them, such as the demonstration set, this is the
  // whole file. At most 31 122 bytes; read as a file, they give the same numbers.
  std::string bytes;
};

class IONPRED_API Predictor {
 public:
  // Given:  coefficient_directory   where URSI11.ASC to URSI22.ASC lie; empty for the
  //                                 working directory. Nothing is read until a month is
  //                                 needed; each file is read once and kept.
  explicit Predictor(std::string coefficient_directory);
  ~Predictor();
  Predictor(Predictor&&) noexcept;
  Predictor& operator=(Predictor&&) noexcept;

  const std::string& coefficient_directory() const;

  // One time step, as the console program computes it.
  //
  // Throws std::invalid_argument for a request outside the ranges of StepRequest or with a
  // number that is not finite, and DataError when the month's coefficient file cannot be
  // read.
  StepResult step(const StepRequest& request);

  // Many independent steps, each with its own place, day, time and sunspot number (a
  // trajectory, a station list). The results equal step() for each request, bit for bit,
  // in the order of the requests, whatever the number of threads.
  //
  // Throws as step() does, before any work when a request is invalid or a month's file
  // cannot be read.
  std::vector<StepResult> points(std::span<const StepRequest> requests,
                                 const RunOptions& options = {});

  // The three frequencies at every place of a grid at every universal time of one day: the
  // values that step() gives for each point, with the terms that depend only on the place,
  // or only on the time, worked out once.
  //
  // Returns:  times x latitudes x longitudes values; element
  //           (t * latitudes.size() + i) * longitudes.size() + j is time t, latitude i,
  //           longitude j
  //
  // Throws as step() does.
  std::vector<LayerFrequencies> grid(const GridRequest& request, const RunOptions& options = {});

  // The same values into `values`, resized to times x latitudes x longitudes, with every
  // element overwritten. Its storage is reused when it is large enough, so that a caller
  // computing grid after grid into one vector allocates (and the system maps and clears)
  // memory only for the first.
  //
  // Throws as step() does; `values` then holds no result: its size may have changed, and
  // some of its elements may have been overwritten and others not.
  void grid(const GridRequest& request, std::vector<LayerFrequencies>& values,
            const RunOptions& options = {});

  // The same values of some rows of the grid alone, into `values`, resized to times x rows
  // x longitudes: element (t * rows + i) * longitudes.size() + j is time t, latitude
  // rows.first + i, longitude j, with the value that the whole grid has there. The field
  // and the terms kept are those of the whole grid, so that its rows computed part after
  // part work out what they share once.
  //
  // Throws as step() does, and std::invalid_argument for a first row past the last.
  void grid(const GridRequest& request, const GridRows& rows, std::vector<LayerFrequencies>& values,
            const RunOptions& options = {});

  // Reads the coefficient file of the month of a day unless it has been read, so that a
  // missing file is reported before any work.
  //
  // Throws std::invalid_argument for a year or day outside the ranges of StepRequest, and
  // DataError as step() does.
  void load_month_of(int year, int day);

  // The month's coefficient file as it was read (its path and the bytes its numbers come
  // from), or nothing while the month has not been read. Reads nothing: once read, a month's
  // numbers and record stay as they are, whatever becomes of the file.
  //
  // Throws std::invalid_argument for a month outside 1 to 12.
  std::optional<CoefficientFileRecord> coefficient_file(int month) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The name of the coefficient file of a month, without a directory: "URSI", the month number
// plus 10, ".ASC".
//
// Given:    month   1 (January) to 12 (December)
// Returns:  "URSI11.ASC" to "URSI22.ASC"
//
// Throws std::invalid_argument for a month outside 1 to 12.
IONPRED_API std::string coefficient_file_name(int month);

// The checks of step(), points() and grid() alone: nothing is read or computed.
//
// Throws std::invalid_argument as they do.
IONPRED_API void validate(const StepRequest& request);
IONPRED_API void validate(const GridRequest& request);

// The longitude as the library stores it: brought into [0, 360) in double precision, then
// rounded to the nearest single (a value that rounds up to 360 becomes 0).
//
// Throws std::invalid_argument when it is not finite.
IONPRED_API float normalized_longitude(double longitude);

}  // namespace ionpred
