/*
 * Routes the wrapped math calls through hooks that record them, hand back recorded results or
 * probe their dependencies, and replays recorded calls by calling the `__real_` functions
 * directly, so that a replay passes no hook. The guard classes only set and clear the file-level
 * state that the wrappers read on each call. A wrapper looks first for a result replay, then for a
 * probe, and either may answer the call; otherwise it notes the arguments, calls the function and
 * notes the result. The state is unsynchronised, so the work runs on one thread, and what a guard
 * is given must outlive it.
 */
#include "libm_calls.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
// With `--wrap=sin` the linker binds `__real_sin` to the library's own `sin` and sends other
// undefined references to `sin` to `__wrap_sin`; without that option for a function, its `__real_`
// name doesn't resolve.
double __real_sin(double);
double __real_cos(double);
void __real_sincos(double, double*, double*);
double __real_tan(double);
double __real_asin(double);
double __real_acos(double);
double __real_atan(double);
double __real_exp(double);
double __real_log(double);
double __real_pow(double, double);
}

namespace {
// The wrapped functions, in the order of their indices in LibmResults::functions and
// LibmSequence::functions.
enum Function : unsigned char { kSin, kCos, kSincos, kTan, kAsin, kAcos, kAtan, kExp, kLog, kPow };
}  // namespace

namespace ionpred::bench {

namespace {
// Null means off, here and in the other pointers below, so an idle wrapper costs a few tests on
// top of its call.
LibmCalls* recording = nullptr;
LibmSequence* sequence_recording = nullptr;

// The sequence being probed: the next call's index, the call whose result is changed, the
// calls whose arguments moved, and whether the work went another way than recorded.
struct Probe {
  const LibmSequence* sequence = nullptr;
  // Both are indices into the whole sequence, not counted from the start of the work that is run
  // again.
  std::size_t next = 0, altered = 0;
  std::vector<std::size_t> moved;
  bool diverged = false;
} probe;
LibmResults* result_recording = nullptr;

// The results being handed back and the next of them.
struct ResultReplay {
  const LibmResults* results = nullptr;
  // Kept apart because a sincos call takes two values: after sin, sincos and exp, `next_call` is 3
  // and `next_value` is 4.
  std::size_t next_value = 0, next_call = 0;
} result_replay;
}  // namespace

std::size_t LibmCalls::count() const {
  // A sincos counts as one call, and pow is counted by its bases alone, since each base has its
  // exponent beside it.
  return sin.size() + cos.size() + sincos.size() + tan.size() + asin.size() + acos.size() +
         atan.size() + exp.size() + log.size() + pow_base.size();
}

LibmRecording::LibmRecording(LibmCalls& calls) {
  recording = &calls;
}
LibmRecording::~LibmRecording() {
  recording = nullptr;
}

LibmResultRecording::LibmResultRecording(LibmResults& results) {
  result_recording = &results;
}

LibmResultRecording::~LibmResultRecording() {
  result_recording = nullptr;
}

LibmResultReplay::LibmResultReplay(const LibmResults& results) {
  result_replay = {&results, 0, 0};
}

LibmResultReplay::~LibmResultReplay() {
  result_replay = {};
}

bool LibmResultReplay::complete() const {
  // Only a shortfall is left to detect here, since a call too many already aborts in
  // `handed_back`. Needs a live replay: the pointer is null otherwise.
  return result_replay.next_call == result_replay.results->functions.size();
}

LibmSequenceRecording::LibmSequenceRecording(LibmSequence& sequence) {
  sequence_recording = &sequence;
}

LibmSequenceRecording::~LibmSequenceRecording() {
  sequence_recording = nullptr;
}

LibmDependencyProbe::LibmDependencyProbe(const LibmSequence& sequence, const std::size_t first,
                                         const std::size_t altered) {
  // Replaces the whole state, so moves found by an earlier probe don't carry over.
  probe = {&sequence, first, altered, {}, false};
}

LibmDependencyProbe::~LibmDependencyProbe() {
  probe = {};
}

const std::vector<std::size_t>& LibmDependencyProbe::moved() const {
  // Refers to the shared state, which the destructor empties; copy the indices if they are needed
  // after the probe ends.
  return probe.moved;
}

namespace {

// `x` made to wait for `previous`: x | (previous & 0), the zero hidden from the compiler.
[[gnu::always_inline]] inline double after(const double x, const double previous,
                                           const std::uint64_t zero) {
#if defined(__SSE2__)
  // ORing in zero bits leaves every `x` as it was, -0.0 and NaN included, whereas adding `previous
  // * 0.0` would turn -0.0 into 0.0 in some cases and give NaN for an infinite `previous`.
  const __m128d mask = _mm_castsi128_pd(_mm_cvtsi64_si128(static_cast<long long>(zero)));
  return _mm_cvtsd_f64(_mm_or_pd(_mm_set_sd(x), _mm_and_pd(_mm_set_sd(previous), mask)));
#else
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) |
                               (std::bit_cast<std::uint64_t>(previous) & zero));
#endif
}

}  // namespace

