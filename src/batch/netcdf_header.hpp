// The check of a NetCDF file from outside before the NetCDF library is given it. The library
// trusts the header of a classic file: Debian's libnetcdf 4.9.0 ends the program on one that
// declares more dimensions than the file holds. So the file must begin as a NetCDF file
// begins, and the header of a classic, 64-bit-offset or CDF-5 file is walked here, entry by
// entry, every count weighed against the bytes of the file left to hold its entries. An
// HDF5 file (NetCDF-4) is left to the library's own checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ionpred::batch {

struct NetcdfFileCheck {
  std::uint64_t size = 0;            // bytes of the file
  std::optional<std::string> fault;  // why it is not to be opened; none when it may be
};

// Given:    path   a file named by the user
// Returns:  its size, and the fault when it cannot be read, is not a regular file, does not
//           begin with the mark of a classic (CDF-1), 64-bit-offset (CDF-2), CDF-5 or HDF5
//           file, or has a classic header whose dimensions, attributes or variables (their
//           names, values and dimension numbers) do not fit in the file or are not of the
//           format.
NetcdfFileCheck check_netcdf_file(const std::string& path);

}  // namespace ionpred::batch
