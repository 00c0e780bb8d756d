// Approximate Keplerian planets (JPL mean elements with linear rates, mean
// ecliptic and equinox of J2000.0) for the planet assistant's drawings.
#include "ephem/kepler.h"

#include <cmath>


int planetSkyViewOriginX = 0;
int planetPageTop = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kTwoPi = 6.283185308;
constexpr double kDegPerRad = 180.0 / 3.141592654;
constexpr double kSunHoursPerRad = 12.0 / 3.141592654;
constexpr double kHoursPerRad = 12.0 / kPi;
constexpr double kObliquity = 0.4089182868111674;  // J2000.0, radians

// One element: value at d = 0 and rate per day.
struct Rate {
  double v0, perDay;
  double At(double d) const { return v0 + perDay * d; }
};

struct KeplerElements {
  Rate i, node, peri, a, e, L;  // degrees, AU
};

const KeplerElements kEarth = {{0, 0},
                               {0, 0},
                               {102.94719, 0.00000911309},
                               {1.00000011, -0.00000000000136893},
                               {0.01671022, -0.00000000104148},
                               {100.46435, 0.985609101}};

// Mercury .. Pluto (body ids 2..9).
const KeplerElements kPlanets[8] = {
    {{7.00487, -0.000000178797},
     {48.33167, -0.0000033942},
     {77.45645, 0.00000436208},
     {0.38709893, 0.0000000000180698},
     {0.20563069, 0.000000000691855},
     {252.25084, 4.092338796}},
    {{3.39471, -0.0000000217507},
     {76.68069, -0.0000075815},
     {131.53298, -0.000000827439},
     {0.72333199, 0.0000000000251882},
     {0.00677323, -0.00000000135195},
     {181.97973, 1.602130474}},
    {{1.85061, -0.000000193703},
     {49.57854, -0.0000077587},
     {336.04084, 0.00001187},
     {1.52366231, -0.000000001977},
     {0.09341233, -0.00000000325859},
     {355.45332, 0.524033035}},
    {{1.3053, -0.0000000315613},
     {100.55615, 0.00000925675},
     {14.75385, 0.00000638779},
     {5.20336301, 0.0000000166289},
     {0.04839266, -0.00000000352635},
     {34.40438, 0.083086762}},
    {{2.48446, 0.0000000464674},
     {113.71504, -0.0000121},
     {92.43194, -0.0000148216},
     {9.53707032, -0.0000000825544},
     {0.0541506, -0.0000000100649},
     {49.94432, 0.033470629}},
    {{0.76986, -0.0000000158947},
     {74.22988, 0.0000127873},
     {170.96424, 0.0000099822},
     {19.19126393, 0.0000000416222},
     {0.04716771, -0.00000000524298},
     {313.23218, 0.011731294}},
    {{1.76917, -0.0000000276827},
     {131.72169, -0.0000011503},
     {44.97135, -0.00000642201},
     {30.06896348, -0.0000000342768},
     {0.00858587, 0.000000000688296},
     {304.88003, 0.0059810572}},
    {{17.14175, 0.0000000841889},
     {110.30347, -0.0000002839},
     {224.06676, -0.00000100578},
     {39.48168677, -0.0000000210574},
     {0.24880766, 0.00000000177002},
     {238.92881, 0.003931834}},
};

// Orbit-diagram scale, pixels per AU, by body id 0..11.
constexpr double kOrbitScale[12] = {30.0, 40.5, 40.5, 40.5, 40.5, 14.85, 8.85, 3.9, 2.55, 2.4, 40.5, 30.0};

// Mean anomaly reduced into [0, 2 pi).
double ReduceAnomaly(double M) {
  const double q = M / kTwoPi;
  M = q >= 0.0 ? (q - std::floor(std::fabs(q))) * kTwoPi : (std::floor(std::fabs(q)) + q) * kTwoPi;
  if (M < 0.0) M += kTwoPi;
  return M;
}

// True anomaly and radius of the ellipse.
void SolveOrbit(double M, double e, double a, double* nu, double* r) {
  double E = M;
  // Newton's method to 1e-5 rad; the last step that finds the error small
  // still applies its correction. The bound only stops a NaN argument.
  for (int step = 0; step < 50; ++step) {
    const double delta = E - e * std::sin(E) - M;
    E -= delta / (1.0 - e * std::cos(E));
    if (!(std::fabs(delta) >= 1e-5)) break;
  }
  double v = 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(E / 2.0));
  if (v < 0.0) v += kTwoPi;
  *nu = v;
  *r = a * (1.0 - e * e) / (1.0 + e * std::cos(v));
}

}  // namespace

double KeplerDayNumber(int year, int month, int day, int hour, int minute, int zoneMinutes) {
  return 367.0 * year - std::floor(1.75 * (year + std::floor((month + 9) * 0.08333333333333333))) +
         std::floor(month * 30.555555555555554) + day - 730531.5 +
         (hour + (minute - zoneMinutes) / 60.0) / 24.0;
}

