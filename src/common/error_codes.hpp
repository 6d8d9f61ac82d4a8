// The five-character codes of the failure report. The README lists them for users.
#pragma once

namespace ionpred::detail {

// Console reads: the unit is "CON".
inline constexpr const char* ERR_BAD_INTEGER = "IN001";    // item is not an integer
inline constexpr const char* ERR_INTEGER_RANGE = "IN002";  // integer outside -32768..32767
inline constexpr const char* ERR_BAD_REAL = "IN003";       // item is not a real number
inline constexpr const char* ERR_REAL_RANGE = "IN004";     // real outside single precision
inline constexpr const char* ERR_REPEAT_COUNT = "IN005";   // repeat count below 1
inline constexpr const char* ERR_END_OF_INPUT = "IN006";   // input ended before the read
inline constexpr const char* ERR_CONSOLE_READ = "IN007";   // the input stream failed

// Console writes: the unit is "CON".
inline constexpr const char* ERR_CONSOLE_WRITE = "OU001";  // the output stream failed

// Coefficient files: the unit is the file name.
inline constexpr const char* ERR_FILE_OPEN = "CF001";   // missing, unreadable, not a file
inline constexpr const char* ERR_FILE_SHORT = "CF002";  // ended before 1976 numbers
inline constexpr const char* ERR_FILE_CHARACTER =
    "CF003";                                            // character that is not part of a number
inline constexpr const char* ERR_FILE_RANGE = "CF004";  // number outside single precision
inline constexpr const char* ERR_FILE_READ = "CF005";   // the file could not be read

}  // namespace ionpred::detail
