// Pieces shared by the SVG pictures: numbers and text for SVG, tick steps, and the colour
// scale of the maps.
#pragma once

#include <string>
#include <string_view>

namespace ionpred::batch {

// A coordinate or length for SVG: at most two decimals, no trailing zeros ("12.5", "-3").
std::string svg_number(double value);

// Text with the characters that XML reserves (& < > " ') written as entities.
std::string svg_escape(std::string_view text);

// The start of an SVG document of the given size in pixels, with its title and a white
// background, up to and including the background rectangle. The caller closes it with
// "</svg>\n".
std::string svg_begin(int width, int height, std::string_view title);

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
