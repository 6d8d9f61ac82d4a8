// What the C++ library of Debian's emscripten (libc++ 13) lacks of C++20 and the project
// uses: std::bit_cast, and from_chars and to_chars for float and double. Included before
// every source of the web build; with a library that has them, the standard ones stand.
//
// The conversions go through the C library, whose strtof, strtod and printf convert exactly
// (correctly rounded decimal to binary, exact binary to decimal), with the rules of
// <charconv> around them: no leading blanks or '+', no hexadecimal, an exponent where the
// format asks for one, result_out_of_range for a value beyond the type or a nonzero value that
// becomes zero (the subnormals stand), and the shortest text that reads back as the value.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
namespace ionpred_compat {

inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

inline bool starts_with_word(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

// Length of the number at the start of [first, last) as from_chars reads it in a format;
// 0 when there is none.
inline std::size_t number_length(const char* first, const char* last, std::chars_format format) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (starts_with_word(p, last, "infinity")) return static_cast<std::size_t>(p + 8 - first);
  if (starts_with_word(p, last, "inf")) return static_cast<std::size_t>(p + 3 - first);
  if (starts_with_word(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last && (is_digit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    return static_cast<std::size_t>(p - first);
  }
  const char* digits = p;
  while (p != last && is_digit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && is_digit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return 0;
  const bool exponent_allowed = format != std::chars_format::fixed;
  const bool exponent_required = format == std::chars_format::scientific;
  if (exponent_allowed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q != last && is_digit(*q)) ++q;
    if (q != exponent) return static_cast<std::size_t>(q - first);
  }
  return exponent_required ? 0 : static_cast<std::size_t>(p - first);
}

template <typename Real>
std::from_chars_result from_chars_real(const char* first, const char* last, Real& value,
                                       std::chars_format format) {
  const std::size_t length = number_length(first, last, format);
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, length);
  char* end = nullptr;
  errno = 0;
  const Real read = sizeof(Real) == sizeof(float)
                        ? static_cast<Real>(std::strtof(text.c_str(), &end))
                        : static_cast<Real>(std::strtod(text.c_str(), &end));
  const bool range = errno == ERANGE;
  errno = 0;
  if (range && (std::isinf(read) || read == 0))
    return {first + length, std::errc::result_out_of_range};
  value = read;
  return {first + length, std::errc{}};
}

template <typename Real>
bool reads_back(const char* text, Real value) {
  if (sizeof(Real) == sizeof(float)) return std::strtof(text, nullptr) == static_cast<float>(value);
  return std::strtod(text, nullptr) == static_cast<double>(value);
}

inline std::to_chars_result copy_out(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size())
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// The shortest text that reads back as the value: the fewest significant digits that do, in
// fixed or scientific form, whichever is shorter (fixed on a tie).
template <typename Real>
std::to_chars_result to_chars_shortest(char* first, char* last, Real value) {
  if (std::isnan(value)) return copy_out(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return copy_out(first, last, value < 0 ? "-inf" : "inf");
  if (value == 0) return copy_out(first, last, std::signbit(value) ? "-0" : "0");
  constexpr int kMostDigits = sizeof(Real) == sizeof(float) ? 9 : 17;
  char buffer[64];
  int digits = 1;
  for (; digits < kMostDigits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    if (reads_back(buffer, value)) break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
  // buffer: [-]d[.ddd]e(+|-)XX
  std::string text(buffer);
  const bool negative = text[0] == '-';
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string significant;
  for (const char c : mantissa) {
    if (c != '.') significant += c;
  }
  const int count = static_cast<int>(significant.size());
  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number: of the texts of this length, the exact value is nearest.
    char whole[320];  // the largest double has 309 digits
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = significant.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            significant.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
  }
  const std::string scientific = text.substr(negative ? 1 : 0);
  const std::string& shorter = fixed.size() <= scientific.size() ? fixed : scientific;
  return copy_out(first, last, (negative ? "-" : "") + shorter);
}

template <typename Real>
std::to_chars_result to_chars_format(char* first, char* last, Real value, std::chars_format format,
                                     int precision) {
  const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                           : format == std::chars_format::scientific ? "%.*e"
                                                                     : "%.*g";
  const int needed = std::snprintf(nullptr, 0, conversion, precision, static_cast<double>(value));
  if (needed < 0) return {last, std::errc::value_too_large};
  std::string text(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(text.data(), text.size(), conversion, precision, static_cast<double>(value));
  text.pop_back();
  return copy_out(first, last, text);
}

}  // namespace ionpred_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
  return ionpred_compat::from_chars_real(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return ionpred_compat::from_chars_real(first, last, value, format);
}
#if _LIBCPP_VERSION < 14000
inline to_chars_result to_chars(char* first, char* last, float value) {
  return ionpred_compat::to_chars_shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return ionpred_compat::to_chars_shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format,
                                int precision) {
  return ionpred_compat::to_chars_format(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  return ionpred_compat::to_chars_format(first, last, value, format, precision);
}
#endif
}  // namespace std
#endif
