// Runs the built ionpred executable on given standard input, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status;       // exit status, or -1 when the program did not exit normally
};

// Runs ionpred in the working directory `directory` with `input` as its standard input
// (a pipe, so not a terminal) and collects both output streams.
ProgramRun run_ionpred(const std::string& input, const std::string& directory);

// The folder of the bundled demonstration coefficients.
std::string demo_directory();

// A fresh empty folder under the build tree, for runs without coefficient files.
std::string empty_directory(const std::string& name);

// The lines of a text split at "\n" (a final line without "\n" included).
std::vector<std::string> split_lines(const std::string& text);
