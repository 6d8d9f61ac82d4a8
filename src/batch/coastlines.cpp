#include "batch/coastlines.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "batch/command_errors.hpp"
#include "batch/netcdf_header.hpp"
#include "batch/netcdf_library.hpp"

namespace ionpred::batch {

namespace {

constexpr int kAntarcticGroundingLine = 6;  // drawn instead as the ice front, level 5

// The bits of a segment's packed description: points, level, exit and entry sides.
constexpr int kPointsShift = 9;
// The level takes bits 6 to 8 and the point count the bits from 9 up: 2 points at level 1 pack to
// 2 * 512 + 64 = 1088, plus the side bits below.
constexpr int kLevelShift = 6;
constexpr int kLevelMask = 7;

class NetcdfReader {
 public:
  // The libraries are opened here, at the first NetCDF file. The file is checked before the
  // library is given it (see netcdf_header.hpp).
  explicit NetcdfReader(const std::string& path) : lib_(netcdf_library()), path_(path) {
    const NetcdfFileCheck check = check_netcdf_file(path);
    if (check.fault) refuse(*check.fault);
    size_ = check.size;
    if (lib_.nc_open(path.c_str(), NC_NOWRITE, &ncid_) != NC_NOERR) {
      ncid_ = -1;
      throw InputError("cannot read coastline file " + path + ": not a netCDF file");
    }
  }
  ~NetcdfReader() {
    if (ncid_ >= 0) lib_.nc_close(ncid_);
  }
  NetcdfReader(const NetcdfReader&) = delete;
  NetcdfReader& operator=(const NetcdfReader&) = delete;

  int scalar(const char* name) const {
    const std::vector<int> v = ints(name, 1);
    return v[0];
  }

  // A variable of `count` values, read as ints. No file holds more values than bytes (a
  // count beyond that is refused before anything is allocated for it), so that lengths read
  // from the file bound what is taken in memory by the size of the file.
  std::vector<int> ints(const char* name, std::size_t count) const {
    if (count > size_) {
      refuse(std::string(name) + ": " + std::to_string(count) + " values, more than the " +
             std::to_string(size_) + " bytes of the file hold");
    }
    // Its dimensions are counted before the one is asked for: the library writes as many
    // numbers as the variable has.
    int var = -1, dims = 0, dim = -1;
    std::size_t length = 0;
    if (lib_.nc_inq_varid(ncid_, name, &var) != NC_NOERR ||
        lib_.nc_inq_var(ncid_, var, nullptr, nullptr, &dims, nullptr, nullptr) != NC_NOERR ||
        dims != 1 ||
        lib_.nc_inq_var(ncid_, var, nullptr, nullptr, nullptr, &dim, nullptr) != NC_NOERR ||
        lib_.nc_inq_dimlen(ncid_, dim, &length) != NC_NOERR || length < count) {
      refuse(std::string("no variable ") + name + " of " + std::to_string(count) + " values");
    }
    std::vector<int> values(count);
    const std::size_t start = 0;
    if (count > 0 && lib_.nc_get_vara_int(ncid_, var, &start, &count, values.data()) != NC_NOERR) {
      refuse(std::string("cannot read ") + name);
    }
    return values;
  }

  [[noreturn]] void refuse(const std::string& what) const {
    throw InputError("cannot read coastline file " + path_ + ": " + what);
  }

 private:
  const NetcdfLibrary& lib_;
  std::string path_;
  std::uint64_t size_ = 0;  // bytes of the file
  int ncid_ = -1;
};

}  // namespace

BinnedShorelines read_binned_coastlines(const std::string& path) {
  const NetcdfReader file(path);

  // The bins: their size and how many span the longitudes.
  const int bin_minutes = file.scalar("Bin_size_in_minutes");
  const int bins_across = file.scalar("N_bins_in_360_longitude_range");
  const int bins = file.scalar("N_bins_in_file");
  const int segments = file.scalar("N_segments_in_file");
  const int points = file.scalar("N_points_in_file");
  if (bin_minutes <= 0 || bins_across <= 0 || bins <= 0 || segments < 0 || points < 0) {
    file.refuse("not a binned shoreline file");
  }
  const std::vector<int> first_segment = file.ints("Id_of_first_segment_in_a_bin", bins);
  const std::vector<int> bin_segments = file.ints("N_segments_in_a_bin", bins);
  const std::vector<int> info =
      file.ints("Embedded_npts_levels_exit_entry_for_a_segment", segments);
  const std::vector<int> first_point = file.ints("Id_of_first_point_in_a_segment", segments);
  const std::vector<int> dx = file.ints("Relative_longitude_from_SW_corner_of_bin", points);
  const std::vector<int> dy = file.ints("Relative_latitude_from_SW_corner_of_bin", points);

  // Each segment belongs to one bin, and each point to one segment: what the bins name is
  // bounded by the file, and so the time and memory taken.
  std::int64_t named = 0;
  for (const int n : bin_segments) named += std::max(n, 0);
  if (named > segments) file.refuse("its bins name more segments than the file holds");

  // Each segment of each bin, as steps from the bin's south-west corner.
  BinnedShorelines binned{bin_minutes, bins_across, {}};
  std::int64_t drawn = 0;  // points taken
  for (int b = 0; b < bins; ++b) {
    // Numbers of the file, added as 64-bit ones: no sum of two of them overflows.
    const std::int64_t first = first_segment[b], end = first + bin_segments[b];
    for (std::int64_t s = first; s < end; ++s) {
      if (s < 0 || s >= segments) file.refuse("a bin names a segment beyond the file");
      const std::int64_t count = static_cast<std::uint32_t>(info[s]) >> kPointsShift;
      int level = (info[s] >> kLevelShift) & kLevelMask;
      if (level == kAntarcticGroundingLine) continue;
      if (level != 1 && level != 2 && level != 5) continue;
      if (count < 2) continue;
      const std::int64_t from = first_point[s];
      if (from < 0 || from + count > points) {
        file.refuse("a segment reaches beyond the points of the file");
      }
      drawn += count;
      if (drawn > points) file.refuse("its segments take more points than the file holds");
      BinnedSegment segment{b, level, {}, {}};
      for (std::int64_t p = from; p < from + count; ++p) {
        // The offsets are unsigned 16-bit numbers stored as signed ones.
        segment.east.push_back(static_cast<std::uint16_t>(dx[p]));
        segment.north.push_back(static_cast<std::uint16_t>(dy[p]));
      }
      binned.segments.push_back(std::move(segment));
    }
  }
  return binned;
}

std::vector<Shoreline> read_coastlines(const std::string& path) {
  return place_shorelines(read_binned_coastlines(path));
}

std::vector<Shoreline> coastlines_for_map(const std::string& path, std::string& note) {
  note.clear();
  if (path == "none") {
    note = "coastlines not drawn";
    return {};
  }
  // A file named by the user is never replaced by the packaged one: if it cannot be read, the
  // InputError goes to the caller.
  if (!path.empty()) return read_coastlines(path);
  std::error_code error;
  // With the error code this does not throw; a path that cannot be examined counts as not
  // installed.
  if (!std::filesystem::is_regular_file(kPackagedCoastlineFile, error)) {
    note = "coastlines not drawn: install Debian's gmt-gshhg-low or give --coastlines FILE";
    return {};
  }
  return read_coastlines(kPackagedCoastlineFile);
}

}  // namespace ionpred::batch
