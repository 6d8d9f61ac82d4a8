/*
 * Draws a series as one SVG page: a column for each day, coloured by foF2 from 00:00 at the foot
 * to 24:00 at the top, with curves of sunrise and sunset over it. Both public functions go through
 * series_plot_svg and differ only in whether they pass a local time axis. The page is built by
 * appending to one string, and SVG paints in document order, so the cells must come before the
 * curves and the frame. The drawing counts on the rows running day by day with the same number of
 * times in each.
 */
#include "batch/series_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "batch/number_text.hpp"
#include "batch/provenance.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

namespace {

// Page and plot area, pixels.
constexpr int kWidth = 1000;
constexpr int kHeight = 560;
// The plot area is 740 by 380 pixels; y grows downwards in SVG, so kBottom is the larger number.
constexpr double kLeft = 80.0, kRight = 820.0, kTop = 80.0, kBottom = 460.0;
constexpr double kLegendX = kRight + 40.0;
constexpr double kLocalAxisRoom = 60.0;  // added at the right for a local time axis
constexpr double kHoursPerDay = 24.0;
constexpr double kDegreesPerHour = 15.0;  // of longitude
constexpr double kWrapHours = 12.0;       // a jump of a curve this large wraps round midnight
constexpr int kWantedDateTicks = 8;
constexpr std::size_t kMonthTicksFrom = 62;  // days of a series above which months are ticked

// Why the colours change in steps from one month to the next rather than day by day.
constexpr std::string_view kMonthlyMediansNote =
    "foF2 steps at month boundaries: the coefficients are monthly medians, one set for each "
    "month.";

// Only the content is escaped. The anchor and the extra attributes go into the tag as they are, so
// they must already be valid SVG.
std::string text(double x, double y, std::string_view anchor, std::string_view content,
                 std::string_view extra = "") {
  return "<text x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\"" + (extra.empty() ? "" : " " + std::string(extra)) + ">" +
         svg_escape(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view style) {
  return "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" +
         svg_number(x2) + "\" y2=\"" + svg_number(y2) + "\" " + std::string(style) + "/>\n";
}

double hours_of(const ionpred::UniversalTime& t) {
  return t.hour + t.minute / 60.0 + t.second / 3600.0;
}

// Universal time of a local mean time at the longitude, in [0, 24).
double universal_of(double local_time, double longitude) {
  // std::fmod keeps the sign of its first argument, hence the correction below: 06:00 local at 255
  // degrees east is 6 - 17 = -11, which becomes 13.
  double ut = std::fmod(local_time - longitude / kDegreesPerHour, kHoursPerDay);
  if (ut < 0.0) ut += kHoursPerDay;
  return ut;
}

// A null local means no second axis. With one, the page grows from 1000 to 1060 pixels and the
// legend moves right by the same 60, which leaves the plot area and its scales unchanged.
std::string series_plot_svg(const Series& s, const ColourRange& range, bool synthetic,
                            const LocalTimeAxis* local) {
  const double legend_x = kLegendX + (local ? kLocalAxisRoom : 0.0);
  const SeriesRequest& q = s.request;
  const std::size_t days = q.days.size(), times = q.times.size();
  const std::string place = latitude_text(q.latitude) + " " + longitude_text(q.longitude);
  const std::string span =
      days == 0 ? std::string()
                : date_text(q.days.front().date) + " to " + date_text(q.days.back().date);
  std::string svg = svg_begin(kWidth + (local ? static_cast<int>(kLocalAxisRoom) : 0), kHeight,
                              "foF2 at " + place + ", " + span);
  svg += text(kLeft, 34, "start", "foF2 at " + place + ", " + span,
              "font-size=\"18\" font-weight=\"bold\"");
  float least_ssn = 0.0f, most_ssn = 0.0f;
  if (!q.sunspot_numbers.empty()) {
    least_ssn = *std::min_element(q.sunspot_numbers.begin(), q.sunspot_numbers.end());
    most_ssn = *std::max_element(q.sunspot_numbers.begin(), q.sunspot_numbers.end());
  }
  svg += text(kLeft, 56, "start",
              "Sunspot number " + format_coordinate(least_ssn) +
                  (most_ssn != least_ssn ? " to " + format_coordinate(most_ssn) : "") + ", " +
                  std::to_string(days) + " days, " + std::to_string(times) + " times a day",
              "fill=\"#333333\"");

  // Bands over the range.
  double lowest = 0.0, highest = 1.0;
  // Without rows the bands are made over 0 to 1, so the scale can still be drawn.
  if (!s.rows.empty()) {
    const auto [lo, hi] = std::minmax_element(
        s.rows.begin(), s.rows.end(),
        [](const SeriesRow& a, const SeriesRow& b) { return a.result.fof2 < b.result.fof2; });
    lowest = lo->result.fof2;
    highest = hi->result.fof2;
  }
  const ColourBands bands = colour_bands(range, lowest, highest);

  // The cells: a day wide, from a time of the day to the next.
  const double day_width = (kRight - kLeft) / static_cast<double>(std::max<std::size_t>(days, 1));
  const auto x_of_day = [&](double d) { return kLeft + d * day_width; };
  // Hour 0 falls on kBottom and hour 24 on kTop: 6 hours give 460 - 380 * 6 / 24 = 365.
  const auto y_of_hours = [&](double h) { return kBottom - (kBottom - kTop) * h / kHoursPerDay; };
  svg += "<g shape-rendering=\"crispEdges\">\n";
  for (std::size_t k = 0; k < s.rows.size(); ++k) {
    const SeriesRow& row = s.rows[k];
    const std::size_t t = k % times;  // the rows run day by day, time by time
    const double from = hours_of(row.time);
    // A cell reaches up to the next time of the day, and the last one to midnight: with times 0,
    // 6, 12 and 18, the row of 18:00 fills 18 to 24.
    const double to = t + 1 < times ? hours_of(q.times[t + 1]) : kHoursPerDay;
    const double x = x_of_day(static_cast<double>(row.day));
    // The rectangle starts at its later hour, which is the upper edge on the page. The extra 0.02
    // lets neighbouring cells overlap a little, so that no gap shows between them.
    svg += "<rect x=\"" + svg_number(x) + "\" y=\"" + svg_number(y_of_hours(to)) + "\" width=\"" +
           svg_number(x_of_day(static_cast<double>(row.day + 1)) - x + 0.02) + "\" height=\"" +
           svg_number(y_of_hours(from) - y_of_hours(to) + 0.02) + "\" fill=\"" +
           bands.colour(bands.band_of(row.result.fof2)) + "\"/>\n";
  }
  svg += "</g>\n";

  // Sunrise and sunset in universal time, one point at the middle of each day.
  for (const bool rise : {true, false}) {
    std::vector<std::string> pieces;
    std::string points;
    // Marks that the curve has no point before this one; universal_of never gives a negative hour,
    // so the mark cannot be mistaken for a time.
    double previous = -100.0;
    for (std::size_t d = 0; d < days; ++d) {
      // The first row of the day stands for the whole day, as the curve has one point per day.
      const ionpred::StepResult& r = s.rows[d * times].result;
      const std::optional<float> lt = rise ? r.sun.sunrise : r.sun.sunset;
      // A day without a sunrise or sunset ends the piece, so that no line is drawn across the gap.
      if (!lt) {
        if (!points.empty()) pieces.push_back(points);
        points.clear();
        previous = -100.0;
        continue;
      }
      const double ut = universal_of(*lt, q.longitude);
      // From 23.9 to 0.1 hours the difference is 23.8, so a new piece begins; joined up, the curve
      // would run the full height of the plot.
      if (previous > -100.0 && std::fabs(ut - previous) > kWrapHours) {
        pieces.push_back(points);
        points.clear();
      }
      points += svg_number(x_of_day(d + 0.5)) + "," + svg_number(y_of_hours(ut)) + " ";
      previous = ut;
    }
    if (!points.empty()) pieces.push_back(points);
    for (std::string& piece : pieces) {
      // Drops the blank that follows the last point. No empty string gets into pieces, so there is
      // always one to drop.
      piece.pop_back();
      const std::string common = "<polyline points=\"" + piece + "\" fill=\"none\" ";
      // A wider, half-transparent black line goes under the coloured one, to set the curve off
      // from the cells.
      svg += common + "stroke=\"#000000\" stroke-width=\"3.4\" stroke-opacity=\"0.6\"/>\n";
      svg += common + "stroke=\"" + std::string(rise ? "#ffb000" : "#ff5a36") +
             "\" stroke-width=\"1.8\"" + (rise ? "" : " stroke-dasharray=\"6 3\"") + "/>\n";
    }
  }

  // Axes: universal time every 3 hours up the side, dates along the foot.
  svg += "<rect x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(kTop) + "\" width=\"" +
         svg_number(kRight - kLeft) + "\" height=\"" + svg_number(kBottom - kTop) +
         "\" fill=\"none\" stroke=\"#000000\"/>\n";
  for (int h = 0; h <= 24; h += 3) {
    svg += line(kLeft - 6, y_of_hours(h), kLeft, y_of_hours(h), "stroke=\"#000000\"");
    svg += text(kLeft - 10, y_of_hours(h) + 4.5, "end", clock_text(h));
  }
  // Dates: the first of every month or every few months over long series, else every few
  // days.
  std::vector<std::size_t> ticks;
  if (days > kMonthTicksFrom) {
    const std::size_t months = days / 30 + 1;
    // 365 days count as 13 months and give a tick every second month; 1000 days count as 34 and
    // give one every sixth.
    const std::size_t every = months > 24 ? 6 : months > 12 ? 2 : 1;
    std::size_t month_index = 0;
    for (std::size_t d = 0; d < days; ++d) {
      if (q.days[d].date.day != 1) continue;
      // The index counts the firsts of months met so far, so the ticks start from the first one
      // inside the series, whichever month that is.
      if (month_index++ % every == 0) ticks.push_back(d);
    }
  } else {
    // The step is cut to a whole number of days and kept at 1 or more, since a step of 0 would
    // never end the loop below.
    const std::size_t every = std::max<std::size_t>(
        1, static_cast<std::size_t>(nice_step(static_cast<double>(days), kWantedDateTicks)));
    for (std::size_t d = 0; d < days; d += every) ticks.push_back(d);
  }
  for (const std::size_t d : ticks) {
    const double x = x_of_day(static_cast<double>(d));
    // Ticks on firsts of months need only year and month, the first seven characters of the date.
    const std::string label =
        days > kMonthTicksFrom ? date_text(q.days[d].date).substr(0, 7) : date_text(q.days[d].date);
    svg += line(x, kBottom, x, kBottom + 6, "stroke=\"#000000\"");
    svg += text(x, kBottom + 21, "middle", label, "font-size=\"11\"");
  }
  svg += text((kLeft + kRight) / 2, kBottom + 44, "middle", "Date (each column one day)");
  svg += text(22, (kTop + kBottom) / 2, "middle", "Universal time (hours)",
              "transform=\"rotate(-90 22 " + svg_number((kTop + kBottom) / 2) + ")\"");

  // Local time at the right, on the universal hours of the ticks.
  if (local) {
    // Local labels sit at their universal hour on the same vertical scale, so a height in the plot
    // reads as the same instant on both sides.
    for (const TimeAxisTick& t : local->ticks) {
      svg += line(kRight, y_of_hours(t.universal_hours), kRight + 6, y_of_hours(t.universal_hours),
                  "stroke=\"#000000\"");
      svg += text(kRight + 10, y_of_hours(t.universal_hours) + 4.5, "start", t.label);
    }
    // The title is turned about its own position, so x appears both as its place and in the
    // rotation.
    const double x = kRight + kLocalAxisRoom + 14.0;
    svg += text(
        x, (kTop + kBottom) / 2, "middle", local->title,
        "transform=\"rotate(90 " + svg_number(x) + " " + svg_number((kTop + kBottom) / 2) + ")\"");
  }

  // Colour scale and the key to the curves.
  const double box = std::min(22.0, (kBottom - kTop - 90.0) / bands.count);
  const double scale_top = kTop + 20.0;
  svg += text(legend_x, scale_top - 10, "start", "foF2 (MHz)", "font-weight=\"bold\"");
  for (int b = 0; b < bands.count; ++b) {
    // Band 0, the lowest, is drawn at the foot of the scale.
    const double y = scale_top + (bands.count - 1 - b) * box;
    svg += "<rect x=\"" + svg_number(legend_x) + "\" y=\"" + svg_number(y) +
           "\" width=\"22\" height=\"" + svg_number(box) + "\" fill=\"" + bands.colour(b) +
           "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
  }
  // Labels are kept at least 16 pixels apart: 20 bands have boxes of 290 / 20 = 14.5 pixels, so
  // every second limit is labelled, while boxes of 22 pixels are all labelled.
  const int label_every = std::max(1, static_cast<int>(std::ceil(16.0 / box)));
  // There is one limit more than there are bands, and the topmost is labelled whatever the step.
  for (int b = 0; b <= bands.count; ++b) {
    if (b % label_every != 0 && b != bands.count) continue;
    const double y = scale_top + (bands.count - b) * box;
    char label[32];
    std::snprintf(label, sizeof label, "%g", bands.limit(b));
    svg += line(legend_x + 22, y, legend_x + 28, y, "stroke=\"#000000\"");
    svg += text(legend_x + 32, y + 4.5, "start", label);
  }
  // The boxes take at most 290 of the 380 pixels, so the key ends above the foot of the plot
  // however many bands there are.
  const double key_y = scale_top + bands.count * box + 34;
  // The colours and dashes of the key repeat those of the curves above and must change with them.
  svg += line(legend_x, key_y - 4, legend_x + 30, key_y - 4,
              "stroke=\"#ffb000\" stroke-width=\"1.8\"");
  svg += text(legend_x + 36, key_y, "start", "sunrise");
  svg += line(legend_x, key_y + 16, legend_x + 30, key_y + 16,
              "stroke=\"#ff5a36\" stroke-width=\"1.8\" stroke-dasharray=\"6 3\"");
  svg += text(legend_x + 36, key_y + 20, "start", "sunset");
  svg += text(kLeft, kHeight - 34, "start", std::string(kMonthlyMediansNote),
              "font-size=\"11\" fill=\"#555555\"");
  // The caller decides whether the note is shown; the series itself is not examined for it.
  if (synthetic) {
    svg += text(kLeft, kHeight - 14, "start", std::string(kSyntheticNote),
                "font-size=\"12\" fill=\"#b00020\" font-weight=\"bold\"");
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace

std::string render_series_plot(const Series& series, const ColourRange& range, bool synthetic) {
  return series_plot_svg(series, range, synthetic, nullptr);
}

std::string render_series_plot(const Series& series, const ColourRange& range, bool synthetic,
                               const LocalTimeAxis& local) {
  return series_plot_svg(series, range, synthetic, &local);
}

}  // namespace ionpred::batch
