#include "batch/day_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/command_values.hpp"
#include "batch/number_text.hpp"
#include "batch/provenance.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

namespace {

// Page and plot area, pixels.
constexpr int kWidth = 920;
constexpr int kHeight = 560;
constexpr double kLeft = 80.0, kRight = 700.0, kTop = 100.0, kBottom = 480.0;
constexpr double kHoursPerDay = 24.0;
constexpr double kDegreesPerHour = 15.0;  // of longitude
constexpr std::size_t kMarkersUpTo = 49;  // rows up to which each value gets a marker
constexpr int kLocalAxisRoom = 70;        // added below the picture for the local time axis

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

struct Curve {
  const char* name;
  const char* colour;
  const char* dash;                                           // stroke-dasharray, or empty
  std::optional<float> (*value)(const ionpred::StepResult&);  // empty where not reported
};

const Curve kCurves[] = {
    {"foF2", "#1f4e9c", "", [](const ionpred::StepResult& r) { return std::optional(r.fof2); }},
    {"foF1", "#2a9d3f", "7 4", [](const ionpred::StepResult& r) { return r.fof1; }},
    {"foE", "#d2541c", "2 3", [](const ionpred::StepResult& r) { return std::optional(r.foe); }},
};

// Attributes used in more than one part of the picture.
constexpr std::string_view kGridLine = "stroke=\"#c8c8c8\" stroke-width=\"0.6\"";
constexpr std::string_view kTick = "stroke=\"#000000\"";
constexpr std::string_view kSunLine =
    "stroke=\"#b8860b\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"";
constexpr std::string_view kSunText = "fill=\"#8a6408\"";
constexpr std::string_view kNightFill = "fill=\"#dfe5ef\"";
constexpr std::string_view kNote = "font-size=\"11\" fill=\"#555555\"";

double x_of(double hours) {
  return kLeft + (kRight - kLeft) * hours / kHoursPerDay;
}

// Universal time of a local mean time at the longitude, in [0, 24).
double universal_of(double local_time, double longitude) {
  double ut = std::fmod(local_time - longitude / kDegreesPerHour, kHoursPerDay);
  if (ut < 0.0) ut += kHoursPerDay;
  return ut;
}

// The stroke of a curve, and its dashes (with a leading blank; empty for a solid line).
std::string curve_stroke(const Curve& c) {
  return std::string("stroke=\"") + c.colour + "\" stroke-width=\"2.2\"";
}
std::string curve_dashes(const Curve& c) {
  return c.dash[0] ? std::string(" stroke-dasharray=\"") + c.dash + "\"" : "";
}

}  // namespace

std::string calendar_date_text(int year, int day_number) {
  if (day_number < 1 || day_number > ionpred::days_in_year(year)) {
    return "day " + std::to_string(day_number);
  }
  const ionpred::CalendarDate date = ionpred::date_of_day(year, day_number);
  return std::to_string(date.day) + " " +
         std::string(kMonthNames[static_cast<std::size_t>(date.month - 1)]);
}

