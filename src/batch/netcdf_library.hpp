// NetCDF and HDF5 as ionpred-map uses them: the libraries are opened when the first NetCDF
// file is written or read, not when the program starts. A run that writes tables, JSON lines
// or pictures does not load them and the few dozen libraries beneath them (HDF5, curl and
// its TLS stack, Kerberos, LDAP, ...), whose loading would otherwise be most of the time
// that a short run takes.
//
// The declarations and constants are those of <netcdf.h> and <hdf5.h>; every call goes
// through the functions bound here, each of the type of its declaration and named as it.
#pragma once

#include <hdf5.h>
#include <netcdf.h>

namespace ionpred::batch {

struct NetcdfLibrary {
  // NetCDF: files, definitions, attributes, values, inquiries, messages.
  decltype(&::nc_create) nc_create;
  decltype(&::nc_open) nc_open;
  decltype(&::nc_enddef) nc_enddef;
  decltype(&::nc_close) nc_close;
  decltype(&::nc_abort) nc_abort;
  decltype(&::nc_def_dim) nc_def_dim;
  decltype(&::nc_def_var) nc_def_var;
  decltype(&::nc_def_var_chunking) nc_def_var_chunking;
  decltype(&::nc_def_var_deflate) nc_def_var_deflate;
  decltype(&::nc_def_var_fill) nc_def_var_fill;
  decltype(&::nc_put_att_text) nc_put_att_text;
  decltype(&::nc_put_att_int) nc_put_att_int;
  decltype(&::nc_put_att_float) nc_put_att_float;
  decltype(&::nc_put_var_float) nc_put_var_float;
  decltype(&::nc_put_var_double) nc_put_var_double;
  decltype(&::nc_put_var_string) nc_put_var_string;
  decltype(&::nc_inq_varid) nc_inq_varid;
  decltype(&::nc_inq_var) nc_inq_var;
  decltype(&::nc_inq_dimlen) nc_inq_dimlen;
  decltype(&::nc_get_vara_int) nc_get_vara_int;
  decltype(&::nc_strerror) nc_strerror;

  // HDF5, under NetCDF-4: the library itself, errors, files, property lists, datasets and
  // their chunks, dataspaces.
  decltype(&::H5dont_atexit) H5dont_atexit;
  decltype(&::H5open) H5open;
  decltype(&::H5check_version) H5check_version;
  decltype(&::H5Eset_auto2) H5Eset_auto2;
  decltype(&::H5Fopen) H5Fopen;
  decltype(&::H5Fflush) H5Fflush;
  decltype(&::H5Fclose) H5Fclose;
  decltype(&::H5Pcreate) H5Pcreate;
  decltype(&::H5Pclose) H5Pclose;
  decltype(&::H5Pset_libver_bounds) H5Pset_libver_bounds;
  decltype(&::H5Pset_chunk_cache) H5Pset_chunk_cache;
  decltype(&::H5Pget_chunk) H5Pget_chunk;
  decltype(&::H5Pget_nfilters) H5Pget_nfilters;
  decltype(&::H5Pget_filter2) H5Pget_filter2;
  decltype(&::H5Dopen2) H5Dopen2;
  decltype(&::H5Dget_create_plist) H5Dget_create_plist;
  decltype(&::H5Dget_space) H5Dget_space;
  decltype(&::H5Dset_extent) H5Dset_extent;
  decltype(&::H5Dwrite) H5Dwrite;
  decltype(&::H5Dwrite_chunk) H5Dwrite_chunk;
  decltype(&::H5Dclose) H5Dclose;
  decltype(&::H5Screate_simple) H5Screate_simple;
  decltype(&::H5Sselect_hyperslab) H5Sselect_hyperslab;
  decltype(&::H5Sclose) H5Sclose;

  // The identifiers that HDF5 sets as it starts, which <hdf5.h>'s H5P_FILE_ACCESS,
  // H5P_DATASET_ACCESS, H5T_NATIVE_DOUBLE and H5T_NATIVE_FLOAT read.
  const hid_t* H5P_CLS_FILE_ACCESS_ID_g;
  const hid_t* H5P_CLS_DATASET_ACCESS_ID_g;
  const hid_t* H5T_NATIVE_DOUBLE_g;
  const hid_t* H5T_NATIVE_FLOAT_g;

  // One of those identifiers as the macro gives it: HDF5 started first.
  //
  // Given:    identifier   one of the four above
  // Returns:  its value, negative when HDF5 cannot start
  hid_t started(const hid_t* identifier) const {
    H5open();
    return *identifier;
  }

  // <hdf5.h>'s H5F_ACC_RDWR, with what the macro does first: the library checked against
  // the version of the headers (it ends the program when they differ, as HDF5 does) and
  // started.
  unsigned read_write() const {
    H5check_version(H5_VERS_MAJOR, H5_VERS_MINOR, H5_VERS_RELEASE);
    H5open();
    return kReadWrite;
  }

  static constexpr unsigned kReadWrite = 0x0001u;  // H5F_ACC_RDWR without its calls
};

// The libraries, opened (libnetcdf.so.19 and libhdf5_serial.so.103, as Debian's libnetcdf19
// and libhdf5-103-1 install them) and bound on the first call, by whichever thread makes it;
// kept open for the rest of the run.
//
// Throws OutputError, naming the library or the function, when one cannot be loaded or
// lacks a function; a later call tries again.
const NetcdfLibrary& netcdf_library();

}  // namespace ionpred::batch
