// ionpred-map with outputs that fail: a file-size limit that a grid file runs into (as on a
// full disk), standard output closed, full or abandoned by its reader with SIGPIPE ignored.
// Each run ends at the first failing write with status 1 and the system's reason, leaves no
// file behind and keeps a file of the same name as it was. And runs ended by a signal
// while they write a file: the temporary file goes, the status is 128 + the signal. The grids would
// take minutes to compute whole, so a run that noticed the failure only at the end is killed at the
// time limit and counts as hung.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "robustness_setup.hpp"
#include "run_command.hpp"

namespace {

using robustness::describe;

constexpr int kPromptSeconds = 30;       // for a run that must stop early; sanitizers included
constexpr long kSmallLimit = 64 * 1024;  // bytes of a file, far below a grid's

std::string map_program() {
  return IONPRED_MAP_EXE;
}

// A year of hourly global grids on one thread: minutes of work.
std::vector<std::string> long_grid(const std::vector<std::string>& more) {
  std::vector<std::string> arguments = {
      "grid", "--year", "1990",      "--days", "1:365",   "--ssn",    "100",
      "--ut", "0-23",   "--threads", "1",      "--quiet", "--coeffs", IONPRED_DEMO_DIR};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

const std::vector<std::string> kDayJson = {
    "day",  "--lat",    "40",   "--lon",    "255",           "--year",
    "1990", "--day",    "172",  "--ssn",    "100",           "--interval",
    "1",    "--format", "json", "--coeffs", IONPRED_DEMO_DIR};

TEST(MapOutput, AFileSizeLimitEndsTheRunAndLeavesNothing) {
  struct LimitCase {
    const char* why;
    std::vector<std::string> format;
    const char* file;
  };
  const LimitCase cases[] = {
      {"CSV", {}, "grid.csv"},
      {"NetCDF", {"--format", "netcdf"}, "grid.nc"},
  };
  for (const LimitCase& c : cases) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.why << (existed ? ", replacing a file" : ""));
      const ScratchDirectory directory;
      const std::string target = directory.file(c.file);
      if (existed) robustness::write_all(target, "previous\n");
      std::vector<std::string> format = c.format;
      format.insert(format.end(), {"-o", target});
      CommandSetup setup;
      setup.arguments = long_grid(format);
      setup.file_size_limit = kSmallLimit;
      setup.ignore_sigxfsz = true;  // the write fails with EFBIG, as on a full disk
      setup.time_limit_seconds = kPromptSeconds;
      if (!c.format.empty()) {
        // NetCDF drops its record of a file whose close has failed once the file is aborted:
        // under the leak checker of a sanitizer build that memory, the library's own, is a
        // report of its own, not this program's.
        robustness::write_all(directory.file("leaks.supp"), "leak:libnetcdf.so\n");
        setup.environment = {"LSAN_OPTIONS=print_suppressions=0:suppressions=" +
                             directory.file("leaks.supp")};
      }
      const CommandRun r = run_command(map_program(), setup);
      std::filesystem::remove(directory.file("leaks.supp"));
      ASSERT_TRUE(r.exited) << describe(r);
      EXPECT_EQ(r.status, 1) << describe(r);
      EXPECT_EQ(r.err.rfind("ionpred-map: cannot write", 0), 0u) << r.err;
      EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
      EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
      EXPECT_EQ(names_in(directory.path()),
                existed ? std::vector<std::string>{c.file} : std::vector<std::string>{});
      if (existed) {
        EXPECT_EQ(robustness::read_all(target), "previous\n");
      }
    }
  }
}

