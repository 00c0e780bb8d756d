// The Sun: VSOP87 Earth series, apparent and low-precision Sun, sunrise.
#include "ephem/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "state/observer.h"
#include "astro/sidereal.h"
#include "ephem/bodies.h"
#include "sun_fixture.h"
#include "tests/support/csv.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kRadToDeg;
using testangles::kArcsec;

// The full VSOP87D Earth series of data/tables/, summed straight.
struct FullVsop {
  std::map<std::string, std::vector<double>> rows;  // A, B, C triples
  bool ok = false;
  FullVsop() {
    // Cells: series, term, A, B, C.
    for (const auto& r : ReadCsv(TablePath("vsop87d_earth.csv"))) {
      auto& v = rows[r.at(0)];
      v.push_back(std::stod(r.at(2)));
      v.push_back(std::stod(r.at(3)));
      v.push_back(std::stod(r.at(4)));
    }
    ok = rows.size() == 17;
  }
  double Variable(char var, int maxPower, double tau) const {
    double sum = 0.0, p = 1.0;
    for (int n = 0; n <= maxPower; ++n, p *= tau) {
      auto it = rows.find(std::string(1, var) + std::to_string(n));
      if (it == rows.end()) continue;
      double s = 0.0;
      for (std::size_t k = 0; k < it->second.size(); k += 3)
        s += it->second[k] * std::cos(it->second[k + 1] + it->second[k + 2] * tau);
      sum += s * p;
    }
    return sum;
  }
};

// Meeus, Astronomical Algorithms, example 25.b (1992 October 13.0 TD) and
// J2000.0. The table is the VSOP87 series at full precision where Meeus prints
// it rounded to 1e-8: the rounded and full coefficients differ by up to
// 3e-7 deg in the longitude and 2e-8 AU in the radius, hence the tolerances.
TEST(SunPositionVSOP, PublishedValues) {
  struct Case {
    double T, earthLon, lonRad, latRad, dist;
  } cases[] = {
      {-0.072183436, 19.907372, 3.4890414, 3.0109e-6, 0.99760775},
      {0.0, 100.3777767, 4.8935149, 0.727 * kArcsec, 0.98332758},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    EXPECT_NEAR(EarthLongitudeVSOP(c.T), c.earthLon, 1e-6);
    double lon = 0, lat = 0, dist = 0;
    SunPositionVSOP(c.T, &lon, &lat, &dist);
    EXPECT_NEAR(lon, c.lonRad, 1e-7);  // printed to 1e-7 rad
    EXPECT_NEAR(lat, c.latRad, 1e-8);  // the latitude sample holds to 1e-8 rad
    EXPECT_NEAR(dist, c.dist, 2e-8);
  }
}

// The truncation keeps the accuracy claimed for it: within about 1" in
// longitude and latitude and 1e-6 AU (1.1e-6 AU by 2130, as the dropped R
// terms grow with tau) of the full series over 1800..2200. The FK5 shift
// (0.09" in longitude, < 0.06" in latitude) is allowed for.
TEST(SunPositionVSOP, AgreesWithTheFullSeries) {
  static const FullVsop full;
  ASSERT_TRUE(full.ok) << "the VSOP87D table " << TablePath("vsop87d_earth.csv") << " is missing or incomplete";
  for (double T = -2.0; T <= 2.0; T += 0.1373) {
    SCOPED_TRACE(T);
    const double tau = T / 10.0;
    const double L = full.Variable('L', 5, tau);
    const double B = full.Variable('B', 4, tau);
    const double R = full.Variable('R', 5, tau);
    double lon = 0, lat = 0, dist = 0;
    SunPositionVSOP(T, &lon, &lat, &dist);
    EXPECT_NEAR(std::remainder(lon - (L + kPi), 2 * kPi), 0.0, 1.2 * kArcsec);
    EXPECT_NEAR(lat, -B, 1.1 * kArcsec);
    EXPECT_NEAR(dist, R, 1.5e-6);
  }
}

