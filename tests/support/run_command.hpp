// Runs a built program with arguments and standard input, for the end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct CommandRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int status;       // exit status, or -1 when the program did not exit normally
};

// Runs `program` with `arguments` in the working directory `directory` (the current one when
// empty), with standard input empty and both outputs collected.
CommandRun run_command(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input = "", const std::string& directory = "");

// A fresh empty folder under the test's scratch directory of the build tree.
std::string scratch_folder(const std::string& name);

std::string read_text_file(const std::string& path);

// The lines of a text split at "\n" (a final line without "\n" included).
std::vector<std::string> lines_of(const std::string& text);

// The fields of a CSV line split at commas (no quoting in these files).
std::vector<std::string> csv_fields(const std::string& line);
