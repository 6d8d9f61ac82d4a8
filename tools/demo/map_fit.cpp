/*
 * Turns the analytic climatology into map coefficients, measures how closely a map follows it, and
 * writes coefficients as text. The grid goes to the constructor, which samples the geographic
 * functions there and decomposes that matrix once; each fit then reuses the decomposition for its
 * own month and sunspot number. The functions are sampled through compute_fof2, the routine that
 * also evaluates the finished map in the statistics, so fit and check share one definition of the
 * map.
 */
#include "demo/map_fit.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "common/constants.hpp"
#include "demo/climatology.hpp"
#include "geometry/magnetic_field.hpp"
#include "models/compute_fof2.hpp"

namespace ionpred::demo {

using namespace detail;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180.0;
constexpr int kHarmonics = MAP_TIME_HARMONICS;

// Both steps must divide their range exactly, because demo_fit_grid() truncates the quotients to
// whole counts.
constexpr float kLatitudeStep = 2.5f;   // degrees
constexpr float kLongitudeStep = 5.0f;  // degrees

// Time angle of the map at a UT hour, radians: -pi at UT 0, 0 at UT 12.
double time_angle(int hour) {
  // 15 degrees per hour: hour 18 gives 270 - 180 = 90 degrees, or pi/2.
  return (15.0 * hour - 180.0) * kRadian;
}

// Values of the 76 geographic functions at each grid point, taken from compute_fof2 itself:
// with only the daily mean of function i set to 1 the map is G(i) at every hour.
Eigen::MatrixXd geographic_functions(const std::vector<FitPoint>& grid) {
  Eigen::MatrixXd functions(static_cast<Eigen::Index>(grid.size()), MAP_GEOGRAPHIC_FUNCTIONS);
  MapCoefficientArray unit{};
  const float universal_time = 0.0f;
  for (int i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) {
    // Clears the 1 left by the previous function; without this, column i would hold the sum of
    // functions 0 to i.
    unit.fill(0.0f);
    unit[static_cast<std::size_t>(MAP_TIME_COEFFICIENTS * i)] = 1.0f;
    for (std::size_t n = 0; n < grid.size(); ++n) {
      float value = 0.0f;
      compute_fof2(grid[n].modified_dip, grid[n].latitude, grid[n].longitude, unit, universal_time,
                   value);
      functions(static_cast<Eigen::Index>(n), i) = value;
    }
  }
  return functions;
}

}  // namespace

std::vector<FitPoint> demo_fit_grid() {
  std::vector<FitPoint> grid;
  // 180 / 2.5 = 72 intervals, plus 1 so that both poles are included. Longitude gets no extra
  // point, since 360 would repeat 0: 73 x 72 = 5256 places.
  const int latitudes = static_cast<int>(180.0f / kLatitudeStep) + 1;
  const int longitudes = static_cast<int>(360.0f / kLongitudeStep);
  for (int a = 0; a < latitudes; ++a) {
    for (int b = 0; b < longitudes; ++b) {
      FitPoint point{-90.0f + kLatitudeStep * static_cast<float>(a),
                     kLongitudeStep * static_cast<float>(b), 0.0f};
      // Only the modified dip is kept; the other outputs are there because the call requires them.
      float north = 0.0f, east = 0.0f, down = 0.0f, total = 0.0f, dip = 0.0f;
      magnetic_field(point.latitude, point.longitude, STEP_FIELD_HEIGHT, north, east, down, total,
                     dip, point.modified_dip);
      grid.push_back(point);
    }
  }
  return grid;
}

// Defined here so that the header needs no Eigen.
struct DemoMapFit::Decomposition {
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr;
};

// The argument has been moved from by the time the body runs, so the matrix must be built from
// grid_.
DemoMapFit::DemoMapFit(std::vector<FitPoint> grid)
    : grid_(std::move(grid)), decomposition_(std::make_unique<Decomposition>()) {
  decomposition_->qr.compute(geographic_functions(grid_));
}

// Must stay below the definition of Decomposition: unique_ptr can delete only a complete type.
DemoMapFit::~DemoMapFit() = default;

