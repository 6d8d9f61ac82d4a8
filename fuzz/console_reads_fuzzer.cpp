// Fuzz target: the streaming console reads. The first two bytes choose a sequence of up
// to seven reads (integer, real or reply) and the console mode; the rest is the console
// input. Each read must give what the rules give when the input is first cut into whole
// lines and the item is taken from the first line that is not empty or blank: the same
// value, null value or failure code. It must leave the input right after that line, so
// that the next read starts on a fresh line.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/free_form_input.hpp"
#include "dialogue/number_item.hpp"
#include "fuzz_check.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace {

// The input as whole lines: a line ends at LF, whose CR just before it belongs to the line
// end; a last line without LF is still a line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ == text_.size(); }
  std::size_t position() const { return position_; }

  std::string_view take() {
    const std::size_t end = text_.find('\n', position_);
    std::string_view line;
    if (end == std::string_view::npos) {
      line = text_.substr(position_);
      position_ = text_.size();
    } else {
      line = text_.substr(position_, end - position_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      position_ = end + 1;
    }
    return line;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// What a read should do: set the variable, keep it, or fail with a code.
struct Expected {
  ItemStatus status;  // kValue, kNull, or a failure status
  std::string code;   // failure code, or "" for none
  std::string item;
};

// The item of the next number read: the first line with something other than blanks and
// tabs, its first item ended by a blank, a tab, a comma or a slash.
template <class Parse>
auto expected_number(Lines& lines, Parse parse, const char* bad, const char* range)
    -> std::pair<Expected, decltype(parse(std::string_view()))> {
  using Item = decltype(parse(std::string_view()));
  for (;;) {
    if (lines.at_end()) return {{ItemStatus::kBadItem, ERR_END_OF_INPUT, ""}, Item{}};
    std::string_view line = lines.take();
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    if (start == line.size()) continue;
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t,/");
    const std::string_view item = line.substr(0, end);
    const Item result = parse(item);
    std::string code;
    if (result.status == ItemStatus::kBadItem) code = bad;
    if (result.status == ItemStatus::kOutOfRange) code = range;
    if (result.status == ItemStatus::kBadRepeatCount) code = ERR_REPEAT_COUNT;
    return {{result.status, code, std::string(item)}, result};
  }
}

std::FILE* null_output() {
  static std::FILE* const output = std::fopen("/dev/null", "w");
  return output;
}

// Reads through the console and returns the failure code, or "" without one.
template <class Read>
std::string failure_of(Read read) {
  try {
    read();
    return "";
  } catch (const RunTimeError& error) {
    FUZZ_CHECK(error.unit() == "CON" && error.operation() == "READ",
               "failure of a console read names " + error.operation() + "(" + error.unit() + ")");
    FUZZ_CHECK(!error.description().empty(), "failure " + error.code() + " without description");
    return error.code();
  }
}

std::string code_text(const std::string& code) {
  return code.empty() ? "no failure" : code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned plan = data[0] | (unsigned{data[1]} << 8);
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

  // fmemopen takes no empty buffer; an empty input is then the empty file.
  static char empty_buffer[1];
  std::FILE* const stream = input.empty()
                                ? ::fmemopen(empty_buffer, 1, "r")
                                : ::fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  FUZZ_CHECK(stream != nullptr, "no memory stream");
  if (input.empty()) std::fgetc(stream);  // past its one byte: at the end
  console_attach(stream, null_output(), (plan & 0x8000u) != 0);
  const std::size_t base = input.empty() ? 1 : 0;

  Lines lines(input);
  std::int16_t integer = 1234;
  float real = 12.5f;

  for (int step = 0; step < 7; ++step) {
    const unsigned kind = (plan >> (2 * step)) & 3u;
    std::string got;  // failure codes, "" for none
    std::string want;
    std::string what;

    if (kind == 0 || kind == 3) {
      const auto [expected, item] =
          expected_number(lines, parse_integer_item, ERR_BAD_INTEGER, ERR_INTEGER_RANGE);
      const std::int16_t before = integer;
      got = failure_of([&] { read_int16(integer); });
      want = expected.code;
      what = "integer read of item \"" + printable(expected.item) + "\"";
      if (got.empty() && want.empty()) {
        const std::int16_t value = expected.status == ItemStatus::kValue ? item.value : before;
        FUZZ_CHECK(integer == value,
                   what + ": " + std::to_string(integer) + ", want " + std::to_string(value));
      }
    } else if (kind == 1) {
      const auto [expected, item] =
          expected_number(lines, parse_real_item, ERR_BAD_REAL, ERR_REAL_RANGE);
      const float before = real;
      got = failure_of([&] { read_single(real); });
      want = expected.code;
      what = "real read of item \"" + printable(expected.item) + "\"";
      if (got.empty() && want.empty()) {
        const float value = expected.status == ItemStatus::kValue ? item.value : before;
        FUZZ_CHECK(std::bit_cast<std::uint32_t>(real) == std::bit_cast<std::uint32_t>(value),
                   what + ": " + std::to_string(real) + ", want " + std::to_string(value));
      }
    } else {
      std::string answer_want = "    ";
      if (lines.at_end()) {
        want = ERR_END_OF_INPUT;
      } else {
        const std::string_view line = lines.take();
        answer_want.replace(0, line.size() < 4 ? line.size() : 4, line.substr(0, 4));
      }
      std::array<char, 4> answer{};
      got = failure_of([&] { answer = read_answer(); });
      what = "reply read, want \"" + printable(answer_want) + "\"";
      if (got.empty() && want.empty()) {
        const std::string answer_got(answer.data(), answer.size());
        FUZZ_CHECK(answer_got == answer_want, what + ": got \"" + printable(answer_got) + "\"");
      }
    }

    FUZZ_CHECK(got == want, what + ": " + code_text(got) + ", want " + code_text(want) +
                                " in input \"" + printable(input) + "\"");
    if (!got.empty()) break;

    // The read took its line and nothing beyond it.
    const long at = std::ftell(stream);
    FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) == lines.position() + base,
               what + ": left the input at " + std::to_string(at) + ", want " +
                   std::to_string(lines.position()));
  }

  console_attach(nullptr, nullptr, false);
  std::fclose(stream);
  return 0;
}
