/*
 * Takes bytes straight from the stream's buffer into one reused string and hands out views of it.
 * Each line read, even one that is too long, advances the number from which message positions are
 * built. Quoting a value is separate and keeps no state.
 */
#include "batch/text_lines.hpp"

#include <cstdio>
#include <streambuf>
#include <utility>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

TextLines::TextLines(std::istream& in, std::string name, std::size_t most)
    : in_(in), name_(name == "-" ? "standard input" : std::move(name)), most_(most) {
  line_.reserve(most_ + 1);
}

bool TextLines::next(std::string_view& line) {
  using traits = std::streambuf::traits_type;
  std::streambuf* const buffer = in_.rdbuf();
  // After a last line without LF, eofbit is already set, so the next call ends here.
  if (buffer == nullptr || !in_.good()) {
    if (in_.bad()) throw InputError("cannot read " + name_);
    return false;
  }
  const auto too_long = [this] {
    return InputError(
        where(most_ + 1, "the line is longer than " + std::to_string(most_) + " bytes"));
  };

  // The bytes up to the line end; one beyond the bound is kept, for the CR of a CR LF. A
  // stream buffer that throws is a stream that fails, as for the stream's own reads.
  line_.clear();
  traits::int_type c = traits::eof();
  for (;;) {
    try {
      c = buffer->sbumpc();
    } catch (const std::exception&) {
      in_.setstate(std::ios::badbit);
      throw InputError("cannot read " + name_);
    }
    if (traits::eq_int_type(c, traits::eof()) || c == '\n') break;
    // With a bound of 4096, byte 4097 is still stored, as it may be the CR; byte 4098 fails.
    if (line_.size() > most_) {
      // Counted before throwing, so that the message names this line, not the previous one.
      ++line_number_;
      throw too_long();
    }
    line_.push_back(traits::to_char_type(c));
  }
  if (traits::eq_int_type(c, traits::eof())) {
    in_.setstate(std::ios::eofbit);
    if (line_.empty()) return false;
  }
  ++line_number_;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  // Catches a line of exactly one byte too many whose last byte was no CR.
  if (line_.size() > most_) throw too_long();
  line = line_;
  return true;
}

std::string TextLines::where(std::size_t column, const std::string& what) const {
  return name_ + ":" + std::to_string(line_number_) + ":" + std::to_string(column) + ": " + what;
}

std::string excerpt(std::string_view text) {
  std::string shown;
  const std::size_t count = text.size() < kMostQuotedBytes ? text.size() : kMostQuotedBytes;
  for (std::size_t k = 0; k < count; ++k) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and print as more than two digits.
    const auto c = static_cast<unsigned char>(text[k]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    }
  }
  // 40 bytes are shown whole; 41 give the first 40 and "... (41 bytes)".
  if (count < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return shown;
}

}  // namespace ionpred::batch
