// Fuzz target: the reader of the web page's compact coastline file (coastlines.bin, which the
// page fetches from the site). The reader must return segments or throw InputError naming
// the file, never anything else; what it returns must be what coastline_pack writes back as
// the same bytes (the form has one writing of each set), drawable (at least two points a
// piece, a level of 1, 2 or 5, coordinates within the globe) and bounded by the file: no
// more points in all than a quarter of its bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "batch/coastline_pack.hpp"
#include "batch/command_errors.hpp"
#include "fuzz_check.hpp"

using namespace ionpred::batch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  BinnedShorelines binned;
  try {
    binned = read_coastline_pack(bytes, "fuzz.bin");
  } catch (const InputError& error) {
    FUZZ_CHECK(std::string(error.what()).rfind("cannot read coastline file fuzz.bin: ", 0) == 0,
               error.what());
    return 0;
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("another exception: ") + error.what());
  }
  FUZZ_CHECK(coastline_pack(binned) == bytes, "written back as other bytes: " + printable(bytes));
  std::size_t points = 0;
  for (const Shoreline& line : place_shorelines(binned)) {
    FUZZ_CHECK(line.level == 1 || line.level == 2 || line.level == 5,
               "level " + std::to_string(line.level));
    FUZZ_CHECK(line.longitudes.size() >= 2 && line.longitudes.size() == line.latitudes.size(),
               "a piece of " + std::to_string(line.longitudes.size()) + " points");
    for (std::size_t k = 0; k < line.longitudes.size(); ++k) {
      const float lon = line.longitudes[k], lat = line.latitudes[k];
      FUZZ_CHECK(std::isfinite(lon) && std::isfinite(lat) && lon >= 0.0f && lon <= 360.0f &&
                     lat >= -90.0f && lat <= 90.0f,
                 "a point at " + describe(lon) + ", " + describe(lat));
    }
    points += line.longitudes.size();
  }
  FUZZ_CHECK(points <= size / 4,
             std::to_string(points) + " points from " + std::to_string(size) + " bytes");
  return 0;
}
