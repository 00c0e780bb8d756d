// The Moon by the long lunar series and the apparent Moon built on it.
#include "ephem/moon_elp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ephem/bodies.h"
#include "ephem/moon_apparent.h"
#include "ephem/moon_elp_tables.h"
#include "ephem/sun.h"
#include "tests/support/csv.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kDeg;
using testangles::kArcsec;
using testangles::kKmPerAU;

// The series is the published ELP main problem with amplitudes fitted to
// DE200, cut at the same thresholds as the reference lunar tables; those
// tables merge a few small terms of other ELP series into the main problem,
// so the two agree to a fraction of an arc second and a few metres. The
// check allows 2 arc seconds and 5 km.
constexpr double kAngleTol = 2.0 * kArcsec;
constexpr double kDistTolKm = 5.0;

TEST(MoonPositionELP, ReferenceValues) {
  struct Case {
    const char* what;
    double T;
    double lonDeg, latDeg, distKm;
  };
  const Case cases[] = {
      {"J2000.0", 0.0, 223.3188536, 5.1709162, 402446.679},
      // Before J2000.0 the reduced mean longitude is negative, and so is the
      // longitude: -226.8378354 deg, that is 133.1621646 deg.
      {"1992 Apr 12 0h TD", -0.077221081451, -226.8378354, -3.2291026, 368404.803},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double lon = 0, lat = 0, dist = 0;
    MoonPositionELP(c.T, &lon, &lat, &dist);
    EXPECT_NEAR(lon, c.lonDeg * kDeg, kAngleTol);
    EXPECT_NEAR(lat, c.latDeg * kDeg, kAngleTol);
    EXPECT_NEAR(dist * kKmPerAU, c.distKm, kDistTolKm);
  }
}

TEST(MoonPositionELP, AgreesWithTheClassicalSixtyTermSeries) {
  // Meeus, Astronomical Algorithms, example 47.a (1992 April 12, 0h TD):
  // geometric lambda 133.162655, beta -3.229126, distance 368409.7 km. That
  // series is good to about 10" and 10 km, so those are the bounds here.
  double lon = 0, lat = 0, dist = 0;
  MoonPositionELP((2448724.5 - 2451545.0) / 36525.0, &lon, &lat, &dist);
  EXPECT_NEAR(std::remainder(lon / kDeg - 133.162655, 360.0), 0.0, 10.0 / 3600.0);
  EXPECT_NEAR(lat / kDeg, -3.229126, 10.0 / 3600.0);
  EXPECT_NEAR(dist * kKmPerAU, 368409.7, 10.0);
}

TEST(MoonPositionELP, StaysWithinItsRangesOverCenturies) {
  // Every 3.3 days for 1950..2050: latitude within 5.31 deg, distance
  // within 356400..406700 km, longitude within one turn of W1 and on the
  // side of zero that T has.
  double minKm = 1e9, maxKm = 0, maxLat = 0;
  int jumps = 0;
  double prevLon = 0;
  bool first = true;
  for (double T = -0.5; T <= 0.5; T += 3.3 / 36525.0) {
    double lon = 0, lat = 0, dist = 0;
    MoonPositionELP(T, &lon, &lat, &dist);
    ASSERT_LT(std::fabs(lon), 2 * kPi + 0.14);
    if (T < -0.001) {
      ASSERT_LT(lon, 0.14);
    }
    if (T > 0.001) {
      ASSERT_GT(lon, -0.14);
    }
    maxLat = std::max(maxLat, std::fabs(lat));
    minKm = std::min(minKm, dist * kKmPerAU);
    maxKm = std::max(maxKm, dist * kKmPerAU);
    if (!first && std::fabs(lon - prevLon) > kPi) ++jumps;
    prevLon = lon;
    first = false;
  }
  EXPECT_LT(maxLat, 5.31 * kDeg);
  EXPECT_GT(maxLat, 5.1 * kDeg);  // the samples do reach the extremes
  EXPECT_GT(minKm, 356350.0);  // "about" 356400 .. 406700 km: extremes reach ~20 km beyond
  EXPECT_LT(minKm, 358000.0);
  EXPECT_LT(maxKm, 406750.0);
  EXPECT_GT(maxKm, 406000.0);
  // One jump of a turn per sidereal month (27.32 days): about 1337 in a
  // century.
  EXPECT_NEAR(jumps, 36525.0 / 27.321661, 2.0);
}

