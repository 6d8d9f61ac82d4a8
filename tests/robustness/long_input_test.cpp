// Input of any size in bounded memory. Each case feeds the program a line, or a file line,
// of IONPRED_LONG_INPUT_BYTES bytes (32 MiB unless the environment says otherwise; the CI
// robustness check uses a gibibyte), generated while the program reads, and compares the
// run with a short input that the rules make equivalent: the same status, standard output
// and standard error. Without sanitizers the program's peak resident memory must stay
// below 16 MiB whatever the size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/error_codes.hpp"
#include "robustness_setup.hpp"
#include "run_command.hpp"

using namespace ionpred::detail;

namespace {

using robustness::copy_demo_files;
using robustness::demo_file;
using robustness::describe;
using robustness::kJuneFile;
using robustness::kPeakResidentKiB;
using robustness::kWorkedExample;
using robustness::long_size;
using robustness::program;
using robustness::read_all;
using robustness::run_of;
using robustness::write_all;

constexpr std::size_t kDemoFirstLine = 61;  // characters of a line, without its LF

std::vector<InputPiece> join(std::initializer_list<std::vector<InputPiece>> parts) {
  std::vector<InputPiece> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<InputPiece> text(const std::string& t) {
  return {{t, 1}};
}

// A June file of `prefix`, then `hole` zero bytes that take no disk space, then `suffix`.
void write_with_hole(const std::string& path, const std::string& prefix, std::size_t hole,
                     const std::string& suffix) {
  write_all(path, prefix);
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(prefix.size() + hole)), 0);
  std::ofstream(path, std::ios::binary | std::ios::app) << suffix;
}

using FileMaker = std::function<void(const std::string& path)>;

// The demonstration file, as it is.
void demo_june(const std::string& path) {
  write_all(path, read_all(demo_file(kJuneFile)));
}

struct LongCase {
  const char* why;
  std::vector<InputPiece> input;  // the long input
  FileMaker june;                 // the June file of the long run
  std::string short_input;        // the equivalent short input
  FileMaker short_june;           // and its June file
  int status;                     // the status both must give
  const char* code;               // the failure code, or nullptr
};

CommandRun run_in_directory(const std::vector<InputPiece>& input, const FileMaker& june,
                            std::size_t size) {
  const ScratchDirectory directory;
  copy_demo_files(directory);
  std::filesystem::remove(directory.file(kJuneFile));
  june(directory.file(kJuneFile));
  CommandSetup setup;
  setup.directory = directory.path();
  setup.input = input;
  setup.time_limit_seconds = static_cast<int>(120 + size / (4u << 20));
  return run_command(program(), setup);
}

TEST(LongInput, IsReadInBoundedMemoryWithTheResultOfItsShortForm) {
  const std::size_t n = long_size();
  const std::string rest_of_day = "255\n90\n172\n720\n100\nn\n";
  const std::string first_day_y = "40\n255\n90\n172\n720\n100\nY\n";
  const std::string june = read_all(demo_file(kJuneFile));

  const LongCase cases[] = {
      {"zeros without a line end at the latitude", run_of('0', n), demo_june, "0", demo_june, 1,
       ERR_END_OF_INPUT},
      {"a line of blanks, then the worked example",
       join({run_of(' ', n), text("\n" + kWorkedExample)}), demo_june, kWorkedExample, demo_june, 0,
       nullptr},
      {"blanks without a line end", run_of(' ', n), demo_june, "   ", demo_june, 1,
       ERR_END_OF_INPUT},
      {"digits discarded after the latitude",
       join({text("45 "), run_of('9', n), text("\n" + rest_of_day)}), demo_june,
       "45\n" + rest_of_day, demo_june, 0, nullptr},
      {"significant digits at the latitude", join({run_of('1', n), text("\n")}), demo_june,
       "1E39\n", demo_june, 1, ERR_REAL_RANGE},
      {"significant digits at the day number",
       join({text("40\n255\n90\n"), run_of('1', n), text("\n")}), demo_june, "40\n255\n90\n99999\n",
       demo_june, 1, ERR_INTEGER_RANGE},
      {"leading zeros of the day number",
       join({text("40\n255\n90\n"), run_of('0', n), text("172\n720\n100\nn\n")}), demo_june,
       kWorkedExample, demo_june, 0, nullptr},
      {"a tiny latitude: zero", join({text("0."), run_of('0', n), text("1\n" + rest_of_day)}),
       demo_june, "0\n" + rest_of_day, demo_june, 0, nullptr},
      {"empty lines before the worked example", join({run_of('\n', n), text(kWorkedExample)}),
       demo_june, kWorkedExample, demo_june, 0, nullptr},
      {"a reply line that continues",
       join({text(first_day_y.substr(0, first_day_y.size() - 2) + "Y   "), run_of('x', n),
             text("\n173\n720\n,\nn\n")}),
       demo_june, first_day_y + "173\n720\n,\nn\n", demo_june, 0, nullptr},
      {"a coefficient line continued by zero bytes", text(kWorkedExample),
       [&](const std::string& p) {
         write_with_hole(p, june.substr(0, kDemoFirstLine), n, june.substr(kDemoFirstLine));
       },
       kWorkedExample, demo_june, 0, nullptr},
      {"a coefficient file that goes on after its last line", text(kWorkedExample),
       [&](const std::string& p) { write_with_hole(p, june, n, ""); }, kWorkedExample, demo_june, 0,
       nullptr},
      {"a coefficient file of zero bytes", text(kWorkedExample),
       [&](const std::string& p) { write_with_hole(p, "", n, ""); }, kWorkedExample,
       [](const std::string& p) { write_all(p, std::string(2, '\0')); }, 1, ERR_FILE_CHARACTER},
  };

  for (const LongCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.why << ", " << n << " bytes");
    const CommandRun got = run_in_directory(c.input, c.june, n);
    const CommandRun want = run_in_directory(text(c.short_input), c.short_june, 0);
    ASSERT_TRUE(got.exited) << describe(got);
    ASSERT_TRUE(want.exited) << describe(want);
    EXPECT_EQ(got.status, c.status) << describe(got);
    EXPECT_EQ(want.status, c.status) << describe(want);
    if (c.code != nullptr) {
      EXPECT_EQ(got.err.rfind("\nrun-time error " + std::string(c.code) + ": ", 0), 0u) << got.err;
    }
    EXPECT_EQ(got.err, want.err);
    EXPECT_EQ(got.out_bytes, want.out_bytes);
    EXPECT_TRUE(got.out == want.out) << "standard output differs from the short form's";
#ifndef IONPRED_SANITIZED
    EXPECT_LT(got.peak_rss_kib, kPeakResidentKiB) << "peak resident memory, KiB";
#endif
    std::printf("  %-55s peak resident %ld KiB\n", c.why, got.peak_rss_kib);
  }
}

}  // namespace
