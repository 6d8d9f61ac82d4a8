// The kinds of failure of an ionpred-map command besides a coefficient file that cannot be
// read (ionpred::DataError): a value that the command cannot take, an output that cannot be
// written, a missing coefficient directory and an input file with a bad row.
#pragma once

#include <stdexcept>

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

// An input file of rows (a table of points, a file of sunspot numbers) with a row that cannot
// be read; the message names the file, the line and the column. The program ends with exit
// status 1.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ionpred::batch
