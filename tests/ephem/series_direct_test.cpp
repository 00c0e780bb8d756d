// The series evaluated with a sine or cosine per term, as they were summed
// before the arguments came from tables of multiples: each fast path must
// give the same place on random dates 1800-2200.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ephem/moon_elp.h"
#include "ephem/moon_elp_tables.h"
#include "ephem/sun.h"
#include "ephem/vsop_earth.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kTwoPi;
using testangles::kDegToRad;
// Series amplitudes are in arc seconds. For example, the 7.06304" zeta term is about 3.424e-5 rad
// after this factor.
constexpr double kArcsecToRad = kDegToRad / 3600.0;
using testangles::kKmPerAU;
// The constant part of the Moon's distance, in km. MoonDirect adds the cosine sum to it before
// converting the total to AU.
constexpr double kDistanceConstantKm = 385000.528987;

// Random instants, Julian centuries from J2000.0, over 1800..2200.
std::vector<double> RandomCenturies(unsigned seed) {
  // The fixed seed makes each test draw the same 10000 instants on every run with a given standard
  // library. The range -2..2 Julian centuries from J2000.0 covers 1800..2200.
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> century(-2.0, 2.0);
  std::vector<double> v(10000);
  for (double& T : v) T = century(rng);
  return v;
}

// ---- the Moon, direct ---------------------------------------------------------

// Terms beyond the main problem: multipliers of D, l', l, F, zeta, Venus,
// Earth, Mars, Jupiter, the amplitude (arcsec) and the phase (degrees).
struct ExtraTerm {
  // The largest multiplier in the tables is 18, so signed char holds each of them.
  signed char d, lp, l, f, zeta, ve, ea, ma, ju;
  double a;
  double phaseDeg;
};

// Each row becomes a sine term, a·sin(Σ multiplier·argument + phase). The sum is added to the
// main-problem longitude sum in arc seconds.
const ExtraTerm kLongitudeExtra[] = {
    // terms in zeta
    {0, 0, 0, -1, 1, 0, 0, 0, 0, 7.06304, 0.00094},
    {0, 0, 1, -1, 1, 0, 0, 0, 0, 0.49331, 0.00127},
    {0, 0, -1, -1, 1, 0, 0, 0, 0, 0.49141, 0.00127},
    {0, 0, 0, 1, 1, 0, 0, 0, 0, 0.36061, 0.00071},
    {2, 0, 0, -1, 1, 0, 0, 0, 0, 0.09642, 0.00090},
    {-2, 0, 0, -1, 1, 0, 0, 0, 0, 0.06569, 0.00100},
    {2, 0, -1, -1, 1, 0, 0, 0, 0, 0.06456, 0.00042},
    {0, 0, -1, 1, 1, 0, 0, 0, 0, 0.05036, 0.00051},
    {-2, 0, 1, -1, 1, 0, 0, 0, 0, 0.04962, 0.00029},
    {-2, 0, 0, 1, 1, 0, 0, 0, 0, 0.04746, 0.00076},
    {0, 0, 1, 1, 1, 0, 0, 0, 0, 0.03838, 0.00070},
    {0, 0, 0, -2, 2, 0, 0, 0, 0, 0.03638, 180.0},
    {0, 0, 2, -1, 1, 0, 0, 0, 0, 0.03402, 0.00126},
    {0, 0, -2, -1, 1, 0, 0, 0, 0, 0.03279, 0.00128},
    {0, 0, 0, -3, 1, 0, 0, 0, 0, 0.01492, 180.00086},
    {2, 0, 1, -1, 1, 0, 0, 0, 0, 0.01234, 0.00102},
    // planetary terms
    {0, 0, -1, 0, 0, 18, -16, 0, 0, 14.2488, 26.54261},
    {2, 0, -1, 0, 0, 0, 2, 0, -2, 1.1431, 180.11977},
    {0, 0, 0, 0, 0, 0, 4, -8, 3, 0.9011, 285.98707},
    {0, 0, 0, 0, 0, 1, -1, 0, 0, 0.8216, 180.00988},
    {0, 0, -2, 0, 0, 18, -16, 0, 0, 0.7881, 26.54324},
    {0, 0, 0, 0, 0, 18, -16, 0, 0, 0.7393, 26.54560},
    {2, 0, -1, 0, 0, 3, -3, 0, 0, 0.6437, 179.98144},
    {0, 0, 0, 0, 0, 0, 1, 0, -1, 0.6388, 1.22890},
    {0, 0, -1, 0, 0, 10, -3, 0, 0, 0.5634, 333.30551},
    {2, 0, -1, 0, 0, 0, 2, 0, -3, 0.4453, 10.07001},
    {0, 0, 0, 0, 0, 2, -3, 0, 0, 0.3436, 269.95393},
    {0, 0, 0, 0, 0, 0, 1, -2, 0, 0.3246, 318.13776},
    {0, 0, 0, 0, 0, 2, -2, 0, 0, 0.3016, 0.20448},
};

