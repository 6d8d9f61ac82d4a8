// Whether the processor runs AVX2, for the loops that are built twice, for the baseline
// instruction set and for AVX2, and chosen at run time (see vector_lanes.hpp). Both builds run
// the same IEEE operations in the same order, lane by lane, so they give the same bits; AVX2
// runs four lanes in one instruction where the baseline runs two.
#pragma once

#include <atomic>
#include <vector>

namespace ionpred::detail {

#if defined(__x86_64__) || defined(__i386__)
#define IONPRED_AVX2_BUILD 1
#define IONPRED_TARGET_AVX2 [[gnu::target("avx2")]]
#else
#define IONPRED_AVX2_BUILD 0
#define IONPRED_TARGET_AVX2
#endif

// The two builds of such a loop.
enum class VectorBuild { kBaseline, kAvx2 };

inline bool cpu_has_avx2() {
#if IONPRED_AVX2_BUILD
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

// The builds that this processor runs, the baseline first.
inline std::vector<VectorBuild> available_vector_builds() {
  if (cpu_has_avx2()) return {VectorBuild::kBaseline, VectorBuild::kAvx2};
  return {VectorBuild::kBaseline};
}

// The build that best_vector_build gives in place of the processor's best, while a
// ForcedVectorBuild lives: kNoForcedBuild when none does.
inline constexpr int kNoForcedBuild = -1;
inline std::atomic<int> forced_vector_build{kNoForcedBuild};

// The build that the processor runs best, or the one forced.
inline VectorBuild best_vector_build() {
  const int forced = forced_vector_build.load(std::memory_order_relaxed);
  if (forced != kNoForcedBuild) return static_cast<VectorBuild>(forced);
  return cpu_has_avx2() ? VectorBuild::kAvx2 : VectorBuild::kBaseline;
}

// For the tests: while it lives, every loop that takes best_vector_build() runs in the build
// given, which must be one of available_vector_builds(), so that a whole path (a grid, a run of
// points) can be run in each build the processor has.
class ForcedVectorBuild {
 public:
  explicit ForcedVectorBuild(VectorBuild build)
      : previous_(forced_vector_build.exchange(static_cast<int>(build))) {}
  ~ForcedVectorBuild() { forced_vector_build.store(previous_); }
  ForcedVectorBuild(const ForcedVectorBuild&) = delete;
  ForcedVectorBuild& operator=(const ForcedVectorBuild&) = delete;

 private:
  int previous_;
};

}  // namespace ionpred::detail