double replay_in_order(const LibmSequence& sequence, const bool chained,
                       std::vector<double>& results) {
  results.resize(sequence.size());
  std::uint64_t zero = 0;
  // The empty asm claims to modify `zero`, so the compiler can't take it for 0 and drop the
  // dependency that `after` builds.
  asm volatile("" : "+r"(zero));
  double sum = 0.0;
  for (std::size_t k = 0; k < sequence.size(); ++k) {
    double x = sequence.arguments[k], value;
    if (chained) {
      // With `depends_from` {0, 0, 1, 3} and `depends` {0, 0, 1}, call 0 waits for nothing, call 1
      // for call 0, and call 2 for calls 0 and 1. Each index must be below k, as only those
      // results are from this pass. An unchained replay never reads these lists.
      for (std::size_t d = sequence.depends_from[k]; d < sequence.depends_from[k + 1]; ++d) {
        x = after(x, results[sequence.depends[d]], zero);
      }
    }
    switch (static_cast<Function>(sequence.functions[k])) {
      case kSin:
        value = __real_sin(x);
        break;
      case kCos:
        value = __real_cos(x);
        break;
      case kSincos: {
        double c;
        // Only the sine goes into `results`, so a later call that used the cosine waits for the
        // sine of the same call.
        __real_sincos(x, &value, &c);
        sum += c;
        break;
      }
      case kTan:
        value = __real_tan(x);
        break;
      case kAsin:
        value = __real_asin(x);
        break;
      case kAcos:
        value = __real_acos(x);
        break;
      case kAtan:
        value = __real_atan(x);
        break;
      case kExp:
        value = __real_exp(x);
        break;
      case kLog:
        value = __real_log(x);
        break;
      case kPow:
        // The wait is put on the base; the exponent goes in as recorded.
        value = __real_pow(x, sequence.exponents[k]);
        break;
      default:
        value = 0.0;
        break;
    }
    results[k] = value;
    sum += value;
  }
  return sum;
}

double replay(const LibmCalls& calls) {
  double sum = 0.0;
  for (const double x : calls.sin) sum += __real_sin(x);
  for (const double x : calls.cos) sum += __real_cos(x);
  for (const double x : calls.sincos) {
    double s, c;
    __real_sincos(x, &s, &c);
    sum += s + c;
  }
  for (const double x : calls.tan) sum += __real_tan(x);
  for (const double x : calls.asin) sum += __real_asin(x);
  for (const double x : calls.acos) sum += __real_acos(x);
  for (const double x : calls.atan) sum += __real_atan(x);
  for (const double x : calls.exp) sum += __real_exp(x);
  for (const double x : calls.log) sum += __real_log(x);
  for (std::size_t k = 0; k < calls.pow_base.size(); ++k) {
    sum += __real_pow(calls.pow_base[k], calls.pow_exponent[k]);
  }
  return sum;
}

}  // namespace ionpred::bench

// The wrappers that the linker puts in place of the library's calls.
using ionpred::bench::LibmResults;
using ionpred::bench::probe;
using ionpred::bench::recording;
using ionpred::bench::result_recording;
using ionpred::bench::result_replay;
using ionpred::bench::sequence_recording;