namespace {

// The vertical scale: 0 to `top` MHz, a tick every `step` MHz.
struct FrequencyScale {
  double step;
  double top;
  double y_of(double mhz) const { return kBottom - (kBottom - kTop) * mhz / top; }
};

// The scale from 0 to a round value above the highest frequency drawn (at least 1 MHz).
FrequencyScale frequency_scale(const std::vector<DayRow>& rows) {
  constexpr double kHeadroom = 1.08;  // the top of the scale over the highest value, at least
  constexpr int kWantedTicks = 6;
  double highest = 0.0;
  for (const DayRow& row : rows) {
    for (const Curve& c : kCurves) {
      if (const auto v = c.value(row.result)) highest = std::max(highest, double(*v));
    }
  }
  const double step = nice_step(std::max(highest, 1.0) * kHeadroom, kWantedTicks);
  return {step, step * std::ceil(std::max(highest, 1.0) * kHeadroom / step)};
}

// The sun of the day, from the first row (all rows of a day have the same sunrise and
// sunset).
struct DaySun {
  std::optional<ionpred::SunState> state;  // empty for a table without rows
  double sunrise = 0.0, sunset = 0.0;      // local mean times, hours (when it rises and sets)
  double rise_ut = 0.0, set_ut = 0.0;      // the same as universal times
};

DaySun day_sun(const DayTable& table) {
  DaySun sun;
  if (table.rows.empty()) return sun;
  const ionpred::SunTimes& first = table.rows[0].result.sun;
  sun.state = first.state;
  if (first.state == ionpred::SunState::rises_and_sets) {
    sun.sunrise = *first.sunrise;
    sun.sunset = *first.sunset;
    sun.rise_ut = universal_of(*first.sunrise, table.request.longitude);
    sun.set_ut = universal_of(*first.sunset, table.request.longitude);
  }
  return sun;
}

// Title and the inputs.
std::string title_part(const DayRequest& q, const std::string& place) {
  return svg_text(kLeft, 34, "start", "Critical frequencies of the ionosphere at " + place,
                  "font-size=\"18\" font-weight=\"bold\"") +
         svg_text(kLeft, 58, "start",
                  "Day " + std::to_string(q.day_number) + " of " + std::to_string(q.year) + " (" +
                      calendar_date_text(q.year, q.day_number) + "), sunspot number " +
                      format_coordinate(q.sunspot_number) + ", every " +
                      std::to_string(q.interval) + " min",
                  "fill=\"#333333\"");
}

// The night shaded between sunset and sunrise, in universal time; all day when the sun does
// not rise.
std::string night_part(const DaySun& sun) {
  const auto night = [](double from_hours, double to_hours) {
    return svg_rect(x_of(from_hours), kTop, x_of(to_hours) - x_of(from_hours), kBottom - kTop,
                    kNightFill);
  };
  if (sun.state == ionpred::SunState::rises_and_sets) {
    if (sun.set_ut < sun.rise_ut) return night(sun.set_ut, sun.rise_ut);
    return night(0.0, sun.rise_ut) + night(sun.set_ut, kHoursPerDay);
  }
  if (sun.state == ionpred::SunState::never_rises) return night(0.0, kHoursPerDay);
  return "";
}

// Grid lines and ticks: every 3 hours, labelled, and every hour; every step of MHz. Then the
// frame and the titles of the axes.
std::string axes_part(const FrequencyScale& scale) {
  std::string svg;
  for (int h = 0; h <= 24; ++h) {
    const double x = x_of(h);
    if (h % 3 == 0) {
      svg += svg_line(x, kTop, x, kBottom, kGridLine);
      svg += svg_line(x, kBottom, x, kBottom + 7, kTick);
      svg += svg_text(x, kBottom + 22, "middle", clock_text(h));
    } else {
      svg += svg_line(x, kBottom, x, kBottom + 4, kTick);
    }
  }
  for (double mhz = 0.0; mhz <= scale.top + 1e-9; mhz += scale.step) {
    const double y = scale.y_of(mhz);
    svg += svg_line(kLeft, y, kRight, y, kGridLine);
    svg += svg_line(kLeft - 7, y, kLeft, y, kTick);
    svg += svg_text(kLeft - 11, y + 4.5, "end", svg_number(mhz));
  }
  svg += svg_rect(kLeft, kTop, kRight - kLeft, kBottom - kTop, "fill=\"none\" stroke=\"#000000\"");
  svg += svg_text((kLeft + kRight) / 2, kBottom + 46, "middle", "Universal time (hours)");
  svg += svg_text(24, (kTop + kBottom) / 2, "middle", "Frequency (MHz)",
                  "transform=\"rotate(-90 24 " + svg_number((kTop + kBottom) / 2) + ")\"");
  return svg;
}

// Sunrise and sunset as lines at their universal times, labelled with their local times; or
// a notice that the sun does not rise or set.
std::string sun_part(const DaySun& sun) {
  if (!sun.state) return "";
  if (*sun.state != ionpred::SunState::rises_and_sets) {
    return svg_text((kLeft + kRight) / 2, kTop - 12, "middle",
                    *sun.state == ionpred::SunState::never_sets
                        ? "The sun does not set this day (high-latitude summer)"
                        : "The sun does not rise this day (high-latitude winter)",
                    std::string(kSunText) + " font-weight=\"bold\"");
  }
  struct Mark {
    const char* name;
    double local, universal;
  };
  std::string svg;
  for (const Mark& m :
       {Mark{"sunrise", sun.sunrise, sun.rise_ut}, Mark{"sunset", sun.sunset, sun.set_ut}}) {
    const double x = x_of(m.universal);
    svg += svg_line(x, kTop, x, kBottom, kSunLine);
    svg +=
        svg_text(x, kTop - 22, "middle", m.name, std::string(kSunText) + " font-weight=\"bold\"");
    svg += svg_text(x, kTop - 7, "middle", clock_text(m.local) + " LT",
                    std::string(kSunText) + " font-size=\"11\"");
  }
  return svg;
}

// One curve: a line for each run of rows where it is present, and a marker at each row when
// there are few rows (otherwise only at a run of one row, which no line can show).
std::string curve_part(const Curve& c, const std::vector<DayRow>& rows,
                       const FrequencyScale& scale) {
  const bool markers = rows.size() <= kMarkersUpTo;
  std::string svg;
  std::vector<std::string> pieces;
  std::string points;
  std::string lone_point;  // the marker of a piece of one row
  std::size_t piece_rows = 0;
  const auto close_piece = [&] {
    if (piece_rows == 1 && !markers) svg += lone_point;
    if (!points.empty()) pieces.push_back(points);
    points.clear();
    piece_rows = 0;
  };
  for (const DayRow& row : rows) {
    const std::optional<float> value = c.value(row.result);
    if (!value) {
      close_piece();
      continue;
    }
    const double hours = row.time.hour + row.time.minute / 60.0;
    const std::string x = svg_number(x_of(hours)), y = svg_number(scale.y_of(*value));
    points += x + "," + y + " ";
    const std::string marker =
        "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"2.6\" fill=\"" + c.colour + "\"/>\n";
    if (markers) svg += marker;
    lone_point = marker;
    ++piece_rows;
  }
  close_piece();
  for (std::string& piece : pieces) {
    piece.pop_back();
    svg += svg_polyline(
        piece, "fill=\"none\" " + curve_stroke(c) + " stroke-linejoin=\"round\"" + curve_dashes(c));
  }
  return svg;
}

// The legend beside the plot: the curves, the night, the sun lines and two notes.
std::string legend_part() {
  const double lx = kRight + 30;
  double ly = kTop + 10;
  std::string svg = svg_text(lx, ly, "start", "Legend", "font-weight=\"bold\"");
  for (const Curve& c : kCurves) {
    ly += 26;
    svg += svg_line(lx, ly - 4, lx + 34, ly - 4, curve_stroke(c) + curve_dashes(c));
    svg += svg_text(lx + 44, ly, "start", std::string(c.name) + " (MHz)");
  }
  ly += 26;
  svg += svg_rect(lx, ly - 12, 34, 14,
                  std::string(kNightFill) + " stroke=\"#9aa5b8\" stroke-width=\"0.6\"");
  svg += svg_text(lx + 44, ly, "start", "night");
  ly += 26;
  svg += svg_line(lx + 17, ly - 14, lx + 17, ly + 2, kSunLine);
  svg += svg_text(lx + 44, ly, "start", "sunrise, sunset");
  ly += 40;
  svg += svg_text(lx, ly, "start", "foF1 is drawn only where", kNote);
  svg += svg_text(lx, ly + 15, "start", "an F1 layer is predicted.", kNote);
  svg += svg_text(lx, ly + 30, "start", "Local time (LT) is local", kNote);
  svg += svg_text(lx, ly + 45, "start", "mean time at the longitude.", kNote);
  return svg;
}

// The local time axis under the universal one and its title.
std::string local_axis_part(const LocalTimeAxis& local) {
  const double y = kBottom + 66.0;
  std::string svg = svg_line(kLeft, y, kRight, y, kTick);
  for (const TimeAxisTick& t : local.ticks) {
    const double x = x_of(t.universal_hours);
    svg += svg_line(x, y, x, y + 7, kTick);
    svg += svg_text(x, y + 22, "middle", t.label);
  }
  svg += svg_text((kLeft + kRight) / 2, y + 46, "middle", local.title);
  return svg;
}

std::string day_plot_svg(const DayTable& table, bool synthetic, const LocalTimeAxis* local) {
  const DayRequest& q = table.request;
  const std::string place = latitude_text(q.latitude) + " " + longitude_text(q.longitude);
  const FrequencyScale scale = frequency_scale(table.rows);
  const DaySun sun = day_sun(table);

  const int height = local ? kHeight + kLocalAxisRoom : kHeight;
  std::string svg = svg_begin(kWidth, height, "foE, foF1 and foF2 at " + place);
  svg += title_part(q, place);
  svg += night_part(sun);
  svg += axes_part(scale);
  svg += sun_part(sun);
  for (const Curve& c : kCurves) svg += curve_part(c, table.rows, scale);
  svg += legend_part();
  if (local) svg += local_axis_part(*local);
  if (synthetic) {
    svg += svg_text(kLeft, height - 12, "start", std::string(kSyntheticNote),
                    "font-size=\"12\" fill=\"#b00020\" font-weight=\"bold\"");
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace

std::string render_day_plot(const DayTable& table, bool synthetic) {
  return day_plot_svg(table, synthetic, nullptr);
}

std::string render_day_plot(const DayTable& table, bool synthetic, const LocalTimeAxis& local) {
  return day_plot_svg(table, synthetic, &local);
}

}  // namespace ionpred::batch
