#include "batch/map_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>

#include "batch/command_errors.hpp"
#include "batch/command_values.hpp"
#include "batch/day_plot.hpp"
#include "batch/number_text.hpp"
#include "batch/provenance.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

namespace {

// Page and map area, pixels: 2 pixels per degree.
constexpr int kWidth = 1000;
constexpr int kHeight = 560;
constexpr double kLeft = 70.0, kTop = 80.0;
constexpr double kScale = 2.0;  // pixels per degree
constexpr double kMapWidth = 360.0 * kScale, kMapHeight = 180.0 * kScale;
constexpr double kLegendX = kLeft + kMapWidth + 40.0;
constexpr int kGraticuleStep = 30;                            // degrees
constexpr int kDipEquatorWest = -180, kDipEquatorEast = 180;  // degrees, whole

// Attributes used in more than one part of the picture.
constexpr std::string_view kTick = "stroke=\"#000000\"";
constexpr std::string_view kDipEquatorLine =
    "stroke=\"#c0001a\" stroke-width=\"1.6\" stroke-dasharray=\"6 3\"";
constexpr std::string_view kTerminatorLine = "stroke=\"#ffe27a\" stroke-width=\"1.4\"";

constexpr double kCoastlineDetail = 0.4;  // pixels: shoreline points closer are dropped
// The coastlines, drawn over the night side: a dark line over a wider light halo, so that they
// show on the darkest bands and in the shade.
constexpr std::string_view kCoastlineHalo =
    "stroke=\"#ffffff\" stroke-opacity=\"0.45\" stroke-width=\"1.9\"";
constexpr std::string_view kCoastlineLine = "stroke=\"#1a1a1a\" stroke-width=\"0.7\"";

// Where a layer is not predicted (foF1 at night and in winter): a hatch of two greys, which
// no band of the colour scale is, and its entry under the scale.
constexpr std::string_view kNoLayerFill = "fill=\"url(#no-layer)\"";
constexpr std::string_view kNoLayerPattern =
    "<pattern id=\"no-layer\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#d4d4d4\"/>"
    "<rect width=\"2.5\" height=\"6\" fill=\"#8a8a8a\"/></pattern>";
constexpr double kNoLayerRoom = 44.0;  // pixels under the colour scale for its entry
constexpr int kNoBand = -1;            // the band of a place without the layer
constexpr double kDegreesPerCircle = 360.0;
constexpr double kClosingTolerance = 1e-4;  // degrees: a grid whose step closes the circle

// The map's place on the page: its western edge, -180 or 0 degrees east.
struct MapFrame {
  double west;

  double x(double longitude) const { return kLeft + (longitude - west) * kScale; }
  double y(double latitude) const { return kTop + (90.0 - latitude) * kScale; }
  double east() const { return west + kDegreesPerCircle; }

