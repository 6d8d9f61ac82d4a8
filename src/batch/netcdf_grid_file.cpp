#include "batch/netcdf_grid_file.hpp"

#include <hdf5.h>
#include <netcdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ionpred/version.hpp>
#include <string_view>

#include "batch/command_errors.hpp"
#include "batch/netcdf_provenance.hpp"
#include "batch/number_text.hpp"

namespace ionpred::batch {

namespace {

constexpr std::size_t kChunkBands = 8;  // chunks of one time of a variable
constexpr float kFill = NC_FILL_FLOAT;  // foF1 where no F1 layer is reported

void put_text(int ncid, int varid, const char* name, std::string_view value, int& status) {
  if (status == NC_NOERR) status = nc_put_att_text(ncid, varid, name, value.size(), value.data());
}

void put_int(int ncid, int varid, const char* name, int value, int& status) {
  if (status == NC_NOERR) status = nc_put_att_int(ncid, varid, name, NC_INT, 1, &value);
}

void put_float(int ncid, int varid, const char* name, float value, int& status) {
  if (status == NC_NOERR) status = nc_put_att_float(ncid, varid, name, NC_FLOAT, 1, &value);
}

}  // namespace

void NetcdfGridFile::check(int status, const char* doing) {
  if (status == NC_NOERR) return;
  // The system's reason, when a failing system call left one: the library's own message
  // for a write that fails is no more than "HDF error".
  const int error = errno;
  abort();
  std::string reason = nc_strerror(status);
  if (error != 0) reason = std::string(std::strerror(error)) + " (" + reason + ")";
  throw OutputError("cannot " + std::string(doing) + " NetCDF file " + shown_path_ + ": " + reason);
}

void NetcdfGridFile::abort() {
  // The library keeps a file whose close failed open; aborting releases it, so that
  // nothing of it is left for the library's own clean-up at exit.
  const int id = ncid_;
  ncid_ = -1;
  if (id >= 0) nc_abort(id);
}

NetcdfGridFile::NetcdfGridFile(const std::string& path, const std::string& shown,
                               const ionpred::GridPlaces& places, const GridRunInputs& inputs)
    : shown_path_(shown), rows_(places.latitudes.size()), columns_(places.longitudes.size()) {
  // A file whose writes have failed cannot be closed: the HDF5 library under NetCDF then
  // keeps it open however it is released, and its clean-up at exit, which would close it
  // again, crashes. That clean-up is not installed; a file that was closed is complete
  // without it, and the system releases the rest at exit. It must be asked for before the
  // library's first use.
  static const bool no_cleanup_at_exit = H5dont_atexit() >= 0;
  (void)no_cleanup_at_exit;

  errno = 0;
  check(nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid_), "create");
  define(places, inputs);
}

