/*
 * Records the arguments of libm calls made during a run and later repeats the calls alone, so that
 * their share of the time can be measured. The linker sends calls to the wrappers, which store the
 * arguments while a LibmRecording object exists and then call the library. The replay goes
 * straight to the library.
 */
#include "libm_calls.hpp"

extern "C" {
// Under the linker's wrap option, __real_sin names the library's own sin.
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
// Null means not recording. It is a plain pointer without locking, so recorded code must run on
// one thread.
LibmCalls* recording = nullptr;
}  // namespace

std::size_t LibmCalls::count() const {
  // A pow call fills two lists but counts once, by its base.
  return sin.size() + cos.size() + sincos.size() + tan.size() + asin.size() + acos.size() +
         atan.size() + exp.size() + log.size() + pow_base.size();
}

LibmRecording::LibmRecording(LibmCalls& calls) {
  // Only the address is kept, so the lists must outlive this object.
  recording = &calls;
}
LibmRecording::~LibmRecording() {
  recording = nullptr;
}

double replay(const LibmCalls& calls) {
  // Returning the sum keeps the compiler from dropping the calls as unused.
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
using ionpred::bench::recording;

#define IONPRED_WRAP_1(name)                                \
  extern "C" double __wrap_##name(double x) {               \
    if (recording != nullptr) recording->name.push_back(x); \
    return __real_##name(x);                                \
  }
IONPRED_WRAP_1(sin)
IONPRED_WRAP_1(cos)
IONPRED_WRAP_1(tan)
IONPRED_WRAP_1(asin)
IONPRED_WRAP_1(acos)
IONPRED_WRAP_1(atan)
IONPRED_WRAP_1(exp)
IONPRED_WRAP_1(log)

extern "C" void __wrap_sincos(double x, double* s, double* c) {
  if (recording != nullptr) recording->sincos.push_back(x);
  __real_sincos(x, s, c);
}

extern "C" double __wrap_pow(double x, double y) {
  if (recording != nullptr) {
    // Base and exponent are stored together, since replay() pairs them by index.
    recording->pow_base.push_back(x);
    recording->pow_exponent.push_back(y);
  }
  return __real_pow(x, y);
}
