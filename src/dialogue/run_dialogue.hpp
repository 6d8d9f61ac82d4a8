#pragma once

namespace ionpred::console {

// The whole interactive run: the banner, the place and the year once, then day after day the
// day number, time interval and sunspot number, the day's table from 00:00 to 24:00 UT, and
// the question whether to continue.
//
// Returns:  exit status 0 when the reply declines another day. A failed read or a bad
//           coefficient file throws RunTimeError, which the caller reports.
int run_dialogue();

// The year after the century rule: 1000 and above as typed, 60 and below plus 2000,
// 61 to 999 plus 1900.
int apply_century_rule(int typed_year);

// True when a reply continues the run: "Y" or "y" followed by three blanks.
bool reply_continues(const char (&answer)[4]);

}  // namespace ionpred::console
