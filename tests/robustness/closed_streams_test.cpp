// The program with streams that fail: standard output closed, full or abandoned by its
// reader; standard input that ends at any prompt or is closed; standard error closed. Each
// run must end promptly: no hang, no crash report, and status 1 after any failure.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/free_form_input.hpp"
#include "robustness_setup.hpp"
#include "run_command.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace {

using robustness::describe;
using robustness::kWorkedExample;
using robustness::program;
using robustness::report_head;

// Time allowed for a run that must end promptly; generous for sanitizer builds.
constexpr int kPromptSeconds = 30;

// Input without end: the place and year, then days of 1-minute steps (1441 rows each)
// answered with Y, for as long as the program reads.
CommandSetup endless_days() {
  CommandSetup setup;
  setup.directory = IONPRED_DEMO_DIR;
  setup.input = {{"40\n255\n90\n", 1}, {"172\n1\n100\nY\n", 1'000'000'000}};
  setup.time_limit_seconds = kPromptSeconds;
  return setup;
}

const std::string kWriteFailure = report_head(ERR_CONSOLE_WRITE, "WRITE", "CON");

TEST(ClosedStreams, FailedStandardOutputEndsTheRun) {
  struct OutputCase {
    const char* why;
    OutputTo output;
    std::size_t reader_takes;
    bool ignore_sigpipe;
  };
  const OutputCase cases[] = {
      {"descriptor 1 closed: every write fails", OutputTo::kClosed, 0, false},
      {"/dev/full: every write fails with no space", OutputTo::kFullDevice, 0, false},
      {"reader leaves after 100 bytes, SIGPIPE ignored", OutputTo::kLeavingReader, 100, true},
      {"reader leaves in the first table, SIGPIPE ignored", OutputTo::kLeavingReader, 5000, true},
      {"reader leaves before anything, SIGPIPE ignored", OutputTo::kLeavingReader, 0, true},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.why);
    CommandSetup setup = endless_days();
    setup.output = c.output;
    setup.reader_takes = c.reader_takes;
    setup.ignore_sigpipe = c.ignore_sigpipe;
    const CommandRun r = run_command(program(), setup);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.err.rfind(kWriteFailure, 0), 0u) << describe(r);
  }
}

// The console itself on an output that fails: the flush before a read reports it, a record
// written after the failure reports it, and the end of the console says so.
TEST(ClosedStreams, ConsoleReportsAFailedOutput) {
  std::FILE* const input = std::tmpfile();
  std::FILE* const full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  ASSERT_NE(input, nullptr);
  std::fputs("5\n", input);
  std::rewind(input);
  console_attach(input, full, false);

  const auto expect_write_failure = [](const char* what, auto operation) {
    SCOPED_TRACE(what);
    try {
      operation();
      ADD_FAILURE() << "no failure";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code(), ERR_CONSOLE_WRITE);
      EXPECT_EQ(error.operation(), "WRITE");
      EXPECT_EQ(error.unit(), "CON");
    }
  };
  write_record(" A PROMPT=", true);
  std::int16_t value = 0;
  expect_write_failure("the read after a prompt", [&] { read_int16(value); });
  EXPECT_EQ(value, 0) << "the read went on";
  expect_write_failure("a record after the failure", [] { write_record(" MORE", false); });
  EXPECT_FALSE(console_finish());

  console_attach(nullptr, nullptr, false);
  std::fclose(full);
  std::fclose(input);
}

// With SIGPIPE at its default the system ends the program quietly at the first write
// after the reader has gone; a status 1 with the write report is as good.
TEST(ClosedStreams, ReaderThatGoesAwayEndsTheRunQuietly) {
  for (std::size_t takes : {std::size_t{0}, std::size_t{100}, std::size_t{5000}}) {
    SCOPED_TRACE(::testing::Message() << "reader takes " << takes << " bytes");
    CommandSetup setup = endless_days();
    setup.output = OutputTo::kLeavingReader;
    setup.reader_takes = takes;
    const CommandRun r = run_command(program(), setup);
    ASSERT_FALSE(r.hung) << describe(r);
    if (r.exited) {
      EXPECT_EQ(r.status, 1) << describe(r);
      EXPECT_EQ(r.err.rfind(kWriteFailure, 0), 0u) << describe(r);
    } else {
      EXPECT_EQ(r.signal, SIGPIPE) << describe(r);
      EXPECT_EQ(r.err, "") << describe(r);
    }
    EXPECT_EQ(r.out_bytes, takes);
  }
}

