// ionpred: the interactive predictor. No arguments, no environment, no configuration; the
// monthly coefficient files are read from the working directory.
#include <unistd.h>

#include <cstdio>

#include "common/run_time_error.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/run_dialogue.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

int main() {
  console_attach(stdin, stdout, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
  int status = 1;
  try {
    status = run_dialogue();
  } catch (const RunTimeError& error) {
    report_run_time_error(error, stderr);
    status = 1;
  }
  // The line end still owed; a failure of this last write must not pass as success.
  if (!console_finish()) status = 1;
  return status;
}
