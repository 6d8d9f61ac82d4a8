// ionpred: the interactive predictor. The dialogue takes no arguments, no environment and no
// configuration; the monthly coefficient files are read from the working directory. Besides
// the dialogue the program answers --help and --version; any other argument is a usage
// error.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ionpred/version.hpp>

#include "dialogue/console_output.hpp"
#include "dialogue/run_dialogue.hpp"

using namespace ionpred::console;

namespace {

constexpr int kUsageStatus = 2;  // an argument the program does not take

constexpr const char* kUsage = R"(Usage: ionpred
       ionpred --help | --version

Predicts the critical frequencies foE, foF1 and foF2 of the ionosphere, in MHz, and the
local times of sunrise and sunset, through one day at steps of universal time.

The program asks in turn for the latitude (degrees north) and longitude (degrees east,
0 to 359.999) of the place, the year, the day number (1 = 1 January), the time interval
between rows in minutes and the sunspot number, prints the table from 00:00 to 24:00 UT,
and offers another day for the same place and year (Y to go on).

The foF2 prediction needs the monthly coefficient files URSI11.ASC (January) to
URSI22.ASC (December) in the working directory.

  --help      show this text and exit
  --version   show the version and exit

Exit status: 0 when the run ends at the question, 1 when a read fails, the input ends or
a coefficient file cannot be read, 2 for an argument other than these.
The manual page, man ionpred, describes the dialogue and its input rules.
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      return std::fputs(kUsage, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      return std::puts("ionpred " IONPRED_VERSION) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fprintf(stderr,
                 "ionpred: unexpected argument '%s': the dialogue takes no arguments\n"
                 "Try 'ionpred --help' for more information.\n",
                 argc == 2 || std::strcmp(argv[1], "--help") != 0 ? argv[1] : argv[2]);
    return kUsageStatus;
  }

  console_attach(stdin, stdout, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
  int status = run_dialogue_reporting_errors(stderr);
  // The line end still owed; a failure of this last write must not pass as success.
  if (!console_finish()) status = 1;
  return status;
}
