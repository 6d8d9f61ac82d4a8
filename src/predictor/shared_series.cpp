#include "predictor/shared_series.hpp"

#include <algorithm>
#include <bit>
#include <numeric>

namespace ionpred::detail {

namespace {

constexpr std::uint32_t kFree = 0xffffffffu;  // a free slot of the table

bool same_key(const SeriesKey& a, const SeriesKey& b) {
  return a.month == b.month &&
         std::bit_cast<std::uint32_t>(a.capped_sunspot_number) ==
             std::bit_cast<std::uint32_t>(b.capped_sunspot_number) &&
         std::bit_cast<std::uint32_t>(a.universal_time) ==
             std::bit_cast<std::uint32_t>(b.universal_time);
}

std::uint64_t hash_of(const SeriesKey& key) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the three inputs
  for (const std::uint32_t word : {static_cast<std::uint32_t>(key.month),
                                   std::bit_cast<std::uint32_t>(key.capped_sunspot_number),
                                   std::bit_cast<std::uint32_t>(key.universal_time)}) {
    hash = (hash ^ word) * 1099511628211ull;
  }
  return hash;
}

// The distinct keys, in the order they first appear, and the index among them of each
// point's key; false when there are more than `most`.
bool distinct_keys(std::span<const SeriesKey> keys, std::size_t most,
                   std::vector<SeriesKey>& distinct, std::vector<std::uint32_t>& of_point) {
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * (most + 1), 2));
  const int shift = 64 - std::countr_zero(slots);
  std::vector<std::uint32_t> table(slots, kFree);  // index of a distinct key, or kFree
  of_point.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::size_t slot = (hash_of(keys[k]) * 0x9e3779b97f4a7c15ull) >> shift;
    while (table[slot] != kFree && !same_key(distinct[table[slot]], keys[k])) {
      slot = (slot + 1) & (slots - 1);
    }
    if (table[slot] == kFree) {
      if (distinct.size() == most) return false;
      table[slot] = static_cast<std::uint32_t>(distinct.size());
      distinct.push_back(keys[k]);
    }
    of_point.push_back(table[slot]);
  }
  return true;
}

}  // namespace

SharedSeries shared_series(std::span<const SeriesKey> keys, MonthStore& months, std::size_t most) {
  SharedSeries shared;
  std::vector<SeriesKey> distinct;
  if (!distinct_keys(keys, most, distinct, shared.of_point)) return {};  // its memory freed
  // The series by month and sunspot number, so that each pair is interpolated once.
  std::vector<std::uint32_t> by_coefficients(distinct.size());
  std::iota(by_coefficients.begin(), by_coefficients.end(), 0u);
  std::sort(by_coefficients.begin(), by_coefficients.end(), [&](std::uint32_t a, std::uint32_t b) {
    const SeriesKey &x = distinct[a], &y = distinct[b];
    if (x.month != y.month) return x.month < y.month;
    return std::bit_cast<std::uint32_t>(x.capped_sunspot_number) <
           std::bit_cast<std::uint32_t>(y.capped_sunspot_number);
  });
  InterpolationCache interpolations(months);
  shared.series.resize(distinct.size());
  for (const std::uint32_t n : by_coefficients) {
    interpolations.update(distinct[n].month, distinct[n].capped_sunspot_number);
    shared.series[n] =
        fof2_time_series(interpolations.series_coefficients(), distinct[n].universal_time);
  }
  return shared;
}

}  // namespace ionpred::detail
