#include <gtest/gtest.h>

#include <cmath>

#include "satellite/satgeom.h"
#include "satellite/tle.h"
#include "sat_fixtures.h"
#include "tests/support/angles.h"

namespace {

using testangles::kDeg;
constexpr double kRe = 6378.135;
constexpr double kOneMinusF = 0.9966471893352525;
constexpr double kE2 = 0.006694379990141316;
constexpr double kJ2000 = 2451545.0;

SatVector Vec(double x, double y, double z) {
  SatVector v{x, y, z, 0.0};
  VecLength(&v);
  return v;
}

TEST(SatGeometry, GreenwichSiderealTime) {
  // IAU 1982 value at J2000.0; the expression itself is exact to ~1e-10 rad.
  EXPECT_NEAR(GmstFromJd(kJ2000), 280.46061837 * kDeg, 1e-9);
  // Always reduced into [0, 2 pi), also for dates long before J2000.
  for (double jd : {2415020.0, 2440000.3, 2460000.9}) {
    double g = GmstFromJd(jd);
    EXPECT_GE(g, 0.0);
    EXPECT_LT(g, 2 * M_PI);
  }
}

TEST(SatGeometry, ObserverPositionOnTheEllipsoid) {
  const double theta = GmstFromJd(kJ2000);
  SatVector pos, vel;
  SatGeodetic equator{0.0, 0.0, 0.2, 0.0};
  ObserverPosVel(kJ2000, &equator, &pos, &vel);
  EXPECT_NEAR(equator.theta, theta, 1e-12);
  EXPECT_NEAR(pos.x, (kRe + 0.2) * std::cos(theta), 1e-8);
  EXPECT_NEAR(pos.y, (kRe + 0.2) * std::sin(theta), 1e-8);
  EXPECT_NEAR(pos.z, 0.0, 1e-8);
  // The Earth turns the observer eastwards at about 0.465 km/s.
  EXPECT_NEAR(vel.magnitude, 7.292115e-5 * (kRe + 0.2), 1e-9);

  SatGeodetic pole{M_PI / 2, 1.0, 0.5, 0.0};
  ObserverPosVel(kJ2000, &pole, &pos, &vel);
  EXPECT_NEAR(pos.z, kRe * kOneMinusF * kOneMinusF / std::sqrt(1.0 - kE2) + 0.5, 1e-8);
  EXPECT_NEAR(std::hypot(pos.x, pos.y), 0.0, 1e-8);
}

TEST(SatGeometry, LookAnglesOverheadHorizonAndCompassPoints) {
  const double jd = kJ2000 + 0.3;
  SatGeodetic obs{0.0, 0.0, 0.0, 0.0};
  SatVector obsPos, obsVel;
  ObserverPosVel(jd, &obs, &obsPos, &obsVel);
  const SatVector still{0, 0, 0, 0};
  const double c = std::cos(obs.theta), s = std::sin(obs.theta);
  SatVector out;

  // On the equator, north is +z exactly: elevation exactly 0 counts as visible.
  SatVector north = Vec(obsPos.x, obsPos.y, 1000.0);
  EXPECT_EQ(LookAngles(jd, &north, &still, &obs, &out), 1);
  EXPECT_DOUBLE_EQ(out.y, 0.0);
  EXPECT_NEAR(out.x, 0.0, 1e-12);
  EXPECT_NEAR(out.z, 1000.0, 1e-9);

  struct Case {
    const char* what;
    double dx, dy, dz;  // offset from the observer, km
    double azDeg, elDeg;
  };
  const Case cases[] = {
      {"east", -s * 800, c * 800, 0, 90, 0},
      {"south", 0, 0, -800, 180, 0},
      {"west", s * 800, -c * 800, 0, 270, 0},
      {"overhead", c * 500, s * 500, 0, 0, 90},
      {"below", -c * 500, -s * 500, 0, 0, -90},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SatVector sat = Vec(obsPos.x + k.dx, obsPos.y + k.dy, obsPos.z + k.dz);
    int visible = LookAngles(jd, &sat, &still, &obs, &out);
    EXPECT_NEAR(out.y / kDeg, k.elDeg, 1e-6);
    if (std::fabs(k.elDeg) < 90) {
      EXPECT_NEAR(out.x / kDeg, k.azDeg, 1e-9);
    }
    if (k.elDeg != 0) {  // on the horizon the sign is left to rounding
      EXPECT_EQ(visible, k.elDeg > 0 ? 1 : 0);
    }
  }

  // Range rate: a satellite moving straight away from the observer.
  SatVector up = Vec(obsPos.x + c * 500, obsPos.y + s * 500, obsPos.z);
  SatVector away = Vec(obsVel.x + c * 2.0, obsVel.y + s * 2.0, 0.0);
  LookAngles(jd, &up, &away, &obs, &out);
  EXPECT_NEAR(out.magnitude, 2.0, 1e-9);
}

TEST(SatGeometry, TopocentricPlaceOfADistantObject) {
  // An object a million times farther than the Earth's radius shows its
  // geocentric direction within 1e-6 rad of parallax.
  const double ra = 30 * kDeg, dec = 20 * kDeg, dist = 6.4e9;
  SatVector far = Vec(dist * std::cos(dec) * std::cos(ra), dist * std::cos(dec) * std::sin(ra),
                      dist * std::sin(dec));
  const SatVector still{0, 0, 0, 0};
  SatGeodetic obs{45 * kDeg, -70 * kDeg, 0.1, 0.0};
  SatVector out;
  EXPECT_EQ(SatRaDec(kJ2000 + 0.123, &far, &still, &obs, &out), 1);
  EXPECT_NEAR(out.x, ra, 2e-6);
  EXPECT_NEAR(out.y, dec, 2e-6);

  SatVector look;
  EXPECT_EQ(SatLookVector(kJ2000 + 0.123, &far, &still, &obs, &look), 1);
  EXPECT_NEAR(look.x, far.x / far.magnitude, 2e-6);
  EXPECT_NEAR(look.y, far.y / far.magnitude, 2e-6);
  EXPECT_NEAR(look.z, far.z / far.magnitude, 2e-6);
}

TEST(SatGeometry, SubSatellitePoint) {
  const double jd = kJ2000 + 0.77;
  const double g = GmstFromJd(jd);
  SatGeodetic ground;
  // Above 10 degrees east on the equator: longitudes are west positive.
  SatVector p = Vec(7000 * std::cos(g + 10 * kDeg), 7000 * std::sin(g + 10 * kDeg), 0.0);
  SatLatLonAlt(jd, &p, &ground);
  EXPECT_NEAR(ground.longitude / kDeg, -10.0, 1e-9);
  EXPECT_NEAR(ground.latitude, 0.0, 1e-12);
  EXPECT_NEAR(ground.altitude, 7000 - kRe, 1e-9);
  EXPECT_NEAR(ground.theta, std::atan2(p.y, p.x), 1e-12);

  // A point built from a geodetic place comes back as that place.
  SatGeodetic site{-35 * kDeg, 150 * kDeg, 420.0, 0.0};
  SatVector pos, vel;
  ObserverPosVel(jd, &site, &pos, &vel);
  SatLatLonAlt(jd, &pos, &ground);
  EXPECT_NEAR(ground.latitude, site.latitude, 1e-9);
  EXPECT_NEAR(ground.longitude, -site.longitude, 1e-9);
  EXPECT_NEAR(ground.altitude, 420.0, 1e-6);

  // The Earth's centre gives no latitude, but the loop still ends.
  SatVector centre = Vec(0, 0, 0);
  SatLatLonAlt(jd, &centre, &ground);
}

TEST(SatGeometry, SunPositionMatchesAlmanac) {
  // 1992 October 13.0 TD (Meeus, Astronomical Algorithms, ex. 25.a): apparent
  // RA 198.38083 deg, Dec -7.78507 deg, R 0.99766 AU. The low-precision theory
  // is good to about 0.01 deg and 1e-4 AU.
  SatVector sun;
  SunPosition(2448908.5 - 59.0 / 86400.0, &sun);
  const double ra = std::atan2(sun.y, sun.x) / kDeg + 360.0;
  const double dec = std::asin(sun.z / sun.magnitude) / kDeg;
  EXPECT_NEAR(ra, 198.38083, 0.01);
  EXPECT_NEAR(dec, -7.78507, 0.01);
  EXPECT_NEAR(sun.magnitude / 149597870.691, 0.99766, 1e-4);
}

TEST(SatGeometry, EarthShadow) {
  SatVector sun = Vec(1.496e8, 0, 0);
  double depth = 0;
  SatVector behind = Vec(-7000, 0, 0);
  EXPECT_EQ(SatEclipsed(&behind, &sun, &depth), 1);
  EXPECT_GT(depth, 0.0);
  SatVector sunward = Vec(7000, 0, 0);
  EXPECT_EQ(SatEclipsed(&sunward, &sun, &depth), 0);
  SatVector aside = Vec(0, 7000, 0);
  EXPECT_EQ(SatEclipsed(&aside, &sun, &depth), 0);
  // So far behind the Earth that the Sun's disc is the larger one: no umbra,
  // however deep in the geometric shadow.
  SatVector farBehind = Vec(-5e6, 0, 0);
  EXPECT_EQ(SatEclipsed(&farBehind, &sun, &depth), 0);
}

TEST(SatGeometry, VectorHelpers) {
  SatVector v = Vec(3, 4, 12);
  EXPECT_DOUBLE_EQ(v.magnitude, 13.0);
  SatVector out;
  VecScale(-2.0, &v, &out);
  EXPECT_DOUBLE_EQ(out.x, -6.0);
  EXPECT_DOUBLE_EQ(out.magnitude, 26.0);
  EXPECT_DOUBLE_EQ(VecDot(v, out), -338.0);
  EXPECT_DOUBLE_EQ(Mod2Pi(-0.5), 2 * M_PI - 0.5);
  EXPECT_DOUBLE_EQ(FmodPositive(-30.0, 360.0), 330.0);
  EXPECT_DOUBLE_EQ(Frac(-1.25), 0.75);
  EXPECT_DOUBLE_EQ(Cube(-2.0), -8.0);

  EXPECT_NEAR(AngularDistance(0, 0, 90 * kDeg, 0), 90 * kDeg, 1e-12);
  EXPECT_NEAR(AngularDistance(10 * kDeg, 90 * kDeg, 200 * kDeg, 0), 90 * kDeg, 1e-12);
  EXPECT_NEAR(AngularDistance(1.0, 0.3, 1.0, 0.3), 0.0, 1e-12);
  EXPECT_NEAR(AngularDistance(0, 0, M_PI, 0), M_PI, 1e-12);
}

SatElements WithMotion(double revPerDay, double inclDeg, double e) {
  SatElements el{};
  ConvertTLELinesToElements(satfix::kLine1_ISS, satfix::kLine2_ISS, &el);
  el.meanMotion = revPerDay * 2 * M_PI / 1440.0;
  el.inclination = inclDeg * kDeg;
  el.eccentricity = e;
  return el;
}

TEST(SatGeometry, GeostationaryTest) {
  struct Case {
    double n;
    int geo;
  };
  for (const Case& c : {Case{1.0027, 1}, Case{1.0028, 1}, Case{1.0024, 0}, Case{1.0030, 0},
                        Case{15.7, 0}}) {
    SatElements el = WithMotion(c.n, 0.05, 0.0002);
    EXPECT_EQ(IsGeostationary(&el), c.geo) << c.n;
  }
}

TEST(SatGeometry, CanRiseAtLocation) {
  // A 400 km orbit sees about 20 degrees beyond its ground track.
  SatElements iss = WithMotion(15.5, 51.6, 0.0007);
  EXPECT_EQ(CanRiseAtLocation(&iss, 60 * kDeg), 1);
  EXPECT_EQ(CanRiseAtLocation(&iss, -75 * kDeg), 0);
  // 98 degrees counts as 82: seen at 85 degrees, not at the pole.
  SatElements sunSync = WithMotion(14.2, 98.0, 0.001);
  EXPECT_EQ(CanRiseAtLocation(&sunSync, 85 * kDeg), 1);
  // A retrograde 120 degree orbit reaches only 60 degrees plus its horizon.
  SatElements retro = WithMotion(15.5, 120.0, 0.0007);
  EXPECT_EQ(CanRiseAtLocation(&retro, 78 * kDeg), 1);
  EXPECT_EQ(CanRiseAtLocation(&retro, 85 * kDeg), 0);
  SatElements lowIncl = WithMotion(15.5, 40.0, 0.0007);
  EXPECT_EQ(CanRiseAtLocation(&lowIncl, 90 * kDeg), 0);
  // Geostationary: seen up to about 81 degrees of latitude.
  SatElements geo = WithMotion(1.0027, 0.05, 0.0002);
  EXPECT_EQ(CanRiseAtLocation(&geo, 80 * kDeg), 1);
  EXPECT_EQ(CanRiseAtLocation(&geo, 82 * kDeg), 0);
  SatElements none = WithMotion(0.0, 51.6, 0.0);
  EXPECT_EQ(CanRiseAtLocation(&none, 0.0), 0);
}

}  // namespace
