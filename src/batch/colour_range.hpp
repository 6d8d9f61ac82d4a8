// The colour range of the pictures that show a frequency in colour (the world map, the series
// plot): fixed by default, so that pictures of different times compare, or taken from the
// values; and its division into bands of 1, 2 or 5 times a power of ten MHz.
#pragma once

#include <string>
#include <string_view>

namespace ionpred::batch {

struct ColourRange {
  bool automatic = false;  // from the lowest and highest value shown
  double low = 0.0;        // MHz, when not automatic
  double high = 0.0;
};

// The fixed range of a layer that suits its usual values: foE 0 to 5 MHz, foF1 0 to 8 MHz,
// foF2 (and any other name) 0 to 15 MHz.
ColourRange default_colour_range(std::string_view layer);

// The --range option: "auto", or "MIN:MAX" in MHz with MIN below MAX.
//
// Throws UsageError naming the option for any other text.
ColourRange parse_colour_range(std::string_view option, std::string_view text);

// Bands of equal width that cover a range: the range itself when it is fixed, else the values'
// lowest to highest, widened to whole bands of a step of 1, 2 or 5 times a power of ten that
// gives about twelve of them. Values outside a fixed range take the colour of its end band.
struct ColourBands {
  double low;   // MHz, the lower limit of the first band
  double band;  // MHz, width of a band
  int count;    // bands, 1 or more

  int band_of(double value) const;                      // 0 to count - 1
  std::string colour(int band_index) const;             // "#rrggbb" of the band
  double limit(int k) const { return low + k * band; }  // k = 0 to count
};

ColourBands colour_bands(const ColourRange& range, double lowest, double highest);

// "MIN:MAX" or "auto", as the option takes it.
std::string colour_range_text(const ColourRange& range);

}  // namespace ionpred::batch
