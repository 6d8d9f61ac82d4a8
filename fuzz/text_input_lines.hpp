// What the fuzz targets of ionpred-map's text inputs share: the input cut into lines as the
// line reader cuts it, and the check that a failure message names a place of the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"

namespace text_input {

constexpr std::size_t kMostMessageBytes = 400;  // of a failure: a name, a place, a short quote

// The lines of a text: a line ends at LF, whose CR just before it belongs to the line end; a
// last line without LF is still a line, and a CR that ends the text is dropped from it.
inline std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return lines;
}

// The line and column of a message "NAME:LINE:COLUMN: WHAT", which must lie within `lines`
// (a column up to one past the end of its line, or just past the line reader's bound); 0 and
// 0 for a message that names no place. Every message is short and printable.
struct Place {
  std::size_t line = 0;
  std::size_t column = 0;
};

inline Place place_of(const std::string& message, const std::string& name,
                      const std::vector<std::string_view>& lines, std::size_t most_line_bytes) {
  FUZZ_CHECK(message.size() <= kMostMessageBytes,
             std::to_string(message.size()) + " bytes of message: " + printable(message));
  for (const char c : message) {
    FUZZ_CHECK(c >= 0x20 && c < 0x7F, "a byte that is not printable in " + printable(message));
  }
  if (message.rfind(name + ":", 0) != 0) return {};
  Place place;
  std::size_t at = name.size() + 1;
  const auto number = [&]() {
    std::size_t value = 0;
    const std::size_t start = at;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9') {
      value = 10 * value + static_cast<std::size_t>(message[at++] - '0');
    }
    FUZZ_CHECK(at > start && at < message.size() && message[at] == ':',
               "no place in " + printable(message));
    ++at;
    return value;
  };
  place.line = number();
  place.column = number();
  FUZZ_CHECK(place.line >= 1 && place.line <= (lines.empty() ? 1 : lines.size()),
             "line " + std::to_string(place.line) + " of " + std::to_string(lines.size()) + ": " +
                 printable(message));
  const std::size_t length = lines.empty() ? 0 : lines[place.line - 1].size();
  FUZZ_CHECK(
      place.column >= 1 && (place.column <= length + 1 ||
                            (length > most_line_bytes && place.column == most_line_bytes + 1)),
      "column " + std::to_string(place.column) + " of a line of " + std::to_string(length) +
          " bytes: " + printable(message));
  FUZZ_CHECK(length <= most_line_bytes || place.column == most_line_bytes + 1,
             "a line of " + std::to_string(length) + " bytes refused as " + printable(message));
  return place;
}

}  // namespace text_input
