#include "predictor/points_plan.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace ionpred::detail {

namespace {

// Whether the keys hold at most `most` different values: counted in an open-addressing table
// of at least twice `most` + 1 slots, stopping at the first key over the count. Random places
// stop after about `most` of them, far sooner than a sort of all of them. The table outgrows
// the caches, so the slots where a block's keys start are fetched together before the block is
// counted in order.
bool at_most_distinct(std::span<const std::uint64_t> keys, std::size_t most) {
  constexpr std::size_t kBlock = 16;  // keys whose slots are fetched together
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * (most + 1), 2));
  const int shift = 64 - std::countr_zero(slots);
  std::vector<std::uint64_t> table(slots, 0);  // 0 marks a free slot; key 0 is stored as 1
  std::array<std::uint64_t, kBlock> stored;
  std::array<std::size_t, kBlock> home;
  std::size_t distinct = 0;
  for (std::size_t first = 0; first < keys.size(); first += kBlock) {
    const std::size_t count = std::min(kBlock, keys.size() - first);
    for (std::size_t n = 0; n < count; ++n) {
      const std::uint64_t key = keys[first + n];
      stored[n] = key == 0 ? 1 : key;
      // Fibonacci hashing: the top bits of the key times 2^64 / golden ratio.
      home[n] = shift == 64 ? 0 : (stored[n] * 0x9e3779b97f4a7c15ull) >> shift;
      __builtin_prefetch(&table[home[n]]);
    }
    for (std::size_t n = 0; n < count; ++n) {
      std::size_t slot = home[n];
      while (table[slot] != 0 && table[slot] != stored[n]) slot = (slot + 1) & (slots - 1);
      if (table[slot] == 0) {
        table[slot] = stored[n];
        if (++distinct > most) return false;
      }
    }
  }
  return true;
}

}  // namespace

std::uint64_t place_key(const PointPlace& place) {
  // FNV-1a over the four inputs, 64 bits: offset basis and prime.
  std::uint64_t key = 1469598103934665603ull;
  for (const std::uint32_t word :
       {std::bit_cast<std::uint32_t>(place.latitude), std::bit_cast<std::uint32_t>(place.longitude),
        std::bit_cast<std::uint32_t>(place.sunspot_number),
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(place.day)) << 16 |
            static_cast<std::uint16_t>(place.year)}) {
    key = (key ^ word) * 1099511628211ull;
  }
  return key;
}

std::vector<std::size_t> evaluation_order(std::span<const std::uint64_t> keys) {
  if (!at_most_distinct(keys, keys.size() / GROUPING_POINTS_PER_PLACE)) return {};
  std::vector<std::size_t> order;
  order.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) order.push_back(k);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
  });
  return order;
}

}  // namespace ionpred::detail
