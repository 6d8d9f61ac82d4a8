// Whether the processor runs AVX2, for the few loops that are built twice, for the baseline
// instruction set and for AVX2, and chosen at run time. Both builds run the same IEEE
// operations in the same order, lane by lane, so they give the same bits; AVX2 runs four
// lanes in one instruction where the baseline runs two.
#pragma once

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

// The build that the processor runs best.
inline VectorBuild best_vector_build() {
  return cpu_has_avx2() ? VectorBuild::kAvx2 : VectorBuild::kBaseline;
}

}  // namespace ionpred::detail
