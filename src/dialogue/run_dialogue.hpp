#pragma once

#include <cstdio>

namespace ionpred::console {

// The whole interactive run: the banner, the place and the year once, then day after day the
// day number, time interval and sunspot number, the day's table from 00:00 to 24:00 UT, and
// the question whether to continue.
//
// Returns:  exit status 0 when the reply declines another day. A failed read or a bad
//           coefficient file throws RunTimeError, which the caller reports.
int run_dialogue();

// run_dialogue as the ionpred program runs it: a RunTimeError it throws is reported on
// `report` as report_run_time_error writes it.
//
// Returns:  the status of run_dialogue, or 1 when it threw RunTimeError
int run_dialogue_reporting_errors(std::FILE* report);

// True when a reply continues the run: "Y" or "y" followed by three blanks.
bool reply_continues(const char (&answer)[4]);

}  // namespace ionpred::console
