// Helpers of the tests that sweep a split routine against the routine it is split from: a
// comparison of the bits of two singles, and a collector of the cases that differ.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <ios>
#include <sstream>
#include <string>

namespace sweep_test {

inline bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Collects the cases of a sweep that differ and reports the first few with their inputs, so
// that a sweep of many thousand points fails with a readable message.
class Mismatches {
 public:
  void check(float got, float want, const std::string& what) {
    ++checked_;
    if (same_bits(got, want)) return;
    if (count_++ < 10) {
      ADD_FAILURE() << what << ": split " << std::hexfloat << got << ", routine " << want;
    }
  }
  int count() const { return count_; }
  int checked() const { return checked_; }

 private:
  int count_ = 0;
  int checked_ = 0;
};

// The inputs of a case, for its message.
inline std::string inputs(std::initializer_list<double> values) {
  std::ostringstream text;
  text.precision(9);
  for (const double v : values) text << v << ' ';
  return text.str();
}

}  // namespace sweep_test
