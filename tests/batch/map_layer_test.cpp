// The map of a layer on a small grid of chosen values: each layer's values under its own name,
// and places without an F1 layer in a hatch of their own, never in a colour of the scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/command_errors.hpp"
#include "batch/map_plot.hpp"

using namespace ionpred::batch;

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The rectangles and polygons of the picture, one a line, as the renderer writes them.
std::vector<std::string> lines_starting(const std::string& svg, const std::string& start) {
  std::vector<std::string> found;
  for (std::size_t at = svg.find("\n" + start); at != std::string::npos;
       at = svg.find("\n" + start, at + 1)) {
    found.push_back(svg.substr(at + 1, svg.find('\n', at + 1) - at - 1));
  }
  return found;
}

// A grid of three latitudes (60 S, 0, 60 N) by three longitudes a third of the circle apart:
// foE 1, 2, 3 MHz by row, foF2 ten times as much, and foF1 4 MHz at the equator, 6 MHz at 60 N
// and none at 60 S (a polar night).
struct SmallGrid {
  ionpred::GridPlaces places{{-60.0f, 0.0f, 60.0f}, {-120.0f, 0.0f, 120.0f}};
  std::vector<ionpred::LayerFrequencies> values;

  SmallGrid() {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        ionpred::LayerFrequencies v;
        v.foe = static_cast<float>(row + 1);
        v.fof2 = 10.0f * v.foe;
        if (row == 1) v.fof1 = 4.0f;
        if (row == 2) v.fof1 = 6.0f + static_cast<float>(column);
        values.push_back(v);
      }
    }
  }

  std::string map(MapLayer layer) const {
    MapPlotInputs inputs;
    inputs.layer = layer;
    inputs.year = 1990;
    inputs.day_number = 172;
    inputs.range = {false, 0.0, 20.0};
    return render_map_plot(places, values, {}, inputs);
  }
};

TEST(MapLayer, EachLayerIsDrawnFromItsValuesUnderItsName) {
  struct Case {
    MapLayer layer;
    const char* name;
    const char* title;
  };
  const Case cases[] = {
      {MapLayer::foE, "foE", "foE, critical frequency of the E layer, at 00:00 UT"},
      {MapLayer::foF1, "foF1", "foF1, critical frequency of the F1 layer, at 00:00 UT"},
      {MapLayer::foF2, "foF2", "foF2, critical frequency of the F2 layer, at 00:00 UT"},
  };
  const SmallGrid grid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map_layer("--layer", c.name), c.layer);
    const std::string svg = grid.map(c.layer);
    EXPECT_TRUE(has(svg, c.title));
    EXPECT_TRUE(has(svg, std::string("<title>") + c.name + " at 00:00 UT"));
    EXPECT_TRUE(has(svg, std::string(">") + c.name + " (MHz)<"));
  }
  // Colours of the values: foE 1 to 3 MHz and foF2 10 to 30 MHz on a range of 0 to 20 MHz in
  // 2 MHz bands: foE in the lowest two bands, foF2 in the highest.
  EXPECT_NE(grid.map(MapLayer::foE), grid.map(MapLayer::foF2));
  try {
    map_layer("layer", "foF3");
    ADD_FAILURE() << "foF3 taken";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), "layer: foF3 is not foE, foF1 or foF2");
  }
}

TEST(MapLayer, NoF1LayerHasAHatchAndAnEntryOfItsOwn) {
  const SmallGrid grid;
  const std::string svg = grid.map(MapLayer::foF1);
  EXPECT_TRUE(has(svg, "<pattern id=\"no-layer\""));
  EXPECT_TRUE(has(svg, ">no F1 layer<"));

  // The cells of the southern row (60 S, reaching from 90 S to 30 S: y from 320 to 440 at 2
  // pixels a degree below y = 80 at 90 N) are hatched, all of them; the others are not.
  int hatched = 0;
  for (const std::string& rect : lines_starting(svg, "<rect ")) {
    const bool south = has(rect, "y=\"320\" ") && has(rect, "height=\"120.02\"");
    const bool hatch = has(rect, "fill=\"url(#no-layer)\"");
    if (has(rect, "stroke=")) continue;  // the legend's boxes
    EXPECT_EQ(south, hatch) << rect;
    hatched += hatch ? 1 : 0;
  }
  EXPECT_GT(hatched, 0);

  // The smoothed band limits stay between the rows that have the layer: north of the equator
  // (y at most 260), none over the hatched south.
  const std::vector<std::string> polygons = lines_starting(svg, "<polygon points=\"");
  EXPECT_FALSE(polygons.empty());
  for (const std::string& polygon : polygons) {
    const std::string points = polygon.substr(16, polygon.find('"', 16) - 16);
    for (std::size_t comma = points.find(','); comma != std::string::npos;
         comma = points.find(',', comma + 1)) {
      EXPECT_LE(std::stod(points.substr(comma + 1)), 260.0) << polygon;
    }
  }

  // The legend's entry: a box in the hatch under the scale, beside its words.
  EXPECT_EQ(lines_starting(svg, "<rect x=\"830\"").size(), 10u + 1u);  // 10 bands, the entry
  EXPECT_TRUE(has(svg, "fill=\"url(#no-layer)\" stroke=\"#000000\""));

  // Where every place has its layer there is no hatch and no entry.
  for (const MapLayer layer : {MapLayer::foE, MapLayer::foF2}) {
    const std::string other = grid.map(layer);
    EXPECT_FALSE(has(other, "no-layer"));
    EXPECT_FALSE(has(other, " layer</text>"));
  }
}

}  // namespace
