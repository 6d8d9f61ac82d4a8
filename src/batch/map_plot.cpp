#include "batch/map_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string_view>

#include "batch/command_values.hpp"
#include "batch/day_plot.hpp"
#include "batch/number_text.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

using namespace detail;

namespace {

// Page and map area, pixels: 2 pixels per degree.
constexpr int kWidth = 1000;
constexpr int kHeight = 560;
constexpr double kLeft = 70.0, kTop = 80.0;
constexpr double kScale = 2.0;  // pixels per degree
constexpr double kMapWidth = 360.0 * kScale, kMapHeight = 180.0 * kScale;
constexpr double kLegendX = kLeft + kMapWidth + 40.0;
constexpr int kGraticuleStep = 30;  // degrees
constexpr int kWantedBands = 12;

double x_of(double longitude) {
  return kLeft + (longitude + 180.0) * kScale;
}
double y_of(double latitude) {
  return kTop + (90.0 - latitude) * kScale;
}

// Longitude as shown: -180 to 180.
double shown_longitude(float longitude) {
  double lon = std::fmod(static_cast<double>(longitude), 360.0);
  if (lon < 0.0) lon += 360.0;
  return lon >= 180.0 ? lon - 360.0 : lon;
}

// Half of the spacing of sorted coordinates around index k (the cell reaches halfway to its
// neighbours; at the ends as far as on the inner side).
double half_spacing(const std::vector<double>& sorted, std::size_t k, bool before) {
  if (sorted.size() < 2) return 180.0;  // a single value fills the map
  if (before) return k > 0 ? 0.5 * (sorted[k] - sorted[k - 1]) : 0.5 * (sorted[1] - sorted[0]);
  return k + 1 < sorted.size() ? 0.5 * (sorted[k + 1] - sorted[k])
                               : 0.5 * (sorted[k] - sorted[k - 1]);
}

std::string rect(double x, double y, double w, double h, const std::string& fill) {
  return "<rect x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" width=\"" + svg_number(w) +
         "\" height=\"" + svg_number(h) + "\" fill=\"" + fill + "\"/>\n";
}

std::string text(double x, double y, std::string_view anchor, std::string_view content,
                 std::string_view extra = "") {
  return "<text x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\"" + (extra.empty() ? "" : " " + std::string(extra)) + ">" +
         svg_escape(content) + "</text>\n";
}

std::string degrees_label(int value, char positive, char negative) {
  if (value == 0) return "0\u00b0";
  return std::to_string(std::abs(value)) + "\u00b0" + (value > 0 ? positive : negative);
}

}  // namespace

