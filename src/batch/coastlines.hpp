// Coastlines and lake shores for the world map, from the binned shoreline files of Debian's
// gmt-gshhg-low package (netCDF; the low-resolution file binned_GSHHS_l.nc).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ionpred::batch {

// Where the gmt-gshhg-low package installs its low-resolution shoreline file.
inline constexpr const char* kPackagedCoastlineFile = "/usr/share/gmt-gshhg/binned_GSHHS_l.nc";

// One piece of shoreline within a bin of the file.
struct Shoreline {
  int level;                      // 1 land and sea, 2 lake, 3 island in a lake, 4 pond, 5 and 6
                                  // the Antarctic ice front and grounding line
  std::vector<float> longitudes;  // degrees east, 0 to 360
  std::vector<float> latitudes;   // degrees north
};

// The shorelines of levels 1 (coasts), 2 (lakes) and 5 (the Antarctic ice front) of a binned
// shoreline file: each bin's segments, their points placed from the south-west corner of the
// bin in steps of 1/65535 of the bin size.
//
// Given:    path   the netCDF file
// Throws InputError naming the file when it cannot be opened or is not a binned shoreline
// file.
std::vector<Shoreline> read_coastlines(const std::string& path);

// The shorelines for a map: from `path` when it is given and is not "none", else from the
// packaged file when it is there; empty (with no error) when neither is wanted or present.
//
// Given:    path   the --coastlines option: empty for the packaged file, "none" for no
//                  coastlines, else a file
// Returns:  the shorelines, and in `note` why there are none when there are none
// Throws InputError when a named file cannot be read.
std::vector<Shoreline> coastlines_for_map(const std::string& path, std::string& note);

}  // namespace ionpred::batch
