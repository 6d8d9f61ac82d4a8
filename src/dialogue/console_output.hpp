// The console: how output records become lines on the screen, and the output state that
// the reads of free-form input share with them.
//
// A record is a text whose first character is a control character that is never shown
// (a blank: begin a new line). A record written with the stay-on-line mark lets the next
// record continue its line, first character included. Two flags, both false at the start,
// hold the state: line_open (a line has been written and its line end is still owed) and
// line_continues (the last record carried the stay-on-line mark). A finished line gets
// its line end only when the next record begins, or at the end of the program.
#pragma once

#include <cstdio>
#include <string_view>

namespace ionpred::console {

// Attaches the console to its streams and starts the output state afresh (both flags
// false). Until it is called the console uses stdin and stdout as not terminals.
//
// Given:    input      stream the reads take their lines from
//           output     stream the records are written to
//           terminals  true when input and output are both terminals: the user's Enter,
//                      echoed by the terminal, then ends the line of a read
void console_attach(std::FILE* input, std::FILE* output, bool terminals);

// Ends the console at any end of the program, a failure included: writes the line end
// that is still owed, if any, and flushes the output. Calling it again writes nothing.
//
// Returns:  true when all output reached the stream; false when the stream has failed
//           (the caller then ends with a failure status). It never throws.
bool console_finish();

// Writes one record. Without line_continues the control character is dropped and an owed
// line end is written first; with it, nothing is dropped and no line end is written.
// Then the rest goes out as it is, trailing blanks included, and no line end follows.
//
// Given:    text          the record, control character first
//           stay_on_line  true: the next record continues this line
//
// A stream that has failed (closed, full, or a pipe whose reader has gone) throws
// RunTimeError ERR_CONSOLE_WRITE, operation "WRITE", unit "CON": output that nobody can
// see must not keep the program running. A buffered stream shows a failure only when its
// buffer is passed on, which the flush before every read makes sure of.
void write_record(std::string_view text, bool stay_on_line);

// For the readers of free-form input.
//
// console_input: the stream the reads take their lines from.
// console_read_begins: call before a read takes any input. Flushes the output, so that a
//   prompt is visible before the program waits, and throws ERR_CONSOLE_WRITE as
//   write_record does when the output could not be written; with terminals, clears
//   line_continues.
// console_line_taken: call when a read has consumed a line. With terminals, clears
//   line_open: the echoed Enter has ended the line, so the next record begins on the
//   line below without a line end of its own.
// Without terminals the reads leave the output state alone.
std::FILE* console_input();
void console_read_begins();
void console_line_taken();

}  // namespace ionpred::console
