/*
 * Serves map coefficients from monthly files through two levels of keeping. InterpolationCache
 * looks for the pair of month and sunspot number among its entries; on a miss it asks MonthStore
 * for the month, which reads the file if its slot is null, and interpolates into the entry it
 * replaces. Both results of an update, map and series, lie in that one entry.
 */
#include "predictor/month_store.hpp"

#include <algorithm>
#include <bit>
#include <utility>

#include "common/run_time_error.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::detail {

MonthStore::MonthStore(std::string directory) : directory_(std::move(directory)) {}

const MonthCoefficientArray& MonthStore::month(std::int32_t month) {
  std::unique_ptr<const MonthCoefficientArray>& slot = months_[month - 1];
  if (slot) return *slot;
  const std::string path = month_file_path(directory_, month);
  auto coefficients = std::make_unique<MonthCoefficientArray>();
  std::string bytes;
  try {
    read_month_coefficient_file(path, *coefficients, &bytes);
  } catch (const RunTimeError& error) {
    throw ionpred::DataError(path, error.code(), error.description());
  }
  // The slot is filled last because has() tests it: a failed read leaves it null, and the next
  // call tries the file again.
  files_[month - 1] = {path, std::move(bytes)};
  slot = std::move(coefficients);
  return *slot;
}

const MapCoefficientArray& InterpolationCache::update(const std::int32_t& month,
                                                      const float& capped_sunspot) {
  // Compared as bits, 0.0 and -0.0 are different keys.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(capped_sunspot);
  ++uses_;
  for (std::size_t k = 0; k < kEntries; ++k) {
    Entry& entry = entries_[k];
    if (entry.month == month && entry.sunspot_bits == bits) {
      entry.last_use = uses_;
      last_ = k;
      return entry.map;
    }
  }
  // A new pair takes the place of the one used longest ago (an empty one first).
  const MonthCoefficientArray& sets = store_->month(month);
  // Empty entries have last_use 0 and used ones at least 1, so the minimum finds empty ones first.
  Entry& entry =
      *std::min_element(entries_.begin(), entries_.end(),
                        [](const Entry& a, const Entry& b) { return a.last_use < b.last_use; });
  interpolate_map_coefficients(sets, capped_sunspot, entry.map);
  entry.series = fof2_series_coefficients(entry.map);
  last_ = static_cast<std::size_t>(&entry - entries_.data());
  entry.month = month;
  entry.sunspot_bits = bits;
  entry.last_use = uses_;
  return entry.map;
}

}  // namespace ionpred::detail