void NetcdfGridFile::define(const ionpred::GridPlaces& places, const GridRunInputs& inputs) {
  // Dimensions and coordinate variables.
  errno = 0;
  int time_dim = -1, lat_dim = -1, lon_dim = -1, lat_var = -1, lon_var = -1;
  int status = nc_def_dim(ncid_, "time", NC_UNLIMITED, &time_dim);
  if (status == NC_NOERR) status = nc_def_dim(ncid_, "lat", rows_, &lat_dim);
  if (status == NC_NOERR) status = nc_def_dim(ncid_, "lon", columns_, &lon_dim);
  if (status == NC_NOERR) status = nc_def_var(ncid_, "time", NC_DOUBLE, 1, &time_dim, &time_var_);
  if (status == NC_NOERR) status = nc_def_var(ncid_, "lat", NC_FLOAT, 1, &lat_dim, &lat_var);
  if (status == NC_NOERR) status = nc_def_var(ncid_, "lon", NC_FLOAT, 1, &lon_dim, &lon_var);
  char time_units[64];
  std::snprintf(time_units, sizeof time_units, "hours since %04d-01-01 00:00:00", inputs.year);
  put_text(ncid_, time_var_, "standard_name", "time", status);
  put_text(ncid_, time_var_, "long_name", "universal time", status);
  put_text(ncid_, time_var_, "units", time_units, status);
  // The model takes every year by the Gregorian leap rule, before 1582 too.
  put_text(ncid_, time_var_, "calendar", "proleptic_gregorian", status);
  put_text(ncid_, time_var_, "axis", "T", status);
  put_text(ncid_, lat_var, "standard_name", "latitude", status);
  put_text(ncid_, lat_var, "long_name", "geographic latitude", status);
  put_text(ncid_, lat_var, "units", "degrees_north", status);
  put_text(ncid_, lat_var, "axis", "Y", status);
  put_text(ncid_, lon_var, "standard_name", "longitude", status);
  put_text(ncid_, lon_var, "long_name", "geographic longitude", status);
  put_text(ncid_, lon_var, "units", "degrees_east", status);
  put_text(ncid_, lon_var, "axis", "X", status);
  check(status, "define the coordinates of");

  // The three frequencies, each time in kChunkBands bands of latitude (a chunk of a few
  // hundred kilobytes at 0.25 degrees, so that compression needs little memory), compressed.
  const int dims[3] = {time_dim, lat_dim, lon_dim};
  const std::size_t band = std::max<std::size_t>(1, (rows_ + kChunkBands - 1) / kChunkBands);
  const std::size_t chunk[3] = {1, rows_ > 0 ? std::min(rows_, band) : 1,
                                columns_ > 0 ? columns_ : 1};
  struct Layer {
    const char* name;
    const char* long_name;
    int* var;
  };
  const Layer layers[] = {
      {"foE", "critical frequency of the E layer", &foe_var_},
      {"foF1", "critical frequency of the F1 layer", &fof1_var_},
      {"foF2", "critical frequency of the F2 layer", &fof2_var_},
  };
  for (const Layer& layer : layers) {
    if (status == NC_NOERR) status = nc_def_var(ncid_, layer.name, NC_FLOAT, 3, dims, layer.var);
    if (status == NC_NOERR) status = nc_def_var_chunking(ncid_, *layer.var, NC_CHUNKED, chunk);
    if (status == NC_NOERR && inputs.deflate_level > 0) {
      status = nc_def_var_deflate(ncid_, *layer.var, 1, 1, inputs.deflate_level);
    }
    // One time of a variable is written at a time: a cache of one chunk is enough, and keeps
    // the memory of a large grid to a few chunks.
    if (status == NC_NOERR) {
      status =
          nc_set_var_chunk_cache(ncid_, *layer.var, chunk[1] * chunk[2] * sizeof(float), 1, 1.0f);
    }
    if (status == NC_NOERR) status = nc_def_var_fill(ncid_, *layer.var, 0, &kFill);
    put_text(ncid_, *layer.var, "long_name", layer.long_name, status);
    put_text(ncid_, *layer.var, "units", "MHz", status);
  }
  put_text(ncid_, fof1_var_, "comment",
           "fill value where no F1 layer is predicted: at night, beyond the limiting solar "
           "zenith angle, and where foF1 would not exceed foE",
           status);
  check(status, "define the variables of");

  // The run, as global attributes.
  put_text(ncid_, NC_GLOBAL, "Conventions", "CF-1.8", status);
  put_text(ncid_, NC_GLOBAL, "title", "Critical frequencies of the ionospheric E, F1 and F2 layers",
           status);
  if (status == NC_NOERR) status = put_provenance_attributes(ncid_, inputs.provenance);
  put_text(ncid_, NC_GLOBAL, "comment",
           "frequencies rounded to 0.001 MHz, equal to those of the interactive ionpred program "
           "for the same place, day, time and sunspot number",
           status);
  put_int(ncid_, NC_GLOBAL, "year", inputs.year, status);
  put_int(ncid_, NC_GLOBAL, "first_day_of_year", inputs.first_day, status);
  put_int(ncid_, NC_GLOBAL, "last_day_of_year", inputs.last_day, status);
  put_float(ncid_, NC_GLOBAL, "sunspot_number", inputs.sunspot_number, status);
  put_text(ncid_, NC_GLOBAL, "coefficient_directory", inputs.coefficient_directory, status);
  check(status, "write the attributes of");
  check(nc_enddef(ncid_), "define");

  check(nc_put_var_float(ncid_, lat_var, places.latitudes.data()), "write the latitudes of");
  check(nc_put_var_float(ncid_, lon_var, places.longitudes.data()), "write the longitudes of");
}

NetcdfGridFile::~NetcdfGridFile() {
  // A file not closed is incomplete: its writer removes it.
  abort();
}

void NetcdfGridFile::append_day(int day_number, std::span<const ionpred::UniversalTime> times,
                                const std::vector<ionpred::LayerFrequencies>& values) {
  if (times.empty()) return;

  // Time coordinates: hours since the start of the year.
  std::vector<double> hours;
  for (const ionpred::UniversalTime& t : times) {
    hours.push_back(24.0 * (day_number - 1) + t.hour + t.minute / 60.0);
  }
  const std::size_t time_start[1] = {times_written_};
  const std::size_t time_count[1] = {times.size()};
  errno = 0;
  check(nc_put_vara_double(ncid_, time_var_, time_start, time_count, hours.data()),
        "write the times of");

  // The frequencies, layer by layer.
  const std::size_t start[3] = {times_written_, 0, 0};
  const std::size_t count[3] = {times.size(), rows_, columns_};
  buffer_.resize(values.size());
  struct Layer {
    int var;
    float (*value)(const ionpred::LayerFrequencies&);  // the layer's value, or the fill value
    const char* name;
  };
  for (const Layer layer :
       {Layer{foe_var_, [](const ionpred::LayerFrequencies& v) { return v.foe; }, "foE"},
        Layer{fof1_var_, [](const ionpred::LayerFrequencies& v) { return v.fof1.value_or(kFill); },
              "foF1"},
        Layer{fof2_var_, [](const ionpred::LayerFrequencies& v) { return v.fof2; }, "foF2"}}) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      buffer_[k] = static_cast<float>(require_finite(layer.value(values[k]), layer.name));
    }
    check(nc_put_vara_float(ncid_, layer.var, start, count, buffer_.data()), "write");
  }
  times_written_ += times.size();

  // Onto the disk now, so that a full disk is noticed at this block and not at the end.
  check(nc_sync(ncid_), "write");
}

void NetcdfGridFile::close() {
  if (ncid_ < 0) return;
  errno = 0;
  const int status = nc_close(ncid_);
  if (status == NC_NOERR) ncid_ = -1;
  check(status, "close");
}

}  // namespace ionpred::batch
