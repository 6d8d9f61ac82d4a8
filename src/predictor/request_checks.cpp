#include "predictor/request_checks.hpp"

#include <charconv>
#include <stdexcept>

namespace ionpred::detail {

namespace {

// The shortest text that reads back as the value ("95", "1e+30", "nan"); as a single when
// the value is one, so that a single given as a double reads as it was written.
std::string number_text(double value) {
  char text[32];
  const float single = static_cast<float>(value);
  const auto result = static_cast<double>(single) == value
                          ? std::to_chars(text, text + sizeof text, single)
                          : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

void refuse(const char* field, const std::string& value, const std::string& rule) {
  throw std::invalid_argument(std::string(field) + " " + value + " " + rule);
}

void refuse_number(const char* field, double value, const char* rule) {
  refuse(field, number_text(value), rule);
}

void refuse_time(const UniversalTime& time) {
  refuse("time",
         std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" +
             std::to_string(time.second),
         "is outside 00:00:00 to 24:00:00");
}

}  // namespace ionpred::detail
