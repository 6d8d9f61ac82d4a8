// ionpred: prediction of the critical frequencies foE, foF1 and foF2 of the ionosphere, and
// of sunrise and sunset, for a place, a day and a sunspot number.
//
// A Predictor reads the monthly foF2 coefficient files URSI11.ASC (January) to URSI22.ASC
// (December) from one directory, keeps the month it last read and the sunspot interpolation
// it last made, and gives for one time step exactly the numbers that the interactive ionpred
// program shows for the same inputs. Its grid evaluation gives the same numbers for many
// places and times at once, many times faster and spread over threads.
//
// A Predictor is not shared between threads; the grid evaluation uses threads of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ionpred/export.hpp"

namespace ionpred {

// Sunrise and sunset when the sun stays above (never sets) or below (never rises) a zenith
// angle of 90.83 degrees all day; foF1 when no F1 layer is reported. A foF1 above
// FOF1_SHOWN_UP_TO is not shown by the console program.
inline constexpr float SUN_NEVER_SETS = 99.0f;
inline constexpr float SUN_NEVER_RISES = -99.0f;
inline constexpr float NO_F1_VALUE = 999.9f;
inline constexpr float FOF1_SHOWN_UP_TO = 90.0f;

// The results of one time step.
struct StepResult {
  float sunrise;  // local mean time of sunrise, hours, or SUN_NEVER_SETS / SUN_NEVER_RISES
  float sunset;   // local mean time of sunset, likewise
  float foe;      // MHz, rounded to 0.001
  float fof1;     // MHz, rounded to 0.001, or NO_F1_VALUE
  float fof2;     // MHz, rounded to 0.001

  bool has_fof1() const { return fof1 <= FOF1_SHOWN_UP_TO; }
  bool sun_never_sets() const { return sunrise == SUN_NEVER_SETS || sunset == SUN_NEVER_SETS; }
  bool sun_never_rises() const {
    return !sun_never_sets() && (sunrise == SUN_NEVER_RISES || sunset == SUN_NEVER_RISES);
  }
};

// A universal time of a grid: whole hours 0 to 24, minutes 0 to 59 (0 at hour 24).
struct UniversalTime {
  int hour = 0;
  int minute = 0;
};

// The three frequencies at one point of a grid, as in StepResult.
struct LayerFrequencies {
  float foe;
  float fof1;
  float fof2;

  bool has_fof1() const { return fof1 <= FOF1_SHOWN_UP_TO; }
};

// The places of a grid: every latitude with every longitude.
struct GridPlaces {
  std::vector<float> latitudes;   // degrees north, -90 to 90
  std::vector<float> longitudes;  // degrees east, as the console takes them (0 to 360)
};

// How a grid evaluation runs.
struct GridOptions {
  unsigned threads = 0;  // worker threads; 0 for one per hardware thread
  // Called from the worker threads, possibly at the same time, with the number of points
  // just finished; may be empty.
  std::function<void(std::int64_t)> progress;
};

// A coefficient file that is missing, unreadable, short or malformed.
class IONPRED_API DataError : public std::runtime_error {
 public:
  // Given:  path      the file
  //         code      the five-character code of the failure, as the console reports it
  //         reason    one short line that names the condition
  DataError(std::string path, std::string code, std::string reason);

  const std::string& path() const { return path_; }
  const std::string& code() const { return code_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string code_;
  std::string reason_;
};

class IONPRED_API Predictor {
 public:
  // Given:  coefficient_directory   where URSI11.ASC to URSI22.ASC lie; empty for the
  //                                 working directory. Nothing is read until a month is
  //                                 needed.
  explicit Predictor(std::string coefficient_directory);
  ~Predictor();
  Predictor(Predictor&&) noexcept;
  Predictor& operator=(Predictor&&) noexcept;

  const std::string& coefficient_directory() const;

  // One time step, as the console program computes it.
  //
  // Given:    latitude        geographic degrees, north positive, -90 to 90
  //           longitude       geographic degrees east (the console asks for 0 to 359.999)
  //           year            four-digit year
  //           day_number      day of the year, 1 = 1 January
  //           hour, minute, second   universal time of the step
  //           sunspot_number  sunspot number R
  // Returns:  sunrise, sunset and the three frequencies
  //
  // Throws std::invalid_argument when a value does not fit the console's types (year, day,
  // hour, minute and second are 16-bit integers) or the latitude is beyond +-90 or not a
  // number, and DataError when the month's coefficient file cannot be read.
  StepResult step(float latitude, float longitude, int year, int day_number, int hour, int minute,
                  int second, float sunspot_number);

  // The three frequencies at every place of a grid at every given universal time of one
  // day: the values that step() gives for each point, computed with the terms that depend
  // only on the place, or only on the time, worked out once.
  //
  // Given:    year, day_number, sunspot_number   as for step()
  //           times     universal times of the day
  //           places    the grid
  //           options   threads and progress
  // Returns:  times.size() x latitudes x longitudes values; element
  //           (t * latitudes.size() + i) * longitudes.size() + j is time t, latitude i,
  //           longitude j
  //
  // Throws as step() does, also for a time outside 00:00 to 24:00.
  std::vector<LayerFrequencies> grid(int year, int day_number, float sunspot_number,
                                     std::span<const UniversalTime> times, const GridPlaces& places,
                                     const GridOptions& options = {});

  // Reads the coefficient file of the month of a day unless it is the month already loaded,
  // so that a missing file is reported before any work.
  //
  // Throws DataError as step() does.
  void load_month_of(int year, int day_number);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ionpred
