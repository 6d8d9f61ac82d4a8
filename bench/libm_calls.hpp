// The libm calls of the model library, recorded and replayed. The benchmark program is linked
// with --wrap for each elementary function the library calls, so that every call passes a
// recorder that is off unless a recording runs; the replay calls the functions themselves with
// the recorded arguments, which is the least time the recorded work can take. The results of
// the calls can be recorded too and handed back in place of the calls, which leaves the
// library's own arithmetic alone.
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

// The results of every call in the order of the calls, each with its function (an index into
// the list of wrapped functions); a sine and cosine call gives two results, sine first.
struct LibmResults {
  std::vector<double> values;
  std::vector<unsigned char> functions;
};

// Records the results of the calls made while it lives; one recording at a time, on one
// thread.
class LibmResultRecording {
 public:
  explicit LibmResultRecording(LibmResults& results);
  ~LibmResultRecording();
  LibmResultRecording(const LibmResultRecording&) = delete;
  LibmResultRecording& operator=(const LibmResultRecording&) = delete;
};

// While it lives, every call returns the next recorded result instead of calling the
// function; a call of another function than the recorded one, or one call too many, ends the
// program with a message, since the work would no longer be the recorded work. One at a time,
// on one thread.
class LibmResultReplay {
 public:
  explicit LibmResultReplay(const LibmResults& results);
  ~LibmResultReplay();
  LibmResultReplay(const LibmResultReplay&) = delete;
  LibmResultReplay& operator=(const LibmResultReplay&) = delete;

  // Whether every recorded result has been handed back.
  bool complete() const;
};

}  // namespace ionpred::bench
