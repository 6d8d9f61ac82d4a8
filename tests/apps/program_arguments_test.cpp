// The console program's command line: the dialogue takes no arguments; --help and --version
// answer alone with status 0; anything else is a usage error that points at --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

TEST(ProgramArguments, HelpAndVersionAnswerAlone) {
  // Input that the dialogue would take: it must not be read.
  const std::string input = "40\n255\n90\n172\n720\n100\nn\n";
  const CommandRun help = run_command(IONPRED_EXE, {"--help"}, input);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.err, "");
  for (const char* text : {"Usage: ionpred", "sunspot number", "URSI11.ASC", "URSI22.ASC",
                           "working directory", "man ionpred", "--version"}) {
    EXPECT_TRUE(has(help.out, text)) << text;
  }
  EXPECT_FALSE(has(help.out, "LATITUDE")) << "the dialogue started";

  const CommandRun version = run_command(IONPRED_EXE, {"--version"}, input);
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("ionpred ", 0), 0u) << version.out;
  EXPECT_EQ(lines_of(version.out).size(), 1u);
}

TEST(ProgramArguments, AnyOtherArgumentIsAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {"-h"}, {"--verbose"}, {"URSI16.ASC"}, {""}, {"--help", "x"}, {"--version", "--help"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments.back() : ""));
    const CommandRun run = run_command(IONPRED_EXE, arguments, "40\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("ionpred: ", 0), 0u) << run.err;
    EXPECT_TRUE(has(run.err, "Try 'ionpred --help'")) << run.err;
  }
}

}  // namespace
