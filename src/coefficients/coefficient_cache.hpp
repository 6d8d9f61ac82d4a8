// The foF2 coefficient cache: the two coefficient sets of the loaded month, their linear
// interpolation in the capped sunspot number, and the test that decides when to read a
// month's file and when to interpolate again.
#pragma once

#include <cstdint>
#include <string>

#include "coefficients/month_coefficient_file.hpp"
#include "models/compute_fof2.hpp"
#include "models/map_coefficients.hpp"

namespace ionpred::detail {

// Loaded month before any file is read, and the interpolation sunspot number before the
// first interpolation.
inline constexpr std::int32_t NO_MONTH_LOADED = 0;
inline constexpr float NO_INTERPOLATION_SUNSPOT = -100.0f;

// Path of a month's file: the directory, a slash when it has none at its end, the name; the
// name alone for an empty directory.
std::string month_file_path(const std::string& directory, const std::int32_t& month);

// Where a step takes its foF2 map coefficients from: the month's coefficient sets
// interpolated in the capped sunspot number.
class MapCoefficientSource {
 public:
  virtual ~MapCoefficientSource() = default;

  // Given:    month            1 to 12
  //           capped_sunspot   capped sunspot number Rc
  // Returns:  the map coefficients for month and Rc, valid until the next call
  virtual const MapCoefficientArray& update(const std::int32_t& month,
                                            const float& capped_sunspot) = 0;

  // The map coefficients of the last update arranged for the foF2 time series, valid until
  // the next call.
  virtual const Fof2SeriesCoefficients& series_coefficients() const = 0;
};

// The linear interpolation of a month's two coefficient sets, for sunspot number 0 and 100,
// in the capped sunspot number Rc. Rc above 100 extends the line beyond set 2 (150 gives
// 1.5 set 2 - 0.5 set 1), below 0 beyond set 1.
//
// Given:    month            the month's 1976 coefficients, set 1 then set 2
//           capped_sunspot   capped sunspot number Rc
// Returned: map              the 988 map coefficients
void interpolate_map_coefficients(const MonthCoefficientArray& month, const float& capped_sunspot,
                                  MapCoefficientArray& map);

// One coefficient store with its cache state, for the files of one directory: the console
// program's, which keeps one month and one interpolation.
class CoefficientCache final : public MapCoefficientSource {
 public:
  // Given:  directory   where the monthly files lie; empty for the working directory
  // The store starts empty: both arrays zero, no month loaded, interpolation sunspot -100.0.
  explicit CoefficientCache(std::string directory = "");

  // The cache test of one step: reads the month's file only when the month differs from the
  // loaded one, and interpolates when the month or the capped sunspot number differs from
  // those of the last interpolation (exact equality of the singles; a NaN never matches).
  //
  // Given:    month            1 to 12 (0 names the file "URSI10.ASC")
  //           capped_sunspot   capped sunspot number Rc, at most 150; no lower bound
  // Returns:  the map coefficients for month and Rc, valid until the next call
  //
  // Throws RunTimeError from the file reader; the store is then left as it was.
  const MapCoefficientArray& update(const std::int32_t& month,
                                    const float& capped_sunspot) override;

  // Reads the month's file into the month coefficients and makes it the loaded month.
  //
  // Given:    month   1 to 12; the file is "URSI" + (month + 10) + ".ASC" in the directory
  // Throws RunTimeError from the file reader; the store is then left as it was.
  void load_month_coefficients(const std::int32_t& month);

  // Fills the map coefficients by interpolate_map_coefficients and records Rc as the
  // interpolation sunspot number.
  //
  // Given:    capped_sunspot   capped sunspot number Rc
  void interpolate_coefficients(const float& capped_sunspot);

  // Back to the state at construction, counters included.
  void reset();

  // Path of a month's file in the cache's directory, by month_file_path.
  std::string file_path(const std::int32_t& month) const;

  const MonthCoefficientArray& month_coefficients() const { return month_coefficients_; }
  const MapCoefficientArray& map_coefficients() const { return map_coefficients_; }
  // The map coefficients arranged for the foF2 time series, kept with every interpolation.
  const Fof2SeriesCoefficients& series_coefficients() const override {
    return series_coefficients_;
  }
  std::int32_t loaded_month() const { return loaded_month_; }
  float interpolation_sunspot() const { return interpolation_sunspot_; }

  // Counters of the work done: file reads begun and interpolations run since construction
  // or reset. They let a caller see that the cache test spared the work.
  std::int64_t file_reads() const { return file_reads_; }
  std::int64_t interpolations() const { return interpolations_; }

 private:
  std::string directory_;
  MonthCoefficientArray month_coefficients_{};
  MapCoefficientArray map_coefficients_{};
  Fof2SeriesCoefficients series_coefficients_{};
  std::int32_t loaded_month_ = NO_MONTH_LOADED;
  float interpolation_sunspot_ = NO_INTERPOLATION_SUNSPOT;
  std::int64_t file_reads_ = 0;
  std::int64_t interpolations_ = 0;
};

// The program's own store, for the files in the working directory. It lives for the whole
// run and is shared by all days of the dialogue.
CoefficientCache& program_coefficient_cache();

}  // namespace ionpred::detail