// The checked-in tables hold exactly the main-problem terms of the ELP
// files of data/tables/ whose fitted amplitude reaches the series' threshold, in file
// order (a stale or hand-edited table fails here).
TEST(MoonPositionELP, TablesMatchTheSourceFiles) {
  struct Series {
    const char* file;
    double threshold;
    const MoonMainTerm* terms;
    int count;
  };
  const Series series[] = {
      {"elp1_longitude.csv", 0.00108, kMoonLongitudeMain, kMoonLongitudeMainCount},
      {"elp2_latitude.csv", 0.00052, kMoonLatitudeMain, kMoonLatitudeMainCount},
      {"elp3_distance.csv", 0.00065, kMoonDistanceMain, kMoonDistanceMainCount},
  };
  for (const Series& s : series) {
    SCOPED_TRACE(s.file);
    bool found = false;
    const auto rows = ReadCsv(TablePath(std::string("elp82b_main/") + s.file), &found);
    ASSERT_TRUE(found);
    int k = 0;
    for (const std::vector<std::string>& cells : rows) {
      ASSERT_EQ(cells.size(), 13u);
      const int d = std::atoi(cells[1].c_str()), lp = std::atoi(cells[2].c_str());
      const int l = std::atoi(cells[3].c_str()), f = std::atoi(cells[4].c_str());
      const double a = std::strtod(cells[12].c_str(), nullptr);
      if ((d == 0 && lp == 0 && l == 0 && f == 0) || std::fabs(a) < s.threshold) continue;
      ASSERT_LT(k, s.count);
      const MoonMainTerm& t = s.terms[k++];
      EXPECT_EQ(t.d, d);
      EXPECT_EQ(t.lp, lp);
      EXPECT_EQ(t.l, l);
      EXPECT_EQ(t.f, f);
      EXPECT_EQ(t.a, a);
    }
    EXPECT_EQ(k, s.count);
  }
}

TEST(MoonApparentPlace, ReferenceValuesAtJ2000) {
  // The reference values hold for a Sun longitude of exactly 280.37 deg.
  // Angles to 2": the tolerance of the underlying series.
  BodyData b{};
  MoonApparentPlace(&b, 0.0, 280.37 * kDeg);
  EXPECT_NEAR(b.ra, 3.8823754, kAngleTol);
  EXPECT_NEAR(b.dec, -0.1902043, kAngleTol);
  EXPECT_NEAR(b.distance * kKmPerAU, 0.0026901899 * kKmPerAU, kDistTolKm);
  // A 2" shift of the Moon moves the phase angle by about as much: 1e-5
  // in the fraction, 2e-4 mag, and 5 km in the distance 4e-4' of diameter.
  EXPECT_NEAR(b.placeIllumination, 0.2300599, 1e-5);
  EXPECT_NEAR(b.magnitude, -8.634515, 2e-4);
  EXPECT_NEAR(b.diameter, 29.691171, 4e-4);
}

TEST(MoonApparentPlace, WritesOnlyItsFieldsAndIgnoresTheSunForThePlace) {
  const double sentinel = 1234.5;
  BodyData a{sentinel, sentinel, sentinel, sentinel, sentinel, sentinel,
             sentinel, sentinel, sentinel, sentinel, sentinel};
  BodyData z = a;
  const double T = -0.077221081451;  // before J2000: negative ELP longitude
  MoonApparentPlace(&a, T, 280.37 * kDeg);
  MoonApparentPlace(&z, T, 0.0);  // as the eclipse code calls it
  EXPECT_EQ(a.ra, z.ra);
  EXPECT_EQ(a.dec, z.dec);
  EXPECT_EQ(a.distance, z.distance);
  EXPECT_GE(a.ra, 0.0);
  EXPECT_LT(a.ra, 2 * kPi);
  for (const BodyData* b : {&a, &z}) {
    EXPECT_EQ(b->illumination, sentinel);
    EXPECT_EQ(b->sizeConstant, sentinel);
    EXPECT_EQ(b->elongation, sentinel);
    EXPECT_EQ(b->eclipticLongitude, sentinel);
    EXPECT_EQ(b->eclipticLatitude, sentinel);
  }
}

TEST(MoonApparentPlace, IlluminatedFractionOfTheClassicalExample) {
  // Meeus example 48.a, 1992 April 12 0h TD: k = 0.6786. The phase angle
  // here comes from the mean anomalies (good to about 0.1 deg), so the
  // fraction is checked to 1e-3.
  const double T = (2448724.5 - 2451545.0) / 36525.0;
  double sunLon = 0, sunLat = 0, sunDist = 0;
  SunPositionVSOP(T, &sunLon, &sunLat, &sunDist);
  BodyData b{};
  MoonApparentPlace(&b, T, sunLon);
  EXPECT_NEAR(b.placeIllumination, 0.6786, 1e-3);
  // Near the first quarter's end the Moon is far brighter than at new
  // moon and fainter than at full moon.
  EXPECT_GT(b.magnitude, -12.73);
  EXPECT_LT(b.magnitude, -3.85096);
}

TEST(MoonApparentPlace, FullAndNewMoonLimits) {
  // Sun opposite the Moon's longitude: elongation 180 deg less the Moon's
  // latitude, so nearly full; Sun at the Moon's longitude: nearly new.
  const double T = 0.1;
  double lon = 0, lat = 0, dist = 0;
  MoonPositionELP(T, &lon, &lat, &dist);
  BodyData full{}, fresh{};
  MoonApparentPlace(&full, T, lon + kPi);
  MoonApparentPlace(&fresh, T, lon);
  // |beta| (about 5 deg at most) keeps the phase angle a few degrees from
  // its limit: 0.99 and 0.01 bound the fraction, a magnitude near the ends.
  EXPECT_GT(full.placeIllumination, 0.99);
  EXPECT_NEAR(full.magnitude, -12.73, 0.2);
  EXPECT_LT(fresh.placeIllumination, 0.01);
  EXPECT_GT(fresh.magnitude, -5.0);
  EXPECT_LE(fresh.magnitude, -3.85096);
}

}  // namespace
