// Helpers of the coefficient tests: temporary directories and coefficient files written in the
// layout that the reader expects.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "coefficients/month_coefficient_file.hpp"

using namespace ionpred::detail;

namespace coefficients_test {

// A fresh directory under the system's temporary directory, removed with its content.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ionpred-coefficients-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// One line of the file layout: a blank in column 1, then four fields "%15.8E".
inline std::string layout_line(float a, float b, float c, float d) {
  char text[80];
  std::snprintf(text, sizeof text, " %15.8E%15.8E%15.8E%15.8E\n", static_cast<double>(a),
                static_cast<double>(b), static_cast<double>(c), static_cast<double>(d));
  return text;
}

// The 494 lines of a month file whose position p (1 to 1976) holds value(p).
inline std::string month_file_text(const std::function<float(int)>& value) {
  std::string text;
  for (int p = 1; p <= MONTH_COEFFICIENT_COUNT; p += COEFFICIENT_FIELDS_PER_LINE) {
    text += layout_line(value(p), value(p + 1), value(p + 2), value(p + 3));
  }
  return text;
}

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Reads a fixture of the test folder (the working directory of the test).
inline std::string fixture_path(const std::string& name) {
  return "fixtures/" + name;
}

}  // namespace coefficients_test