// The input ends at each read of the first and the second day in turn.
TEST(ClosedStreams, InputEndingAtAnyPromptGivesTheEndOfInputReport) {
  struct CutCase {
    std::string input;
    const char* prompt_end;  // how standard output ends: the prompt of the failed read
  };
  const std::string second_day = kWorkedExample.substr(0, kWorkedExample.size() - 2) + "Y\n";
  const CutCase cases[] = {
      {"", "LATITUDE(-90.0^+90.0)=\n"},
      {"40\n", "LONGITUDE(0^359.999)=\n"},
      {"40\n255\n", "YEAR=\n"},
      {"40\n25", "YEAR=\n"},  // a last line without a line end is still read
      {"40\n255\n90\n", "DAY NUMBER=\n"},
      {"40\n255\n90\n\n  \n\t\n", "DAY NUMBER=\n"},  // blank lines are no value
      {"40\n255\n90\n172\n", "TIME INTERVAL (MINUTES)=\n"},
      {"40\n255\n90\n172\n720\n", "Enter SUNSPOT NUMBER=\n"},
      {"40\n255\n90\n172\n720\n100\n", "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)\n"},
      {second_day, "DAY NUMBER=\n"},
      {second_day + "173\n", "TIME INTERVAL (MINUTES)=\n"},
      {second_day + "173\n60\n", "Enter SUNSPOT NUMBER=\n"},
      {second_day + "173\n60\n50\n", "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)\n"},
  };
  const std::string want_err = report_head(ERR_END_OF_INPUT, "READ", "CON") + "end of input\n";
  for (const CutCase& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    CommandSetup setup;
    setup.directory = IONPRED_DEMO_DIR;
    setup.input = {{c.input, 1}};
    setup.time_limit_seconds = kPromptSeconds;
    const CommandRun r = run_command(program(), setup);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, want_err);
    const std::string tail = c.prompt_end;
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  }
}

TEST(ClosedStreams, ClosedStandardInputIsAReadFailure) {
  CommandSetup setup;
  setup.directory = IONPRED_DEMO_DIR;
  setup.input_closed = true;
  setup.time_limit_seconds = kPromptSeconds;
  const CommandRun r = run_command(program(), setup);
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind(report_head(ERR_CONSOLE_READ, "READ", "CON"), 0), 0u) << r.err;
  EXPECT_NE(r.out.find("LATITUDE(-90.0^+90.0)=\n"), std::string::npos);
}

// Without standard error the report cannot be seen, but the status still tells.
TEST(ClosedStreams, ClosedStandardErrorKeepsTheStatus) {
  struct ErrorCase {
    const char* why;
    std::string input;
    bool output_closed;  // and the input endless
    int status;
  };
  const ErrorCase cases[] = {
      {"a normal run", kWorkedExample, false, 0},
      {"a bad latitude", "abc\n", false, 1},
      {"the end of the input", "40\n255\n", false, 1},
      {"an integer out of range", "40\n255\n90\n40000\n", false, 1},
      {"standard output closed as well, endless input", "", true, 1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.why);
    CommandSetup setup = endless_days();
    if (c.output_closed) {
      setup.output = OutputTo::kClosed;
    } else {
      setup.input = {{c.input, 1}};
    }
    setup.error_closed = true;
    const CommandRun r = run_command(program(), setup);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, c.status);
  }
}

// A missing coefficient file with standard error closed: still status 1, and the day's
// header is never written.
TEST(ClosedStreams, ClosedStandardErrorWithAMissingFile) {
  const ScratchDirectory empty;
  CommandSetup setup;
  setup.directory = empty.path();
  setup.input = {{kWorkedExample, 1}};
  setup.error_closed = true;
  setup.time_limit_seconds = kPromptSeconds;
  const CommandRun r = run_command(program(), setup);
  ASSERT_TRUE(r.exited) << describe(r);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("GEOLATITUDE"), std::string::npos);
}

}  // namespace
