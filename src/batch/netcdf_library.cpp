#include "batch/netcdf_library.hpp"

#include <string>

#include "batch/command_errors.hpp"
#include "batch/shared_library.hpp"

namespace ionpred::batch {

namespace {

// The shared libraries, as Debian's libnetcdf19 and libhdf5-103-1 install them. HDF5 is the
// one that NetCDF itself loads; it is opened by name as well so that its functions are bound
// from it alone.
constexpr const char* kNetcdfLibrary = "libnetcdf.so.19";
constexpr const char* kHdf5Library = "libhdf5_serial.so.103";

constexpr const char* kFailure = "cannot use NetCDF: ";

[[noreturn]] void fail(const std::string& what) {
  throw OutputError(kFailure + what);
}

// A function or variable of a library (or of one it depends on), by name.
template <typename Pointer>
void bind(void* library, const char* library_name, const char* name, Pointer& pointer) {
  void* address = shared_library_symbol(library, name);
  if (address == nullptr) fail(std::string("no ") + name + " in " + library_name);
  pointer = reinterpret_cast<Pointer>(address);
}

NetcdfLibrary load_netcdf() {
  // NetCDF with HDF5 beneath it, and HDF5 by name; both kept open for the rest of the run.
  void* const netcdf = open_shared_library(kNetcdfLibrary, kFailure);
  void* const hdf5 = open_shared_library(kHdf5Library, kFailure);
  NetcdfLibrary n{};
  const auto nc = [&](const char* name, auto& pointer) {
    bind(netcdf, kNetcdfLibrary, name, pointer);
  };
  const auto h5 = [&](const char* name, auto& pointer) { bind(hdf5, kHdf5Library, name, pointer); };
  nc("nc_create", n.nc_create);
  nc("nc_open", n.nc_open);
  nc("nc_enddef", n.nc_enddef);
  nc("nc_close", n.nc_close);
  nc("nc_abort", n.nc_abort);
  nc("nc_def_dim", n.nc_def_dim);
  nc("nc_def_var", n.nc_def_var);
  nc("nc_def_var_chunking", n.nc_def_var_chunking);
  nc("nc_def_var_deflate", n.nc_def_var_deflate);
  nc("nc_def_var_fill", n.nc_def_var_fill);
  nc("nc_put_att_text", n.nc_put_att_text);
  nc("nc_put_att_int", n.nc_put_att_int);
  nc("nc_put_att_float", n.nc_put_att_float);
  nc("nc_put_var_float", n.nc_put_var_float);
  nc("nc_put_var_double", n.nc_put_var_double);
  nc("nc_put_var_string", n.nc_put_var_string);
  nc("nc_inq_varid", n.nc_inq_varid);
  nc("nc_inq_var", n.nc_inq_var);
  nc("nc_inq_dimlen", n.nc_inq_dimlen);
  nc("nc_get_vara_int", n.nc_get_vara_int);
  nc("nc_strerror", n.nc_strerror);
  h5("H5dont_atexit", n.H5dont_atexit);
  h5("H5open", n.H5open);
  h5("H5check_version", n.H5check_version);
  h5("H5Eset_auto2", n.H5Eset_auto2);
  h5("H5Fopen", n.H5Fopen);
  h5("H5Fflush", n.H5Fflush);
  h5("H5Fclose", n.H5Fclose);
  h5("H5Pcreate", n.H5Pcreate);
  h5("H5Pclose", n.H5Pclose);
  h5("H5Pset_libver_bounds", n.H5Pset_libver_bounds);
  h5("H5Pset_chunk_cache", n.H5Pset_chunk_cache);
  h5("H5Pget_chunk", n.H5Pget_chunk);
  h5("H5Pget_nfilters", n.H5Pget_nfilters);
  h5("H5Pget_filter2", n.H5Pget_filter2);
  h5("H5Dopen2", n.H5Dopen2);
  h5("H5Dget_create_plist", n.H5Dget_create_plist);
  h5("H5Dget_space", n.H5Dget_space);
  h5("H5Dset_extent", n.H5Dset_extent);
  h5("H5Dwrite", n.H5Dwrite);
  h5("H5Dwrite_chunk", n.H5Dwrite_chunk);
  h5("H5Dclose", n.H5Dclose);
  h5("H5Screate_simple", n.H5Screate_simple);
  h5("H5Sselect_hyperslab", n.H5Sselect_hyperslab);
  h5("H5Sclose", n.H5Sclose);
  h5("H5P_CLS_FILE_ACCESS_ID_g", n.H5P_CLS_FILE_ACCESS_ID_g);
  h5("H5P_CLS_DATASET_ACCESS_ID_g", n.H5P_CLS_DATASET_ACCESS_ID_g);
  h5("H5T_NATIVE_DOUBLE_g", n.H5T_NATIVE_DOUBLE_g);
  h5("H5T_NATIVE_FLOAT_g", n.H5T_NATIVE_FLOAT_g);
  return n;
}

}  // namespace

const NetcdfLibrary& netcdf_library() {
  static const NetcdfLibrary loaded = load_netcdf();
  return loaded;
}

// The flag of read_write() is the header's: its macro without the calls in front of it.
#undef H5CHECK
#undef H5OPEN
#define H5CHECK
#define H5OPEN
static_assert(NetcdfLibrary::kReadWrite == H5F_ACC_RDWR);

}  // namespace ionpred::batch
