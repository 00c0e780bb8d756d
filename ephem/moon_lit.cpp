#include "ephem/moon_lit.h"

#include <algorithm>
#include <cmath>

#include "ephem/bodydata.h"

double MoonLitFraction(const Site& site, const Instant& instant, const Options& options) {
  constexpr double kDeg = M_PI / 180.0;
  Options geocentric = options;
  geocentric.correctionMode = kCorrectionGeocentric;
  BodyData sun{}, moon{};
  GetBodyPlace(&sun, kBodySun, site, instant, geocentric);
  GetBodyPlace(&moon, kBodyMoon, site, instant, geocentric);
  const double cosElongation =
      std::sin(sun.dec * kDeg) * std::sin(moon.dec * kDeg) +
      std::cos(sun.dec * kDeg) * std::cos(moon.dec * kDeg) * std::cos((sun.ra - moon.ra) * 15.0 * kDeg);
  const double elongation = std::acos(std::clamp(cosElongation, -1.0, 1.0));
  const double phaseAngle =
      std::atan2(sun.distance * std::sin(elongation), moon.distance - sun.distance * std::cos(elongation));
  return (1.0 + std::cos(phaseAngle)) / 2.0;
}

int MoonLitPercent(double fraction) { return static_cast<int>(std::lround(100.0 * std::clamp(fraction, 0.0, 1.0))); }
