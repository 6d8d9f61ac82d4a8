/*
 * Picks the coefficient folder by precedence and marks the fallback, the case that the notice's
 * text describes.
 */
#include "batch/coefficient_folder.hpp"

namespace ionpred::batch {

CoefficientFolder choose_coefficient_folder(const std::optional<std::string>& named,
                                            const char* environment,
                                            const std::string& demonstration) {
  if (named) return {*named, false};
  // The null test must come before the dereference; an empty variable falls through to the
  // demonstration folder.
  if (environment != nullptr && *environment != '\0') return {environment, false};
  return {demonstration, true};
}

std::string demonstration_default_notice(const std::string& folder) {
  return "reading the synthetic demonstration coefficients in " + folder +
         " (name your own with --coeffs DIR or " + kCoefficientsVariable + "=DIR)";
}

}  // namespace ionpred::batch
