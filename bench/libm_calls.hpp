// The libm calls of the model library, recorded and replayed. The benchmark program is linked
// with --wrap for each elementary function the library calls, so that every call passes a
// recorder that is off unless a recording runs; the replay calls the functions themselves with
// the recorded arguments, which is the least time the recorded work can take: function by
// function, each call free to overlap the others (throughput), or in the order of the work with
// each call waiting for the one before where the work's did (latency). The results of the calls
// can be recorded too and handed back in place of the calls, which leaves the library's own
// arithmetic alone.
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

// The calls of some work in the order they were made: each call's function (an index into the
// list of wrapped functions), its argument (pow: base and exponent), its result (sincos: sine
// and cosine), and the earlier calls whose results its argument depends on, as found by
// LibmDependencyProbe: those of call k are depends[depends_from[k]] to
// depends[depends_from[k + 1] - 1] (depends_from is filled by whoever finds them).
struct LibmSequence {
  std::vector<unsigned char> functions;
  std::vector<double> arguments, exponents;  // exponents: pow's, 0 for the other functions
  std::vector<double> results, cosines;      // cosines: sincos's, 0 for the other functions
  std::vector<std::size_t> depends_from, depends;

  std::size_t size() const { return functions.size(); }
};

// Records the calls made while it lives, in order; one recording at a time, on one thread.
class LibmSequenceRecording {
 public:
  explicit LibmSequenceRecording(LibmSequence& sequence);
  ~LibmSequenceRecording();
  LibmSequenceRecording(const LibmSequenceRecording&) = delete;
  LibmSequenceRecording& operator=(const LibmSequenceRecording&) = delete;
};

// Finds the later calls of a recorded sequence whose arguments depend on the result of call
// `altered`. While it lives, the calls from `first` on (the work must make them again, as
// recorded) hand back their recorded results instead of calling the functions, save call
// `altered`, which hands back its result changed by about 0.1 %; every later call's argument is
// compared with the recorded one. Since every other result is the recorded one, an argument
// moves only when it is worked out from the altered result. When the changed result takes the
// work another way (a call of another function than recorded), that call counts as moved and
// the calls after it call their functions, uncompared. One at a time, on one thread.
class LibmDependencyProbe {
 public:
  LibmDependencyProbe(const LibmSequence& sequence, std::size_t first, std::size_t altered);
  ~LibmDependencyProbe();
  LibmDependencyProbe(const LibmDependencyProbe&) = delete;
  LibmDependencyProbe& operator=(const LibmDependencyProbe&) = delete;

  // The indices of the calls after `altered` whose arguments moved, in order.
  const std::vector<std::size_t>& moved() const;
};

// Makes every call of the sequence again, in its order. With `chained`, the argument of each
// call is made to wait for the results of the calls it depends on, as the recorded work's had
// to: the argument's bits are combined with none of each result's, by two bitwise operations,
// which cost a cycle or two beside the call. `results` is room for the results (resized to
// the sequence). Returns the sum of the results, so that none can be left out.
double replay_in_order(const LibmSequence& sequence, bool chained, std::vector<double>& results);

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
