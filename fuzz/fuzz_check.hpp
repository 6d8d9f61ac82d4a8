// What the fuzz targets share: a property check that stops the run with a message, and
// the text of a byte string fit for that message.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Printable form of some bytes: printable ASCII as it is, everything else as \xNN, cut
// after the first 200 bytes.
// A single as its shortest-enough decimal and its bit pattern, for failure messages.
inline std::string describe(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (0x%08X)", static_cast<double>(value),
                static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
  return text;
}

inline std::string printable(std::string_view bytes) {
  std::string text;
  const std::size_t shown = bytes.size() < 200 ? bytes.size() : 200;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      text += code;
    }
  }
  if (shown < bytes.size()) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

// A property that must hold for every input. A violation is a finding: the message goes
// to standard error and the process aborts, which the fuzzer records with the input.
#define FUZZ_CHECK(condition, message)                                                   \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "property violated at %s:%d: %s\n  %s\n", __FILE__, __LINE__, \
                   #condition, std::string(message).c_str());                            \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