namespace {

// The next recorded result of a call of function f: the call must be the recorded one.
[[gnu::always_inline]] inline const double* handed_back(const Function f, const int count) {
  const LibmResults& results = *result_replay.results;
  // The end is tested first, so that the index into `functions` stays in range.
  if (result_replay.next_call == results.functions.size() ||
      results.functions[result_replay.next_call] != f) {
    std::fputs("libm result replay: the calls differ from the recorded ones\n", stderr);
    std::abort();
  }
  ++result_replay.next_call;
  const double* value = &results.values[result_replay.next_value];
  result_replay.next_value += static_cast<std::size_t>(count);
  return value;
}

// A call of function f with arguments x and y while a probe runs: true, with the result in
// `value` (and `cosine`), when the recorded result is handed back; false when the function
// must be called.
bool probed(const Function f, const double x, const double y, double& value, double& cosine) {
  if (probe.sequence == nullptr) return false;
  const ionpred::bench::LibmSequence& sequence = *probe.sequence;
  const std::size_t k = probe.next++;
  if (probe.diverged) return false;
  // Up to the altered call the work has seen only recorded results, so a difference there means it
  // isn't the recorded work, and the program stops. After it, the changed result can be the cause,
  // and the difference is a finding.
  if (k == sequence.size() || sequence.functions[k] != f) {
    if (k <= probe.altered) {
      std::fputs("libm dependency probe: the calls differ from the recorded ones\n", stderr);
      std::abort();
    }
    probe.diverged = true;
    probe.moved.push_back(k);
    return false;
  }
  // Compares bits, not values, so that 0.0 and -0.0 differ while a NaN matches an identical NaN.
  if (k > probe.altered &&
      (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(sequence.arguments[k]) ||
       std::bit_cast<std::uint64_t>(y) != std::bit_cast<std::uint64_t>(sequence.exponents[k]))) {
    probe.moved.push_back(k);
  }
  value = sequence.results[k];
  cosine = sequence.cosines[k];
  if (k == probe.altered) {
    // Scales by 1 + 2^-10, so 0.5 becomes 0.50048828125; a zero would survive scaling, so it
    // becomes 2^-10 instead.
    value = value == 0.0 ? 0x1p-10 : value * (1.0 + 0x1p-10);
    cosine = cosine == 0.0 ? 0x1p-10 : cosine * (1.0 + 0x1p-10);
  }
  return true;
}

void record_call(const Function f, const double x, const double y, const double value,
                 const double cosine) {
  // Each vector gets one entry per call, whatever the function, so that one index k serves them
  // all.
  ionpred::bench::LibmSequence& sequence = *sequence_recording;
  sequence.functions.push_back(f);
  sequence.arguments.push_back(x);
  sequence.exponents.push_back(y);
  sequence.results.push_back(value);
  sequence.cosines.push_back(cosine);
}

void record_result(const Function f, const double value) {
  result_recording->functions.push_back(f);
  result_recording->values.push_back(value);
}

}  // namespace

// `name` selects the wrapper, the real function and the `LibmCalls` member, so `index` must be the
// enumerator of that same function. Answered calls return before the recorders and leave no trace
// in them.
#define IONPRED_WRAP_1(name, index)                                            \
  extern "C" double __wrap_##name(double x) {                                  \
    if (result_replay.results != nullptr) return *handed_back(index, 1);       \
    double value, unused;                                                      \
    if (probed(index, x, 0.0, value, unused)) return value;                    \
    if (recording != nullptr) recording->name.push_back(x);                    \
    value = __real_##name(x);                                                  \
    if (result_recording != nullptr) record_result(index, value);              \
    if (sequence_recording != nullptr) record_call(index, x, 0.0, value, 0.0); \
    return value;                                                              \
  }

IONPRED_WRAP_1(sin, kSin)
IONPRED_WRAP_1(cos, kCos)
IONPRED_WRAP_1(tan, kTan)
IONPRED_WRAP_1(asin, kAsin)
IONPRED_WRAP_1(acos, kAcos)
IONPRED_WRAP_1(atan, kAtan)
IONPRED_WRAP_1(exp, kExp)
IONPRED_WRAP_1(log, kLog)

extern "C" void __wrap_sincos(double x, double* s, double* c) {
  if (result_replay.results != nullptr) {
    const double* value = handed_back(kSincos, 2);
    *s = value[0];
    *c = value[1];
    return;
  }
  // `probed` writes through `s` and `c` only when it returns true; otherwise the real call below
  // fills them.
  if (probed(kSincos, x, 0.0, *s, *c)) return;
  if (recording != nullptr) recording->sincos.push_back(x);
  __real_sincos(x, s, c);
  if (sequence_recording != nullptr) record_call(kSincos, x, 0.0, *s, *c);
  if (result_recording != nullptr) {
    // One function entry but two values, sine first, which is the layout that
    // `handed_back(kSincos, 2)` reads.
    record_result(kSincos, *s);
    result_recording->values.push_back(*c);
  }
}

extern "C" double __wrap_pow(double x, double y) {
  if (result_replay.results != nullptr) return *handed_back(kPow, 1);
  double probed_value, unused;
  // Passes both arguments, so that a change in either base or exponent counts as a move.
  if (probed(kPow, x, y, probed_value, unused)) return probed_value;
  if (recording != nullptr) {
    recording->pow_base.push_back(x);
    recording->pow_exponent.push_back(y);
  }
  const double value = __real_pow(x, y);
  if (result_recording != nullptr) record_result(kPow, value);
  if (sequence_recording != nullptr) record_call(kPow, x, y, value, 0.0);
  return value;
}
