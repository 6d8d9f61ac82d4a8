#include "coefficients/coefficient_cache.hpp"

#include <cstddef>
#include <utility>

namespace ionpred::detail {

namespace {
constexpr double kSunspotSpan = 100.0;  // sunspot number of set 2; set 1 is for 0
}  // namespace

CoefficientCache::CoefficientCache(std::string directory) : directory_(std::move(directory)) {}

const MapCoefficientArray& CoefficientCache::update(const std::int32_t& month,
                                                    const float& capped_sunspot) {
  // Same month, same Rc: the map coefficients stand.
  if (month == loaded_month_ && capped_sunspot == interpolation_sunspot_) {
    return map_coefficients_;
  }

  // A new month is read; month or Rc new, the interpolation runs.
  if (month != loaded_month_) load_month_coefficients(month);
  interpolate_coefficients(capped_sunspot);
  return map_coefficients_;
}

void CoefficientCache::load_month_coefficients(const std::int32_t& month) {
  ++file_reads_;
  read_month_coefficient_file(file_path(month), month_coefficients_);
  loaded_month_ = month;
}

void interpolate_map_coefficients(const MonthCoefficientArray& month, const float& capped_sunspot,
                                  MapCoefficientArray& map) {
  // Weights: w of set 2 from Rc/100, w0 of set 1 from the same quotient before narrowing.
  const double quotient = static_cast<double>(capped_sunspot) / kSunspotSpan;
  const float weight_high = static_cast<float>(quotient);
  const float weight_low = static_cast<float>(1.0 - quotient);

  // Position by position, set 1 at p and set 2 at p + 988.
  for (std::size_t p = 0; p < map.size(); ++p) {
    const double low = static_cast<double>(month[p]);
    const double high = static_cast<double>(month[p + map.size()]);
    map[p] = static_cast<float>(low * static_cast<double>(weight_low) +
                                high * static_cast<double>(weight_high));
  }
}

void CoefficientCache::interpolate_coefficients(const float& capped_sunspot) {
  interpolate_map_coefficients(month_coefficients_, capped_sunspot, map_coefficients_);
  series_coefficients_ = fof2_series_coefficients(map_coefficients_);
  interpolation_sunspot_ = capped_sunspot;
  ++interpolations_;
}

void CoefficientCache::reset() {
  month_coefficients_.fill(0.0f);
  map_coefficients_.fill(0.0f);
  series_coefficients_ = fof2_series_coefficients(map_coefficients_);
  loaded_month_ = NO_MONTH_LOADED;
  interpolation_sunspot_ = NO_INTERPOLATION_SUNSPOT;
  file_reads_ = 0;
  interpolations_ = 0;
}

std::string month_file_path(const std::string& directory, const std::int32_t& month) {
  if (directory.empty()) return month_file_name(month);
  if (directory.back() == '/') return directory + month_file_name(month);
  return directory + "/" + month_file_name(month);
}

std::string CoefficientCache::file_path(const std::int32_t& month) const {
  return month_file_path(directory_, month);
}

CoefficientCache& program_coefficient_cache() {
  static CoefficientCache cache;
  return cache;
}

}  // namespace ionpred::detail
