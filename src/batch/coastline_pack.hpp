// Shorelines for the maps, the segments of a binned shoreline file as that file holds them,
// and a compact file of the segments that needs no NetCDF to read: the web page's map draws
// the same coastlines as ionpred-map's plot-map from it. Both place the points with
// place_shorelines, from the same whole-number steps, so that the coordinates agree to the
// bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ionpred::batch {

// One piece of shoreline within a bin of the file.
struct Shoreline {
  int level;                      // 1 land and sea, 2 lake, 3 island in a lake, 4 pond, 5 and 6
                                  // the Antarctic ice front and grounding line
  std::vector<float> longitudes;  // degrees east, 0 to 360
  std::vector<float> latitudes;   // degrees north
};

// A piece of shoreline within one bin: its points as steps of 1/65535 of the bin's side east
// and north of the bin's south-west corner.
struct BinnedSegment {
  int bin = 0;    // 0 at the north-west, row by row from the north, bins_across a row
  int level = 1;  // 1 coast, 2 lake, 5 Antarctic ice front
  std::vector<std::uint16_t> east, north;
};

// The segments of a binned shoreline file, in the file's order, and the bins they lie in.
struct BinnedShorelines {
  int bin_minutes = 0;  // the side of a bin, minutes of arc
  int bins_across = 0;  // bins in 360 degrees of longitude
  std::vector<BinnedSegment> segments;
};

// The shorelines of the segments, in degrees: longitudes 0 to 360 east, latitudes north.
std::vector<Shoreline> place_shorelines(const BinnedShorelines& binned);

// The compact file of the segments: "IPCOAST1", then little-endian 32-bit whole numbers
// bin_minutes, bins_across and the number of segments, and for each segment its bin (32
// bits), level (8 bits), number of points (32 bits), the points' steps east and then their
// steps north (16 bits each): some 4 bytes a point. The segments that plot-map draws from
// the low-resolution file of gmt-gshhg-low (11560 of them) take 468 KB.
std::string coastline_pack(const BinnedShorelines& binned);

// The segments of a compact file, as coastline_pack wrote them.
//
// Given:    bytes   the file's contents
//           name    the file's name, for the error
// Throws InputError ("cannot read coastline file NAME: what is wrong") for a file that is not
// one: another start, bins that do not tile the globe, a bin beyond them, a level other than
// 1, 2 or 5, a segment of fewer than two points or more points than the bytes left hold, or
// bytes after the last segment. What is taken in memory is bounded by the size of the file.
BinnedShorelines read_coastline_pack(std::string_view bytes, const std::string& name);

}  // namespace ionpred::batch
