// The libm calls of the model library, recorded and replayed. The benchmark program is linked
// with --wrap for each elementary function the library calls, so that every call passes a
// recorder that is off unless a recording runs; the replay calls the functions themselves with
// the recorded arguments, which is the least time the recorded work can take.
#pragma once

#include <cstddef>
#include <vector>

namespace ionpred::bench {

// The arguments of every call, by function, in the order of the calls.
struct LibmCalls {
  std::vector<double> sin, cos, sincos, tan, asin, acos, atan, exp, log;
  std::vector<double> pow_base, pow_exponent;

  std::size_t count() const;
};

// Records the calls made while it lives; one recording at a time, on one thread.
class LibmRecording {
 public:
  explicit LibmRecording(LibmCalls& calls);
  ~LibmRecording();
  LibmRecording(const LibmRecording&) = delete;
  LibmRecording& operator=(const LibmRecording&) = delete;
};

// Makes every recorded call again, function by function; returns the sum of the results so
// that none can be left out.
double replay(const LibmCalls& calls);

}  // namespace ionpred::bench
