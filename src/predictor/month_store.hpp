// The library's coefficients: every month's file read at most once and kept with the bytes
// its numbers were read from, and, for each user of them, a small cache of the
// interpolations in the capped sunspot number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "coefficients/coefficient_cache.hpp"
#include "coefficients/month_coefficient_file.hpp"
#include "models/map_coefficients.hpp"

namespace ionpred::detail {

// The twelve months of one coefficient directory, each read when first needed.
class MonthStore {
 public:
  // Given:  directory   where the monthly files lie; empty for the working directory
  explicit MonthStore(std::string directory);

  // The month's two coefficient sets, read from its file the first time, when the file's
  // path and the bytes they were read from are kept as well.
  //
  // Given:    month   1 to 12
  // Throws ionpred::DataError (with the file's path) when the file cannot be read; the
  // month then stays unread.
  const MonthCoefficientArray& month(std::int32_t month);

  // True once the month has been read; a read month is never changed again, so threads may
  // share it.
  bool has(std::int32_t month) const { return months_[month - 1] != nullptr; }

  // The path of a read month's file and the bytes its numbers were read from (as
  // read_month_coefficient_file keeps them); null while the month is unread.
  //
  // Given:    month   1 to 12
  const std::string* path(std::int32_t month) const {
    return has(month) ? &files_[month - 1].path : nullptr;
  }
  const std::string* bytes(std::int32_t month) const {
    return has(month) ? &files_[month - 1].bytes : nullptr;
  }

  const std::string& directory() const { return directory_; }

 private:
  struct FileRead {
    std::string path;
    std::string bytes;
  };

  std::string directory_;
  std::array<std::unique_ptr<const MonthCoefficientArray>, 12> months_;
  std::array<FileRead, 12> files_;  // of the months read
};

// The map coefficients of months of a store, for one thread: the last few interpolations
// are kept, keyed by month and the exact capped sunspot number, so that steps that
// alternate between them repeat no work. The numbers are those of the console's cache.
class InterpolationCache final : public MapCoefficientSource {
 public:
  explicit InterpolationCache(MonthStore& store) : store_(&store) {}

  // Number of interpolations kept. The coefficients of an update stay where they are through
  // the updates after it for as long as these name at most kKept pairs of month and sunspot
  // number together with its own: only the pair used longest ago gives way to a new one.
  static constexpr std::size_t kKept = 16;

  // Reads the month through the store when it is not read yet (only the thread that owns
  // the store may cause that), then interpolates unless the pair is kept.
  const MapCoefficientArray& update(const std::int32_t& month,
                                    const float& capped_sunspot) override;
  const Fof2SeriesCoefficients& series_coefficients() const override {
    return entries_[last_].series;
  }

 private:
  static constexpr std::size_t kEntries = kKept;
  struct Entry {
    std::int32_t month = 0;  // 0: empty
    std::uint32_t sunspot_bits = 0;
    std::uint64_t last_use = 0;
    MapCoefficientArray map{};
    Fof2SeriesCoefficients series{};
  };

  MonthStore* store_;
  std::uint64_t uses_ = 0;
  std::size_t last_ = 0;  // the entry of the last update
  std::array<Entry, kEntries> entries_{};
};

}  // namespace ionpred::detail
