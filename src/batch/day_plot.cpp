#include "batch/day_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/command_values.hpp"
#include "batch/number_text.hpp"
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

double x_of(double hours) {
  return kLeft + (kRight - kLeft) * hours / kHoursPerDay;
}

// Universal time of a local mean time at the longitude, in [0, 24).
double universal_of(double local_time, double longitude) {
  double ut = std::fmod(local_time - longitude / kDegreesPerHour, kHoursPerDay);
  if (ut < 0.0) ut += kHoursPerDay;
  return ut;
}

std::string line(double x1, double y1, double x2, double y2, std::string_view style) {
  return "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" +
         svg_number(x2) + "\" y2=\"" + svg_number(y2) + "\" " + std::string(style) + "/>\n";
}

std::string text(double x, double y, std::string_view anchor, std::string_view content,
                 std::string_view extra = "") {
  return "<text x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\"" + (extra.empty() ? "" : " " + std::string(extra)) + ">" +
         svg_escape(content) + "</text>\n";
}

std::string night_rect(double from_hours, double to_hours) {
  return "<rect x=\"" + svg_number(x_of(from_hours)) + "\" y=\"" + svg_number(kTop) +
         "\" width=\"" + svg_number(x_of(to_hours) - x_of(from_hours)) + "\" height=\"" +
         svg_number(kBottom - kTop) + "\" fill=\"#dfe5ef\"/>\n";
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

std::string render_day_plot(const DayTable& table) {
  const DayRequest& q = table.request;
  const std::string place = latitude_text(q.latitude) + " " + longitude_text(q.longitude);
  std::string svg = svg_begin(kWidth, kHeight, "foE, foF1 and foF2 at " + place);

  // Title and the inputs.
  svg += text(kLeft, 34, "start", "Critical frequencies of the ionosphere at " + place,
              "font-size=\"18\" font-weight=\"bold\"");
  svg += text(kLeft, 58, "start",
              "Day " + std::to_string(q.day_number) + " of " + std::to_string(q.year) + " (" +
                  calendar_date_text(q.year, q.day_number) + "), sunspot number " +
                  format_coordinate(q.sunspot_number) + ", every " + std::to_string(q.interval) +
                  " min",
              "fill=\"#333333\"");

  // Vertical scale from 0 to a round value above the highest frequency.
  double highest = 0.0;
  for (const DayRow& row : table.rows) {
    for (const Curve& c : kCurves) {
      if (const auto v = c.value(row.result)) highest = std::max(highest, double(*v));
    }
  }
  const double step = nice_step(std::max(highest, 1.0) * 1.08, 6);
  const double top = step * std::ceil(std::max(highest, 1.0) * 1.08 / step);
  const auto y_of = [&](double mhz) { return kBottom - (kBottom - kTop) * mhz / top; };

  // Night, between sunset and sunrise, in universal time.
  const ionpred::StepResult& sun =
      table.rows.empty() ? ionpred::StepResult{} : table.rows[0].result;
  const bool sun_times = !table.rows.empty() && sun.sun.state == ionpred::SunState::rises_and_sets;
  double rise_ut = 0.0, set_ut = 0.0;
  if (sun_times) {
    rise_ut = universal_of(*sun.sun.sunrise, q.longitude);
    set_ut = universal_of(*sun.sun.sunset, q.longitude);
    if (set_ut < rise_ut) {
      svg += night_rect(set_ut, rise_ut);
    } else {
      svg += night_rect(0.0, rise_ut);
      svg += night_rect(set_ut, kHoursPerDay);
    }
  } else if (!table.rows.empty() && sun.sun.state == ionpred::SunState::never_rises) {
    svg += night_rect(0.0, kHoursPerDay);
  }

  // Grid lines and ticks: every 3 hours, labelled, and every hour; every step of MHz.
  for (int h = 0; h <= 24; ++h) {
    const double x = x_of(h);
    if (h % 3 == 0) {
      svg += line(x, kTop, x, kBottom, "stroke=\"#c8c8c8\" stroke-width=\"0.6\"");
      svg += line(x, kBottom, x, kBottom + 7, "stroke=\"#000000\"");
      svg += text(x, kBottom + 22, "middle", clock_text(h));
    } else {
      svg += line(x, kBottom, x, kBottom + 4, "stroke=\"#000000\"");
    }
  }
  for (double mhz = 0.0; mhz <= top + 1e-9; mhz += step) {
    const double y = y_of(mhz);
    svg += line(kLeft, y, kRight, y, "stroke=\"#c8c8c8\" stroke-width=\"0.6\"");
    svg += line(kLeft - 7, y, kLeft, y, "stroke=\"#000000\"");
    svg += text(kLeft - 11, y + 4.5, "end", svg_number(mhz));
  }
  svg += "<rect x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(kTop) + "\" width=\"" +
         svg_number(kRight - kLeft) + "\" height=\"" + svg_number(kBottom - kTop) +
         "\" fill=\"none\" stroke=\"#000000\"/>\n";
  svg += text((kLeft + kRight) / 2, kBottom + 46, "middle", "Universal time (hours)");
  svg += text(24, (kTop + kBottom) / 2, "middle", "Frequency (MHz)",
              "transform=\"rotate(-90 24 " + svg_number((kTop + kBottom) / 2) + ")\"");

  // Sunrise and sunset.
  if (sun_times) {
    struct Mark {
      const char* name;
      double local, universal;
    };
    for (const Mark& m :
         {Mark{"sunrise", *sun.sun.sunrise, rise_ut}, Mark{"sunset", *sun.sun.sunset, set_ut}}) {
      const double x = x_of(m.universal);
      svg += line(x, kTop, x, kBottom,
                  "stroke=\"#b8860b\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"");
      svg += text(x, kTop - 22, "middle", m.name, "fill=\"#8a6408\" font-weight=\"bold\"");
      svg += text(x, kTop - 7, "middle", clock_text(m.local) + " LT",
                  "fill=\"#8a6408\" font-size=\"11\"");
    }
  } else if (!table.rows.empty()) {
    svg += text((kLeft + kRight) / 2, kTop - 12, "middle",
                sun.sun.state == ionpred::SunState::never_sets
                    ? "The sun does not set this day (high-latitude summer)"
                    : "The sun does not rise this day (high-latitude winter)",
                "fill=\"#8a6408\" font-weight=\"bold\"");
  }

  // The curves; foF1 in pieces where the layer is reported.
  const bool markers = table.rows.size() <= kMarkersUpTo;
  for (const Curve& c : kCurves) {
    std::vector<std::string> pieces;
    std::string points;
    std::string lone_point;  // the marker of a piece of one row, which no line can show
    std::size_t piece_rows = 0;
    const auto close_piece = [&] {
      if (piece_rows == 1 && !markers) svg += lone_point;
      if (!points.empty()) pieces.push_back(points);
      points.clear();
      piece_rows = 0;
    };
    for (const DayRow& row : table.rows) {
      if (!c.value(row.result)) {
        close_piece();
        continue;
      }
      const double hours = row.time.hour + row.time.minute / 60.0;
      points += svg_number(x_of(hours)) + "," + svg_number(y_of(*c.value(row.result))) + " ";
      const std::string marker = "<circle cx=\"" + svg_number(x_of(hours)) + "\" cy=\"" +
                                 svg_number(y_of(*c.value(row.result))) + "\" r=\"2.6\" fill=\"" +
                                 c.colour + "\"/>\n";
      if (markers) svg += marker;
      lone_point = marker;
      ++piece_rows;
    }
    close_piece();
    for (std::string& piece : pieces) {
      piece.pop_back();
      svg += "<polyline points=\"" + piece + "\" fill=\"none\" stroke=\"" + c.colour +
             "\" stroke-width=\"2.2\" stroke-linejoin=\"round\"" +
             (c.dash[0] ? std::string(" stroke-dasharray=\"") + c.dash + "\"" : "") + "/>\n";
    }
  }

  // Legend.
  const double lx = kRight + 30;
  double ly = kTop + 10;
  svg += text(lx, ly, "start", "Legend", "font-weight=\"bold\"");
  for (const Curve& c : kCurves) {
    ly += 26;
    svg += line(lx, ly - 4, lx + 34, ly - 4,
                std::string("stroke=\"") + c.colour + "\" stroke-width=\"2.2\"" +
                    (c.dash[0] ? std::string(" stroke-dasharray=\"") + c.dash + "\"" : ""));
    svg += text(lx + 44, ly, "start", std::string(c.name) + " (MHz)");
  }
  ly += 26;
  svg +=
      "<rect x=\"" + svg_number(lx) + "\" y=\"" + svg_number(ly - 12) +
      "\" width=\"34\" height=\"14\" fill=\"#dfe5ef\" stroke=\"#9aa5b8\" stroke-width=\"0.6\"/>\n";
  svg += text(lx + 44, ly, "start", "night");
  ly += 26;
  svg += line(lx + 17, ly - 14, lx + 17, ly + 2,
              "stroke=\"#b8860b\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"");
  svg += text(lx + 44, ly, "start", "sunrise, sunset");
  ly += 40;
  svg += text(lx, ly, "start", "foF1 is drawn only where", "font-size=\"11\" fill=\"#555555\"");
  svg +=
      text(lx, ly + 15, "start", "an F1 layer is predicted.", "font-size=\"11\" fill=\"#555555\"");
  svg +=
      text(lx, ly + 30, "start", "Local time (LT) is local", "font-size=\"11\" fill=\"#555555\"");
  svg += text(lx, ly + 45, "start", "mean time at the longitude.",
              "font-size=\"11\" fill=\"#555555\"");

  svg += "</svg>\n";
  return svg;
}

}  // namespace ionpred::batch
