// The kinds of failure of an ionpred-map command besides a coefficient file that cannot be
// read (ionpred::DataError): a value that the command cannot take, an output that cannot be
// written, a missing coefficient directory, and a result that no output may hold.
#pragma once

#include <stdexcept>
#include <string>

namespace ionpred::batch {

// An option value outside what the command accepts; the message names the option and the
// value. The program ends with exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output file that cannot be created or written; the message names the file. The program
// ends with exit status 1.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A coefficient directory that does not exist or is not a directory. The program ends with
// exit status 1, as for a coefficient file that cannot be read.
class MissingDirectoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A result that cannot be written as a number (infinite or not a number): a fault of the
// program, never written as text. The message begins "internal error: "; the program ends
// with exit status 1.
class InternalError : public std::runtime_error {
 public:
  explicit InternalError(const std::string& what) : std::runtime_error("internal error: " + what) {}
};

}  // namespace ionpred::batch
