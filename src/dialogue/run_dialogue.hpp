#pragma once

namespace ionpred::console {

// The whole interactive run: the banner, the place and the year once, then day after day the
// day number, time interval and sunspot number, the day's table from 00:00 to 24:00 UT, and
// the question whether to continue.
//
// Returns:  exit status 0 when the reply declines another day. A failed read or a bad
//           coefficient file throws RunTimeError, which the caller reports.
int run_dialogue();

// True when a reply continues the run: "Y" or "y" followed by three blanks.
bool reply_continues(const char (&answer)[4]);

}  // namespace ionpred::console
