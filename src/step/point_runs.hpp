// Steps at independent points (each its own place, day, time and coefficients), worked out a
// run of points at a time in stages: every point's latitude, longitude and time terms, every
// point's field, then each libm function of the place terms and of the step over all the
// points of the run in turn, the arithmetic between them on arrays. The long chains (the field
// recursion, the foF2 map's series and sum) run between the stages of trigonometric calls, and
// beside each chain stand only the arccosine, exponential and logarithm, which need not wait
// for the work in flight (docs/performance.md, "Why the trigonometric calls wait"). Every call
// has the arguments of the step driver's, so the results have its bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/cpu_features.hpp"
#include "models/compute_fof2.hpp"

namespace ionpred::detail {

// Number of points of a run of evaluate_points.
inline constexpr std::size_t POINT_RUN_POINTS = 32;

// The inputs of one point, as the step driver takes them (the time as decimal hours, which
// the caller has most often worked out already), with the foF2 map coefficients of its month
// and capped sunspot number, or the map's time series at the point's time that points at the
// same time share.
struct PointInputs {
  float latitude;                              // geographic degrees, north positive
  float longitude;                             // geographic degrees east
  std::int16_t day_number;                     // day of the year
  float universal_time;                        // decimal_universal_time of the step's hour,
                                               // minute and second
  float sunspot_number;                        // R as typed
  const Fof2SeriesCoefficients* coefficients;  // of the month and the capped R, arranged
  const Fof2TimeSeries* series;                // the map's time series of those coefficients at the
                                               // point's time, where points share it; else null
};

// The outputs of one point, those of the step driver.
struct PointValues {
  float sunrise, sunset;  // local mean times, hours, or SUN_NEVER_SETS / SUN_NEVER_RISES
  float foe, fof1, fof2;  // MHz, rounded to 0.001; fof1 NO_F1_VALUE at night and where it is
                          // not above foE
};

// The steps of many independent points, each with the bits of evaluate_step_with at its
// inputs with the coefficient source giving its coefficients, in runs of up to
// POINT_RUN_POINTS points.
//
// Given:    points   the points' inputs; each points' coefficients stay valid for the call
//           build    the build of the loops to run, one that the processor runs (both give
//                    the same bits)
// Returns:  values   one for each point (the two spans of the same size)
void evaluate_points(std::span<const PointInputs> points, std::span<PointValues> values,
                     VectorBuild build = best_vector_build());

}  // namespace ionpred::detail
