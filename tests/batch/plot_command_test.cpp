// The SVG pictures of ionpred-map: valid XML, rendered by rsvg-convert, and showing what they
// should: axes with units, legend, sunrise and sunset in the right place; a world map with its
// colour scale, graticule and dip equator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

// Writes the picture, checks that it is well-formed SVG and renders it; returns its text.
std::string make_picture(const std::vector<std::string>& arguments, const std::string& name,
                         std::uint32_t width, std::uint32_t height) {
  const std::string folder = scratch_folder("plot-" + name);
  const std::string svg = folder + "/" + name + ".svg", png = folder + "/" + name + ".png";
  std::vector<std::string> all = arguments;
  all.insert(all.end(), {"--coeffs", IONPRED_DEMO_DIR, "-o", svg});
  const CommandRun run = run_command(IONPRED_MAP_EXE, all);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");

  // Well-formed XML whose root is an SVG element.
  const CommandRun parse = run_command(
      PYTHON3_EXE, {"-c",
                    "import sys, xml.etree.ElementTree as T\n"
                    "root = T.parse(sys.argv[1]).getroot()\n"
                    "sys.exit(0 if root.tag == '{http://www.w3.org/2000/svg}svg' else 3)",
                    svg});
  EXPECT_EQ(parse.status, 0) << parse.err;
  EXPECT_EQ(parse.err, "");
  const CommandRun render = run_command(RSVG_CONVERT_EXE, {svg, "-o", png});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(png_size(read_text_file(png)), std::make_pair(width, height));
  return read_text_file(svg);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// x of a universal time in the day plot: its plot area spans x = 80 to 700 for 00:00 to 24:00.
double day_plot_x(double hours) {
  return 80.0 + 620.0 * hours / 24.0;
}

// The day command's CSV table of a place.
CsvTable day_rows(const std::vector<std::string>& place) {
  std::vector<std::string> arguments = {"day", "--coeffs", IONPRED_DEMO_DIR};
  arguments.insert(arguments.end(), place.begin(), place.end());
  return CsvTable(run_command(IONPRED_MAP_EXE, arguments).out);
}

// The attributes of every element of a kind ("line", "rect") in the picture, in order.
using Attributes = std::map<std::string, std::string>;
std::vector<Attributes> elements(const std::string& svg, const std::string& name) {
  std::vector<Attributes> found;
  const std::string start = "<" + name + " ";
  for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const std::size_t end = svg.find('>', at);
    Attributes attributes;
    std::size_t k = at + start.size();
    while (k < end) {
      const std::size_t equals = svg.find("=\"", k);
      if (equals == std::string::npos || equals > end) break;
      const std::size_t close = svg.find('"', equals + 2);
      std::string key = svg.substr(k, equals - k);
      key.erase(0, key.find_first_not_of(' '));
      attributes[key] = svg.substr(equals + 2, close - equals - 2);
      k = close + 1;
    }
    found.push_back(attributes);
  }
  return found;
}

// The coordinate pairs of a points attribute.
std::vector<std::pair<double, double>> points_of(const std::string& list) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(list);
  std::string pair;
  while (in >> pair) {
    const std::size_t comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return points;
}

