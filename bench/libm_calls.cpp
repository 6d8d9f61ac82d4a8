#include "libm_calls.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" {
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

namespace ionpred::bench {

namespace {
LibmCalls* recording = nullptr;
LibmResults* result_recording = nullptr;

// The results being handed back and the next of them.
struct ResultReplay {
  const LibmResults* results = nullptr;
  std::size_t next_value = 0, next_call = 0;
} result_replay;
}  // namespace

std::size_t LibmCalls::count() const {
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
  return result_replay.next_call == result_replay.results->functions.size();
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
using ionpred::bench::recording;
using ionpred::bench::result_recording;
using ionpred::bench::result_replay;

namespace {

// The wrapped functions, in the order of their indices in LibmResults::functions.
enum Function : unsigned char { kSin, kCos, kSincos, kTan, kAsin, kAcos, kAtan, kExp, kLog, kPow };

// The next recorded result of a call of function f: the call must be the recorded one.
[[gnu::always_inline]] inline const double* handed_back(const Function f, const int count) {
  const LibmResults& results = *result_replay.results;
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

void record_result(const Function f, const double value) {
  result_recording->functions.push_back(f);
  result_recording->values.push_back(value);
}

}  // namespace

#define IONPRED_WRAP_1(name, index)                                      \
  extern "C" double __wrap_##name(double x) {                            \
    if (result_replay.results != nullptr) return *handed_back(index, 1); \
    if (recording != nullptr) recording->name.push_back(x);              \
    const double value = __real_##name(x);                               \
    if (result_recording != nullptr) record_result(index, value);        \
    return value;                                                        \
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
  if (recording != nullptr) recording->sincos.push_back(x);
  __real_sincos(x, s, c);
  if (result_recording != nullptr) {
    record_result(kSincos, *s);
    result_recording->values.push_back(*c);
  }
}

extern "C" double __wrap_pow(double x, double y) {
  if (result_replay.results != nullptr) return *handed_back(kPow, 1);
  if (recording != nullptr) {
    recording->pow_base.push_back(x);
    recording->pow_exponent.push_back(y);
  }
  const double value = __real_pow(x, y);
  if (result_recording != nullptr) record_result(kPow, value);
  return value;
}
