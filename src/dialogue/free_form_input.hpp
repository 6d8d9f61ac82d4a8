// Reads of the console input: numbers by the free-form rules, and the reply to the
// continue question.
//
// Free-form rules. Input is taken a whole line at a time, so every read starts on a fresh
// line; a line ends at LF or CR LF, and a last line without a line end is still a line.
// Blanks and tabs before the value are skipped, and an empty or blank line is skipped
// altogether. The value is the first item of the line: it ends at a blank, a tab, a comma,
// a slash or the line end, and the rest of the line is discarded. A comma or a slash
// before any value, or a repeat prefix with nothing after it (3*), is a null value: the
// variable keeps its contents. An item r*value gives the value; r, optionally signed,
// must be at least 1. The forms of integer and real items are those of IntegerScanner and
// RealScanner (dialogue/number_item.hpp); quoted or parenthesised items and every other
// text are errors.
//
// The reader streams: it never holds a line, only the significant digits of an item, so a
// line of any length is read in constant memory.
//
// Every read first flushes the console output, so that a prompt is visible before the
// program waits, and keeps the console's output state as console_output.hpp describes.
// Failures throw RunTimeError with the unit "CON":
//   ERR_BAD_INTEGER / ERR_BAD_REAL       the item is not a number of the kind asked for
//   ERR_INTEGER_RANGE / ERR_REAL_RANGE   outside -32768..32767, or beyond the largest single
//   ERR_REPEAT_COUNT                     a repeat count below 1
//   ERR_END_OF_INPUT                     the input ended before a line with a value
//   ERR_CONSOLE_READ                     the input stream reported an error
// and, from the flush before the read, ERR_CONSOLE_WRITE (operation "WRITE") when the
// console output has failed.
#pragma once

#include <array>
#include <cstdint>

namespace ionpred::console {

// Reads one real number.
//
// Given and returns:  variable   the value read, single; unchanged for a null value.
//                                A value too small for a single reads as zero of its sign.
void read_single(float& variable);

// Reads one integer number.
//
// Given and returns:  variable   the value read, -32768..32767; unchanged for a null value.
void read_int16(std::int16_t& variable);

// Reads the reply to a question: the first four characters of the next line exactly as
// typed (blanks, tabs and case kept), padded with blanks; the rest of the line is
// discarded. An empty line is a reply of four blanks, not skipped.
//
// Returns:  the four characters.
// Failures: only ERR_END_OF_INPUT and ERR_CONSOLE_READ, and ERR_CONSOLE_WRITE from the flush.
std::array<char, 4> read_answer();

}  // namespace ionpred::console
