// A world map of foF2 at one universal time as an SVG picture.
#pragma once

#include <string>
#include <vector>

#include "ionpred/predictor.hpp"
#include "predictor/dip_equator.hpp"

namespace ionpred::batch {

// What the map shows, for its title.
struct MapPlotInputs {
  int year;  // after the century rule
  int day_number;
  float sunspot_number;
  ionpred::UniversalTime time;
};

// An SVG picture of foF2 over the globe, in an equirectangular projection from 180 degrees
// west to 180 degrees east: each grid value fills its cell in the colour of its band, the
// bands (1, 2 or 5 times a power of ten MHz wide) explained by a colour scale with its
// limits; a graticule every 30 degrees with labelled axes; and the dip equator.
//
// Given:    places        the grid (longitudes 0 to 360 are shown as -180 to 180)
//           values        latitudes x longitudes values of one time, as Predictor::grid gives
//                         them for a single time
//           dip_equator   points of the dip equator, west to east
//           inputs        for the title
std::string render_map_plot(const ionpred::GridPlaces& places,
                            const std::vector<ionpred::LayerFrequencies>& values,
                            const std::vector<detail::DipEquatorPoint>& dip_equator,
                            const MapPlotInputs& inputs);

}  // namespace ionpred::batch