// Summed the same way as kLongitudeExtra, into the latitude in arc seconds.
const ExtraTerm kLatitudeExtra[] = {
    // terms in zeta
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 8.045, 180.0},
    {0, 0, -1, 0, 1, 0, 0, 0, 0, 0.456, 0.0},
    {0, 0, 1, 0, 1, 0, 0, 0, 0, 0.416, 180.0},
    {0, 0, 0, -2, 1, 0, 0, 0, 0, 0.326, 0.0},
    // planetary terms
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 1.375, 275.13},
    {0, 0, -1, 1, 0, 18, -16, 0, 0, 0.63, 26.54},
    {0, 0, -1, -1, 0, 18, -16, 0, 0, 0.63, 26.54},
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 0.14, 291.98},
    {1, 0, -1, 0, 0, 0, 1, 0, 0, 0.078, 95.13},
    {0, 0, -2, -1, 0, 18, -16, 0, 0, 0.07, 26.54},
    {0, 0, 0, 1, 0, 18, -16, 0, 0, 0.067, 26.54},
    {2, 0, 0, -1, 0, 5, -6, 0, 0, 0.067, 272.30},
};

// The one latitude term taken from T directly rather than from F:
// 0.063 * pi/180 arcsec * sin(483202 deg T + 183.3 deg), entered with a
// negative sign.
constexpr double kLatitudeTAmplitude = -0.0011020707028792996;
// 483202 degrees per century in radians: 483202 × π/180 ≈ 8433.466.
constexpr double kLatitudeTRate = 8433.46585222164;
// 183.3 degrees in radians, ≈ 3.19919.
constexpr double kLatitudeTPhase = 3.1991885189056064;

// All arguments are in radians. D, l', l and F come from Reduced. Zeta and the four planetary
// arguments are left unreduced.
struct Arguments {
  double d, lp, l, f, zeta, ve, ea, ma, ju;
};

// fmod keeps the sign of its argument, so negative input gives a value in (-2π, 0]. For example,
// -100° gives -1.745 rad. The sines and cosines taken later do not depend on the turn.
double Reduced(double degrees) { return std::fmod(degrees * kDegToRad, kTwoPi); }

// The argument of each term is only the integer combination of D, l', l and F, with no phase.
// Longitude and latitude pass cosine = false; distance passes true.
double SumMain(const MoonMainTerm* terms, int count, const Arguments& g, bool cosine) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const MoonMainTerm& t = terms[i];
    double theta = t.d * g.d + t.lp * g.lp + t.l * g.l + t.f * g.f;
    sum += t.a * (cosine ? std::cos(theta) : std::sin(theta));
  }
  return sum;
}

// Unlike SumMain, this always takes a sine and adds the phase, converted from degrees. Zeta and
// the planetary arguments enter the sum as well.
double SumExtra(const ExtraTerm* terms, int count, const Arguments& g) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const ExtraTerm& t = terms[i];
    double theta = t.d * g.d + t.lp * g.lp + t.l * g.l + t.f * g.f + t.zeta * g.zeta + t.ve * g.ve +
                   t.ea * g.ea + t.ma * g.ma + t.ju * g.ju + t.phaseDeg * kDegToRad;
    sum += t.a * std::sin(theta);
  }
  return sum;
}