  // Longitude as shown: from the western edge up to 360 degrees east of it.
  double shown(double longitude) const {
    double lon = std::fmod(longitude - west, kDegreesPerCircle);
    if (lon < 0.0) lon += kDegreesPerCircle;
    return west + lon;
  }
};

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

// The subsolar point's mark: a sun of a yellow disc and a dark ring.
std::string subsolar_mark(double x, double y) {
  return "<circle cx=\"" + svg_number(x) + "\" cy=\"" + svg_number(y) +
         "\" r=\"6\" fill=\"#ffd21f\" stroke=\"#1a1a1a\" stroke-width=\"1.2\"/>\n" +
         "<circle cx=\"" + svg_number(x) + "\" cy=\"" + svg_number(y) +
         "\" r=\"1.6\" fill=\"#1a1a1a\"/>\n";
}

// Title and the inputs.
std::string title_part(const MapPlotInputs& inputs, const std::string& when, std::size_t rows,
                       std::size_t columns) {
  const std::string name = map_layer_name(inputs.layer);
  const std::string title = name + ", critical frequency of the " + name.substr(2) + " layer";
  return svg_text(kLeft, 34, "start", title + ", at " + when,
                  "font-size=\"18\" font-weight=\"bold\"") +
         svg_text(kLeft, 56, "start",
                  "Sunspot number " + format_coordinate(inputs.sunspot_number) + ", grid of " +
                      std::to_string(rows) + " latitudes by " + std::to_string(columns) +
                      " longitudes",
                  "fill=\"#333333\"");
}

// The grid as the map shows it: columns by shown longitude, west to east, and rows by
// latitude, south to north.
struct ShownGrid {
  std::vector<std::size_t> column;  // index into the longitudes of the k-th column shown
  std::vector<double> lons;         // shown longitude of the k-th column
  std::vector<std::size_t> row;     // index into the latitudes of the r-th row shown
  std::vector<double> lats;         // latitude of the r-th row
};

ShownGrid shown_grid(const MapFrame& f, const ionpred::GridPlaces& places) {
  const std::size_t rows = places.latitudes.size(), columns = places.longitudes.size();
  ShownGrid g{std::vector<std::size_t>(columns), std::vector<double>(columns),
              std::vector<std::size_t>(rows), std::vector<double>(rows)};
  std::iota(g.column.begin(), g.column.end(), std::size_t{0});
  std::sort(g.column.begin(), g.column.end(), [&](std::size_t a, std::size_t b) {
    return f.shown(places.longitudes[a]) < f.shown(places.longitudes[b]);
  });
  for (std::size_t k = 0; k < columns; ++k) g.lons[k] = f.shown(places.longitudes[g.column[k]]);
  std::iota(g.row.begin(), g.row.end(), std::size_t{0});
  std::sort(g.row.begin(), g.row.end(), [&](std::size_t a, std::size_t b) {
    return places.latitudes[a] < places.latitudes[b];
  });
  for (std::size_t r = 0; r < rows; ++r) g.lats[r] = places.latitudes[g.row[r]];
  return g;
}

// The values of the layer shown, NaN where it is not predicted, and their bands.
struct LayerValues {
  std::vector<double> values;
  bool missing = false;  // some place has no value

  LayerValues(const std::vector<ionpred::LayerFrequencies>& frequencies, MapLayer layer) {
    values.reserve(frequencies.size());
    for (const ionpred::LayerFrequencies& v : frequencies) {
      double value = v.fof2;
      if (layer == MapLayer::foE) value = v.foe;
      if (layer == MapLayer::foF1) {
        value = v.fof1 ? *v.fof1 : std::numeric_limits<double>::quiet_NaN();
      }
      missing = missing || std::isnan(value);
      values.push_back(value);
    }
  }

  int band(const ColourBands& bands, std::size_t at) const {
    return std::isnan(values[at]) ? kNoBand : bands.band_of(values[at]);
  }
};

// The cells, row by row, west to east, runs of one band merged into one rectangle, over a
// grey ground and clipped to the map; places without the layer in its hatch.
std::string bands_part(const MapFrame& f, const ShownGrid& g, const LayerValues& values,
                       const ColourBands& bands) {
  const std::size_t rows = g.row.size(), columns = g.column.size();
  std::string svg = "<defs><clipPath id=\"map\"><rect x=\"" + svg_number(kLeft) + "\" y=\"" +
                    svg_number(kTop) + "\" width=\"" + svg_number(kMapWidth) + "\" height=\"" +
                    svg_number(kMapHeight) + "\"/></clipPath>" +
                    (values.missing ? std::string(kNoLayerPattern) : "") + "</defs>\n";
  svg += "<g clip-path=\"url(#map)\" shape-rendering=\"crispEdges\">\n";
  svg += svg_rect(kLeft, kTop, kMapWidth, kMapHeight, "fill=\"#808080\"");
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t i = g.row[r];
    const double north = std::min(90.0, g.lats[r] + half_spacing(g.lats, r, false));
    const double south = std::max(-90.0, g.lats[r] - half_spacing(g.lats, r, true));
    std::size_t k = 0;
    while (k < columns) {
      const int b = values.band(bands, i * columns + g.column[k]);
      std::size_t end = k + 1;
      while (end < columns && values.band(bands, i * columns + g.column[end]) == b) ++end;
      const double west = g.lons[k] - half_spacing(g.lons, k, true);
      const double east = g.lons[end - 1] + half_spacing(g.lons, end - 1, false);
      const std::string fill =
          b == kNoBand ? std::string(kNoLayerFill) : "fill=\"" + bands.colour(b) + "\"";
      // Cells that reach past an edge appear again at the other.
      for (const double shift : {0.0, -kDegreesPerCircle, kDegreesPerCircle}) {
        if (west + shift >= f.east() || east + shift <= f.west) continue;
        svg += svg_rect(f.x(west + shift), f.y(north), (east - west) * kScale,
                        (north - south) * kScale + 0.02, fill);
      }
      k = end;
    }
  }
  svg += "</g>\n";
  return svg;
}

