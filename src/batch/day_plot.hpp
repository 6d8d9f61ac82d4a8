// The diurnal curves of foE, foF1 and foF2 of a day table as an SVG picture.
#pragma once

#include <string>

#include "batch/day_table.hpp"

namespace ionpred::batch {

// An SVG picture of the table: the three frequencies against universal time over 00:00 to
// 24:00 with axes, ticks and units, a legend, the night shaded between sunset and sunrise,
// and sunrise and sunset marked with their local and universal times (or a note when the sun
// does not rise or set). foF1 is drawn only where the layer is reported. With `synthetic`,
// the note that the demonstration coefficients are not for forecasting stands at the foot.
std::string render_day_plot(const DayTable& table, bool synthetic = false);

// "21 June" for day 172 of 1990; the day number as given when it lies outside the year.
std::string calendar_date_text(int year, int day_number);

}  // namespace ionpred::batch
