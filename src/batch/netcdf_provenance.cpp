/*
 * Gathers the run's provenance in a table of names and texts, then writes it as global attributes
 * one by one, stopping at the first status other than NC_NOERR.
 */
#include "batch/netcdf_provenance.hpp"

#include <string>

#include "batch/netcdf_library.hpp"

namespace ionpred::batch {

int put_provenance_attributes(int ncid, const Provenance& provenance) {
  const NetcdfLibrary& lib = netcdf_library();
  struct Attribute {
    const char* name;
    std::string value;
  };
  const Attribute attributes[] = {
      {"source", provenance.source},
      {"history", provenance.history()},
      {"date_created", provenance.created},
      {"license", std::string(kLicense)},
      {"coefficients_synthetic", provenance.synthetic() ? "true" : "false"},
      {"coefficients_sha256", provenance.digests_text()},
  };
  for (const Attribute& a : attributes) {
    // The length goes with the text, so no terminating null byte is stored.
    const int status = lib.nc_put_att_text(ncid, NC_GLOBAL, a.name, a.value.size(), a.value.data());
    if (status != NC_NOERR) return status;
  }
  return NC_NOERR;
}

}  // namespace ionpred::batch
