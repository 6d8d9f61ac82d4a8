#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace ionpred::detail {

// The one failure of the program: a read from the console or from a coefficient file
// that cannot be completed. It is thrown where the failure is found and reported in one
// place, at the top of the program, which then ends with exit status 1.
//
//   code         five characters of the project's own (listed in the README)
//   operation    "READ", "OPEN" or "WRITE"
//   unit         what was being read: "CON" for the console, or a file name
//   description  one short line that names the condition
class RunTimeError : public std::exception {
 public:
  RunTimeError(std::string code, std::string operation, std::string unit, std::string description);

  const std::string& code() const { return code_; }
  const std::string& operation() const { return operation_; }
  const std::string& unit() const { return unit_; }
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  std::string code_;
  std::string operation_;
  std::string unit_;
  std::string description_;
};

// Writes the failure report: a line end, "run-time error CODE: OPERATION(UNIT)", a line
// end, "- DESCRIPTION", a line end. Write errors on the stream are ignored.
void report_run_time_error(const RunTimeError& error, std::FILE* stream);

}  // namespace ionpred::detail
