// Least-squares fit of the foF2 map to the demonstration climatology, and the text of the
// coefficient files it gives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "coefficients/month_coefficient_file.hpp"
#include "models/map_coefficients.hpp"

namespace ionpred::demo {

inline constexpr int DEMO_MONTHS = 12;
inline constexpr int DEMO_FIT_HOURS = 24;                      // UT 0, 1, ..., 23
inline constexpr float DEMO_SET_SUNSPOTS[2] = {0.0f, 100.0f};  // sunspot number of set 1, 2

// One place of the fit grid with its modified dip.
struct FitPoint {
  float latitude;      // degrees north
  float longitude;     // degrees east
  float modified_dip;  // degrees, from magnetic_field at STEP_FIELD_HEIGHT
};

// The fit grid: latitudes -90 to 90 in steps of 2.5 degrees, longitudes 0 to 355 in steps of
// 5 degrees, each with its modified dip.
std::vector<FitPoint> demo_fit_grid();

// Least-squares fit of the foF2 map on one grid. The grid's geographic functions are
// decomposed once (column-pivoting Householder QR) and serve every month and set.
class DemoMapFit {
 public:
  explicit DemoMapFit(std::vector<FitPoint> grid);
  ~DemoMapFit();
  DemoMapFit(const DemoMapFit&) = delete;
  DemoMapFit& operator=(const DemoMapFit&) = delete;

  // Map coefficients of one month and sunspot number, fitted to the climatology on the grid
  // at the DEMO_FIT_HOURS hours of UT. Because the hours are equally spaced, the 13 time
  // functions are orthogonal on them and the fit separates: for each hour, a least-squares
  // fit of the 76 geographic functions, then the discrete Fourier coefficients of each
  // function's 24 hourly values.
  //
  // Given:    month     1 to 12
  //           sunspot   sunspot number R of the set
  // Returns:  the 988 coefficients, in the layout of detail::MapCoefficientArray
  detail::MapCoefficientArray fit(int month, float sunspot) const;

  const std::vector<FitPoint>& grid() const { return grid_; }

 private:
  struct Decomposition;
  std::vector<FitPoint> grid_;
  std::unique_ptr<Decomposition> decomposition_;
};

// How well a map reproduces the climatology on the grid at the fit hours, by compute_fof2.
struct FitStatistics {
  double rms = 0.0;      // MHz, root mean square of map - climatology
  double largest = 0.0;  // MHz, largest |map - climatology|
  double lowest = 0.0;   // MHz, lowest foF2 of the map
  double highest = 0.0;  // MHz, highest foF2 of the map
};

FitStatistics demo_fit_statistics(const std::vector<FitPoint>& grid,
                                  const detail::MapCoefficientArray& map, int month, float sunspot);

// Text of a coefficient file: the 1976 numbers, four to a line, each line a blank and four
// fields "%15.8E", lines ending in LF. Each field reads back as the single it was written from.
std::string coefficient_file_text(const detail::MonthCoefficientArray& coefficients);

}  // namespace ionpred::demo
