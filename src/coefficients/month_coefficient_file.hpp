// The monthly foF2 coefficient file: its name, its layout, and the reader that fills the two
// coefficient sets of a month from it. The rules of one numeric field are in
// coefficients/coefficient_field.hpp.
//
// A file holds 1976 numbers, four to a line, 494 lines: column 1 is skipped, columns 2-16,
// 17-31, 32-46 and 47-61 are four fields of 15 characters, anything after column 61 is
// ignored. Lines 1-247 hold the set for sunspot number 0, lines 248-494 the set for 100.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "coefficients/coefficient_field.hpp"
#include "models/map_coefficients.hpp"

namespace ionpred::detail {

inline constexpr int MONTH_COEFFICIENT_COUNT = 2 * MAP_COEFFICIENT_COUNT;  // two sets of 988

// The two coefficient sets of a month. Element [p - 1] is position p, counted from 1:
// positions 1-988 are the set for sunspot number 0, positions 989-1976 the set for 100,
// each in the layout of MapCoefficientArray.
using MonthCoefficientArray = std::array<float, MONTH_COEFFICIENT_COUNT>;

inline constexpr int COEFFICIENT_FIELD_WIDTH = 15;  // characters of one numeric field
inline constexpr int COEFFICIENT_FIELDS_PER_LINE = 4;
inline constexpr int COEFFICIENT_FILE_LINES = MONTH_COEFFICIENT_COUNT / COEFFICIENT_FIELDS_PER_LINE;
inline constexpr int COEFFICIENT_LAST_COLUMN =
    1 + COEFFICIENT_FIELDS_PER_LINE * COEFFICIENT_FIELD_WIDTH;
// The most bytes that the numbers of a file are read from: 494 lines of 61 columns and a
// line end of at most two bytes.
inline constexpr int COEFFICIENT_RECORD_LIMIT =
    COEFFICIENT_FILE_LINES * (COEFFICIENT_LAST_COLUMN + 2);

// Name of the coefficient file of a month: "URSI", the month number plus 10, ".ASC".
//
// Given:    month   1 (January) to 12 (December); 0 gives "URSI10.ASC"
// Returns:  the name, without a directory: "URSI11.ASC" to "URSI22.ASC"
std::string month_file_name(const std::int32_t& month);

// Reads the 1976 numbers of a coefficient file, streaming: the file is opened read-only, read
// from the start in fixed-size blocks and closed. A line is examined up to column 61 only;
// the rest of a longer line is passed over without being kept, so memory stays bounded
// whatever the line lengths. Lines end with LF or CR LF (a CR just before the end of the file
// ends the last line too). Short lines give 0.0 for their missing fields; a comma ends a
// field early and the next field starts right after it. Lines after the 494th are not read.
//
// The bytes that the numbers were read from can be kept as well: each of the 494 lines up to
// column 61 with its line end as the file has it (LF, CR LF, or a CR or nothing at the end of
// the file). Of a line longer than 61 columns only the columns 1-61 and the line feed that
// ends it (if the file does not end first) are kept; the rest is passed over. They are at
// most COEFFICIENT_RECORD_LIMIT bytes, read as a file they give the same numbers, and for a
// file of 494 lines of at most 61 columns with nothing after them they are the whole file.
//
// Given:    path           the file, as the open call takes it
// Returns:  coefficients   the 1976 numbers in file order; written only when the whole read
//                          succeeds
//           bytes_read     when not null, the bytes the numbers were read from; written only
//                          when the whole read succeeds
//
// Throws RunTimeError, with the last component of path as the unit:
//   ERR_FILE_OPEN, "OPEN"       file not found, not readable, or not a regular file
//                               (a directory, a FIFO or a device is refused without
//                               blocking)
//   ERR_FILE_SHORT, "READ"      the file ends before 1976 numbers, with the lines read
//   ERR_FILE_CHARACTER, "READ"  a field holds a character that is not part of a number,
//                               with its line and column
//   ERR_FILE_RANGE, "READ"      a number is outside the single range, with line and column
//   ERR_FILE_READ, "READ"       the system refused a read
void read_month_coefficient_file(const std::string& path, MonthCoefficientArray& coefficients,
                                 std::string* bytes_read = nullptr);

}  // namespace ionpred::detail
