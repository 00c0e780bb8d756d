/*
 * Places Jupiter's four moons and their shadows relative to the disc for a moment, and gives each
 * an event code. JupiterMoonsAt turns a local date and time into days from JD 2451545.0.
 * JupiterMoonPositions derives each moon's angle and radius from those days and fills in the x, y
 * of moon and shadow. ClassifyJupiterMoons then reads codes off those places, testing distances
 * against 1.0. JupiterFrameIndex maps a time offset to a frame from 0 to 28.
 */
#include "solarsys/jupiter_moons.h"

#include <cmath>

const char jupiterMoonNames[5][10] = {"Io", "Europa", "Ganymede", "Callisto", ""};

namespace {

constexpr double kRad = 0.0174532925199433;
constexpr double kFlattening = 1.071374;

double SinD(double x) { return std::sin(x * kRad); }
double CosD(double x) { return std::cos(x * kRad); }

}  // namespace

double NormalizeDegrees(double x) {
  // Yields [0, 360): 370 gives 10 and 360 gives 0. -10 gives 350, and 0 takes the second branch
  // and stays 0.
  if (x > 0) return (x / 360.0 - std::floor(x / 360.0)) * 360.0;
  return x + std::ceil(std::fabs(x / 360.0)) * 360.0;
}

double JulianDayGregorian(int year, int month, int day) {
  int y = year, m = month;
  if (month <= 2) {
    y = year - 1;
    m = month + 12;
  }
  const double A = std::floor(y / 100.0);
  const double B = 2.0 - A + std::floor(A / 4.0);
  // January and February count as months 13 and 14 of the year before. For 2000-01-01, A = 19 and
  // B = -13, and the result is 2451544.5, the JD of that midnight.
  return std::floor(365.25 * y) + std::floor(30.6001 * (m + 1)) + day + 1720994.5 + B;
}

void JupiterMoonPositions(double d, JupiterMoonScene* out) {
  const double V = NormalizeDegrees(172.74 + 0.00111588 * d);
  const double M = NormalizeDegrees(357.529 + 0.9856003 * d);
  const double N = NormalizeDegrees(20.020 + 0.0830853 * d + 0.329 * SinD(V));
  const double J = NormalizeDegrees(66.115 + 0.9025179 * d - 0.329 * SinD(V));
  const double A = 1.915 * SinD(M) + 0.020 * SinD(2 * M);
  const double B = 5.555 * SinD(N) + 0.168 * SinD(2 * N);
  const double K = J + A - B;
  const double R = 1.00014 - 0.01671 * CosD(M) - 0.00014 * CosD(2 * M);
  const double r = 5.20872 - 0.25208 * CosD(N) - 0.00611 * CosD(2 * N);
  const double delta = std::sqrt(std::pow(r, 2) + std::pow(R, 2) - 2 * r * R * CosD(K));
  const double psi = std::asin(R * SinD(K) / delta);
  const double psiDeg = psi * 57.29577951308232;
  const double lambda = NormalizeDegrees(34.35 + 0.083091 * d + 0.329 * SinD(V) + B);
  const double Ds = 3.12 * SinD(lambda + 42.8);
  const double De =
      Ds - 2.22 * std::sin(psi) * CosD(lambda + 22) - 1.30 * (r - delta) / delta * SinD(lambda - 100.5);
  // t is d less a term that grows with delta, so the moons' angles are taken earlier the farther
  // off Jupiter is.
  const double t = d - delta * 0.005780346820809248;
  double u[4] = {NormalizeDegrees(163.8069 + 203.4058646 * t + psiDeg - B),
                 NormalizeDegrees(358.4140 + 101.2916335 * t + psiDeg - B),
                 NormalizeDegrees(5.7176 + 50.2345180 * t + psiDeg - B),
                 NormalizeDegrees(224.8092 + 21.4879800 * t + psiDeg - B)};
  const double G = NormalizeDegrees(331.18 + 50.310482 * t);
  const double H = NormalizeDegrees(87.45 + 21.569231 * t);
  const double c1 = 0.473 * SinD(2 * (u[0] - u[1]));
  const double c2 = 1.065 * SinD(2 * (u[1] - u[2]));
  const double rr[4] = {5.9057 - 0.0244 * CosD(2 * (u[0] - u[1])), 9.3966 - 0.0882 * CosD(2 * (u[1] - u[2])),
                        14.9883 - 0.0216 * CosD(G), 26.3627 - 0.1939 * CosD(H)};
  u[0] += c1;
  u[1] += c2;
  u[2] += 0.165 * SinD(G);
  u[3] += 0.843 * SinD(H);
  for (int k = 0; k < 4; ++k) {
    JupiterMoonPlace& p = out->moon[k];
    // u is stored in radians, which is the unit of the windows in ClassifyJupiterMoons.
    p.u = u[k] * kRad;
    p.x = rr[k] * std::sin(p.u);
    p.y = -kFlattening * rr[k] * std::cos(p.u) * SinD(De);
    p.shadowX = p.x - rr[k] * std::sin(psi);
    p.shadowY = p.y + kFlattening * rr[k] * std::cos(psi) * SinD(De - Ds);
  }
  ClassifyJupiterMoons(out);
}

