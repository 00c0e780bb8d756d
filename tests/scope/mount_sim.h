// A simulated telescope mount for the alignment tests: alt-az at latitude
// 48 N with its azimuth circle turned by 37 deg, or equatorial, with optional
// mount errors built into its readings the way the alignment model describes
// them.
#pragma once

#include <cmath>

#include "scope/align.h"

namespace mountsim {

constexpr double kD2R = 0.0174532925199433;
constexpr double kR2D = 57.29577951308232;
constexpr double kRate = 1.002737909350795;

// The local sidereal time runs at the sidereal rate against the
// clock; clock times are degrees (15 per hour) as the model takes them.
// Optional mount errors (radians) are built into the readings the way the
// model describes them.
struct AltAzMount {
  double latitude = 48.0;
  double azZero = 37.0;
  double lst0 = 100.0;     // local sidereal time at clock 0, degrees
  double z[3] = {0, 0, 0};  // Z1, Z2, Z3
  // An equatorial mount: the pole at the zenith, the first axis read
  // unmirrored (it then runs with right ascension).
  bool equatorial = false;

  void TrueAltAz(double raDeg, double decDeg, double clockDeg, double* alt, double* az) const {
    const double lst = lst0 + kRate * clockDeg;
    const double h = (lst - raDeg) * kD2R, d = decDeg * kD2R, p = latitude * kD2R;
    *alt = std::asin(std::sin(p) * std::sin(d) + std::cos(p) * std::cos(d) * std::cos(h)) * kR2D;
    *az = std::atan2(-std::cos(d) * std::sin(h), std::sin(d) * std::cos(p) - std::cos(d) * std::sin(p) * std::cos(h)) *
          kR2D;
    if (*az < 0) *az += 360;
  }

  // The axis readings at which the real mount sees the star.
  void Read(double raDeg, double decDeg, double clockDeg, double* axis1, double* axis2) const {
    double alt, az;
    TrueAltAz(raDeg, decDeg, clockDeg, &alt, &az);
    const double inner = (360.0 - (az + azZero)) * kD2R;  // the model's mirrored first axis
    const double b = alt * kD2R;                           // = a2 + Z3
    const double q = z[0] * std::sin(b) - z[1];
    const double a1 = inner + std::atan2(q, std::cos(b));
    *axis1 = equatorial ? std::fmod(a1 * kR2D + 720.0, 360.0) : std::fmod(720.0 - a1 * kR2D, 360.0);
    *axis2 = (b - z[2]) * kR2D;
  }

  AlignStar Star(double raDeg, double decDeg, double clockDeg) const {
    AlignStar s;
    s.ra = raDeg;
    s.dec = decDeg;
    s.time = clockDeg;
    Read(raDeg, decDeg, clockDeg, &s.axis1, &s.axis2);
    s.readAxis1 = s.axis1;
    s.readAxis2 = s.axis2;
    return s;
  }
};

// a - b in degrees, within -180..180.
inline double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace mountsim
