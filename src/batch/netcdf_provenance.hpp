// The provenance of an output as global attributes of a NetCDF file.
#pragma once

#include "batch/provenance.hpp"

namespace ionpred::batch {

// Writes the global attributes source, history (the UTC time and the command line),
// date_created, license, coefficients_synthetic ("true" or "false") and coefficients_sha256
// ("URSI16.ASC:<digest>" for each month used, separated by blanks) into a file in define
// mode.
//
// Given:    ncid         the open file
//           provenance   the run
// Returns:  NC_NOERR, or the status of the first call that failed
int put_provenance_attributes(int ncid, const Provenance& provenance);

}  // namespace ionpred::batch
