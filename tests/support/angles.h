// The constants the astronomy tests share: radians per degree and the like.
#pragma once

namespace testangles {
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;
inline constexpr double kDeg = kDegToRad;        // one degree in radians
inline constexpr double kArcsec = kDeg / 3600.0;  // one second of arc in radians
inline constexpr double kKmPerAU = 149597870.0;
}  // namespace testangles