void PlanetKeplerApprox(const Site& site, const Instant& instant, float planetPoints[][3], float planetRADec[][2],
                        int mode, int first, int last) {
  const CivilTime local = LocalCivilTime(site, instant);
  const double d = KeplerDayNumber(local.year, local.month, local.day, local.hour, local.minute, site.zoneMinutes);
  const double cosEps = std::cos(kObliquity);
  const double sinEps = std::sin(kObliquity);

  // The Earth (Earth-Moon barycentre), inclination 0.
  const double periE = kEarth.peri.At(d) * kDegToRad;
  const double aE = kEarth.a.At(d);
  const double eE = kEarth.e.At(d);
  double nuE = 0.0, rE = 0.0;
  SolveOrbit(ReduceAnomaly(kEarth.L.At(d) * kDegToRad - periE), eE, aE, &nuE, &rE);
  const double xE = rE * std::cos(nuE + periE);
  const double yE = rE * std::sin(nuE + periE);

  // The Sun, opposite the Earth.
  double sunRA = std::atan2(-yE * cosEps, -xE) * kSunHoursPerRad;
  if (sunRA < 0.0) sunRA += 24.0;
  if (sunRA >= 24.0) sunRA -= 24.0;
  const double sunDec = -std::atan(yE * sinEps / std::sqrt(xE * xE + (yE * cosEps) * (yE * cosEps))) * kDegPerRad;
  planetRADec[0][0] = static_cast<float>(sunRA);
  planetRADec[0][1] = static_cast<float>(sunDec);

  if (first < 2) first = 2;
  if (last > 10) last = 10;
  for (int id = first; id <= last; ++id) {
    double x, y, z, ra, dec, r, ae;
    if (id == 10) {
      x = xE;
      y = yE;
      z = 0.0;
      r = rE;
      ae = aE * eE;
      ra = sunRA;
      dec = sunDec;
    } else {
      const KeplerElements& el = kPlanets[id - 2];
      const double inc = el.i.At(d) * kDegToRad;
      const double node = el.node.At(d) * kDegToRad;
      const double peri = el.peri.At(d) * kDegToRad;
      const double a = el.a.At(d);
      const double e = el.e.At(d);
      double nu = 0.0;
      SolveOrbit(ReduceAnomaly(el.L.At(d) * kDegToRad - peri), e, a, &nu, &r);
      ae = a * e;
      const double u = nu + peri - node;
      x = r * (std::cos(u) * std::cos(node) - std::sin(u) * std::cos(inc) * std::sin(node));
      y = r * (std::cos(u) * std::sin(node) + std::sin(u) * std::cos(inc) * std::cos(node));
      z = r * std::sin(u) * std::sin(inc);
      const double xg = x - xE;
      const double yg = y - yE;
      const double zg = z;
      const double ye = yg * cosEps - zg * sinEps;
      const double ze = zg * cosEps + yg * sinEps;
      ra = std::atan(ye / xg) * kHoursPerRad;
      if (xg < 0.0) ra += 12.0;
      if (ye < 0.0 && xg > 0.0) ra += 24.0;
      dec = std::atan(ze / std::sqrt(xg * xg + ye * ye)) * kDegPerRad;
    }
    planetRADec[id][0] = static_cast<float>(ra);
    planetRADec[id][1] = static_cast<float>(dec);
    float* p = planetPoints[id];
    const double s = kOrbitScale[id];
    switch (mode) {
      case 0:
        p[0] = static_cast<float>(planetSkyViewOriginX + std::floor(240.0 * ra / 24.0));
        p[1] = static_cast<float>(planetPageTop + 40 - std::floor(dec));
        break;
      case 1:
        p[0] = static_cast<float>(-s * y);
        p[1] = static_cast<float>(-s * x);
        p[2] = static_cast<float>(-s * ae);
        break;
      case 2:
        p[0] = static_cast<float>(x);
        p[1] = static_cast<float>(y);
        p[2] = static_cast<float>(z);
        break;
      case 3: {
        // For the Earth itself: 0 from the Earth, its own distance from the Sun.
        const double dx = x - xE, dy = y - yE;
        p[0] = static_cast<float>(std::sqrt(dx * dx + dy * dy + z * z));
        p[1] = static_cast<float>(r);
        p[2] = static_cast<float>(rE);
        break;
      }
      default:
        break;
    }
  }
  if (mode == 1) {
    planetPoints[10][0] = static_cast<float>(-40.5 * yE);
    planetPoints[10][1] = static_cast<float>(-40.5 * xE);
    planetPoints[10][2] = 0.0f;
  } else if (mode == 2) {
    planetPoints[10][0] = static_cast<float>(xE);
    planetPoints[10][1] = static_cast<float>(yE);
    planetPoints[10][2] = 0.0f;
  }
}