MapCoefficientArray DemoMapFit::fit(int month, float sunspot) const {
  const std::vector<FitPoint>& grid = grid_;

  // Climatology at every grid point (rows) and fit hour (columns).
  const Eigen::Index points = static_cast<Eigen::Index>(grid.size());
  // Rows must follow the grid order used in geographic_functions(), since the solve pairs them by
  // position.
  Eigen::MatrixXd values(points, DEMO_FIT_HOURS);
  for (Eigen::Index n = 0; n < points; ++n) {
    const FitPoint& p = grid[static_cast<std::size_t>(n)];
    for (int k = 0; k < DEMO_FIT_HOURS; ++k) {
      values(n, k) = demo_fof2(p.modified_dip, p.latitude, p.longitude, k, month, sunspot);
    }
  }

  // Hour by hour, the geographic coefficients by least squares.
  const Eigen::MatrixXd hourly = decomposition_->qr.solve(values);  // 76 x 24

  // Function by function, the discrete Fourier coefficients of the hourly values: the mean,
  // then the sine and cosine of each harmonic.
  MapCoefficientArray map{};
  for (int i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) {
    double mean = 0.0;
    for (int k = 0; k < DEMO_FIT_HOURS; ++k) mean += hourly(i, k);
    map[static_cast<std::size_t>(MAP_TIME_COEFFICIENTS * i)] =
        static_cast<float>(mean / DEMO_FIT_HOURS);
    for (int j = 1; j <= kHarmonics; ++j) {
      double sine = 0.0, cosine = 0.0;
      for (int k = 0; k < DEMO_FIT_HOURS; ++k) {
        sine += hourly(i, k) * std::sin(j * time_angle(k));
        cosine += hourly(i, k) * std::cos(j * time_angle(k));
      }
      const std::size_t first = static_cast<std::size_t>(MAP_TIME_COEFFICIENTS * i);
      // The squares of a harmonic's sine or cosine sum to 12 over the 24 hours, hence the factor
      // 2/24; this holds only for harmonics below 12. For i = 2, j = 3 the block starts at 26,
      // with the sine at 31 and the cosine at 32.
      map[first + static_cast<std::size_t>(2 * j - 1)] =
          static_cast<float>(2.0 * sine / DEMO_FIT_HOURS);
      map[first + static_cast<std::size_t>(2 * j)] =
          static_cast<float>(2.0 * cosine / DEMO_FIT_HOURS);
    }
  }
  return map;
}

FitStatistics demo_fit_statistics(const std::vector<FitPoint>& grid, const MapCoefficientArray& map,
                                  int month, float sunspot) {
  FitStatistics statistics;
  // Infinite starting limits let the first map value replace both.
  statistics.lowest = HUGE_VAL;
  statistics.highest = -HUGE_VAL;
  double squares = 0.0;
  long count = 0;
  for (const FitPoint& p : grid) {
    for (int k = 0; k < DEMO_FIT_HOURS; ++k) {
      float fof2 = 0.0f;
      const float universal_time = static_cast<float>(k);
      compute_fof2(p.modified_dip, p.latitude, p.longitude, map, universal_time, fof2);
      const double error =
          fof2 - demo_fof2(p.modified_dip, p.latitude, p.longitude, k, month, sunspot);
      squares += error * error;
      ++count;
      statistics.largest = std::max(statistics.largest, std::fabs(error));
      statistics.lowest = std::min(statistics.lowest, static_cast<double>(fof2));
      statistics.highest = std::max(statistics.highest, static_cast<double>(fof2));
    }
  }
  // An empty grid makes this 0/0, so rms is NaN.
  statistics.rms = std::sqrt(squares / static_cast<double>(count));
  return statistics;
}

std::string coefficient_file_text(const MonthCoefficientArray& coefficients) {
  std::string text;
  // The format takes exactly four numbers, so the step must be 4 and the total a multiple of it:
  // 1976 / 4 = 494 lines.
  for (std::size_t p = 0; p < coefficients.size(); p += COEFFICIENT_FIELDS_PER_LINE) {
    // A line needs 1 + 4 x 15 + 1 = 62 characters and the terminating null. A negative number such
    // as -1.23456789E+00 fills all 15 columns, so fields can touch and must be read by width, not
    // split at blanks.
    char line[80];
    std::snprintf(line, sizeof line, " %15.8E%15.8E%15.8E%15.8E\n",
                  static_cast<double>(coefficients[p]), static_cast<double>(coefficients[p + 1]),
                  static_cast<double>(coefficients[p + 2]),
                  static_cast<double>(coefficients[p + 3]));
    text += line;
  }
  return text;
}

}  // namespace ionpred::demo