// The band limits drawn smooth: between each four neighbouring grid points whose bands
// differ, the square between them is filled in the lowest of their bands, and for every band
// above it the part of the square where the value, interpolated linearly along the sides,
// reaches the band's lower limit (the contour of that limit, by marching squares) is filled
// over it in that band's colour. The cells of bands_part stay beneath as they are; this
// replaces their stepped edges with the contours. A square with a corner without the layer
// keeps its cells: the edge of the hatch is where the grid has it. Longitudes close round the
// globe when the grid spans it at an even step.
std::string smooth_bands_part(const MapFrame& f, const ShownGrid& g, const LayerValues& values,
                              const ColourBands& bands) {
  const std::size_t rows = g.row.size(), columns = g.column.size();
  if (rows < 2 || columns < 2) return "";
  const double step = g.lons[1] - g.lons[0];
  const bool closes =
      std::fabs(g.lons[0] + kDegreesPerCircle - g.lons[columns - 1] - step) < kClosingTolerance;
  std::string svg = "<g clip-path=\"url(#map)\" stroke=\"none\">\n";
  const auto value = [&](std::size_t r, std::size_t k) {
    return values.values[g.row[r] * columns + g.column[k % columns]];
  };
  for (std::size_t r = 0; r + 1 < rows; ++r) {
    for (std::size_t k = 0; k + 1 < columns + (closes ? 1 : 0); ++k) {
      // The corners counter-clockwise from the south-west, as longitude, latitude, value.
      const double west = g.lons[k];
      const double east = k + 1 < columns ? g.lons[k + 1] : g.lons[0] + kDegreesPerCircle;
      const double corner[4][3] = {{west, g.lats[r], value(r, k)},
                                   {east, g.lats[r], value(r, k + 1)},
                                   {east, g.lats[r + 1], value(r + 1, k + 1)},
                                   {west, g.lats[r + 1], value(r + 1, k)}};
      int lowest = bands.count, highest = -1;
      bool complete = true;
      for (const auto& c : corner) {
        complete = complete && !std::isnan(c[2]);
        if (!complete) break;
        lowest = std::min(lowest, bands.band_of(c[2]));
        highest = std::max(highest, bands.band_of(c[2]));
      }
      if (!complete || lowest == highest) continue;
      for (int b = lowest; b <= highest; ++b) {
        // The part of the square at or above the band's lower limit (all of it for the lowest).
        std::vector<std::pair<double, double>> polygon;
        const double limit = bands.limit(b);
        for (int c = 0; c < 4; ++c) {
          const auto& p = corner[c];
          const auto& q = corner[(c + 1) % 4];
          const bool p_in = b == lowest || bands.band_of(p[2]) >= b;
          const bool q_in = b == lowest || bands.band_of(q[2]) >= b;
          if (p_in) polygon.emplace_back(p[0], p[1]);
          if (p_in != q_in) {
            const double t = std::clamp((limit - p[2]) / (q[2] - p[2]), 0.0, 1.0);
            polygon.emplace_back(p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]));
          }
        }
        for (const double shift : {0.0, -kDegreesPerCircle}) {
          if (west + shift >= f.east() || east + shift <= f.west) continue;
          std::string points;
          for (const auto& [lon, lat] : polygon) {
            points += svg_number(f.x(lon + shift)) + "," + svg_number(f.y(lat)) + " ";
          }
          points.pop_back();
          svg += "<polygon points=\"" + points + "\" fill=\"" + bands.colour(b) + "\"/>\n";
        }
      }
    }
  }
  svg += "</g>\n";
  return svg;
}

