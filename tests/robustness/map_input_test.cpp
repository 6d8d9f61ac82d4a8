// ionpred-map's text inputs of any size in bounded memory: a table of points on standard
// input, or a sunspot file, whose line goes on for IONPRED_LONG_INPUT_BYTES bytes (32 MiB
// unless the environment says otherwise; the CI robustness check uses a gibibyte), generated
// while the program reads. The line is refused at its byte 4097 with a message of one short
// line; without sanitizers the program's peak resident memory stays below 16 MiB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "robustness_setup.hpp"
#include "run_command.hpp"

namespace {

using robustness::describe;
using robustness::kPeakResidentKiB;
using robustness::long_size;
using robustness::run_of;
using robustness::write_all;

constexpr std::size_t kMostMessageBytes = 200;  // of the one line on standard error

const std::string kHeader = "time,latitude,longitude,sunspot_number\n";

struct LongPointsCase {
  const char* why;
  std::string before;  // the text before the long run
  char repeated;       // the character of the long run
  const char* where;   // what the message begins with after "ionpred-map: "
};

TEST(MapInput, ALongLineOfPointsIsRefusedInBoundedMemory) {
  const std::size_t n = long_size();
  const LongPointsCase cases[] = {
      {"zero bytes, as from /dev/zero", "", '\0', "standard input:1:4097: "},
      {"a line of commas", kHeader, ',', "standard input:2:4097: "},
      {"one long field", kHeader + "1990-06-21T12:00Z,40,", '7', "standard input:2:4097: "},
  };
  for (const LongPointsCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.why << ", " << n << " bytes");
    std::vector<InputPiece> input = {{c.before, 1}};
    for (const InputPiece& piece : run_of(c.repeated, n)) input.push_back(piece);
    CommandSetup setup;
    setup.arguments = {"points", "--coeffs", IONPRED_DEMO_DIR};
    setup.input = input;
    setup.time_limit_seconds = static_cast<int>(120 + n / (4u << 20));
    const CommandRun r = run_command(IONPRED_MAP_EXE, setup);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.err.rfind("ionpred-map: " + std::string(c.where), 0), 0u) << describe(r);
    EXPECT_NE(r.err.find("the line is longer than 4096 bytes"), std::string::npos) << describe(r);
    EXPECT_LT(r.err.size(), kMostMessageBytes) << describe(r);
#ifndef IONPRED_SANITIZED
    EXPECT_LT(r.peak_rss_kib, kPeakResidentKiB) << "peak resident memory, KiB";
#endif
    std::printf("  ionpred-map points, %-36s peak resident %ld KiB\n", c.why, r.peak_rss_kib);
  }
}

TEST(MapInput, ALongLineOfASunspotFileIsRefusedInBoundedMemory) {
  // A file of a first line and then zero bytes that take no disk space.
  const std::size_t n = long_size();
  const ScratchDirectory directory;
  const std::string path = directory.file("sunspots.csv");
  write_all(path, "1990-01-01,100\n");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(15 + n)), 0);

  CommandSetup setup;
  setup.arguments = {"series",        "--lat", "40",         "--lon",      "255", "--from",
                     "1990-01-01",    "--to",  "1990-01-02", "--ssn-file", path,  "--coeffs",
                     IONPRED_DEMO_DIR};
  setup.time_limit_seconds = static_cast<int>(120 + n / (4u << 20));
  const CommandRun r = run_command(IONPRED_MAP_EXE, setup);
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 1) << describe(r);
  EXPECT_EQ(r.err, "ionpred-map: " + path + ":2:4097: the line is longer than 4096 bytes\n");
#ifndef IONPRED_SANITIZED
  EXPECT_LT(r.peak_rss_kib, kPeakResidentKiB) << "peak resident memory, KiB";
#endif
  std::printf("  ionpred-map series, %-37s peak resident %ld KiB\n", "a sunspot file of zero bytes",
              r.peak_rss_kib);
}

}  // namespace
