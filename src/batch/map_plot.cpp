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

// Attributes used in more than one part of the picture.
constexpr std::string_view kTick = "stroke=\"#000000\"";
constexpr std::string_view kDipEquatorLine =
    "stroke=\"#c0001a\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\"";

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

std::string degrees_label(int value, char positive, char negative) {
  if (value == 0) return "0\u00b0";
  return std::to_string(std::abs(value)) + "\u00b0" + (value > 0 ? positive : negative);
}

// The colour bands: `count` bands `width` MHz wide from `low` MHz, over the range of the
// values.
struct ColourBands {
  double width;
  double low;
  int count;

  // Band of a value; values beyond the ends fall into the first or last band.
  int band_of(double v) const {
    return std::clamp(static_cast<int>(std::floor((v - low) / width)), 0, count - 1);
  }
  std::string colour(int b) const { return scale_colour((b + 0.5) / count); }
};

// Bands 1, 2 or 5 times a power of ten MHz wide, about kWantedBands of them, from a whole
// band below the lowest value to one above the highest (0 to 1 MHz for no values).
ColourBands colour_bands(const std::vector<ionpred::LayerFrequencies>& values) {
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
  return {band, scale_low, static_cast<int>(std::lround((scale_high - scale_low) / band))};
}

// Title and the inputs.
std::string title_part(const MapPlotInputs& inputs, const std::string& when, std::size_t rows,
                       std::size_t columns) {
  return svg_text(kLeft, 34, "start", "foF2, critical frequency of the F2 layer, at " + when,
                  "font-size=\"18\" font-weight=\"bold\"") +
         svg_text(kLeft, 56, "start",
                  "Sunspot number " + format_coordinate(inputs.sunspot_number) + ", grid of " +
                      std::to_string(rows) + " latitudes by " + std::to_string(columns) +
                      " longitudes",
                  "fill=\"#333333\"");
}

// The cells, row by row, west to east, runs of one band merged into one rectangle, over a
// grey ground and clipped to the map.
std::string bands_part(const ionpred::GridPlaces& places,
                       const std::vector<ionpred::LayerFrequencies>& values,
                       const ColourBands& bands) {
  const std::size_t rows = places.latitudes.size(), columns = places.longitudes.size();

  // Columns by shown longitude, rows by latitude, south to north.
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

  std::string svg = "<defs><clipPath id=\"map\"><rect x=\"" + svg_number(kLeft) + "\" y=\"" +
                    svg_number(kTop) + "\" width=\"" + svg_number(kMapWidth) + "\" height=\"" +
                    svg_number(kMapHeight) + "\"/></clipPath></defs>\n";
  svg += "<g clip-path=\"url(#map)\" shape-rendering=\"crispEdges\">\n";
  svg += svg_rect(kLeft, kTop, kMapWidth, kMapHeight, "fill=\"#808080\"");
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t i = lat_order[r];
    const double north = std::min(90.0, sorted_lats[r] + half_spacing(sorted_lats, r, false));
    const double south = std::max(-90.0, sorted_lats[r] - half_spacing(sorted_lats, r, true));
    std::size_t k = 0;
    while (k < columns) {
      const int b = bands.band_of(values[i * columns + order[k]].fof2);
      std::size_t end = k + 1;
      while (end < columns && bands.band_of(values[i * columns + order[end]].fof2) == b) ++end;
      const double west = lons[k] - half_spacing(lons, k, true);
      const double east = lons[end - 1] + half_spacing(lons, end - 1, false);
      const std::string fill = "fill=\"" + bands.colour(b) + "\"";
      // Cells that reach past 180 degrees appear again at the other edge.
      for (const double shift : {0.0, -360.0, 360.0}) {
        if (west + shift >= 180.0 || east + shift <= -180.0) continue;
        svg += svg_rect(x_of(west + shift), y_of(north), (east - west) * kScale,
                        (north - south) * kScale + 0.02, fill);
      }
      k = end;
    }
  }
  svg += "</g>\n";
  return svg;
}