// The graticule across the map, the ticks and labels of both axes and their titles.
std::string axes_part(const MapFrame& f) {
  std::string svg = "<g stroke=\"#ffffff\" stroke-opacity=\"0.55\" stroke-width=\"0.8\">\n";
  const int west = static_cast<int>(f.west), east = static_cast<int>(f.east());
  for (int lon = west + kGraticuleStep; lon < east; lon += kGraticuleStep) {
    svg += svg_line(f.x(lon), kTop, f.x(lon), kTop + kMapHeight);
  }
  for (int lat = -90 + kGraticuleStep; lat < 90; lat += kGraticuleStep) {
    svg += svg_line(kLeft, f.y(lat), kLeft + kMapWidth, f.y(lat));
  }
  svg += "</g>\n";
  for (int lon = west; lon <= east; lon += kGraticuleStep) {
    // East and west of Greenwich, or degrees east all round on a map from 0 to 360.
    const std::string label = std::abs(lon) == 180   ? "180\u00b0"
                              : west == 0 && lon > 0 ? std::to_string(lon) + "\u00b0E"
                                                     : degrees_label(lon, 'E', 'W');
    svg += svg_line(f.x(lon), kTop + kMapHeight, f.x(lon), kTop + kMapHeight + 6, kTick);
    svg += svg_text(f.x(lon), kTop + kMapHeight + 21, "middle", label);
  }
  for (int lat = -90; lat <= 90; lat += kGraticuleStep) {
    svg += svg_line(kLeft - 6, f.y(lat), kLeft, f.y(lat), kTick);
    svg += svg_text(kLeft - 10, f.y(lat) + 4.5, "end", degrees_label(lat, 'N', 'S'));
  }
  svg += svg_text(kLeft + kMapWidth / 2, kTop + kMapHeight + 44, "middle",
                  "Geographic longitude (degrees)");
  svg += svg_text(18, kTop + kMapHeight / 2, "middle", "Geographic latitude (degrees)",
                  "transform=\"rotate(-90 18 " + svg_number(kTop + kMapHeight / 2) + ")\"");
  return svg;
}