// The longitude is never reduced: it stays within about pi..3pi and jumps by
// a turn where the Earth's longitude passes 0 (the September equinox).
TEST(SunPositionVSOP, LongitudeJumpsAtTheSeptemberEquinox) {
  // 2023 September 20 and 26, 0h TT.
  const double before = (2460207.5 - 2451545.0) / 36525.0;
  const double after = (2460213.5 - 2451545.0) / 36525.0;
  double lonB, lonA, lat, dist;
  SunPositionVSOP(before, &lonB, &lat, &dist);
  SunPositionVSOP(after, &lonA, &lat, &dist);
  EXPECT_NEAR(lonB * kRadToDeg, 537.0, 1.0);
  EXPECT_NEAR(lonA * kRadToDeg, 183.0, 1.0);
  for (double T = -1.0; T < 1.0; T += 0.00731) {
    double lon;
    SunPositionVSOP(T, &lon, &lat, &dist);
    EXPECT_GT(lon, kPi - 0.001);
    EXPECT_LT(lon, 3 * kPi);
  }
}

// Meeus example 25.b with the nutation of the IAU 1980 series; the printed
// values are to 1e-7 rad, and full-precision coefficients move them by
// less than 1e-8 rad.
TEST(SunApparentPlace, PublishedValuesAndOnlyItsFields) {
  struct Case {
    double T, ra, dec, dist;
  } cases[] = {{-0.072183436, 3.4623524, -0.1358542, 0.99760775}, {0.0, 4.9092184, -0.4019935, 0.98332758}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    BodyData d;
    double* f = &d.ra;
    for (int k = 0; k < 11; ++k) f[k] = 99.0;
    SunApparentPlace(&d, c.T);
    EXPECT_NEAR(d.ra, c.ra, 2e-7);
    EXPECT_NEAR(d.dec, c.dec, 2e-7);
    EXPECT_NEAR(d.distance, c.dist, 2e-8);
    EXPECT_EQ(d.placeIllumination, 1.0);
    EXPECT_EQ(d.magnitude, -24.6);
    for (int k = 5; k < 11; ++k) EXPECT_EQ(f[k], 99.0) << "field " << k;
  }
  // Just before the March equinox the right ascension is just below 2 pi,
  // never negative.
  BodyData d{};
  SunApparentPlace(&d, (2460389.5 - 2451545.0) / 36525.0);  // 2024 March 20.0
  EXPECT_GT(d.ra, 6.0);
  EXPECT_LT(d.ra, 2 * kPi);
}

class SunLowPrecision : public SunTestBase {};

// Newcomb's Sun for an instant of TT: the values are those worked for the
// algorithm itself (6 decimals), checked here to their last digit.
TEST_F(SunLowPrecision, ComputeSunPositionAtKnownInstants) {
  struct Case {
    int y, m, d, h;
    double ra, dec;
  } cases[] = {{1992, 10, 13, 0, 13.225407, -7.785266}, {2000, 1, 1, 12, 18.752809, -23.033253}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    double ra = 0, dec = 0;
    ComputeSunPosition(&ra, &dec, c.y, c.m, c.d, c.h, 0, SecondsForTT0(c.y, c.m, c.d));
    EXPECT_NEAR(ra, c.ra, 1.5e-6);
    EXPECT_NEAR(dec, c.dec, 1.5e-6);
  }
  // The zone offset is removed: 1 h later on a clock one hour ahead of UT.
  double ra1, dec1, ra2, dec2;
  ComputeSunPosition(&ra1, &dec1, 2010, 6, 1, 5, 0, 0);
  currentLocation.gmtOffset = 60;
  ComputeSunPosition(&ra2, &dec2, 2010, 6, 1, 6, 0, 0);
  EXPECT_DOUBLE_EQ(ra1, ra2);
  EXPECT_DOUBLE_EQ(dec1, dec2);
}

TEST_F(SunLowPrecision, RightAscensionStaysInRangeAllYear) {
  for (int day = 1; day <= 366; day += 3) {
    double ra, dec;
    ComputeSunPosition(&ra, &dec, 2021, 1, day, 23, 59, 59);
    EXPECT_GE(ra, 0.0);
    EXPECT_LT(ra, 24.0);
    EXPECT_LE(std::fabs(dec), 23.45);
  }
}