// The graticule across the map, the ticks and labels of both axes and their titles.
std::string axes_part() {
  std::string svg = "<g stroke=\"#ffffff\" stroke-opacity=\"0.55\" stroke-width=\"0.8\">\n";
  for (int lon = -180 + kGraticuleStep; lon < 180; lon += kGraticuleStep) {
    svg += svg_line(x_of(lon), kTop, x_of(lon), kTop + kMapHeight);
  }
  for (int lat = -90 + kGraticuleStep; lat < 90; lat += kGraticuleStep) {
    svg += svg_line(kLeft, y_of(lat), kLeft + kMapWidth, y_of(lat));
  }
  svg += "</g>\n";
  for (int lon = -180; lon <= 180; lon += kGraticuleStep) {
    svg += svg_line(x_of(lon), kTop + kMapHeight, x_of(lon), kTop + kMapHeight + 6, kTick);
    svg += svg_text(x_of(lon), kTop + kMapHeight + 21, "middle",
                    std::abs(lon) == 180 ? "180\u00b0" : degrees_label(lon, 'E', 'W'));
  }
  for (int lat = -90; lat <= 90; lat += kGraticuleStep) {
    svg += svg_line(kLeft - 6, y_of(lat), kLeft, y_of(lat), kTick);
    svg += svg_text(kLeft - 10, y_of(lat) + 4.5, "end", degrees_label(lat, 'N', 'S'));
  }
  svg += svg_text(kLeft + kMapWidth / 2, kTop + kMapHeight + 44, "middle",
                  "Geographic longitude (degrees)");
  svg += svg_text(18, kTop + kMapHeight / 2, "middle", "Geographic latitude (degrees)",
                  "transform=\"rotate(-90 18 " + svg_number(kTop + kMapHeight / 2) + ")\"");
  return svg;
}

// The dip equator, dashed over a white halo.
std::string dip_equator_part(const std::vector<DipEquatorPoint>& dip_equator) {
  std::string points;
  for (const DipEquatorPoint& p : dip_equator) {
    points += svg_number(x_of(p.longitude)) + "," + svg_number(y_of(p.latitude)) + " ";
  }
  if (points.empty()) return "";
  points.pop_back();
  return svg_polyline(
             points,
             "fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3.2\" stroke-opacity=\"0.8\"") +
         svg_polyline(points, "fill=\"none\" " + std::string(kDipEquatorLine));
}

// The legend: the colour scale, one box per band with the band limits beside it, and the
// key to the dip equator below.
std::string legend_part(const ColourBands& bands) {
  const double box = std::min(24.0, kMapHeight / bands.count);
  const double scale_top = kTop + (kMapHeight - box * bands.count) / 2;
  std::string svg =
      svg_text(kLegendX, scale_top - 14, "start", "foF2 (MHz)", "font-weight=\"bold\"");
  const int label_every = std::max(1, static_cast<int>(std::ceil(16.0 / box)));
  for (int b = 0; b < bands.count; ++b) {
    const double y = scale_top + (bands.count - 1 - b) * box;
    svg += svg_rect(kLegendX, y, 22, box,
                    "fill=\"" + bands.colour(b) + "\" stroke=\"#000000\" stroke-width=\"0.5\"");
  }
  for (int b = 0; b <= bands.count; b += 1) {
    if (b % label_every != 0 && b != bands.count) continue;
    const double y = scale_top + (bands.count - b) * box;
    char label[32];
    std::snprintf(label, sizeof label, "%g", bands.low + b * bands.width);
    svg += svg_line(kLegendX + 22, y, kLegendX + 28, y, kTick);
    svg += svg_text(kLegendX + 32, y + 4.5, "start", label);
  }

  const double key_y = kTop + kMapHeight + 44;
  svg += svg_line(kLegendX - 10, key_y - 4, kLegendX + 22, key_y - 4, kDipEquatorLine);
  svg += svg_text(kLegendX + 28, key_y, "start", "dip equator");
  svg += svg_text(kLegendX - 10, key_y + 18, "start", "(field model, 300 km)",
                  "font-size=\"11\" fill=\"#555555\"");
  return svg;
}

}  // namespace

std::string render_map_plot(const ionpred::GridPlaces& places,
                            const std::vector<ionpred::LayerFrequencies>& values,
                            const std::vector<DipEquatorPoint>& dip_equator,
                            const MapPlotInputs& inputs) {
  const std::string when =
      format_time(inputs.time) + " UT on day " + std::to_string(inputs.day_number) + " of " +
      std::to_string(inputs.year) + " (" + calendar_date_text(inputs.year, inputs.day_number) + ")";
  const ColourBands bands = colour_bands(values);

  std::string svg = svg_begin(kWidth, kHeight, "foF2 at " + when);
  svg += title_part(inputs, when, places.latitudes.size(), places.longitudes.size());
  svg += bands_part(places, values, bands);
  svg += axes_part();
  svg += dip_equator_part(dip_equator);
  svg += svg_rect(kLeft, kTop, kMapWidth, kMapHeight, "fill=\"none\" stroke=\"#000000\"");
  svg += legend_part(bands);
  svg += "</svg>\n";
  return svg;
}

}  // namespace ionpred::batch
