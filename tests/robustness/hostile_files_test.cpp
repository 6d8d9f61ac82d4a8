// The program and the reader with coefficient files that are not what they should be: not
// a regular file, unreadable, garbage, NUL bytes, numbers at and beyond the limits of a
// single. Each gives the failure report that names the file, before the day's header, with
// status 1; or, where the rules give a number, exactly that number.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "coefficients/month_coefficient_file.hpp"
#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "robustness_setup.hpp"
#include "run_command.hpp"

using namespace ionpred::detail;

namespace {

using robustness::copy_demo_files;
using robustness::demo_file;
using robustness::describe;
using robustness::kJuneFile;
using robustness::kWorkedExample;
using robustness::program;
using robustness::read_all;
using robustness::report_head;
using robustness::write_all;

constexpr int kPromptSeconds = 30;
constexpr std::size_t kLineLength = 62;  // a line of the demonstration files, LF included

// The June demonstration file with field k (1 to 4) of a line (1 to 494) replaced by a
// text, right-justified in its 15 columns.
std::string june_with_field(int line, int k, const std::string& text) {
  if (text.size() > 15) throw std::invalid_argument("a field has 15 columns: " + text);
  std::string file = read_all(demo_file(kJuneFile));
  const std::size_t at = (line - 1) * kLineLength + 1 + (k - 1) * 15;
  file.replace(at, 15, std::string(15 - text.size(), ' ') + text);
  return file;
}

// Runs the worked example in a directory of demonstration files whose June file `make`
// has replaced.
CommandRun run_with_june(const std::function<void(const std::string& path)>& make,
                         bool as_nobody = false) {
  const ScratchDirectory directory;
  copy_demo_files(directory);
  std::filesystem::remove(directory.file(kJuneFile));
  make(directory.file(kJuneFile));
  CommandSetup setup;
  setup.directory = directory.path();
  setup.input = {{kWorkedExample, 1}};
  setup.as_nobody = as_nobody;
  setup.time_limit_seconds = kPromptSeconds;
  return run_command(program(), setup);
}

void write_sparse_zeros(const std::string& path, off_t size) {
  write_all(path, "");
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

struct FailureCase {
  const char* why;
  std::function<void(const std::string& path)> make;
  const char* code;
  const char* operation;
  const char* where;  // in the description, or "" when the wording is free
};

// Checks one run: the report naming the June file, status 1, no header.
void expect_failure(const FailureCase& c, const CommandRun& r) {
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 1) << describe(r);
  const std::string head = report_head(c.code, c.operation, kJuneFile);
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  ASSERT_GT(r.err.size(), head.size() + 1);
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_NE(r.err.find(c.where, head.size()), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("GEOLATITUDE"), std::string::npos) << "the header was written";
}

TEST(HostileFiles, EachGivesTheFailureReportNamingTheFile) {
  const FailureCase cases[] = {
      {"no file", [](const std::string&) {}, ERR_FILE_OPEN, "OPEN", ""},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
       ERR_FILE_OPEN, "OPEN", ""},
      {"a FIFO without a writer: refused, not waited on",
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, ERR_FILE_OPEN, "OPEN",
       ""},
      {"/dev/zero under the name",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, ERR_FILE_OPEN,
       "OPEN", ""},
      {"/dev/null under the name",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }, ERR_FILE_OPEN,
       "OPEN", ""},
      {"a symbolic link to nothing",
       [](const std::string& p) { std::filesystem::create_symlink("URSI99.ASC", p); },
       ERR_FILE_OPEN, "OPEN", ""},
      {"an empty file", [](const std::string& p) { write_all(p, ""); }, ERR_FILE_SHORT, "READ", ""},
      {"the last line missing",
       [](const std::string& p) {
         const std::string june = read_all(demo_file(kJuneFile));
         write_all(p, june.substr(0, 493 * kLineLength));
       },
       ERR_FILE_SHORT, "READ", ""},
      {"binary garbage",
       [](const std::string& p) {
         std::string garbage(4096, '\0');
         std::uint32_t state = 12345;
         for (char& byte : garbage) {
           state = state * 1664525u + 1013904223u;
           byte = static_cast<char>(0x80u | (state >> 24));
         }
         write_all(p, garbage);
       },
       ERR_FILE_CHARACTER, "READ", "line 1, column 2"},
      {"a NUL byte inside a field",
       [](const std::string& p) {
         std::string june = read_all(demo_file(kJuneFile));
         june[99 * kLineLength + 29] = '\0';
         write_all(p, june);
       },
       ERR_FILE_CHARACTER, "READ", "line 100, column 30"},
      {"a mebibyte of NUL bytes", [](const std::string& p) { write_sparse_zeros(p, 1 << 20); },
       ERR_FILE_CHARACTER, "READ", "line 1, column 2"},
      {"an exponent of 99999999",
       [](const std::string& p) { write_all(p, june_with_field(3, 2, "1.0E+99999999")); },
       ERR_FILE_RANGE, "READ", "line 3, column 17"},
      {"just above the midpoint past the largest single",
       [](const std::string& p) { write_all(p, june_with_field(5, 1, "3.4028235678E38")); },
       ERR_FILE_RANGE, "READ", "line 5, column 2"},
      {"a negative number rounding past the largest single",
       [](const std::string& p) { write_all(p, june_with_field(494, 4, "-3.4028236E+38")); },
       ERR_FILE_RANGE, "READ", "line 494, column 47"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.why);
    expect_failure(c, run_with_june(c.make));
  }
}