// The dip equator, dashed over a white halo.
std::string dip_equator_part(const MapFrame& f,
                             const std::vector<ionpred::DipEquatorPoint>& dip_equator) {
  // West to east as shown; on a map from 0 to 360 the western half moves east.
  std::vector<std::pair<double, double>> shown;
  for (const ionpred::DipEquatorPoint& p : dip_equator) {
    shown.emplace_back(
        p.longitude < f.west || p.longitude > f.east() ? f.shown(p.longitude) : p.longitude,
        p.latitude);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string points;
  for (const auto& [lon, lat] : shown) {
    points += svg_number(f.x(lon)) + "," + svg_number(f.y(lat)) + " ";
  }
  if (points.empty()) return "";
  points.pop_back();
  return svg_polyline(
             points,
             "fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3.2\" stroke-opacity=\"0.8\"") +
         svg_polyline(points, "fill=\"none\" " + std::string(kDipEquatorLine));
}

// The legend: the colour scale, one box per band with the band limits beside it, the entry of
// the places without the layer under it when there are any, and the key to the dip equator
// below.
std::string legend_part(MapLayer layer, const ColourBands& bands, bool missing, bool sun) {
  const double room = kMapHeight - (missing ? kNoLayerRoom : 0.0);
  const double box = std::min(24.0, room / bands.count);
  const double scale_top = kTop + (room - box * bands.count) / 2;
  std::string svg = svg_text(kLegendX, scale_top - 14, "start",
                             std::string(map_layer_name(layer)) + " (MHz)", "font-weight=\"bold\"");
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
    std::snprintf(label, sizeof label, "%g", bands.limit(b));
    svg += svg_line(kLegendX + 22, y, kLegendX + 28, y, kTick);
    svg += svg_text(kLegendX + 32, y + 4.5, "start", label);
  }
  if (missing) {
    const double y = scale_top + box * bands.count + kNoLayerRoom - 28;
    svg += svg_rect(kLegendX, y, 22, 20,
                    std::string(kNoLayerFill) + " stroke=\"#000000\" stroke-width=\"0.5\"");
    svg += svg_text(kLegendX + 32, y + 14.5, "start",
                    "no " + std::string(map_layer_name(layer)).substr(2) + " layer");
  }

  const double key_y = kTop + kMapHeight + 44;
  svg += svg_line(kLegendX - 10, key_y - 4, kLegendX + 22, key_y - 4, kDipEquatorLine);
  svg += svg_text(kLegendX + 28, key_y, "start", "dip equator");
  svg += svg_text(kLegendX - 10, key_y + 18, "start", "(field model, 300 km)",
                  "font-size=\"11\" fill=\"#555555\"");
  if (sun) {
    svg += svg_rect(kLegendX - 10, key_y + 34, 32, 8, "fill=\"#000000\" fill-opacity=\"0.3\"");
    svg += svg_line(kLegendX - 10, key_y + 34, kLegendX + 22, key_y + 34, kTerminatorLine);
    svg += svg_text(kLegendX + 28, key_y + 38, "start", "terminator, night");
    svg += subsolar_mark(kLegendX + 6, key_y + 55);
    svg += svg_text(kLegendX + 28, key_y + 59, "start", "subsolar point");
  }
  return svg;
}

// The shorelines as one path, each piece a run of points at least kCoastlineDetail pixels
// apart, its last point always kept.
std::string coastline_part(const MapFrame& f, const std::vector<Shoreline>& shorelines) {
  std::string path;
  for (const Shoreline& line : shorelines) {
    double last_x = 0.0, last_y = 0.0;
    const std::size_t n = line.longitudes.size();
    for (std::size_t k = 0; k < n; ++k) {
      const double x = f.x(f.shown(line.longitudes[k])), y = f.y(line.latitudes[k]);
      if (k > 0 && k + 1 < n && std::hypot(x - last_x, y - last_y) < kCoastlineDetail) continue;
      // A piece never crosses the map's edge: the bins of the file do not.
      if (k > 0 && std::fabs(x - last_x) > kMapWidth / 2) {
        path += "M" + svg_number(x) + " " + svg_number(y);
      } else {
        path += (k == 0 ? "M" : "L") + svg_number(x) + " " + svg_number(y);
      }
      last_x = x;
      last_y = y;
    }
  }
  if (path.empty()) return "";
  // One path drawn twice: the halo, then the line.
  return "<defs><path d=\"" + path +
         "\" id=\"coastlines\"/></defs>\n<g clip-path=\"url(#map)\" fill=\"none\" "
         "stroke-linejoin=\"round\">\n"
         "<use href=\"#coastlines\" " +
         std::string(kCoastlineHalo) + "/>\n<use href=\"#coastlines\" " +
         std::string(kCoastlineLine) + "/>\n</g>\n";
}

// The night side of the terminator, shaded, and the terminator itself.
std::string night_part(const MapFrame& f, const SunOnMap& sun) {
  if (sun.terminator.empty()) return "";
  std::string line;
  for (const MapPoint& p : sun.terminator) {
    line += svg_number(f.x(p.longitude)) + "," + svg_number(f.y(p.latitude)) + " ";
  }
  line.pop_back();
  const double pole_y = sun.north_dark ? kTop : kTop + kMapHeight;
  const std::string night = line + " " + svg_number(kLeft + kMapWidth) + "," + svg_number(pole_y) +
                            " " + svg_number(kLeft) + "," + svg_number(pole_y);
  return "<g clip-path=\"url(#map)\">\n<polygon points=\"" + night +
         "\" fill=\"#000000\" fill-opacity=\"0.3\" stroke=\"none\"/>\n" +
         svg_polyline(line, "fill=\"none\" " + std::string(kTerminatorLine)) + "</g>\n";
}

