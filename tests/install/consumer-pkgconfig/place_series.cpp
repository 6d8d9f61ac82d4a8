// foE, foF1 and foF2 at one place through a day, by ionpred::Predictor::grid on a grid of
// one point, in the plain row form of the CMake consumer (no sun line: the grid gives the
// frequencies only):
//
//   HOUR MINUTE FOE FOF1 FOF2 (FOF1 "-" where no F1 layer is predicted)
//
// Usage: place_series LAT LON YEAR DAY INTERVAL SSN [COEFFICIENT_DIR]
// The coefficient folder defaults to the demonstration set that pkg-config names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ionpred/predictor.hpp>
#include <ionpred/version.hpp>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 7 && argc != 8) {
    std::fprintf(stderr, "usage: place_series LAT LON YEAR DAY INTERVAL SSN [DIR]\n");
    return 2;
  }
  // The header and the pkg-config file must name the same release.
  if (std::strcmp(IONPRED_VERSION, PACKAGE_VERSION) != 0) {
    std::fprintf(stderr, "version.hpp says %s, pkg-config %s\n", IONPRED_VERSION, PACKAGE_VERSION);
    return 1;
  }
  const int year = std::atoi(argv[3]);
  const int day = std::atoi(argv[4]);
  const int interval = std::atoi(argv[5]);
  const float sunspot_number = std::strtof(argv[6], nullptr);
  if (interval < 1) {
    std::fprintf(stderr, "place_series: the interval must be at least 1 minute\n");
    return 2;
  }
  ionpred::GridPlaces place;
  place.latitudes = {std::strtof(argv[1], nullptr)};
  place.longitudes = {std::strtof(argv[2], nullptr)};
  std::vector<ionpred::UniversalTime> times;
  for (int minutes = 0; minutes <= 24 * 60; minutes += interval) {
    times.push_back({minutes / 60, minutes % 60});
  }
  try {
    ionpred::Predictor predictor(argc == 8 ? argv[7] : PACKAGE_DEMO_DIR);
    const std::vector<ionpred::LayerFrequencies> values =
        predictor.grid({.year = year,
                        .day = day,
                        .sunspot_number = sunspot_number,
                        .times = times,
                        .places = place});
    for (std::size_t t = 0; t < times.size(); ++t) {
      const ionpred::LayerFrequencies& v = values[t];
      if (v.fof1) {
        std::printf("%d %d %.3f %.3f %.3f\n", times[t].hour, times[t].minute, v.foe, *v.fof1,
                    v.fof2);
      } else {
        std::printf("%d %d %.3f - %.3f\n", times[t].hour, times[t].minute, v.foe, v.fof2);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "place_series: %s\n", e.what());
    return 1;
  }
  return 0;
}
