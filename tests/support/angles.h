// The constants the astronomy tests share: radians per degree and the like.
#pragma once

#include <algorithm>
#include <cmath>

namespace testangles {
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;
inline constexpr double kDeg = kDegToRad;        // one degree in radians
inline constexpr double kArcsec = kDeg / 3600.0;  // one second of arc in radians
inline constexpr double kKmPerAU = 149597870.0;

// The angle between two places (right ascensions in hours, declinations in
// degrees), in seconds of arc.
inline double SeparationArcsec(double ra1h, double dec1, double ra2h, double dec2) {
  const double c = std::sin(dec1 * kDegToRad) * std::sin(dec2 * kDegToRad) +
                   std::cos(dec1 * kDegToRad) * std::cos(dec2 * kDegToRad) * std::cos((ra1h - ra2h) * 15 * kDegToRad);
  return std::acos(std::min(1.0, c)) * kRadToDeg * 3600.0;
}
}  // namespace testangles
