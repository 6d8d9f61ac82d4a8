// The diurnal table of one day through ionpred::Predictor::step, in a plain form that a
// script compares with the rows of the ionpred program:
//
//   sun SUNRISE SUNSET        (or "sun summer" / "sun winter" at high latitudes)
//   HOUR MINUTE FOE FOF1 FOF2 (FOF1 "-" where no F1 layer is predicted)
//
// Usage: diurnal_table LAT LON YEAR DAY INTERVAL SSN [COEFFICIENT_DIR]
// The coefficient folder defaults to the demonstration set that the package points to.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ionpred/predictor.hpp>
#include <ionpred/version.hpp>

int main(int argc, char** argv) {
  if (argc != 7 && argc != 8) {
    std::fprintf(stderr, "usage: diurnal_table LAT LON YEAR DAY INTERVAL SSN [DIR]\n");
    return 2;
  }
  // The header and the package must name the same release.
  if (std::strcmp(IONPRED_VERSION, PACKAGE_VERSION) != 0) {
    std::fprintf(stderr, "version.hpp says %s, the CMake package %s\n", IONPRED_VERSION,
                 PACKAGE_VERSION);
    return 1;
  }
  const float latitude = std::strtof(argv[1], nullptr);
  const float longitude = std::strtof(argv[2], nullptr);
  const int year = std::atoi(argv[3]);
  const int day = std::atoi(argv[4]);
  const int interval = std::atoi(argv[5]);
  const float sunspot_number = std::strtof(argv[6], nullptr);
  if (interval < 1) {
    std::fprintf(stderr, "diurnal_table: the interval must be at least 1 minute\n");
    return 2;
  }
  try {
    ionpred::Predictor predictor(argc == 8 ? argv[7] : PACKAGE_DEMO_DIR);
    for (int minutes = 0; minutes <= 24 * 60; minutes += interval) {
      const ionpred::StepResult r =
          predictor.step({.latitude = latitude,
                          .longitude = longitude,
                          .year = year,
                          .day = day,
                          .time = {.hour = minutes / 60, .minute = minutes % 60},
                          .sunspot_number = sunspot_number});
      if (minutes == 0) {
        switch (r.sun.state) {
          case ionpred::SunState::never_sets:
            std::printf("sun summer\n");
            break;
          case ionpred::SunState::never_rises:
            std::printf("sun winter\n");
            break;
          case ionpred::SunState::rises_and_sets:
            std::printf("sun %.3f %.3f\n", *r.sun.sunrise, *r.sun.sunset);
            break;
        }
      }
      if (r.fof1) {
        std::printf("%d %d %.3f %.3f %.3f\n", minutes / 60, minutes % 60, r.foe, *r.fof1, r.fof2);
      } else {
        std::printf("%d %d %.3f - %.3f\n", minutes / 60, minutes % 60, r.foe, r.fof2);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "diurnal_table: %s\n", e.what());
    return 1;
  }
  return 0;
}
