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

// The layers a map shows.
enum class MapLayer { foE, foF1, foF2 };

// The layer of a name: "foE", "foF1" or "foF2".
//
// Throws UsageError ("OPTION: X is not foE, foF1 or foF2") for another name.
MapLayer map_layer(const std::string& option, const std::string& name);

// The name of a layer, "foE", "foF1" or "foF2".
const char* map_layer_name(MapLayer layer);

// What the map shows, for its title, and what it draws over the values.
struct MapPlotInputs {
  MapLayer layer = MapLayer::foF2;
  int year = 0;  // after the century rule
  int day_number = 1;
  float sunspot_number = 0.0f;
  ionpred::UniversalTime time;
  ColourRange range = {true, 0.0, 0.0};                // the colour range of the layer
  double west = -180.0;                                // western edge, degrees east: -180 or 0
  const std::vector<Shoreline>* coastlines = nullptr;  // none when empty or null
  std::string coastline_note;                          // why there are none, shown in small print
  const SunOnMap* sun = nullptr;                       // the terminator and subsolar point, or none
  bool synthetic = false;                              // from the demonstration coefficients
};

// An SVG picture of a layer's critical frequency over the globe, in an equirectangular
// projection over 360 degrees of longitude from the western edge: each grid value fills its
// cell in the colour of its band, the bands (1, 2 or 5 times a power of ten MHz wide)
// explained by a colour scale with its limits; where no F1 layer is predicted (foF1 only) a
// grey hatch of its own, with its own entry under the scale, and never a colour of a value;
// coastlines and lake shores, a dark line over a light halo; the night side of the terminator
// shaded and the subsolar point marked; a graticule every 30 degrees with labelled axes; the
// dip equator; and the notes (no coastlines, synthetic coefficients) at the foot.
//
// Given:    places        the grid (longitudes are shown within the western edge and 360
//                         degrees east of it)
//           values        latitudes x longitudes values of one time, as Predictor::grid gives
//                         them for a single time
//           dip_equator   points of the dip equator, west to east from -180 to 180 degrees
//                         (map_dip_equator)
//           inputs        the layer, for the title and what is drawn over the values
std::string render_map_plot(const ionpred::GridPlaces& places,
                            const std::vector<ionpred::LayerFrequencies>& values,
                            const std::vector<ionpred::DipEquatorPoint>& dip_equator,
                            const MapPlotInputs& inputs);

// The dip equator as the maps draw it: at every whole degree of longitude from -180 to 180.
std::vector<ionpred::DipEquatorPoint> map_dip_equator();

}  // namespace ionpred::batch
