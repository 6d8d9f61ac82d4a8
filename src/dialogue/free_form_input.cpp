#include "dialogue/free_form_input.hpp"

#include <cstdio>

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/number_item.hpp"

namespace ionpred::console {

using namespace detail;

namespace {

constexpr int kLineEnd = -2;  // LF, or CR LF, as one input symbol
constexpr int kNothing = -3;  // no character held back
constexpr char kPad = ' ';    // fills a reply shorter than four characters

[[noreturn]] void fail(const char* code, const char* description) {
  throw RunTimeError(code, "READ", "CON", description);
}

// The console input, one symbol at a time: a character, kLineEnd or EOF. A CR counts as
// part of the line end only right before LF; anywhere else it is a character.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream) {}

  // Returns:  the next character (0..255), kLineEnd, or EOF at the end of the input.
  // Failures: ERR_CONSOLE_READ when the stream reports an error.
  int next() {
    int c = held_;
    held_ = kNothing;
    if (c == kNothing) c = get();
    if (c == '\n') return kLineEnd;
    if (c == '\r') {
      const int following = get();
      if (following == '\n') return kLineEnd;
      held_ = following;
    }
    return c;
  }

 private:
  int get() {
    const int c = std::getc(stream_);
    if (c == EOF && std::ferror(stream_)) fail(ERR_CONSOLE_READ, "console input could not be read");
    return c;
  }

  std::FILE* stream_;
  int held_ = kNothing;
};

bool is_blank(int c) {
  return c == ' ' || c == '\t';
}
bool ends_item(int c) {
  return is_blank(c) || c == ',' || c == '/' || c == kLineEnd || c == EOF;
}

// Reads the first item of the next line that is neither empty nor blank into a scanner of
// the kind asked for, then discards the rest of that line.
//
// Returns:  the scanner's result; kNull when a comma or a slash comes first.
// Failures: ERR_END_OF_INPUT when the input ends before such a line; ERR_CONSOLE_READ.
template <class Scanner>
auto read_item() {
  console_read_begins();
  LineReader reader(console_input());

  // Blanks and tabs are skipped, and so are lines of nothing else.
  int c = reader.next();
  while (is_blank(c) || c == kLineEnd) {
    if (c == kLineEnd) console_line_taken();
    c = reader.next();
  }
  if (c == EOF) fail(ERR_END_OF_INPUT, "end of input");

  // The item, streamed into the scanner; a comma or slash first leaves it empty.
  Scanner scanner;
  while (!ends_item(c)) {
    scanner.take(static_cast<char>(c));
    c = reader.next();
  }

  // The rest of the line.
  while (c != kLineEnd && c != EOF) c = reader.next();
  console_line_taken();
  return scanner.finish();
}

// The two failures that depend on the kind of number asked for.
struct KindFailures {
  const char* bad_code;
  const char* bad_description;
  const char* range_code;
  const char* range_description;
};

constexpr KindFailures kRealFailures = {ERR_BAD_REAL, "item is not a real number", ERR_REAL_RANGE,
                                        "real number beyond single precision"};
constexpr KindFailures kIntegerFailures = {ERR_BAD_INTEGER, "item is not an integer",
                                           ERR_INTEGER_RANGE, "integer outside -32768 to 32767"};

// Reads one item with the given scanner into the variable; a null value keeps it.
template <class Scanner, class Value>
void read_value(Value& variable, const KindFailures& failures) {
  const auto item = read_item<Scanner>();
  switch (item.status) {
    case ItemStatus::kValue:
      variable = item.value;
      return;
    case ItemStatus::kNull:
      return;
    case ItemStatus::kBadItem:
      fail(failures.bad_code, failures.bad_description);
    case ItemStatus::kOutOfRange:
      fail(failures.range_code, failures.range_description);
    case ItemStatus::kBadRepeatCount:
      fail(ERR_REPEAT_COUNT, "repeat count below 1");
  }
}

}  // namespace

void read_single(float& variable) {
  read_value<RealItemScanner>(variable, kRealFailures);
}

void read_int16(std::int16_t& variable) {
  read_value<IntegerItemScanner>(variable, kIntegerFailures);
}

std::array<char, 4> read_answer() {
  console_read_begins();
  LineReader reader(console_input());

  // The end of the input, with no character of a line, is the only failure.
  int c = reader.next();
  if (c == EOF) fail(ERR_END_OF_INPUT, "end of input");

  // Up to four characters as typed, then the rest of the line.
  std::array<char, 4> answer{kPad, kPad, kPad, kPad};
  for (std::size_t i = 0; i < answer.size() && c != kLineEnd && c != EOF; ++i) {
    answer[i] = static_cast<char>(c);
    c = reader.next();
  }
  while (c != kLineEnd && c != EOF) c = reader.next();
  console_line_taken();
  return answer;
}

}  // namespace ionpred::console
