// Reference reading of the monthly coefficient file, written apart from the streaming
// reader and as plainly as possible: the whole text is at hand, it is cut into lines and
// fields by position, and a field's number is converted by the C library (strtof rounds
// correctly). The fuzz targets compare the reader and the field parser against these.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace coefficient_reference {

// A field's reading: ok with a value, not a number, or out of the single range.
enum class Field { ok, not_a_number, out_of_range };

struct FieldReading {
  Field kind;
  float value;
};

inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
inline bool is_sign(char c) {
  return c == '+' || c == '-';
}

// One field: blanks and tabs ignored, then [sign] digits with at most one point
// [exponent], the exponent E, e, D or d with an optional sign, or a sign alone, then
// digits. Without a point the last 8 digits are the fraction.
inline FieldReading field(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t') compact += c;
  }
  if (compact.empty()) return {Field::ok, 0.0f};

  std::size_t i = 0;
  std::string sign;
  if (is_sign(compact[i])) sign = compact[i++];
  std::string digits;
  std::size_t point = std::string::npos;  // digits before the point
  for (; i < compact.size(); ++i) {
    if (is_digit(compact[i])) {
      digits += compact[i];
    } else if (compact[i] == '.' && point == std::string::npos) {
      point = digits.size();
    } else {
      break;
    }
  }
  if (digits.empty()) return {Field::not_a_number, 0.0f};

  std::string exponent;
  if (i < compact.size()) {
    const char mark = compact[i];
    if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
      ++i;
      if (i < compact.size() && is_sign(compact[i])) exponent += compact[i++];
    } else if (is_sign(mark)) {
      exponent += compact[i++];
    } else {
      return {Field::not_a_number, 0.0f};
    }
    const std::size_t first = i;
    for (; i < compact.size() && is_digit(compact[i]); ++i) exponent += compact[i];
    if (i == first || i != compact.size()) return {Field::not_a_number, 0.0f};
  }

  // The implied point: 8 digits from the end, with zeros in front when there are fewer.
  if (point == std::string::npos) {
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
    point = digits.size() - 8;
  }
  std::string number = sign + digits.substr(0, point) + "." + digits.substr(point);
  if (!exponent.empty()) number += "e" + exponent;
  const float value = std::strtof(number.c_str(), nullptr);
  if (std::isinf(value)) return {Field::out_of_range, 0.0f};
  return {Field::ok, value};
}

// The whole file's reading: the 1976 numbers, or the first failure with where it is.
enum class Outcome { ok, short_file, not_a_number, out_of_range };

struct FileReading {
  Outcome outcome = Outcome::ok;
  std::vector<float> values;
  int line = 0;          // failures: the line of the field (short_file: lines read)
  int field_column = 0;  // not_a_number, out_of_range: first column of the field
};

inline FileReading file(std::string_view text) {
  constexpr int kLines = 494;
  constexpr int kFieldWidth = 15;
  FileReading reading;
  std::size_t position = 0;

  for (int line = 1; line <= kLines; ++line) {
    if (position >= text.size()) {
      reading.outcome = Outcome::short_file;
      reading.line = line - 1;
      return reading;
    }

    // The line without its line end: LF, with a CR before it, or a CR at the end of the file.
    const std::size_t end = text.find('\n', position);
    std::string_view whole = end == std::string_view::npos ? text.substr(position)
                                                           : text.substr(position, end - position);
    position = end == std::string_view::npos ? text.size() : end + 1;
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);

    // Columns 2 to 61, in fields of 15; a comma ends a field and the next begins after it.
    const std::string_view columns = whole.substr(whole.empty() ? 0 : 1, 60);
    std::size_t start = 0;
    for (int k = 0; k < 4; ++k) {
      std::string_view text_of_field;
      std::size_t next = start + kFieldWidth;
      if (start < columns.size()) {
        text_of_field = columns.substr(start, kFieldWidth);
        const std::size_t comma = text_of_field.find(',');
        if (comma != std::string_view::npos) {
          text_of_field = text_of_field.substr(0, comma);
          next = start + comma + 1;
        }
      }
      const FieldReading got = field(text_of_field);
      if (got.kind != Field::ok) {
        reading.outcome =
            got.kind == Field::out_of_range ? Outcome::out_of_range : Outcome::not_a_number;
        reading.line = line;
        reading.field_column =
            2 + static_cast<int>(start < columns.size() ? start : columns.size());
        return reading;
      }
      reading.values.push_back(got.value);
      start = next;
    }
  }
  return reading;
}

}  // namespace coefficient_reference
