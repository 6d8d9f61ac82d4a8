// Pieces shared by the SVG pictures: numbers and text for SVG, tick steps, and the colour
// scale of the maps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ionpred::batch {

// A coordinate or length for SVG: at most two decimals, no trailing zeros ("12.5", "-3").
std::string svg_number(double value);

// Text with the characters that XML reserves (& < > " ') written as entities.
std::string svg_escape(std::string_view text);

// The start of an SVG document of the given size in pixels, with its title and a white
// background, up to and including the background rectangle. The caller closes it with
// "</svg>\n".
std::string svg_begin(int width, int height, std::string_view title);

// The elements of the pictures, each on a line of its own. Coordinates and lengths are
// pixels; `attributes` are further attributes written as they are ("fill=\"none\""), after
// the geometry, with nothing added when empty.
//
// svg_text      text at (x, y), anchored "start", "middle" or "end"; the content is escaped
// svg_line      a line from (x1, y1) to (x2, y2)
// svg_rect      a rectangle with its top left corner at (x, y)
// svg_polyline  a line through `points`, "x,y x,y ..."
std::string svg_text(double x, double y, std::string_view anchor, std::string_view content,
                     std::string_view attributes = "");
std::string svg_line(double x1, double y1, double x2, double y2, std::string_view attributes = "");
std::string svg_rect(double x, double y, double width, double height,
                     std::string_view attributes = "");
std::string svg_polyline(std::string_view points, std::string_view attributes = "");

// A second time axis of a picture beside its universal one: ticks at hours of universal
// time after 00:00 of a day (0 to 24), labelled with the local time there, and the axis's
// title.
struct TimeAxisTick {
  double universal_hours;
  std::string label;
};
struct LocalTimeAxis {
  std::string title;  // "Local time, Europe/Berlin (hours)"
  std::vector<TimeAxisTick> ticks;
};

// A step of 1, 2 or 5 times a power of ten that divides span into about `wanted` intervals.
double nice_step(double span, int wanted);

// Colour of a point of the scale, by interpolation between fixed stops from dark blue
// through green to yellow, as "#rrggbb".
//
// Given:    fraction   0 (low end) to 1 (high end); values outside are taken as the ends
std::string scale_colour(double fraction);

// "40.00°N", "33.90°S", "255.00°E" (east longitudes as given, west as negative ones are
// written: "75.00°W").
std::string latitude_text(float latitude);
std::string longitude_text(float longitude);

// Hours as "HH:MM", rounded to the minute, within 00:00 to 24:00.
std::string clock_text(double hours);

}  // namespace ionpred::batch
