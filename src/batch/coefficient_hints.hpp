// What ionpred-map adds to the message of a coefficient file that is not there: a file of
// the same name in another case, and where coefficient files can be named or found.
#pragma once

#include <string>

namespace ionpred::batch {

// The lines to print after "cannot read coefficient file PATH: file not found", each
// beginning with a newline and two spaces: "found ursi16.asc; names are exact: URSI16.ASC"
// when PATH's directory holds the name in another case, then the option --coeffs, the
// environment variable IONPRED_COEFFS and the folder of the demonstration set.
//
// Given:  path                 the missing file, as the predictor opened it
//         demonstration_folder the folder of the bundled demonstration coefficients
std::string missing_coefficient_hints(const std::string& path,
                                      const std::string& demonstration_folder);

}  // namespace ionpred::batch
