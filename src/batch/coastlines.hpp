// Coastlines and lake shores for the world map, from the binned shoreline files of Debian's
// gmt-gshhg-low package (netCDF; the low-resolution file binned_GSHHS_l.nc).
#pragma once

#include <string>
#include <vector>

#include "batch/coastline_pack.hpp"

namespace ionpred::batch {

// Where the gmt-gshhg-low package installs its low-resolution shoreline file.
inline constexpr const char* kPackagedCoastlineFile = "/usr/share/gmt-gshhg/binned_GSHHS_l.nc";

// The segments of levels 1 (coasts), 2 (lakes) and 5 (the Antarctic ice front) of a binned
// shoreline file, each bin's in turn, with at least two points each.
//
// Given:    path   the netCDF file
// Throws InputError naming the file when it cannot be opened or is not a binned shoreline
// file.
BinnedShorelines read_binned_coastlines(const std::string& path);

// The shorelines of those segments: their points placed from the south-west corner of the
// bin in steps of 1/65535 of the bin size (place_shorelines of read_binned_coastlines).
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
