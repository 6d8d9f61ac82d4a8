// foE, foF1 and foF2 along a flight from Frankfurt to New York: one point every 30 minutes
// on the great circle between the two airports, each at its own place and time, evaluated
// at once by ionpred::Predictor::points on the library's threads.
//
// Usage: trajectory [COEFFICIENT_DIR]   (the demonstration set of the source tree by default)
#include <cmath>
#include <cstdio>
#include <exception>
#include <ionpred/predictor.hpp>
#include <numbers>
#include <vector>

namespace {

struct Place {
  double latitude, longitude;  // degrees
};

// The point a fraction f of the way from a to b along their great circle.
Place along_great_circle(Place a, Place b, double f) {
  const double r = std::numbers::pi / 180.0;
  const double la1 = a.latitude * r, lo1 = a.longitude * r;
  const double la2 = b.latitude * r, lo2 = b.longitude * r;
  const double d = std::acos(std::sin(la1) * std::sin(la2) +
                             std::cos(la1) * std::cos(la2) * std::cos(lo2 - lo1));
  const double s = std::sin(d);
  const double wa = std::sin((1 - f) * d) / s, wb = std::sin(f * d) / s;
  const double x = wa * std::cos(la1) * std::cos(lo1) + wb * std::cos(la2) * std::cos(lo2);
  const double y = wa * std::cos(la1) * std::sin(lo1) + wb * std::cos(la2) * std::sin(lo2);
  const double z = wa * std::sin(la1) + wb * std::sin(la2);
  return {std::atan2(z, std::hypot(x, y)) / r, std::atan2(y, x) / r};
}

}  // namespace

int main(int argc, char** argv) {
  const Place frankfurt{50.03, 8.57}, new_york{40.64, -73.78};
  const int legs = 16;  // 8 hours, departing 10:00 UT on 21 June 1990

  std::vector<ionpred::StepRequest> track;
  for (int k = 0; k <= legs; ++k) {
    const Place p = along_great_circle(frankfurt, new_york, double(k) / legs);
    const int minutes = 10 * 60 + 30 * k;
    track.push_back({.latitude = p.latitude,
                     .longitude = p.longitude,  // west longitudes are fine
                     .year = 1990,
                     .day = ionpred::day_of_year({1990, 6, 21}),
                     .time = {.hour = minutes / 60, .minute = minutes % 60},
                     .sunspot_number = 100});
  }

  try {
    ionpred::Predictor predictor(argc > 1 ? argv[1] : IONPRED_DEMO_DIR);
    const std::vector<ionpred::StepResult> results = predictor.points(track);
    std::printf("  UT    lat     lon     foE    foF1    foF2\n");
    for (std::size_t k = 0; k < track.size(); ++k) {
      const ionpred::StepRequest& q = track[k];
      const ionpred::StepResult& r = results[k];
      std::printf("%02d:%02d %6.2f %7.2f %6.3f ", q.time.hour, q.time.minute, q.latitude,
                  q.longitude, r.foe);
      if (r.fof1) {
        std::printf("%7.3f", *r.fof1);
      } else {
        std::printf("      -");
      }
      std::printf(" %7.3f\n", r.fof2);
    }
  } catch (const std::exception& error) {  // ionpred::DataError, std::invalid_argument
    std::fprintf(stderr, "trajectory: %s\n", error.what());
    return 1;
  }
  return 0;
}