void ClassifyJupiterMoons(JupiterMoonScene* s) {
  for (int k = 0; k < 4; ++k) {
    const JupiterMoonPlace& p = s->moon[k];
    const double u = p.u;
    s->code[k] = kMoonNoEvent;
    // depth is negative for u between about 1.571 and 4.712 rad and positive otherwise. An eclipse
    // or an occultation sets it to 0.
    s->depth[k] = (u > 1.571 && u < 4.712) ? -(k + 1) : k + 1;
    s->shadow[k] = 0;
    const double sx = p.shadowX - p.x, sy = p.shadowY - p.y;
    if (std::hypot(p.x - sx, p.y - sy) < 1.0 && u > 1.58 && u < 4.71) {
      s->depth[k] = 0;
      s->code[k] = kMoonEclipse;
    }
    if (std::hypot(p.x, p.y) < 1.0) {
      if (u > 2.79 && u < 3.49) {
        s->depth[k] = 0;
        s->code[k] = kMoonOccultation;
      } else if (u > 5.93 || u < 0.35) {
        s->code[k] = kMoonTransit;
      }
    }
    if (std::hypot(p.shadowX, p.shadowY) < 1.0 && (u > 5.23 || u < 1.04)) {
      s->shadow[k] = k + 1;
      // The shadow test runs last, so a shadow replaces an eclipse or occultation code and turns a
      // transit into kMoonTransitShadow.
      s->code[k] = s->code[k] == kMoonTransit ? kMoonTransitShadow : kMoonShadow;
    }
  }
}

void JupiterMoonsAt(int year, int month, int day, int hour, int minute, int zoneMinutes, JupiterMoonScene* out) {
  // minute - zoneMinutes moves local time to UT. minute may lie outside 0..1439 because the day
  // fraction is linear: minute -30 with zone 60 is 90 minutes before that date's UT midnight.
  const double d = (JulianDayGregorian(year, month, day) - 2451545.0) + hour * 0.041666666666666664 +
                   (minute - zoneMinutes) * 0.0006944444444444445;
  JupiterMoonPositions(d, out);
}

int JupiterFrameIndex(double dt, int flipX) {
  // dt is folded into -kHalf..kHalf. The band -q..q spreads over frames 0..23, and the outer bands
  // fall near 23..26 and 26..28. For example, dt = 0 gives frame 11, or 17 when flipped.
  constexpr double kPeriod = 9.927943, kHalf = 4.963973, q = 2.481986;
  while (dt < -kHalf) dt += kPeriod;
  while (dt > kHalf) dt -= kPeriod;
  int frame;
  if (dt >= -q && dt <= q)
    frame = static_cast<int>((dt + q) * 4.633385395126041);
  else if (dt < -q)
    frame = static_cast<int>((dt + q) * 1.2087094770075253 + 29);
  else
    frame = static_cast<int>((dt - q) * 1.2087094770075253 + 23);
  if (flipX == -1) frame = 28 - frame;
  if (frame > 28) frame = 28;
  return frame;
}
