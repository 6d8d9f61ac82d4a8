// Fuzz target: the streaming reader of a whole coefficient file. The first byte chooses
// how the rest becomes the file: as it is, or with its lines repeated until the file has
// 430 to 557 of them, so that files of the full length, short by a few lines and long
// are all reached. The reader must give the reference reading of
// coefficient_reference.hpp: exactly 1976 finite numbers equal to it, or the same failure
// (code, file name, line and column) with the caller's array left as it was. The bytes it
// says the numbers were read from must be bounded and, read again as a file, give the same
// numbers and the same bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "coefficient_reference.hpp"
#include "coefficients/month_coefficient_file.hpp"
#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "fuzz_check.hpp"

using namespace ionpred::detail;

namespace {

using coefficient_reference::Outcome;

constexpr std::size_t kLargestFile = 256 * 1024;  // bytes a repeated file may grow to
constexpr std::size_t kFewestLines = 430;         // lines of a repeated file: 430 + 0..127
constexpr float kUntouched = -7.25f;              // fills the array before a read

// The file's text from the fuzzer's bytes. Repeated, the rest is cut after each LF into
// pieces (the last one may lack it), and the pieces are laid end to end, over and over,
// until there are as many as the first byte asks for or the text reaches kLargestFile.
std::string file_text(const std::uint8_t* data, std::size_t size) {
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1u) == 0 || rest.empty()) return std::string(rest);

  std::vector<std::string_view> pieces;
  for (std::size_t from = 0; from < rest.size();) {
    const std::size_t end = rest.find('\n', from);
    const std::size_t stop = end == std::string_view::npos ? rest.size() : end + 1;
    pieces.push_back(rest.substr(from, stop - from));
    from = stop;
  }

  const std::size_t wanted = kFewestLines + (data[0] >> 1);
  std::string text;
  for (std::size_t i = 0; i < wanted && text.size() < kLargestFile; ++i) {
    text.append(pieces[i % pieces.size()]);
  }
  return text;
}

// The file the reader opens: one memory file, rewritten for every input. Its name under
// /proc/self/fd is its descriptor number, and that is the unit a failure must name.
int memory_file() {
  static const int fd = memfd_create("coefficients", MFD_CLOEXEC);
  return fd;
}

const char* code_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::ok:
      return "none";
    case Outcome::short_file:
      return ERR_FILE_SHORT;
    case Outcome::not_a_number:
      return ERR_FILE_CHARACTER;
    case Outcome::out_of_range:
      return ERR_FILE_RANGE;
  }
  return "?";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text = file_text(data, size);
  const int fd = memory_file();
  FUZZ_CHECK(fd >= 0, "no memory file");
  FUZZ_CHECK(ftruncate(fd, 0) == 0, "memory file not emptied");
  FUZZ_CHECK(pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()),
             "memory file not written");
  const std::string unit = std::to_string(fd);
  const std::string path = "/proc/self/fd/" + unit;

  const coefficient_reference::FileReading want = coefficient_reference::file(text);
  MonthCoefficientArray got;
  got.fill(kUntouched);
  const std::string untouched = "untouched";
  std::string record = untouched;
  const std::string where =
      "file of " + std::to_string(text.size()) + " bytes, \"" + printable(text) + "\"";

  try {
    read_month_coefficient_file(path, got, &record);
  } catch (const RunTimeError& error) {
    FUZZ_CHECK(want.outcome != Outcome::ok,
               where + ": refused with " + error.code() + " (" + error.description() + ")");
    FUZZ_CHECK(error.code() == code_of(want.outcome), where + ": " + error.code() + " (" +
                                                          error.description() + "), want " +
                                                          code_of(want.outcome));
    FUZZ_CHECK(error.unit() == unit, where + ": the failure names " + error.unit());
    FUZZ_CHECK(error.operation() == "READ", where + ": operation " + error.operation());

    // Where it happened, as the report gives it.
    if (want.outcome == Outcome::short_file) {
      const std::string lines = "after " + std::to_string(want.line) + " lines";
      FUZZ_CHECK(error.description().find(lines) != std::string::npos,
                 where + ": \"" + error.description() + "\" does not say " + lines);
    } else {
      const std::string line = "line " + std::to_string(want.line) + ", column ";
      const std::size_t at = error.description().find(line);
      FUZZ_CHECK(at != std::string::npos,
                 where + ": \"" + error.description() + "\" does not say " + line);
      const int column = std::stoi(error.description().substr(at + line.size()));
      if (want.outcome == Outcome::out_of_range) {
        FUZZ_CHECK(column == want.field_column, where + ": " + error.description() +
                                                    ", want column " +
                                                    std::to_string(want.field_column));
      } else {
        FUZZ_CHECK(column >= want.field_column && column < want.field_column + 15,
                   where + ": " + error.description() + ", outside the field at column " +
                       std::to_string(want.field_column));
      }
    }
    FUZZ_CHECK(std::all_of(got.begin(), got.end(), [](float v) { return v == kUntouched; }),
               where + ": a failed read changed the caller's numbers");
    FUZZ_CHECK(record == untouched, where + ": a failed read changed the caller's bytes");
    return 0;
  }

  FUZZ_CHECK(want.outcome == Outcome::ok, where + ": accepted, want " + code_of(want.outcome));
  FUZZ_CHECK(want.values.size() == got.size(),
             "reference read " + std::to_string(want.values.size()) + " numbers");
  for (std::size_t i = 0; i < got.size(); ++i) {
    FUZZ_CHECK(std::isfinite(got[i]), where + ": number " + std::to_string(i + 1) + " not finite");
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(got[i]) == std::bit_cast<std::uint32_t>(want.values[i]),
               where + ": number " + std::to_string(i + 1) + " is " + std::to_string(got[i]) +
                   ", want " + std::to_string(want.values[i]));
  }

  // The bytes read, as a file of their own.
  FUZZ_CHECK(record.size() <= static_cast<std::size_t>(COEFFICIENT_RECORD_LIMIT),
             where + ": " + std::to_string(record.size()) + " bytes recorded");
  FUZZ_CHECK(ftruncate(fd, 0) == 0, "memory file not emptied");
  FUZZ_CHECK(pwrite(fd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size()),
             "memory file not written");
  MonthCoefficientArray again;
  std::string record_again;
  read_month_coefficient_file(path, again, &record_again);
  FUZZ_CHECK(std::equal(got.begin(), got.end(), again.begin(),
                        [](float a, float b) {
                          return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
                        }),
             where + ": the bytes recorded, \"" + printable(record) + "\", give other numbers");
  FUZZ_CHECK(record_again == record, where + ": the bytes recorded read as other bytes");
  return 0;
}
