#include "batch/netcdf_provenance.hpp"

#include <netcdf.h>

#include <string>

namespace ionpred::batch {

int put_provenance_attributes(int ncid, const Provenance& provenance) {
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
    const int status = nc_put_att_text(ncid, NC_GLOBAL, a.name, a.value.size(), a.value.data());
    if (status != NC_NOERR) return status;
  }
  return NC_NOERR;
}

}  // namespace ionpred::batch
