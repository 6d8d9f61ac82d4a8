// The text inputs of ionpred-map (a table of points, a file of sunspot numbers), read a line
// at a time within a bound on the length of a line, so that no input, however long its lines
// (/dev/zero, a line of 10^8 commas), makes the program hold more than one bounded line; and
// the pieces of a line that its messages quote, cut short and made printable.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace ionpred::batch {

// Bytes of a line of a text input, without its line end.
inline constexpr std::size_t kMostLineBytes = 4096;

// Characters of a value quoted in a message before it is cut short.
inline constexpr std::size_t kMostQuotedBytes = 40;

// The lines of a text input. A line ends at LF, or CR LF; a last line without a line end is
// still a line. The reader keeps one line of at most `most` bytes: a longer line fails as
// soon as more than `most` bytes of it (besides the CR of a CR LF) have come, and the rest of
// it is not read.
class TextLines {
 public:
  // Given:    in     the input
  //           name   its name in messages ("-" is shown as "standard input")
  //           most   bytes of a line, without its end
  TextLines(std::istream& in, std::string name, std::size_t most = kMostLineBytes);

  // Reads the next line into `line` (valid until the next call), without its line end.
  // Returns false at the end of the input.
  // Throws InputError "NAME:LINE:COLUMN: the line is longer than MOST bytes" (the column of
  // the first byte beyond the bound) and "cannot read NAME" when the stream fails.
  bool next(std::string_view& line);

  // The number of the line last read, from 1; 0 before the first.
  long line_number() const { return line_number_; }

  // The input's name as messages show it.
  const std::string& name() const { return name_; }

  // "NAME:LINE:COLUMN: WHAT", of the line last read; columns count bytes from 1.
  std::string where(std::size_t column, const std::string& what) const;

 private:
  std::istream& in_;
  std::string name_;
  std::size_t most_;
  std::string line_;
  long line_number_ = 0;
};

// A value of an input as a message shows it: printable ASCII as it is, other bytes and the
// backslash as \xNN, cut after kMostQuotedBytes bytes with "..." and the value's length.
std::string excerpt(std::string_view text);

}  // namespace ionpred::batch
