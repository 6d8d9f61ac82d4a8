#include "demo/climatology.hpp"

#include <cmath>

namespace ionpred::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180.0;

// The sun at mid-month.
constexpr double kDaysPerMonth = 365.25 / 12.0;
constexpr double kEquinoxDay = 80.0;  // day of the year of the March equinox
constexpr double kObliquity = 23.44;  // degrees, amplitude of the declination

// Daytime term.
constexpr double kSolarLagHours = 1.5;  // the layer follows the sun this much later
constexpr double kRampSoftness = 0.3;   // width of the smooth day-night transition in cos
constexpr double kDayPolar = 3.4;       // MHz at R = 0 for the sun overhead, |modip| 90
constexpr double kDayEquatorial = 0.3;  // MHz more at the dip equator
constexpr double kSummerDamping = 0.3;  // fraction lost in summer at the pole, gained in winter

// Equatorial anomaly, grown in the afternoon.
constexpr double kAnomalyPeakHour = 16.0;  // local time of the fully grown anomaly
constexpr double kCrestSine = 0.2756;      // sin(16 deg): the crests in modified dip
constexpr double kCrestGain = 0.5;         // crest enhancement of the daytime term
constexpr double kTroughLoss = 0.15;       // depletion at the dip equator

// Night level.
constexpr double kNightPolar = 2.3;           // MHz at R = 0, |modip| 90
constexpr double kNightEquatorial = 0.5;      // MHz more at the dip equator
constexpr double kNightEquatorialPeak = 0.3;  // MHz more in a narrow band at the dip equator
constexpr double kNightBandSine2 = 0.1;       // sin^2 of modip that sets the band's width
constexpr double kDawnHour = 6.0;             // local time where the night decay is deepest
constexpr double kDawnDecay = 0.3;            // fraction of the night level lost by dawn

// Solar activity, per 100 sunspots.
constexpr double kNightGrowth = 0.5;
constexpr double kDayGrowth = 0.65;

// A smooth ramp: about x for x well above 0, about 0 well below, rounded over the softness.
double smooth_ramp(double x) {
  return 0.5 * (x + std::sqrt(x * x + kRampSoftness * kRampSoftness));
}

// Hour angle of a local time, radians, 0 at noon.
double hour_angle(double local_time) {
  return 15.0 * (local_time - 12.0) * kRadian;
}

}  // namespace

double demo_fof2(double modified_dip, double latitude, double longitude, double universal_time,
                 int month, double sunspot) {
  // Place, local time and sun.
  const double s = std::sin(modified_dip * kRadian);
  const double s2 = s * s;
  const double sin_lat = std::sin(latitude * kRadian);
  const double cos_lat = std::cos(latitude * kRadian);
  const double h = hour_angle(universal_time + longitude / 15.0);
  const double day_of_year = kDaysPerMonth * (month - 0.5);
  const double sin_declination =
      std::sin(kObliquity * kRadian) * std::sin(2.0 * kPi * (day_of_year - kEquinoxDay) / 365.25);
  const double cos_declination = std::sqrt(1.0 - sin_declination * sin_declination);
  const double activity = sunspot / 100.0;

  // Daytime term: the cosine of the sun's zenith angle kSolarLagHours earlier, smoothly
  // cut at night, normalised to 1 for the sun overhead; damped in the summer hemisphere.
  const double lagged_cos_zenith =
      sin_lat * sin_declination +
      cos_lat * cos_declination * std::cos(h - hour_angle(12.0 + kSolarLagHours));
  const double drive = smooth_ramp(lagged_cos_zenith) / smooth_ramp(1.0);
  const double season =
      1.0 - kSummerDamping * sin_lat * sin_declination / std::sin(kObliquity * kRadian);
  const double day_level = kDayPolar + kDayEquatorial * (1.0 - s2);

  // Equatorial anomaly: crests at kCrestSine, a trough between, growing toward the
  // afternoon (a local-time wave that fades toward the poles with the cosine of latitude).
  const double growth = 0.5 * (1.0 + cos_lat * std::cos(h - hour_angle(kAnomalyPeakHour)));
  const double crest_ratio = s2 / (kCrestSine * kCrestSine);
  const double anomaly = 1.0 + growth * (kCrestGain * crest_ratio * std::exp(1.0 - crest_ratio) -
                                         kTroughLoss * std::exp(-crest_ratio));

  // Night level: higher at low modified dip, sinking through the night toward dawn.
  const double dawn = 0.5 * (1.0 + cos_lat * std::cos(h - hour_angle(kDawnHour)));
  const double night_level = (kNightPolar + kNightEquatorial * (1.0 - s2) +
                              kNightEquatorialPeak * std::exp(-s2 / kNightBandSine2)) *
                             (1.0 - kDawnDecay * dawn);

  return night_level * (1.0 + kNightGrowth * activity) +
         day_level * drive * season * anomaly * (1.0 + kDayGrowth * activity);
}

}  // namespace ionpred::demo