// The notes at the foot of the map: why there are no coastlines, and the coefficients'.
std::string notes_part(const MapPlotInputs& inputs) {
  std::string svg;
  if (!inputs.coastline_note.empty()) {
    svg += svg_text(kLeft, kHeight - 32, "start", inputs.coastline_note,
                    "font-size=\"11\" fill=\"#555555\"");
  }
  if (inputs.synthetic) {
    svg += svg_text(kLeft, kHeight - 12, "start", std::string(kSyntheticNote),
                    "font-size=\"12\" fill=\"#b00020\" font-weight=\"bold\"");
  }
  return svg;
}

}  // namespace

std::string render_map_plot(const ionpred::GridPlaces& places,
                            const std::vector<ionpred::LayerFrequencies>& values,
                            const std::vector<ionpred::DipEquatorPoint>& dip_equator,
                            const MapPlotInputs& inputs) {
  const std::string when =
      format_time(inputs.time) + " UT on day " + std::to_string(inputs.day_number) + " of " +
      std::to_string(inputs.year) + " (" + calendar_date_text(inputs.year, inputs.day_number) + ")";
  const LayerValues shown(values, inputs.layer);
  double lowest = 0.0, highest = 1.0;
  bool any = false;
  for (const double v : shown.values) {
    if (std::isnan(v)) continue;
    lowest = any ? std::min(lowest, v) : v;
    highest = any ? std::max(highest, v) : v;
    any = true;
  }
  const ColourBands bands = colour_bands(inputs.range, lowest, highest);
  const MapFrame f{inputs.west};

  std::string svg =
      svg_begin(kWidth, kHeight, std::string(map_layer_name(inputs.layer)) + " at " + when);
  svg += title_part(inputs, when, places.latitudes.size(), places.longitudes.size());
  const ShownGrid grid = shown_grid(f, places);
  svg += bands_part(f, grid, shown, bands);
  svg += smooth_bands_part(f, grid, shown, bands);
  if (inputs.sun) svg += night_part(f, *inputs.sun);
  if (inputs.coastlines) svg += coastline_part(f, *inputs.coastlines);
  svg += axes_part(f);
  svg += dip_equator_part(f, dip_equator);
  if (inputs.sun) {
    svg += subsolar_mark(f.x(inputs.sun->subsolar.longitude), f.y(inputs.sun->subsolar.latitude));
  }
  svg += svg_rect(kLeft, kTop, kMapWidth, kMapHeight, "fill=\"none\" stroke=\"#000000\"");
  svg += legend_part(inputs.layer, bands, shown.missing, inputs.sun != nullptr);
  svg += notes_part(inputs);
  svg += "</svg>\n";
  return svg;
}

std::vector<ionpred::DipEquatorPoint> map_dip_equator() {
  std::vector<float> longitudes;
  for (int lon = kDipEquatorWest; lon <= kDipEquatorEast; ++lon) {
    longitudes.push_back(static_cast<float>(lon));
  }
  return ionpred::dip_equator(longitudes);
}

MapLayer map_layer(const std::string& option, const std::string& name) {
  for (const MapLayer layer : {MapLayer::foE, MapLayer::foF1, MapLayer::foF2}) {
    if (name == map_layer_name(layer)) return layer;
  }
  throw UsageError(option + ": " + name + " is not foE, foF1 or foF2");
}

const char* map_layer_name(MapLayer layer) {
  switch (layer) {
    case MapLayer::foE:
      return "foE";
    case MapLayer::foF1:
      return "foF1";
    case MapLayer::foF2:
      break;
  }
  return "foF2";
}

}  // namespace ionpred::batch
