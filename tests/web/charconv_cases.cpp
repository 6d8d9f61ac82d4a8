// The number conversions of <charconv> that the web build supplies itself (its C++ library
// lacks them for float and double), written out for a table of edge cases and many random
// values. The web build's output must equal the native build's line for line.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr int kRandomCases = 20000;
// The seed is fixed and the standard defines the sequence of mt19937_64, so both builds draw the
// same cases.
constexpr std::uint64_t kSeed = 20261223;

// Errors are printed as words because the numbers behind std::errc can differ between platforms.
const char* error_name(std::errc ec) {
  if (ec == std::errc{}) return "ok";
  if (ec == std::errc::result_out_of_range) return "out_of_range";
  if (ec == std::errc::invalid_argument) return "invalid";
  if (ec == std::errc::value_too_large) return "too_large";
  return "other";
}

template <typename Real>
void write_number(Real value) {
  // Room for the longest fixed form: DBL_MAX has 309 digits before the point, and sign, point and
  // 9 decimals bring it to 320.
  char text[400];
  const auto shortest = std::to_chars(text, text + sizeof text, value);
  std::printf("%.*s", static_cast<int>(shortest.ptr - text), text);
  for (const int decimals : {0, 3, 9}) {
    const auto fixed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::printf(" %.*s", static_cast<int>(fixed.ptr - text), text);
  }
  // Four characters provoke the overflow path: 0.1 fits, 123456 gives too_large. Only the error is
  // printed, since the buffer's content is unspecified after a failure.
  const auto small = std::to_chars(text, text + 4, value);
  std::printf(" %s\n", error_name(small.ec));
}

template <typename Real>
void read_text(std::string_view text) {
  for (const std::chars_format format :
       {std::chars_format::general, std::chars_format::scientific, std::chars_format::fixed}) {
    // from_chars leaves the value alone when it fails, so the bits of -7 (c0e00000 for float) in
    // the output show that nothing was stored.
    Real value = Real(-7);
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value, format);
    char bits[32];
    // Bits, unlike decimal text, show a difference in the last place and tell -0 from 0.
    if (sizeof(Real) == 4) {
      std::uint32_t b;
      std::memcpy(&b, &value, 4);
      std::snprintf(bits, sizeof bits, "%08x", static_cast<unsigned>(b));
    } else {
      std::uint64_t b;
      std::memcpy(&b, &value, 8);
      std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(b));
    }
    // The count is how many characters were taken: "4.522abc" gives 5 in the general format.
    std::printf("%s %zu %s | ", error_name(read.ec),
                static_cast<std::size_t>(read.ptr - text.data()), bits);
  }
  std::printf("\n");
}

// Texts that the readers must take or refuse as <charconv> does.
constexpr std::string_view kTexts[] = {
    "0",
    "-0",
    "1",
    "+1",
    " 1",
    "1e",
    "1e+",
    "1E5",
    "1.",
    ".5",
    ".",
    "-",
    "e5",
    "0x10",
    "inf",
    "-Infinity",
    "nan",
    "nan(123)",
    "NaN(",
    "1e39",
    "-1e39",
    "1e-50",
    "1e-46",
    "1.4e-45",
    "7e-46",
    "3.4028235e38",
    "3.4028236e38",
    "1e309",
    "1e-330",
    "4.9e-324",
    "0.1",
    "2.5e-3",
    "123456789012345678901234567890",
    "1.17549435E-38",
    "9.99999999e-1",
    "12:30",
    "4.522abc",
};

}  // namespace

int main() {
  for (const std::string_view text : kTexts) {
    std::printf("[%.*s] ", static_cast<int>(text.size()), text.data());
    read_text<float>(text);
    std::printf("[%.*s] ", static_cast<int>(text.size()), text.data());
    read_text<double>(text);
  }
  for (const float value :
       {0.0f, -0.0f, 1.0f, 0.1f, 1e-45f, FLT_MIN, FLT_MAX, 1e20f, 1e-4f, 123456.0f, 2.979f, -87.5f,
        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    write_number(value);
  }
  for (const double value : {0.0, 0.1, 5e-324, DBL_MAX, 1e21, 1e-5, 255.0, 0.017453292}) {
    write_number(value);
  }

  // Random bit patterns, and random decimal texts in scientific form.
  std::mt19937_64 random(kSeed);
  for (int k = 0; k < kRandomCases; ++k) {
    const std::uint64_t bits = random();
    float single;
    double wide;
    // The float takes the low 32 bits of the same draw that fills the double.
    const auto low = static_cast<std::uint32_t>(bits);
    std::memcpy(&single, &low, 4);
    std::memcpy(&wide, &bits, 8);
    if (!std::isnan(single)) write_number(single);
    if (!std::isnan(wide)) write_number(wide);
    std::string text = (random() & 1) ? "-" : "";
    // Plain remainders are used because the algorithms of the standard distributions vary between
    // libraries, which would make the two builds' texts differ.
    const int digits = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
    // The point goes digits / 2 places before the end: 1234567 becomes 1234.567, and a single
    // digit 5 becomes "5.".
    if (random() & 1) text.insert(text.size() - static_cast<std::size_t>(digits / 2), ".");
    // Exponents run from -50 to 49, so the texts reach past both ends of float's range.
    text += "E" + std::to_string(static_cast<int>(random() % 100) - 50);
    std::printf("[%s] ", text.c_str());
    read_text<float>(text);
  }
  return 0;
}
