// The diurnal curves of foE, foF1 and foF2 of a day table as an SVG picture.
#pragma once

#include <string>

#include "batch/day_table.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

// An SVG picture of the table: the three frequencies against universal time over 00:00 to
// 24:00 with axes, ticks and units, a legend, the night shaded between sunset and sunrise,
// and sunrise and sunset marked with their local and universal times (or a note when the sun
// does not rise or set). foF1 is drawn only where the layer is reported. With `synthetic`,
// the note that the demonstration coefficients are not for forecasting stands at the foot.
std::string render_day_plot(const DayTable& table, bool synthetic = false);

// The picture with the local time axis under the universal one; the picture is taller by
// the room of the axis.
std::string render_day_plot(const DayTable& table, bool synthetic, const LocalTimeAxis& local);

// "21 June" for day 172 of 1990; the day number as given when it lies outside the year.
std::string calendar_date_text(int year, int day_number);

}  // namespace ionpred::batch
