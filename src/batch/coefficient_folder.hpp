// Where ionpred-map reads the coefficient files when a command names none: one rule for
// every command.
#pragma once

#include <optional>
#include <string>

namespace ionpred::batch {

// The environment variable that names the folder of the coefficient files.
inline constexpr const char* kCoefficientsVariable = "IONPRED_COEFFS";

struct CoefficientFolder {
  std::string path;
  bool demonstration_default = false;  // neither named nor in the environment
};

// The folder of a command's coefficient files: the one named by --coeffs when the command
// line has it (even "."), else the value of IONPRED_COEFFS when it is set and not empty,
// else the demonstration folder.
//
// Given:  named          the value of --coeffs, or nothing when it was not given
//         environment    the value of IONPRED_COEFFS, or null when it is not set
//         demonstration  the folder of the bundled demonstration set
CoefficientFolder choose_coefficient_folder(const std::optional<std::string>& named,
                                            const char* environment,
                                            const std::string& demonstration);

// The line, without its end, that ionpred-map writes on standard error when it takes the
// demonstration folder by default: the folder and the two ways to name another.
std::string demonstration_default_notice(const std::string& folder);

}  // namespace ionpred::batch