// Permissions do not bind the superuser, so as root the program runs as "nobody"; the
// same run with a readable file shows that "nobody" can run it at all.
TEST(HostileFiles, FileWithoutReadPermission) {
  const bool as_nobody = can_drop_privileges();
  const auto readable = [](const std::string& p) {
    std::filesystem::copy_file(demo_file(kJuneFile), p);
    std::filesystem::permissions(p, std::filesystem::perms(0644));
  };
  const CommandRun control = run_with_june(readable, as_nobody);
  if (as_nobody && control.exited && control.status == 125) {
    GTEST_SKIP() << "this process cannot change to user nobody";
  }
  ASSERT_TRUE(control.exited) << describe(control);
  ASSERT_EQ(control.status, 0) << describe(control);

  const FailureCase unreadable{"mode 000",
                               [&](const std::string& p) {
                                 readable(p);
                                 ASSERT_EQ(::chmod(p.c_str(), 0), 0);
                               },
                               ERR_FILE_OPEN, "OPEN", ""};
  expect_failure(unreadable, run_with_june(unreadable.make, as_nobody));
}

// Numbers the rules allow, through the whole-file reader: the patched position holds the
// single nearest the text, and every other position is the demonstration file's.
TEST(HostileFiles, NumbersAtTheLimitsReadExactly) {
  struct ValueCase {
    const char* field;
    float want;
    const char* why;
  };
  constexpr float kMax = std::numeric_limits<float>::max();
  const ValueCase cases[] = {
      {"123456789012345", 1234567.89012345f, "15 digits, no point: the last 8 are the fraction"},
      {"12345678901234.", 12345678901234.0f, "14 digits and a point"},
      {"1.0E-99999999", 0.0f, "a negative exponent of 99999999: zero"},
      {"-1.0E-99999999", -0.0f, "the same, negative: a negative zero"},
      {"0.0E+99999999", 0.0f, "zero with a positive exponent of 99999999"},
      {"3.4028235E+38", kMax, "the largest single as printed"},
      {"3.4028235677E38", kMax, "just below the midpoint past the largest single"},
      {"-3.402823567E38", -kMax, "the same, negative"},
      {"1.40129846E-45", std::numeric_limits<float>::denorm_min(), "the smallest subnormal"},
  };
  const ScratchDirectory directory;
  MonthCoefficientArray demo{};
  read_month_coefficient_file(demo_file(kJuneFile), demo);
  constexpr int kLine = 7;
  constexpr int kField = 3;
  constexpr std::size_t kIndex = (kLine - 1) * 4 + (kField - 1);

  for (const ValueCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.field << "\": " << c.why);
    const std::string path = directory.file(kJuneFile);
    write_all(path, june_with_field(kLine, kField, c.field));
    MonthCoefficientArray got{};
    try {
      read_month_coefficient_file(path, got);
    } catch (const RunTimeError& error) {
      ADD_FAILURE() << error.code() << ": " << error.description();
      continue;
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got[kIndex]), std::bit_cast<std::uint32_t>(c.want))
        << "got " << got[kIndex];
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (i != kIndex) {
        ASSERT_EQ(got[i], demo[i]) << "position " << i + 1;
      }
    }
  }
}

// The program goes on with such numbers: the table is written whole, whatever it shows.
TEST(HostileFiles, ExtremeNumbersStillGiveTheWholeTable) {
  for (const char* field : {"3.4028235E+38", "-3.4028235E+38", "123456789012345"}) {
    SCOPED_TRACE(field);
    const CommandRun r =
        run_with_june([&](const std::string& p) { write_all(p, june_with_field(1, 1, field)); });
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_NE(r.out.find("    24    0 "), std::string::npos) << "no 24:00 row";
  }
}

}  // namespace
