/*
 * Turns numbers, text and shapes into SVG source, and supplies the tick steps, colours and labels
 * that go with them. The element builders pass coordinates through one number formatter and
 * visible text through one escaper, while attributes and point lists are inserted as given. Each
 * function depends on its arguments and fixed tables alone, so calls may come in any order, except
 * that svg_begin's text must open the document.
 */
#include "batch/svg_text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

// Stops of the colour scale: evenly spaced, dark blue to yellow, perceptually even in
// lightness.
constexpr std::array<std::array<int, 3>, 9> kScaleStops = {{
    {68, 1, 84},
    {71, 44, 122},
    {59, 81, 139},
    {44, 113, 142},
    {33, 144, 141},
    {39, 173, 129},
    {92, 200, 99},
    {170, 220, 50},
    {253, 231, 37},
}};

// " " and the attributes, or nothing when there are none.
std::string with_space(std::string_view attributes) {
  return attributes.empty() ? std::string() : " " + std::string(attributes);
}

}  // namespace

std::string svg_number(double value) {
  require_finite(value, "an SVG coordinate");
  char text[64];
  // Values that would round to zero are replaced by 0, so that -0.001 does not come out as "-0".
  // The two fixed decimals guarantee a point, which stops the stripping below from eating zeros of
  // the whole part: 100 goes from "100.00" to "100." to "100".
  std::snprintf(text, sizeof text, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
  std::string s(text);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string svg_escape(std::string_view text) {
  std::string out;
  // One pass over the input, so the ampersands of the entities added here are not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string svg_begin(int width, int height, std::string_view title) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  // The viewBox equals the size, making one unit one pixel. Font family and size set here are
  // inherited by text that does not override them.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"13\">\n"
         "<title>" +
         svg_escape(title) +
         "</title>\n"
         "<rect width=\"" +
         w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
}

std::string svg_text(double x, double y, std::string_view anchor, std::string_view content,
                     std::string_view attributes) {
  return "<text x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\"" + with_space(attributes) + ">" + svg_escape(content) +
         "</text>\n";
}

std::string svg_line(double x1, double y1, double x2, double y2, std::string_view attributes) {
  return "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" +
         svg_number(x2) + "\" y2=\"" + svg_number(y2) + "\"" + with_space(attributes) + "/>\n";
}

std::string svg_rect(double x, double y, double width, double height, std::string_view attributes) {
  return "<rect x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" width=\"" +
         svg_number(width) + "\" height=\"" + svg_number(height) + "\"" + with_space(attributes) +
         "/>\n";
}

std::string svg_polyline(std::string_view points, std::string_view attributes) {
  return "<polyline points=\"" + std::string(points) + "\"" + with_space(attributes) + "/>\n";
}

double nice_step(double span, int wanted) {
  // Written as a negation so that NaN also ends here, along with zero and negative spans.
  if (!(span > 0.0)) return 1.0;
  const double raw = span / std::max(1, wanted);
  // The power of ten at or below the raw step. For span 30 and 8 wanted, raw is 3.75 and the power
  // 1, so 5 is the first multiple large enough; a raw step of 7.5 passes all three and yields 10.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10.0 * power;
}

std::string scale_colour(double fraction) {
  // Infinities and NaN are taken as the low end, before the clamp.
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  const double position = f * static_cast<double>(kScaleStops.size() - 1);
  // Capped at the last but one stop, so that fraction 1 gives low 7 and t 1 and low + 1 stays
  // inside the table. Fraction 0.5 gives position 4 exactly, the middle stop, "#21908d".
  const std::size_t low = std::min(static_cast<std::size_t>(position), kScaleStops.size() - 2);
  const double t = position - static_cast<double>(low);
  // Just fits the hash, six digits and the terminating null.
  char text[8];
  int rgb[3];
  for (int k = 0; k < 3; ++k) {
    rgb[k] = static_cast<int>(
        std::lround((1.0 - t) * kScaleStops[low][k] + t * kScaleStops[low + 1][k]));
  }
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

std::string latitude_text(float latitude) {
  char text[32];
  // The letter carries the sign, so the number is printed without it; zero counts as north.
  std::snprintf(text, sizeof text, "%.2f\u00b0%c", std::fabs(static_cast<double>(latitude)),
                latitude < 0.0f ? 'S' : 'N');
  return text;
}

std::string longitude_text(float longitude) {
  char text[32];
  // Values above 180 are not folded to the west: only a negative longitude gets W.
  std::snprintf(text, sizeof text, "%.2f\u00b0%c", std::fabs(static_cast<double>(longitude)),
                longitude < 0.0f ? 'W' : 'E');
  return text;
}

std::string clock_text(double hours) {
  // Rounding to whole minutes before splitting lets 5.999 hours become 360 minutes and "06:00",
  // never "05:60". The bounds are long because lround returns long and clamp needs a single type.
  const int minutes =
      static_cast<int>(std::clamp(std::lround(hours * 60.0), 0L, 1440L));  // 00:00 to 24:00
  char text[16];
  // After the clamp the hours are at most 24, so the remainder by 100 leaves them unchanged.
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
  return text;
}

}  // namespace ionpred::batch
