// The classic picture of a series at one place: foF2 in colour against the date (across) and
// universal time (up), with the sunrise and sunset of each day drawn over it.
#pragma once

#include <string>

#include "batch/colour_range.hpp"
#include "batch/series_command.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

// An SVG picture of the series: one cell per day and time, coloured by the band of its foF2,
// the cell reaching up to the next time of the day (the last to 24:00); sunrise and sunset as
// curves in universal time, broken where they wrap round midnight or the sun does not rise or
// set; date and time axes, a colour scale, a caption that foF2 steps at month boundaries (the
// coefficients are monthly medians), and the synthetic-coefficients note when asked.
//
// Given:    series      the series (at least one day and one time)
//           range       the colour range of foF2
//           synthetic   whether the demonstration coefficients were used
std::string render_series_plot(const Series& series, const ColourRange& range, bool synthetic);

// The picture with a local time axis at the right of the universal one, the legend moved
// right to make room.
std::string render_series_plot(const Series& series, const ColourRange& range, bool synthetic,
                               const LocalTimeAxis& local);

}  // namespace ionpred::batch