// The outputs are longitude and latitude in radians and distance in AU. The longitude is w1 plus
// the perturbation, so it can be negative where fmod left w1 negative.
void MoonDirect(double T, double* longitude, double* latitude, double* distance) {
  const double T2 = T * T;
  const double T3 = T2 * T;
  const double T4 = T3 * T;
  Arguments g;
  g.ve = (181.979801 + 58517.815676 * T) * kDegToRad;
  g.ea = (100.46645 + 35999.372854 * T) * kDegToRad;
  g.ma = (355.433275 + 19140.299331 * T) * kDegToRad;
  g.ju = (34.351484 + 3034.905675 * T) * kDegToRad;
  const double w1 = Reduced(218.3164591 + 481267.88134236 * T - 0.0013268 * T2 + T3 / 538841.0 - T4 / 65194000.0);
  g.lp = Reduced(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0);
  g.f = Reduced(93.2720993 + 483202.0175273 * T - 0.0034029 * T2 - T3 / 3526000.0 + T4 / 863310000.0);
  g.l = Reduced(134.9634114 + 477198.8676313 * T + 0.008997 * T2 + T3 / 69699.0 - T4 / 14712000.0);
  g.d = Reduced(297.8502042 + 445267.1115168 * T - 0.00163 * T2 + T3 / 545868.0 - T4 / 113065000.0);
  // Zeta needs w1, so w1 must be computed first.
  g.zeta = w1 + 0.024381748353014515 * T;
  // The counts come from sizeof, so rows added to either table are summed with no other change.
  constexpr int kLongitudeExtraCount = sizeof(kLongitudeExtra) / sizeof(kLongitudeExtra[0]);
  constexpr int kLatitudeExtraCount = sizeof(kLatitudeExtra) / sizeof(kLatitudeExtra[0]);
  double sumL = SumMain(kMoonLongitudeMain, kMoonLongitudeMainCount, g, false) +
                SumExtra(kLongitudeExtra, kLongitudeExtraCount, g);
  double sumB = SumMain(kMoonLatitudeMain, kMoonLatitudeMainCount, g, false) +
                SumExtra(kLatitudeExtra, kLatitudeExtraCount, g) +
                kLatitudeTAmplitude * std::sin(kLatitudeTRate * T + kLatitudeTPhase);
  // Distance has only the main-problem cosine series, with no extra terms.
  double sumR = SumMain(kMoonDistanceMain, kMoonDistanceMainCount, g, true);
  *longitude = w1 + sumL * kArcsecToRad;
  *latitude = sumB * kArcsecToRad;
  *distance = (kDistanceConstantKm + sumR) * (1.0 / kKmPerAU);
}

// Every main-problem term must have D in 0..kMoonMaxD and |l'|, |l|, |F| within their bounds. The
// int() casts make the message print numbers rather than characters.
TEST(SeriesByMultiples, MainProblemMultipliersStayWithinTheTablesOfMultiples) {
  const struct {
    const MoonMainTerm* terms;
    int count;
  } series[] = {{kMoonLongitudeMain, kMoonLongitudeMainCount},
                {kMoonLatitudeMain, kMoonLatitudeMainCount},
                {kMoonDistanceMain, kMoonDistanceMainCount}};
  for (const auto& s : series) {
    for (int i = 0; i < s.count; ++i) {
      const MoonMainTerm& t = s.terms[i];
      ASSERT_TRUE(t.d >= 0 && t.d <= kMoonMaxD && std::abs(t.lp) <= kMoonMaxLp && std::abs(t.l) <= kMoonMaxL &&
                  std::abs(t.f) <= kMoonMaxF)
          << "term " << i << ": " << int(t.d) << " " << int(t.lp) << " " << int(t.l) << " " << int(t.f);
    }
  }
}

// 1e-3 km is the 1 m in the comment. The distance difference in AU is scaled by kKmPerAU before
// that check.
TEST(SeriesByMultiples, MoonMatchesTheDirectSeries) {
  // 1e-6 arc second in longitude and latitude, 1 m in distance.
  double worstAngle = 0.0, worstKm = 0.0;
  for (double T : RandomCenturies(1)) {
    double lon, lat, dist, lon0, lat0, dist0;
    MoonPositionELP(T, &lon, &lat, &dist);
    MoonDirect(T, &lon0, &lat0, &dist0);
    // Longitudes are compared without reduction, so the two paths must keep the same turn.
    worstAngle = std::max({worstAngle, std::fabs(lon - lon0), std::fabs(lat - lat0)});
    worstKm = std::max(worstKm, std::fabs(dist - dist0) * kKmPerAU);
  }
  EXPECT_LT(worstAngle / kArcsecToRad, 1e-6);
  EXPECT_LT(worstKm, 1e-3);
}


// ---- the Sun (the Earth's VSOP87 series), direct ----------------------------

