// make-demo-coefficients: writes the demonstration foF2 coefficient files URSI11.ASC to
// URSI22.ASC by fitting the numerical map to the project's analytic climatology, and prints
// the fit statistics.
//
//   make-demo-coefficients DIRECTORY
//
// Each file holds set 1 fitted at sunspot number 0 and set 2 at 100. The files are read back
// with the program's own reader before the statistics are taken, so the statistics are those
// of the numbers as stored. Exit status 0 on success, 1 on a usage or file error.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "coefficients/month_coefficient_file.hpp"
#include "common/run_time_error.hpp"
#include "demo/map_fit.hpp"

using namespace ionpred::demo;
using namespace ionpred::detail;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo-coefficients DIRECTORY\n");
    return 1;
  }
  const std::string directory = argv[1];
  const auto start = std::chrono::steady_clock::now();

  // The grid and its decomposition serve all months.
  const DemoMapFit fit(demo_fit_grid());
  std::printf("fit grid: %zu places x %d hours; RMS and largest error of the map, MHz\n",
              fit.grid().size(), DEMO_FIT_HOURS);
  std::printf("file          R  rms     largest  lowest   highest\n");

  double worst_rms = 0.0, worst_error = 0.0;
  try {
    for (int month = 1; month <= DEMO_MONTHS; ++month) {
      // Both sets of the month, written in the file layout.
      MonthCoefficientArray sets{};
      for (int set = 0; set < 2; ++set) {
        const MapCoefficientArray map = fit.fit(month, DEMO_SET_SUNSPOTS[set]);
        std::copy(map.begin(), map.end(), sets.begin() + set * MAP_COEFFICIENT_COUNT);
      }
      const std::string path = directory + "/" + month_file_name(month);
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << coefficient_file_text(sets);
        if (!out) {
          std::fprintf(stderr, "make-demo-coefficients: cannot write %s\n", path.c_str());
          return 1;
        }
      }

      // The statistics of the numbers as the program reads them.
      MonthCoefficientArray stored{};
      read_month_coefficient_file(path, stored);
      for (int set = 0; set < 2; ++set) {
        MapCoefficientArray map{};
        std::copy(stored.begin() + set * MAP_COEFFICIENT_COUNT,
                  stored.begin() + (set + 1) * MAP_COEFFICIENT_COUNT, map.begin());
        const FitStatistics s = demo_fit_statistics(fit.grid(), map, month, DEMO_SET_SUNSPOTS[set]);
        std::printf("%s %4.0f  %.4f  %.4f   %7.3f  %7.3f\n", month_file_name(month).c_str(),
                    static_cast<double>(DEMO_SET_SUNSPOTS[set]), s.rms, s.largest, s.lowest,
                    s.highest);
        worst_rms = std::max(worst_rms, s.rms);
        worst_error = std::max(worst_error, s.largest);
      }
    }
  } catch (const RunTimeError& error) {
    report_run_time_error(error, stderr);
    return 1;
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("worst rms %.4f MHz, largest error %.4f MHz; %.1f s\n", worst_rms, worst_error,
              seconds);
  return 0;
}