TEST(PlotDay, ShowsTheCurvesWithAxesLegendAndSunMarks) {
  const std::vector<std::string> place = {"--lat", "40",  "--lon", "255", "--year",     "90",
                                          "--day", "172", "--ssn", "100", "--interval", "10"};
  std::vector<std::string> plot = {"plot-day"};
  plot.insert(plot.end(), place.begin(), place.end());
  const std::string svg = make_picture(plot, "day", 920, 560);
  for (const char* text :
       {"Universal time (hours)", "Frequency (MHz)", ">Legend<", ">foF2 (MHz)<", ">foF1 (MHz)<",
        ">foE (MHz)<", ">night<", ">sunrise<", ">sunset<", ">04:31 LT<", ">19:32 LT<", ">00:00<",
        ">12:00<", ">24:00<", "40.00\u00b0N 255.00\u00b0E", "21 June"}) {
    EXPECT_TRUE(has(svg, text)) << text;
  }

  // foE and foF2 in one piece each, foF1 in one piece for each run of rows that have it.
  const CsvTable rows = day_rows(place);
  ASSERT_EQ(rows.rows(), 145u);
  const auto has_f1 = [&](std::size_t r) { return !rows.at(r, "foF1").empty(); };
  int f1_runs = 0;
  for (std::size_t r = 0; r < rows.rows(); ++r) {
    if (has_f1(r) && (r == 0 || !has_f1(r - 1))) ++f1_runs;
  }
  EXPECT_GE(f1_runs, 1);
  EXPECT_EQ(count_of(svg, "<polyline"), 2 + f1_runs);

  // Too many rows for a marker at each; a run of one row (foF1 at 00:00 alone here) still
  // shows, as a marker, since a line of one point is not drawn.
  int lone_f1_rows = 0;
  for (std::size_t r = 0; r < rows.rows(); ++r) {
    const bool before = r > 0 && has_f1(r - 1);
    const bool after = r + 1 < rows.rows() && has_f1(r + 1);
    if (has_f1(r) && !before && !after) ++lone_f1_rows;
  }
  EXPECT_GE(lone_f1_rows, 1);
  EXPECT_EQ(count_of(svg, "<circle"), lone_f1_rows);

  // Sunrise and sunset, local mean times at 255 degrees east, stand at their universal times
  // (17 hours earlier), and the night is shaded from sunset to sunrise.
  const double sunrise_ut = std::stod(rows.at(0, "sunrise")) - 17.0 + 24.0;
  const double sunset_ut = std::stod(rows.at(0, "sunset")) - 17.0;
  std::vector<double> marks;
  for (const Attributes& line : elements(svg, "line")) {
    if (line.at("x1") == line.at("x2") && line.at("y1") == "100" && line.at("y2") == "480" &&
        line.at("stroke") == "#b8860b") {
      marks.push_back(std::stod(line.at("x1")));
    }
  }
  ASSERT_EQ(marks.size(), 2u);
  constexpr double kHalfPixel = 0.5;
  EXPECT_NEAR(marks[0], day_plot_x(sunrise_ut), kHalfPixel);
  EXPECT_NEAR(marks[1], day_plot_x(sunset_ut), kHalfPixel);
  std::vector<Attributes> nights;
  for (const Attributes& rect : elements(svg, "rect")) {
    if (rect.count("fill") && rect.at("fill") == "#dfe5ef" && rect.at("y") == "100") {
      nights.push_back(rect);
    }
  }
  ASSERT_EQ(nights.size(), 1u);
  const double night_from = std::stod(nights[0].at("x"));
  EXPECT_NEAR(night_from, day_plot_x(sunset_ut), kHalfPixel);
  EXPECT_NEAR(night_from + std::stod(nights[0].at("width")), day_plot_x(sunrise_ut), kHalfPixel);
}

// --tz adds a local time axis under the universal one, in a taller picture: on the day that
// summer time begins in Berlin, 03:00 local stands at 01:00 UT and 06:00 at 04:00 UT.
TEST(PlotDay, LocalTimeIsASecondAxis) {
  const std::vector<std::string> plot = {"plot-day", "--lat",  "52.5",         "--lon",
                                         "13.4",     "--date", "2027-03-28",   "--ssn",
                                         "100",      "--tz",   "Europe/Berlin"};
  const std::string svg = make_picture(plot, "local-day", 920, 630);
  EXPECT_TRUE(has(svg, ">Universal time (hours)<"));
  EXPECT_TRUE(has(svg, ">Local time, Europe/Berlin (hours)<"));
  // The labels of the local axis, under its ticks at their universal times.
  const auto label_at = [](double hours, const char* label) {
    char x[32];
    std::snprintf(x, sizeof x, "%.2f", day_plot_x(hours));
    return "<text x=\"" + std::string(x) + "\" y=\"568\" text-anchor=\"middle\">" + label +
           "</text>";
  };
  EXPECT_TRUE(has(svg, label_at(1.0, "03:00"))) << label_at(1.0, "03:00");
  EXPECT_TRUE(has(svg, label_at(4.0, "06:00"))) << label_at(4.0, "06:00");
  EXPECT_TRUE(has(svg, label_at(22.0, "00:00"))) << label_at(22.0, "00:00");
  EXPECT_FALSE(has(svg, "y=\"568\" text-anchor=\"middle\">02:00<"));  // skipped that day
}