class SunRiseSetTest : public SunTestBase {
 protected:
  // Altitude (degrees) of the low-precision Sun at a local clock time.
  double SunAltitude(int y, int m, int d, double hours) {
    const int h = static_cast<int>(hours);
    const int mi = static_cast<int>((hours - h) * 60.0);
    const int s = static_cast<int>(((hours - h) * 60.0 - mi) * 60.0);
    double ra, dec;
    ComputeSunPosition(&ra, &dec, y, m, d, h, mi, s);
    const double lst = LocalSiderealTime(y, m, d, h, mi, s, currentLocation.longitude, currentLocation.gmtOffset);
    const double H = (lst - ra) * 15.0 / kRadToDeg;
    const double phi = currentLocation.latitude / kRadToDeg;
    const double delta = dec / kRadToDeg;
    return std::asin(std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(H)) * kRadToDeg;
  }
  void At(float lat, float lonWest, int16_t offset) {
    currentLocation.latitude = lat;
    currentLocation.longitude = lonWest;
    currentLocation.gmtOffset = offset;
    currentLocation.sinLatitude = std::sin(lat / kRadToDeg);
    currentLocation.cosLatitude = std::cos(lat / kRadToDeg);
  }
};

// At the times found the Sun stands at the standard altitudes (to the 0.05
// degree the three-point interpolation of rise and set achieves).
TEST_F(SunRiseSetTest, EventsLieAtTheirAltitudes) {
  struct Case {
    float lat, lon;
    int16_t offset;
    int y, m, d;
  } cases[] = {{48.85f, -2.35f, 60, 2023, 3, 1},  // Paris, first of a month (day 0 = February 28)
               {-33.9f, -151.2f, 600, 2022, 7, 15},
               {40.0f, 105.0f, -420, 2021, 12, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    At(c.lat, c.lon, c.offset);
    double rise = -1, transit = -1, set = -1, dusk = -1;
    EXPECT_EQ(SunRiseSet(c.y, c.m, c.d, &rise, &transit, &set, &dusk), 1);
    EXPECT_NEAR(SunAltitude(c.y, c.m, c.d, rise), -0.8333, 0.05);
    EXPECT_NEAR(SunAltitude(c.y, c.m, c.d, set), -0.8333, 0.05);
    EXPECT_NEAR(SunAltitude(c.y, c.m, c.d, dusk), -18.0, 0.05);
    EXPECT_LT(rise, transit);
    EXPECT_LT(transit, set);
    EXPECT_LT(set, dusk);
    // Without duskEnd the rise and transit are the same.
    double rise2 = -1, transit2 = -1, set2 = -1;
    SunRiseSet(c.y, c.m, c.d, &rise2, &transit2, &set2, nullptr);
    EXPECT_EQ(rise2, rise);
    EXPECT_EQ(transit2, transit);
    EXPECT_EQ(set2, set);
  }
}

TEST_F(SunRiseSetTest, HighLatitudes) {
  // Midsummer at 60 N: no astronomical darkness, ordinary rise and set.
  At(60.0f, -10.0f, 60);
  double rise, transit, set, dusk = -1;
  EXPECT_EQ(SunRiseSet(2022, 6, 21, &rise, &transit, &set, &dusk), 1);
  EXPECT_EQ(dusk, 23.99);
  EXPECT_GT(rise, 2.0);
  EXPECT_LT(set, 23.5);
  // Midnight Sun at 75 N and polar night in December keep their marks; the
  // transit is still the day's (15 E at zone +1: noon of mean time minus the
  // equation of time, -1.8 min in June, +2.0 min in December).
  At(75.0f, -15.0f, 60);
  EXPECT_EQ(SunRiseSet(2022, 6, 21, &rise, &transit, &set, nullptr), 0);
  EXPECT_EQ(rise, 0.0);
  EXPECT_NEAR(transit, 12.0 + 1.8 / 60, 0.3 / 60);
  EXPECT_EQ(set, 23.99);
  EXPECT_EQ(SunRiseSet(2022, 12, 21, &rise, &transit, &set, nullptr), 1);
  EXPECT_EQ(rise, 0.0);
  EXPECT_NEAR(transit, 12.0 - 2.0 / 60, 0.3 / 60);
  EXPECT_EQ(set, 0.0);
}

}  // namespace