using testangles::kRadToDeg;

// A term with b and c both zero is a constant, added as a alone; the value equals a·cos(0). Series
// are indexed into kVsopEarth from the kVsopL0, kVsopB0 and kVsopR0 starts.
double VsopSumDirect(int series, double tau) {
  const VsopSeries& s = kVsopEarth[series];
  double sum = 0.0;
  for (int k = 0; k < s.count; ++k) {
    const VsopTerm& t = s.terms[k];
    if (t.c == 0.0 && t.b == 0.0)
      sum += t.a;
    else
      sum += t.a * std::cos(t.b + t.c * tau);
  }
  return sum;
}

// Tau is in millennia. The coefficients are in units of 1e-8 rad, so one turn is 2π·1e8. L0 +
// L1·tau is brought into [0, turn) by floor before the smaller higher-power series are added. The
// result is in degrees.
double EarthLongitudeDirect(double T) {
  const double tau = T / 10.0;
  double x = VsopSumDirect(kVsopL0, tau) + VsopSumDirect(kVsopL0 + 1, tau) * tau;
  const double turn = 2.0 * kPi * 1e8;
  x -= turn * std::floor(x / turn);
  const double tau2 = tau * tau;
  double l = x + VsopSumDirect(kVsopL0 + 2, tau) * tau2 + VsopSumDirect(kVsopL0 + 3, tau) * tau2 * tau +
             VsopSumDirect(kVsopL0 + 4, tau) * tau2 * tau2 + VsopSumDirect(kVsopL0 + 5, tau) * tau2 * tau2 * tau;
  return std::fmod(l * 1e-8 * kRadToDeg, 360.0);
}

// The geocentric Sun lies opposite the heliocentric Earth: longitude + 180°, latitude -b. Because
// theta is not reduced, the longitude runs from about 180° to 540°. R0..R4 are summed with rising
// powers of tau. The last steps apply -0.09033" in longitude and 0.03916"·(cos lp - sin lp) in
// latitude, where lp is derived from theta and T.
void SunDirect(double T, double* lon, double* lat, double* dist) {
  const double tau = T / 10.0;
  const double theta = EarthLongitudeDirect(T) + 180.0;
  const double b = (VsopSumDirect(kVsopB0, tau) + VsopSumDirect(kVsopB0 + 1, tau) * tau) * 1e-8 * kRadToDeg;
  double r = 0.0;
  double p = 1.0;
  for (int n = 0; n < 5; ++n) {
    r += VsopSumDirect(kVsopR0 + n, tau) * p;
    p *= tau;
  }
  r *= 1e-8;
  const double lp = (theta - 1.397 * T - 0.00031 * T * T) * kDegToRad;
  *lon = (theta - 0.09033 / 3600.0) * kDegToRad;
  *lat = (0.03916 / 3600.0 * (std::cos(lp) - std::sin(lp)) - b) * kDegToRad;
  *dist = r;
}

// The test also compares EarthLongitudeVSOP and EarthLongitudeDirect themselves, in degrees modulo
// 360. Their difference is converted to radians so that one worst angle covers both checks.
TEST(SeriesByMultiples, SunMatchesTheDirectSeries) {
  // 1e-6 arc second in longitude and latitude, 1 m in distance. The
  // longitude's turn may fall on either side of a reduction: compare the
  // difference modulo one turn.
  double worstAngle = 0.0, worstM = 0.0;
  for (double T : RandomCenturies(2)) {
    double lon, lat, dist, lon0, lat0, dist0;
    SunPositionVSOP(T, &lon, &lat, &dist);
    SunDirect(T, &lon0, &lat0, &dist0);
    worstAngle = std::max({worstAngle, std::fabs(std::remainder(lon - lon0, kTwoPi)), std::fabs(lat - lat0)});
    // AU → km → m, so the distance bound of 1.0 is one metre.
    worstM = std::max(worstM, std::fabs(dist - dist0) * kKmPerAU * 1000.0);
    const double l = EarthLongitudeVSOP(T), l0 = EarthLongitudeDirect(T);
    worstAngle = std::max(worstAngle, std::fabs(std::remainder(l - l0, 360.0)) * kDegToRad);
  }
  EXPECT_LT(worstAngle / kArcsecToRad, 1e-6);
  EXPECT_LT(worstM, 1.0);
}

}  // namespace
