// A world map of foF2 at one universal time as an SVG picture.
#pragma once

#include <string>
#include <vector>

#include "batch/coastlines.hpp"
#include "batch/colour_range.hpp"
#include "batch/terminator.hpp"
#include "ionpred/geometry.hpp"
#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// What the map shows, for its title, and what it draws over the values.
struct MapPlotInputs {
  int year = 0;  // after the century rule
  int day_number = 1;
  float sunspot_number = 0.0f;
  ionpred::UniversalTime time;
  ColourRange range = {true, 0.0, 0.0};                // the colour range of foF2
  double west = -180.0;                                // western edge, degrees east: -180 or 0
  const std::vector<Shoreline>* coastlines = nullptr;  // none when empty or null
  std::string coastline_note;                          // why there are none, shown in small print
  const SunOnMap* sun = nullptr;                       // the terminator and subsolar point, or none
  bool synthetic = false;                              // from the demonstration coefficients
};

// An SVG picture of foF2 over the globe, in an equirectangular projection over 360 degrees of
// longitude from the western edge: each grid value fills its cell in the colour of its band,
// the bands (1, 2 or 5 times a power of ten MHz wide) explained by a colour scale with its
// limits; coastlines and lake shores; the night side of the terminator shaded and the
// subsolar point marked; a graticule every 30 degrees with labelled axes; the dip equator;
// and the notes (no coastlines, synthetic coefficients) at the foot.
//
// Given:    places        the grid (longitudes are shown within the western edge and 360
//                         degrees east of it)
//           values        latitudes x longitudes values of one time, as Predictor::grid gives
//                         them for a single time
//           dip_equator   points of the dip equator, west to east from -180 to 180 degrees
//                         (map_dip_equator)
//           inputs        for the title and what is drawn over the values
std::string render_map_plot(const ionpred::GridPlaces& places,
                            const std::vector<ionpred::LayerFrequencies>& values,
                            const std::vector<ionpred::DipEquatorPoint>& dip_equator,
                            const MapPlotInputs& inputs);

// The same picture of another layer: "foF2" is render_map_plot itself; "foE" and "foF1" are
// drawn from that layer's values under that layer's name (title, heading and scale), foF1 as
// 0 where no F1 layer is predicted. `inputs.range` is the caller's: the layer's own fixed one
// is default_colour_range(layer).
//
// Throws UsageError ("layer: X is not foE, foF1 or foF2") for another layer name.
std::string render_layer_map_plot(const ionpred::GridPlaces& places,
                                  const std::vector<ionpred::LayerFrequencies>& values,
                                  const std::vector<ionpred::DipEquatorPoint>& dip_equator,
                                  const MapPlotInputs& inputs, const std::string& layer);

// The dip equator as the maps draw it: at every whole degree of longitude from -180 to 180.
std::vector<ionpred::DipEquatorPoint> map_dip_equator();

}  // namespace ionpred::batch
