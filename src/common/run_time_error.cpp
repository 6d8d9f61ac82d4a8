/*
 * Holds the four texts of a failure in an exception and prints them to a stream the caller
 * chooses.
 */
#include "common/run_time_error.hpp"

#include <utility>

namespace ionpred::detail {

RunTimeError::RunTimeError(std::string code, std::string operation, std::string unit,
                           std::string description)
    : code_(std::move(code)),
      operation_(std::move(operation)),
      unit_(std::move(unit)),
      description_(std::move(description)) {}

void report_run_time_error(const RunTimeError& error, std::FILE* stream) {
  std::fprintf(stream, "\nrun-time error %s: %s(%s)\n- %s\n", error.code().c_str(),
               error.operation().c_str(), error.unit().c_str(), error.description().c_str());
  // Pushes the report out of the stream's buffer at once, not when the stream is closed.
  std::fflush(stream);
}

}  // namespace ionpred::detail
