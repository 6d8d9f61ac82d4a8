/*
 * Turns a --range option or a layer's name into a range, and a range into equal bands with a
 * colour each. colour_bands rounds the range outwards to whole bands, and band_of and colour then
 * work from the limits it set.
 */
#include "batch/colour_range.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "batch/command_errors.hpp"
#include "batch/number_text.hpp"
#include "batch/svg_text.hpp"

namespace ionpred::batch {

namespace {

constexpr int kWantedBands = 12;       // of a range taken from the values
constexpr int kWantedFixedBands = 15;  // of a fixed range: 1 MHz bands for 0 to 15 MHz
// The fixed ranges of the layers, MHz.
struct LayerRange {
  std::string_view layer;
  double low, high;
};
// default_colour_range falls back on the third entry by its index, so foF2 must stay there.
constexpr LayerRange kLayerRanges[] = {{"foE", 0.0, 5.0}, {"foF1", 0.0, 8.0}, {"foF2", 0.0, 15.0}};
constexpr double kLeastSpan = 1e-3;  // MHz, of a range of equal values

// Succeeds only when the number takes up the whole text; from_chars also reads "inf" and "nan",
// hence the test for a finite value.
bool read_number(std::string_view text, double& value) {
  text = without_plus(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() &&
         std::isfinite(value);
}

}  // namespace

ColourRange default_colour_range(std::string_view layer) {
  for (const LayerRange& r : kLayerRanges) {
    if (r.layer == layer) return {false, r.low, r.high};
  }
  return {false, kLayerRanges[2].low, kLayerRanges[2].high};
}

ColourRange parse_colour_range(std::string_view option, std::string_view text) {
  if (text == "auto") return {true, 0.0, 0.0};
  const std::size_t colon = text.find(':');
  double low = 0.0, high = 0.0;
  if (colon == std::string_view::npos || !read_number(text.substr(0, colon), low) ||
      !read_number(text.substr(colon + 1), high)) {
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not auto or a range MIN:MAX in MHz");
  }
  if (!(low < high)) {
    throw UsageError(std::string(option) + ": the lower end must lie below the upper");
  }
  return {false, low, high};
}

int ColourBands::band_of(double value) const {
  // A value on an inner limit falls in the band above it; the topmost limit would give count, so
  // it is clamped to the last band.
  return std::clamp(static_cast<int>(std::floor((value - low) / band)), 0, count - 1);
}

std::string ColourBands::colour(int band_index) const {
  // Takes the colour at the middle of the band: of 10 bands, the first is at 0.05 of the scale.
  return scale_colour((band_index + 0.5) / count);
}

ColourBands colour_bands(const ColourRange& range, double lowest, double highest) {
  const double from = range.automatic ? lowest : range.low;
  const double to = range.automatic ? highest : range.high;
  const double band = nice_step(std::max(kLeastSpan, to - from),
                                range.automatic ? kWantedBands : kWantedFixedBands);
  // With a band of 0.5, values from 2.3 to 9.1 give limits 2.0 and 9.5, hence 15 bands.
  const double low = band * std::floor(from / band);
  double high = band * std::ceil(to / band);
  // Equal values that lie on a band limit round to the same number both ways; one band is added so
  // that count is at least 1.
  if (high <= low) high = low + band;
  // Rounded, not cut off, since the quotient may come out just below a whole number.
  return {low, band, static_cast<int>(std::lround((high - low) / band))};
}

std::string colour_range_text(const ColourRange& range) {
  if (range.automatic) return "auto";
  char text[64];
  std::snprintf(text, sizeof text, "%g:%g", range.low, range.high);
  return text;
}

}  // namespace ionpred::batch
