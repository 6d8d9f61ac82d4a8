/*
 * Keeps one month's coefficients in memory and blends its two sunspot sets into map coefficients
 * for a requested sunspot number. An update reads the file only when the month changes and blends
 * again only when the month or sunspot number does. The free functions at the end forward to one
 * program-wide instance, so they share its state.
 */
#include "step/coefficient_cache.hpp"

#include <cstddef>
#include <utility>

namespace ionpred::detail {

namespace {
constexpr double kSunspotSpan = 100.0;  // sunspot number of set 2; set 1 is for 0
}  // namespace

CoefficientCache::CoefficientCache(std::string directory) : directory_(std::move(directory)) {}

// The returned reference is to the member array, so a later blend or reset changes what the caller
// sees. A NaN sunspot number never compares equal, so it is blended again on each call.
const MapCoefficientArray& CoefficientCache::update(const std::int32_t& month,
                                                    const float& capped_sunspot) {
  // Same month, same Rc: the map coefficients stand.
  if (month == loaded_month_ && capped_sunspot == interpolation_sunspot_) {
    return map_coefficients_;
  }

  // A new month is read; month or Rc new, the interpolation runs.
  if (month != loaded_month_) load(month);
  interpolate(capped_sunspot);
  return map_coefficients_;
}

void CoefficientCache::load(const std::int32_t& month) {
  // Counted before the read, so a read that throws is counted too.
  ++file_reads_;
  read_month_coefficient_file(file_path(month), month_coefficients_);
  loaded_month_ = month;
}

// Rc 25 gives 0.75 of set 1 plus 0.25 of set 2. Nothing is clamped here: Rc 150 extrapolates with
// weights -0.5 and 1.5.
void CoefficientCache::interpolate(const float& capped_sunspot) {
  // Weights: w of set 2 from Rc/100, w0 of set 1 from the same quotient before narrowing.
  const double quotient = static_cast<double>(capped_sunspot) / kSunspotSpan;
  const float weight_high = static_cast<float>(quotient);
  const float weight_low = static_cast<float>(1.0 - quotient);

  // Position by position, set 1 at p and set 2 at p + 988.
  for (std::size_t p = 0; p < map_coefficients_.size(); ++p) {
    const double low = static_cast<double>(month_coefficients_[p]);
    const double high = static_cast<double>(month_coefficients_[p + map_coefficients_.size()]);
    map_coefficients_[p] = static_cast<float>(low * static_cast<double>(weight_low) +
                                              high * static_cast<double>(weight_high));
  }
  // Derived from the finished map, so it must follow the loop.
  series_coefficients_ = fof2_series_coefficients(map_coefficients_);
  interpolation_sunspot_ = capped_sunspot;
  ++interpolations_;
}

void CoefficientCache::reset() {
  month_coefficients_.fill(0.0f);
  map_coefficients_.fill(0.0f);
  // Recomputed from the zeroed map to keep the two in agreement; the directory is kept.
  series_coefficients_ = fof2_series_coefficients(map_coefficients_);
  loaded_month_ = NO_MONTH_LOADED;
  interpolation_sunspot_ = NO_INTERPOLATION_SUNSPOT;
  file_reads_ = 0;
  interpolations_ = 0;
}

// "data" and "data/" give the same path; an empty directory gives the bare file name.
std::string CoefficientCache::file_path(const std::int32_t& month) const {
  if (directory_.empty()) return month_file_name(month);
  if (directory_.back() == '/') return directory_ + month_file_name(month);
  return directory_ + "/" + month_file_name(month);
}

CoefficientCache& program_coefficient_cache() {
  // Constructed on the first call and shared by all threads, with no lock taken here.
  static CoefficientCache cache;
  return cache;
}

void load_month_coefficients(const std::int32_t& month) {
  program_coefficient_cache().load(month);
}

void interpolate_coefficients(const float& capped_sunspot) {
  program_coefficient_cache().interpolate(capped_sunspot);
}

const MapCoefficientArray& update_month_coefficients(const std::int32_t& month,
                                                     const float& capped_sunspot) {
  return program_coefficient_cache().update(month, capped_sunspot);
}

void reset_month_coefficients() {
  program_coefficient_cache().reset();
}

}  // namespace ionpred::detail
