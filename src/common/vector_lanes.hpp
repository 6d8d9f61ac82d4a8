// The vectors of the loops that run several steps, places or sums side by side, and the two
// builds of such a loop: a kernel is written once as a template on its vector type and built
// for the baseline instruction set (vectors of two doubles) and for AVX2 (vectors of four),
// and run_in_build chooses between the two at run time. Each lane runs the IEEE operations of
// one element in the same order in both builds, so both give the same bits.
//
// A kernel is a class with one static member template
//
//   struct MyKernel {
//     template <typename Lanes>
//     [[gnu::always_inline]] static void run(const float* in, std::size_t count, float* out);
//   };
//
// called as run_in_build<MyKernel>(build, in, count, out). Its run and everything that takes
// or gives vectors is inlined into the two builds, so no call passes a vector.
#pragma once

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "common/cpu_features.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The AVX2 build names the instructions of the AVX2 conversions and rounding where GCC gives
// them (see widened, narrowed and truncated): it would otherwise convert four singles in two
// halves.
#if IONPRED_AVX2_BUILD && defined(__GNUC__) && !defined(__clang__)
#define IONPRED_AVX2_BUILTINS 1
#include <immintrin.h>
#else
#define IONPRED_AVX2_BUILTINS 0
#endif

// Vectors are passed and returned only between routines that are inlined into the two builds,
// never across a call, so the note that a 32-byte vector changes the calling convention where
// AVX is not enabled does not concern them. GCC gives the note at the end of a file, so it is
// turned off for every file that takes this header.
#if defined(__clang__)
#if __has_warning("-Wpsabi")
#pragma clang diagnostic ignored "-Wpsabi"
#endif
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace ionpred::detail {

// The vectors of the two builds, of doubles and of as many singles.
using Quad = double __attribute__((vector_size(32)));
using Pair = double __attribute__((vector_size(16)));
using SingleQuad = float __attribute__((vector_size(16)));
using SinglePair = float __attribute__((vector_size(8)));

// The vector of doubles of a build.
template <VectorBuild kBuild>
using LanesOf = std::conditional_t<kBuild == VectorBuild::kAvx2, Quad, Pair>;

// The build whose vector of doubles is Lanes, for the routines of other files that a kernel
// calls with the build it runs in.
template <typename Lanes>
inline constexpr VectorBuild kBuildOf =
    std::is_same_v<Lanes, Quad> ? VectorBuild::kAvx2 : VectorBuild::kBaseline;

// Number of lanes of a vector of doubles.
template <typename Lanes>
inline constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(double);

// The vector of singles with the lanes of a vector of doubles.
template <typename Lanes>
using Singles = std::conditional_t<std::is_same_v<Lanes, Quad>, SingleQuad, SinglePair>;

// Every lane the value.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes lanes_of(const double& value) {
  Lanes lanes;
  for (std::size_t lane = 0; lane < kLanes<Lanes>; ++lane) lanes[lane] = value;
  return lanes;
}

// The doubles from first on.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes load_lanes(const double* first) {
  Lanes lanes;
  __builtin_memcpy(&lanes, first, sizeof lanes);
  return lanes;
}

// The lanes written to the doubles from first on.
template <typename Lanes>
[[gnu::always_inline]] inline void store_lanes(double* first, const Lanes& lanes) {
  __builtin_memcpy(first, &lanes, sizeof lanes);
}

// wide() lane by lane, by the conversion of the build.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes widened(const Singles<Lanes>& singles) {
#if IONPRED_AVX2_BUILTINS
  if constexpr (std::is_same_v<Lanes, Quad>) return __builtin_ia32_cvtps2pd256(singles);
#endif
  return __builtin_convertvector(singles, Lanes);
}

// narrow() lane by lane, by the conversion of the build.
template <typename Lanes>
[[gnu::always_inline]] inline Singles<Lanes> narrowed(const Lanes& lanes) {
#if IONPRED_AVX2_BUILTINS
  if constexpr (std::is_same_v<Lanes, Quad>) return __builtin_ia32_cvtpd2ps256(lanes);
#endif
  return __builtin_convertvector(lanes, Singles<Lanes>);
}

// wide() of the singles from first on.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes load_wide(const float* first) {
  Singles<Lanes> singles;
  __builtin_memcpy(&singles, first, sizeof singles);
  return widened<Lanes>(singles);
}

// The value narrowed to a single and taken back into double: wide(narrow(value)). The
// baseline build names the two SSE2 conversions, which GCC would otherwise make in part lane
// by lane through a vector of two singles.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes stored(const Lanes& lanes) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Lanes, Pair>) return _mm_cvtps_pd(_mm_cvtpd_ps(lanes));
#endif
  return widened<Lanes>(narrowed(lanes));
}

// std::trunc lane by lane: the AVX2 build's rounding instruction toward zero (the one that
// std::trunc is in that build) on all four, the baseline's std::trunc on each.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes truncated(const Lanes& lanes) {
#if IONPRED_AVX2_BUILTINS
  if constexpr (std::is_same_v<Lanes, Quad>) {
    constexpr int kTowardZeroQuietly = 0x0b;  // round toward zero, inexact not signalled
    return __builtin_ia32_roundpd256(lanes, kTowardZeroQuietly);
  }
#endif
  Lanes whole;
  for (std::size_t lane = 0; lane < kLanes<Lanes>; ++lane) whole[lane] = std::trunc(lanes[lane]);
  return whole;
}

// The two builds of a kernel (see the top of this file).
template <typename Kernel, typename... Args>
decltype(auto) run_baseline(Args&&... args) {
  return Kernel::template run<Pair>(std::forward<Args>(args)...);
}

template <typename Kernel, typename... Args>
IONPRED_TARGET_AVX2 decltype(auto) run_avx2(Args&&... args) {
  return Kernel::template run<Quad>(std::forward<Args>(args)...);
}

// Kernel::run in the build given, which the processor must run (best_vector_build() or one of
// available_vector_builds()).
template <typename Kernel, typename... Args>
decltype(auto) run_in_build(VectorBuild build, Args&&... args) {
#if IONPRED_AVX2_BUILD
  if (build == VectorBuild::kAvx2) return run_avx2<Kernel, Args...>(std::forward<Args>(args)...);
#else
  (void)build;
#endif
  return run_baseline<Kernel, Args...>(std::forward<Args>(args)...);
}

}  // namespace ionpred::detail