std::string render_map_plot(const ionpred::GridPlaces& places,
                            const std::vector<ionpred::LayerFrequencies>& values,
                            const std::vector<DipEquatorPoint>& dip_equator,
                            const MapPlotInputs& inputs) {
  const std::size_t rows = places.latitudes.size(), columns = places.longitudes.size();
  const std::string when =
      format_time(inputs.time) + " UT on day " + std::to_string(inputs.day_number) + " of " +
      std::to_string(inputs.year) + " (" + calendar_date_text(inputs.year, inputs.day_number) + ")";
  std::string svg = svg_begin(kWidth, kHeight, "foF2 at " + when);
  svg += text(kLeft, 34, "start", "foF2, critical frequency of the F2 layer, at " + when,
              "font-size=\"18\" font-weight=\"bold\"");
  svg += text(kLeft, 56, "start",
              "Sunspot number " + format_coordinate(inputs.sunspot_number) + ", grid of " +
                  std::to_string(rows) + " latitudes by " + std::to_string(columns) + " longitudes",
              "fill=\"#333333\"");

  // Colour bands over the range of the values.
  float lowest = 0.0f, highest = 1.0f;
  if (!values.empty()) {
    const auto [lo, hi] =
        std::minmax_element(values.begin(), values.end(),
                            [](const ionpred::LayerFrequencies& a,
                               const ionpred::LayerFrequencies& b) { return a.fof2 < b.fof2; });
    lowest = lo->fof2;
    highest = hi->fof2;
  }
  const double band = nice_step(std::max(1e-3, double(highest) - double(lowest)), kWantedBands);
  const double scale_low = band * std::floor(double(lowest) / band);
  double scale_high = band * std::ceil(double(highest) / band);
  if (scale_high <= scale_low) scale_high = scale_low + band;
  const int bands = static_cast<int>(std::lround((scale_high - scale_low) / band));
  const auto band_of = [&](double v) {
    return std::clamp(static_cast<int>(std::floor((v - scale_low) / band)), 0, bands - 1);
  };
  const auto band_colour = [&](int b) { return scale_colour((b + 0.5) / bands); };

  // Cells, row by row, west to east, runs of one band merged into one rectangle.
  std::vector<std::size_t> order(columns);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return shown_longitude(places.longitudes[a]) < shown_longitude(places.longitudes[b]);
  });
  std::vector<double> lons(columns), lats(places.latitudes.begin(), places.latitudes.end());
  for (std::size_t k = 0; k < columns; ++k) lons[k] = shown_longitude(places.longitudes[order[k]]);
  std::vector<std::size_t> lat_order(rows);
  std::iota(lat_order.begin(), lat_order.end(), std::size_t{0});
  std::sort(lat_order.begin(), lat_order.end(),
            [&](std::size_t a, std::size_t b) { return lats[a] < lats[b]; });
  std::vector<double> sorted_lats(rows);
  for (std::size_t k = 0; k < rows; ++k) sorted_lats[k] = lats[lat_order[k]];

  svg += "<defs><clipPath id=\"map\"><rect x=\"" + svg_number(kLeft) + "\" y=\"" +
         svg_number(kTop) + "\" width=\"" + svg_number(kMapWidth) + "\" height=\"" +
         svg_number(kMapHeight) + "\"/></clipPath></defs>\n";
  svg += "<g clip-path=\"url(#map)\" shape-rendering=\"crispEdges\">\n";
  svg += rect(kLeft, kTop, kMapWidth, kMapHeight, "#808080");
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t i = lat_order[r];
    const double north = std::min(90.0, sorted_lats[r] + half_spacing(sorted_lats, r, false));
    const double south = std::max(-90.0, sorted_lats[r] - half_spacing(sorted_lats, r, true));
    std::size_t k = 0;
    while (k < columns) {
      const int b = band_of(values[i * columns + order[k]].fof2);
      std::size_t end = k + 1;
      while (end < columns && band_of(values[i * columns + order[end]].fof2) == b) ++end;
      const double west = lons[k] - half_spacing(lons, k, true);
      const double east = lons[end - 1] + half_spacing(lons, end - 1, false);
      const std::string colour = band_colour(b);
      // Cells that reach past 180 degrees appear again at the other edge.
      for (const double shift : {0.0, -360.0, 360.0}) {
        if (west + shift >= 180.0 || east + shift <= -180.0) continue;
        svg += rect(x_of(west + shift), y_of(north), (east - west) * kScale,
                    (north - south) * kScale + 0.02, colour);
      }
      k = end;
    }
  }
  svg += "</g>\n";

  // Graticule with its labels.
  svg += "<g stroke=\"#ffffff\" stroke-opacity=\"0.55\" stroke-width=\"0.8\">\n";
  for (int lon = -180 + kGraticuleStep; lon < 180; lon += kGraticuleStep) {
    svg += "<line x1=\"" + svg_number(x_of(lon)) + "\" y1=\"" + svg_number(kTop) + "\" x2=\"" +
           svg_number(x_of(lon)) + "\" y2=\"" + svg_number(kTop + kMapHeight) + "\"/>\n";
  }
  for (int lat = -90 + kGraticuleStep; lat < 90; lat += kGraticuleStep) {
    svg += "<line x1=\"" + svg_number(kLeft) + "\" y1=\"" + svg_number(y_of(lat)) + "\" x2=\"" +
           svg_number(kLeft + kMapWidth) + "\" y2=\"" + svg_number(y_of(lat)) + "\"/>\n";
  }
  svg += "</g>\n";
  for (int lon = -180; lon <= 180; lon += kGraticuleStep) {
    svg += "<line x1=\"" + svg_number(x_of(lon)) + "\" y1=\"" + svg_number(kTop + kMapHeight) +
           "\" x2=\"" + svg_number(x_of(lon)) + "\" y2=\"" + svg_number(kTop + kMapHeight + 6) +
           "\" stroke=\"#000000\"/>\n";
    svg += text(x_of(lon), kTop + kMapHeight + 21, "middle",
                std::abs(lon) == 180 ? "180\u00b0" : degrees_label(lon, 'E', 'W'));
  }
  for (int lat = -90; lat <= 90; lat += kGraticuleStep) {
    svg += "<line x1=\"" + svg_number(kLeft - 6) + "\" y1=\"" + svg_number(y_of(lat)) + "\" x2=\"" +
           svg_number(kLeft) + "\" y2=\"" + svg_number(y_of(lat)) + "\" stroke=\"#000000\"/>\n";
    svg += text(kLeft - 10, y_of(lat) + 4.5, "end", degrees_label(lat, 'N', 'S'));
  }
  svg += text(kLeft + kMapWidth / 2, kTop + kMapHeight + 44, "middle",
              "Geographic longitude (degrees)");
  svg += text(18, kTop + kMapHeight / 2, "middle", "Geographic latitude (degrees)",
              "transform=\"rotate(-90 18 " + svg_number(kTop + kMapHeight / 2) + ")\"");

  // Dip equator, broken where it wraps round.
  std::string points;
  for (const DipEquatorPoint& p : dip_equator) {
    points += svg_number(x_of(p.longitude)) + "," + svg_number(y_of(p.latitude)) + " ";
  }
  if (!points.empty()) {
    points.pop_back();
    svg += "<polyline points=\"" + points +
           "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3.2\" stroke-opacity=\"0.8\"/>\n";
    svg += "<polyline points=\"" + points +
           "\" fill=\"none\" stroke=\"#c0001a\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\"/>\n";
  }
  svg += "<rect x=\"" + svg_number(kLeft) + "\" y=\"" + svg_number(kTop) + "\" width=\"" +
         svg_number(kMapWidth) + "\" height=\"" + svg_number(kMapHeight) +
         "\" fill=\"none\" stroke=\"#000000\"/>\n";

  // Colour scale: one box per band, the band limits beside it.
  const double box = std::min(24.0, kMapHeight / bands);
  const double scale_top = kTop + (kMapHeight - box * bands) / 2;
  svg += text(kLegendX, scale_top - 14, "start", "foF2 (MHz)", "font-weight=\"bold\"");
  const int label_every = std::max(1, static_cast<int>(std::ceil(16.0 / box)));
  for (int b = 0; b < bands; ++b) {
    const double y = scale_top + (bands - 1 - b) * box;
    svg += "<rect x=\"" + svg_number(kLegendX) + "\" y=\"" + svg_number(y) +
           "\" width=\"22\" height=\"" + svg_number(box) + "\" fill=\"" + band_colour(b) +
           "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
  }
  for (int b = 0; b <= bands; b += 1) {
    if (b % label_every != 0 && b != bands) continue;
    const double y = scale_top + (bands - b) * box;
    char label[32];
    std::snprintf(label, sizeof label, "%g", scale_low + b * band);
    svg += "<line x1=\"" + svg_number(kLegendX + 22) + "\" y1=\"" + svg_number(y) + "\" x2=\"" +
           svg_number(kLegendX + 28) + "\" y2=\"" + svg_number(y) + "\" stroke=\"#000000\"/>\n";
    svg += text(kLegendX + 32, y + 4.5, "start", label);
  }

  // Key to the lines.
  const double key_y = kTop + kMapHeight + 44;
  svg += "<line x1=\"" + svg_number(kLegendX - 10) + "\" y1=\"" + svg_number(key_y - 4) +
         "\" x2=\"" + svg_number(kLegendX + 22) + "\" y2=\"" + svg_number(key_y - 4) +
         "\" stroke=\"#c0001a\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\"/>\n";
  svg += text(kLegendX + 28, key_y, "start", "dip equator");
  svg += text(kLegendX - 10, key_y + 18, "start", "(field model, 300 km)",
              "font-size=\"11\" fill=\"#555555\"");

  svg += "</svg>\n";
  return svg;
}

}  // namespace ionpred::batch