TEST(PlotDay, PolarDayHasANoticeAndNoSunMarks) {
  const std::vector<std::string> place = {"--lat", "78.2", "--lon", "15.6", "--year",     "95",
                                          "--day", "172",  "--ssn", "10",   "--interval", "60"};
  std::vector<std::string> plot = {"plot-day"};
  plot.insert(plot.end(), place.begin(), place.end());
  const std::string svg = make_picture(plot, "polar-day", 920, 560);
  EXPECT_TRUE(has(svg, "The sun does not set this day"));
  EXPECT_FALSE(has(svg, ">sunrise<"));
  EXPECT_FALSE(has(svg, "fill=\"#dfe5ef\"/>"));  // no night anywhere in the plot area

  // A marker for every row of foE and foF2, and for foF1 where the table has it.
  int with_f1 = 0;
  const CsvTable rows = day_rows(place);
  for (std::size_t r = 0; r < rows.rows(); ++r) with_f1 += rows.at(r, "foF1").empty() ? 0 : 1;
  EXPECT_GT(with_f1, 0);
  EXPECT_LT(with_f1, 25);
  EXPECT_EQ(count_of(svg, "<circle"), 25 * 2 + with_f1);
}

TEST(PlotMap, ShowsTheWorldWithColourScaleGraticuleAndDipEquator) {
  const std::string svg =
      make_picture({"plot-map", "--year", "90", "--day", "172", "--ssn", "100", "--ut", "12:00"},
                   "map", 1000, 560);
  for (const char* text :
       {"12:00 UT on day 172 of 1990", ">foF2 (MHz)<", ">dip equator<", ">60\u00b0N<",
        ">30\u00b0S<", ">0\u00b0<", ">120\u00b0W<", ">60\u00b0E<", ">180\u00b0<",
        "Geographic longitude (degrees)", "Geographic latitude (degrees)"}) {
    EXPECT_TRUE(has(svg, text)) << text;
  }

  // Graticule: lines every 30 degrees across the map, 11 meridians from the top edge (y = 80)
  // and 5 parallels from the left edge (x = 70).
  const std::size_t group = svg.find("<g stroke=\"#ffffff\"");
  ASSERT_NE(group, std::string::npos);
  const std::string graticule = svg.substr(group, svg.find("</g>", group) - group);
  EXPECT_EQ(count_of(graticule, "\" y1=\"80\" x2=\""), 11);
  EXPECT_EQ(count_of(graticule, "<line x1=\"70\" y1=\""), 5);

  // The colour bands: at least five different colours fill the cells, and the scale lists
  // each with its own box.
  const std::size_t cells_begin = svg.find("<g clip-path=\"url(#map)\"");
  ASSERT_NE(cells_begin, std::string::npos);
  const std::string cells = svg.substr(cells_begin, svg.find("</g>", cells_begin) - cells_begin);
  std::set<std::string> colours;
  for (const Attributes& rect : elements(cells, "rect")) colours.insert(rect.at("fill"));
  colours.erase("#808080");  // the background under the cells
  EXPECT_GE(colours.size(), 5u);
  EXPECT_GE(static_cast<std::size_t>(count_of(svg, "width=\"22\" height=")), colours.size());

  // The dip equator: one point a degree from 180 W to 180 E, all within 20 degrees of the
  // geographic equator (y = 80 + 2 (90 - latitude)).
  std::vector<std::pair<double, double>> equator;
  for (const Attributes& line : elements(svg, "polyline")) {
    if (line.at("stroke") == "#c0001a") equator = points_of(line.at("points"));
  }
  ASSERT_EQ(equator.size(), 361u);
  EXPECT_EQ(equator.front().first, 70.0);  // 180 W
  EXPECT_EQ(equator.back().first, 790.0);  // 180 E
  for (const auto& [x, y] : equator) {
    EXPECT_GT(y, 80.0 + 2.0 * 70.0);
    EXPECT_LT(y, 80.0 + 2.0 * 110.0);
  }
}

}  // namespace