TEST(MapOutput, AFailingStandardOutputStopsTheRunAtOnce) {
  struct StreamCase {
    const char* why;
    std::vector<std::string> arguments;
    OutputTo output;
    std::size_t reader_takes;
    const char* reason;  // strerror of the failed write
  };
  const StreamCase cases[] = {
      {"grid CSV, reader leaves after 10 bytes", long_grid({}), OutputTo::kLeavingReader, 10,
       "Broken pipe"},
      {"grid CSV, reader leaves before anything", long_grid({}), OutputTo::kLeavingReader, 0,
       "Broken pipe"},
      {"grid CSV, descriptor 1 closed", long_grid({}), OutputTo::kClosed, 0, "Bad file descriptor"},
      {"grid CSV, /dev/full", long_grid({}), OutputTo::kFullDevice, 0, "No space left on device"},
      {"grid CSV, -o /dev/full", long_grid({"-o", "/dev/full"}), OutputTo::kCapture, 0,
       "No space left on device"},
      {"day JSON, reader leaves before anything", kDayJson, OutputTo::kLeavingReader, 0,
       "Broken pipe"},
      {"day JSON, descriptor 1 closed", kDayJson, OutputTo::kClosed, 0, "Bad file descriptor"},
      {"day JSON, /dev/full", kDayJson, OutputTo::kFullDevice, 0, "No space left on device"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.why);
    CommandSetup setup;
    setup.arguments = c.arguments;
    setup.output = c.output;
    setup.reader_takes = c.reader_takes;
    setup.ignore_sigpipe = true;
    setup.time_limit_seconds = kPromptSeconds;
    const CommandRun r = run_command(map_program(), setup);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.err.rfind("ionpred-map: cannot write ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
  }
}

constexpr int kSignalStatusBase = 128;

TEST(MapOutput, ASignalRemovesTheTemporaryFileAndKeepsThePreviousOne) {
  struct SignalCase {
    int signal;
    long file_size_limit;  // instead of a signal sent: the limit raises SIGXFSZ itself
  };
  const SignalCase signals[] = {
      {SIGINT, -1}, {SIGTERM, -1}, {SIGHUP, -1}, {SIGXFSZ, -1}, {SIGXFSZ, kSmallLimit}};
  const std::vector<std::string> formats[] = {{}, {"--format", "netcdf"}};
  for (const SignalCase& c : signals) {
    for (const std::vector<std::string>& format : formats) {
      SCOPED_TRACE(::testing::Message()
                   << "signal " << c.signal << (c.file_size_limit >= 0 ? " from the limit" : "")
                   << (format.empty() ? ", CSV" : ", NetCDF"));
      const ScratchDirectory directory;
      const std::string target = directory.file("grid");
      robustness::write_all(target, "previous\n");
      std::vector<std::string> more = format;
      more.insert(more.end(), {"-o", target});
      CommandSetup setup;
      setup.arguments = long_grid(more);
      setup.time_limit_seconds = kPromptSeconds;
      setup.file_size_limit = c.file_size_limit;
      if (c.file_size_limit < 0) {
        // Sent once the temporary file is there, beside the previous one.
        setup.send_signal = c.signal;
        setup.send_signal_when = [&] { return names_in(directory.path()).size() > 1; };
      }
      const CommandRun r = run_command(map_program(), setup);
      ASSERT_TRUE(r.exited) << describe(r);
      EXPECT_EQ(r.status, kSignalStatusBase + c.signal) << describe(r);
      EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"grid"});
      EXPECT_EQ(robustness::read_all(target), "previous\n");
    }
  }
}

TEST(MapOutput, ASignalWhilePointsWaitsForInputEndsTheRunAtOnce) {
  // A writer that has given a row and then says nothing more: the run is waiting for it.
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(::testing::Message() << "signal " << signal);
    const ScratchDirectory directory;
    const std::string target = directory.file("points.csv");
    robustness::write_all(target, "previous\n");
    CommandSetup setup;
    setup.arguments = {"points", "--coeffs", IONPRED_DEMO_DIR, "-o", target};
    setup.input = {{"time,latitude,longitude,sunspot_number\n1990-06-21T12:00Z,40,255,100\n", 1}};
    setup.input_held_open = true;
    setup.time_limit_seconds = kPromptSeconds;
    const auto start = std::chrono::steady_clock::now();
    setup.send_signal = signal;
    setup.send_signal_when = [&] {
      return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500);
    };
    const CommandRun r = run_command(map_program(), setup);
    ASSERT_TRUE(r.signal_sent) << describe(r);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, kSignalStatusBase + signal) << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"points.csv"});
    EXPECT_EQ(robustness::read_all(target), "previous\n");
  }
}

}  // namespace
