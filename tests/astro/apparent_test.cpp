// Planet state vectors and the apparent and topocentric place pipelines.
#include "astro/apparent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/planets.h"
#include "astro/precnut.h"
#include "astro/statevec.h"

namespace {

double Len(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

SolarBody Body(int type, int number) {
  SolarBody b;
  InitSolarBody(type, number, "", &b);
  b.type = static_cast<int16_t>(type);
  return b;
}

TEST(PlanetStateVector, DateRangeAndBodies) {
  double p[3] = {7, 7, 7}, v[3];
  EXPECT_EQ(PlanetStateVector(2340000.0, 5, 1, p, v), 1);
  EXPECT_EQ(p[0], 7.0);  // nothing written on refusal
  EXPECT_EQ(PlanetStateVector(2560001.0, 5, 1, p, v), 1);
  EXPECT_EQ(PlanetStateVector(2340000.5, 5, 1, p, v), 0);
  EXPECT_EQ(PlanetStateVector(2560000.5, 5, 1, p, v), 0);
  // Numbers without an ephemeris are refused rather than read out of a table.
  EXPECT_EQ(PlanetStateVector(2451545.0, 9, 1, p, v), 2);
  EXPECT_EQ(PlanetStateVector(2451545.0, 11, 1, p, v), 2);

  EXPECT_EQ(PlanetStateVector(2451545.0, 10, 1, p, v), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i], 0.0);
    EXPECT_EQ(v[i], 0.0);
  }
  EXPECT_EQ(PlanetStateVector(2451545.0, 10, 0, p, v), 0);
  EXPECT_GT(Len(p), 0.005);
  EXPECT_LT(Len(p), 0.01);
}

TEST(PlanetStateVector, BarycentreOffsetIsKeptPerDate) {
  double p[3], v[3];
  PlanetStateVector(2455555.5, 10, 0, p, v);
  const int before = barycentreEvaluations;
  PlanetStateVector(2455555.5, 4, 0, p, v);
  PlanetStateVector(2455555.5 + 1e-7, 10, 0, p, v);
  EXPECT_EQ(barycentreEvaluations, before);
  PlanetStateVector(2455556.5, 4, 1, p, v);  // heliocentric requests leave it alone
  EXPECT_EQ(barycentreEvaluations, before);
  PlanetStateVector(2455556.5, 4, 0, p, v);
  EXPECT_EQ(barycentreEvaluations, before + 1);
}

TEST(SunSeries, J2000AndEarthFromIt) {
  double ra, dec, dist;
  SunRADecSeries(2451545.0, &ra, &dec, &dist);
  EXPECT_NEAR(dist, 0.98332583, 5e-9);  // printed to 1e-8 AU
  // The place belongs to the longitude 280.3778035 on the ecliptic of date.
  const double lam = 280.3778035 * M_PI / 180, eps = 84381.448 * 4.84813681109536e-6;
  double raExp = std::atan2(std::cos(eps) * std::sin(lam), std::cos(lam)) * 12 / M_PI + 24.0;
  EXPECT_NEAR(ra, raExp, 1e-7 / 15);
  EXPECT_NEAR(dec, std::asin(std::sin(eps) * std::sin(lam)) * 180 / M_PI, 1e-7);

  double p[3], v[3];
  ASSERT_EQ(PlanetStateVector(2451545.0, 3, 1, p, v), 0);
  EXPECT_NEAR(Len(p), 0.98332583, 5e-9);
  // The Earth from the solar series and the Earth-Moon barycentre of the
  // planet theory agree to the Moon's pull on the Earth (about 3e-5 AU) and
  // the theories' own errors; the velocities to about 1%.
  double pv[6];
  PlanetHeliocentric(2451545.0, 0.0, 2, pv, nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p[i], pv[i], 1e-4) << i;
    EXPECT_NEAR(v[i], pv[i + 3], 2e-4) << i;
  }
}

TEST(BodyStateVector, Dispatch) {
  double p[3], v[3];
  SolarBody minor = Body(1, 433);
  SolarBody bad = Body(0, 3);
  bad.type = 2;
  SolarBody mars = Body(0, 4);
  EXPECT_EQ(BodyStateVector(2451545.0, &minor, 0, p, v), 29);
  EXPECT_EQ(BodyStateVector(2451545.0, &bad, 0, p, v), 2);
  EXPECT_EQ(BodyStateVector(2451545.0, &mars, 2, p, v), 1);
  EXPECT_EQ(BodyStateVector(2300000.0, &mars, 0, p, v), 11);
  EXPECT_EQ(BodyStateVector(2451545.0, &mars, 1, p, v), 0);
  EXPECT_NEAR(Len(p), 1.39, 0.02);  // Mars near 1.39 AU from the Sun at J2000
}

TEST(Steps, VectorToRADec) {
  struct Case {
    double v[3];
    int result;
    double ra, dec;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1, 0, 0},   {{0, 0, -2}, 2, 0, -90}, {{0, 0, 3}, 2, 0, 90},
      {{0, -1, 0}, 0, 18, 0}, {{1, 0, 1}, 0, 0, 45},
  };
  for (const Case& c : cases) {
    double ra = -1, dec = -1;
    EXPECT_EQ(VectorToRADec(c.v, &ra, &dec), c.result);
    EXPECT_NEAR(ra, c.ra, 1e-12);
    EXPECT_NEAR(dec, c.dec, 1e-12);
  }
}

TEST(Steps, StarWithoutParallaxKeepsItsMotionOnTheSky) {
  StarEntry s = {"FK5", "", 0, 6.0, 30.0, 1.5, -20.0, 0.0, 0.0};
  double p[3], v[3];
  StarVectors(&s, p, v);
  EXPECT_NEAR(Len(p), 206264.80624709636 / 1e-7, 1e3);
  // One century of motion: RA grows by 1.5 s, Dec by -20". The motion is
  // along a straight line, which leaves the sphere's small circles in second
  // order (about (20")^2 tan(dec) / 2 = 5e-4"), hence the tolerances.
  double q[3];
  ApplyProperMotion(2451545.0, p, v, 2451545.0 + 36525.0, q);
  double ra, dec;
  VectorToRADec(q, &ra, &dec);
  EXPECT_NEAR((ra - 6.0) * 3600, 1.5, 2e-4);
  EXPECT_NEAR((dec - 30.0) * 3600, -20.0, 1e-3);
}

TEST(Steps, LightDeflectionAndAberration) {
  const double earth[3] = {1.0, 0.0, 0.0};
  // Behind the Sun (seen from the Earth the object lies toward the Sun): no change.
  const double behind[3] = {-5.0, 0.0, 0.0};
  double out[3];
  LightDeflection(behind, earth, out);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], behind[i]);
  // At 90 degrees from the Sun a star is deflected by about 4 mas, away from the Sun.
  const double star[3] = {0.0, 1e9, 0.0};
  LightDeflection(star, earth, out);
  const double angle = std::atan2(out[0], out[1]) / 4.84813681109536e-6;
  EXPECT_NEAR(angle, 0.0041, 0.0003);
  // Aberration of a star at right angles to a 30 km/s motion: about 20.5".
  const double vel[3] = {30.0 * 0.0005775483300664642, 0.0, 0.0};
  ApplyAberration(star, vel, 0.0, out);
  EXPECT_NEAR(std::atan2(out[0], out[1]) / 4.84813681109536e-6, 20.64, 0.05);
}

TEST(Pipelines, RefusedDatesAndMinorPlanets) {
  SolarBody earth = Body(0, 3), venus = Body(0, 2), minor = Body(1, 1);
  StarEntry s = {"FK5", "", 0, 1.0, 1.0, 0, 0, 0, 0};
  double ra = 5, dec = 5, dist = 5, rs = 5, re = 5;
  EXPECT_EQ(ApparentPlaceStar(2340000.0, &earth, &s, &ra, &dec), 1);
  EXPECT_EQ(ra, 0.0);
  EXPECT_EQ(dec, 0.0);
  ra = dec = 5;
  EXPECT_EQ(ApparentPlacePlanet(2340000.0, &venus, &earth, &ra, &dec, &dist, &rs, &re), 11);
  EXPECT_EQ(ra, 0.0);
  EXPECT_EQ(dec, 0.0);
  EXPECT_EQ(ApparentPlacePlanet(2451545.0, &minor, &earth, &ra, &dec, &dist, &rs, &re), 29);
  EXPECT_EQ(dist, 0.0);
  AstroSite site = {40, -75, 0, 10, 1010};
  EXPECT_EQ(TopocentricPlaceStar(2340000.0, &earth, 60, &s, &site, &ra, &dec), 1);
  EXPECT_EQ(TopocentricPlacePlanet(2340000.0, &venus, &earth, 60, &site, &ra, &dec, &dist, &rs, &re), 11);
  EXPECT_EQ(TopocentricPlacePlanet(2451545.0, &minor, &earth, 60, &site, &ra, &dec, &dist, &rs, &re), 29);
}

TEST(Pipelines, EarthVectorsAreKeptPerDate) {
  SolarBody earth = Body(0, 3);
  double tdb, a[3], b[3], c[3], d[3];
  ASSERT_EQ(EarthStateVectors(2458000.5, &earth, &tdb, a, b, c, d), 0);
  const int before = earthVectorEvaluations;
  EarthStateVectors(2458000.5, &earth, &tdb, a, b, c, d);
  EXPECT_EQ(earthVectorEvaluations, before);
  EarthStateVectors(2458000.5 + 1e-5, &earth, &tdb, a, b, c, d);
  EXPECT_EQ(earthVectorEvaluations, before + 1);
  EXPECT_NEAR((tdb - (2458000.5 + 1e-5)) * 86400, 0.0, 0.0017);
  // A failure clears the kept date.
  EXPECT_EQ(EarthStateVectors(2340000.0, &earth, &tdb, a, b, c, d), 1);
  EarthStateVectors(2458000.5 + 1e-5, &earth, &tdb, a, b, c, d);
  EXPECT_EQ(earthVectorEvaluations, before + 2);
}

TEST(Pipelines, MeeusExample23aThetaPersei) {
  SolarBody earth = Body(0, 3);
  // theta Persei, FK5 J2000.0: pm +0.03425 s/yr, -0.0895"/yr; parallax and
  // radial velocity left out, as in the example.
  StarEntry s = {"FK5", "theta Per", 0, 2 + 44 / 60.0 + 11.986 / 3600, 49 + 13 / 60.0 + 42.48 / 3600,
                 3.425, -8.95, 0.0, 0.0};
  double ra, dec;
  ASSERT_EQ(ApparentPlaceStar(2462088.69, &earth, &s, &ra, &dec), 0);
  // Meeus: 2h46m14.390s, +49 21'07.45". His aberration (Ron-Vondrak) and ours
  // (the Earth's velocity from the 50-term solar series by differences) agree
  // to a few tens of mas; the light deflection (about 5 mas here) is not in
  // the example. 0.1" covers both.
  EXPECT_NEAR(ra * 3600 * 15, (2 * 3600 + 46 * 60 + 14.390) * 15, 0.1);
  EXPECT_NEAR(dec * 3600, 49 * 3600 + 21 * 60 + 7.45, 0.1);

  // The topocentric place differs only by the diurnal aberration (below 0.32").
  AstroSite site = {42.0, -71.0, 100.0, 10.0, 1010.0};
  double rt, dt;
  ASSERT_EQ(TopocentricPlaceStar(2462088.69, &earth, 69.0, &s, &site, &rt, &dt), 0);
  double sep = std::hypot((rt - ra) * 15 * std::cos(dec * M_PI / 180), dt - dec) * 3600;
  EXPECT_GT(sep, 0.0);
  EXPECT_LT(sep, 0.33);
}

TEST(Pipelines, VenusMeeusExample33a) {
  SolarBody earth = Body(0, 3), venus = Body(0, 2);
  double ra, dec, dist, rSun, rEarth;
  ASSERT_EQ(ApparentPlacePlanet(2448976.5, &venus, &earth, &ra, &dec, &dist, &rSun, &rEarth), 0);
  // Meeus (full VSOP87): 21h04m41.454s, -18 53'16.84", 0.910845 AU. The mean
  // elements of Simon et al. hold Venus to about 5" and the solar series the
  // Earth to about 1.5"; 10" covers both.
  EXPECT_NEAR(ra * 15 * 3600, (21 * 3600 + 4 * 60 + 41.454) * 15, 10.0);
  EXPECT_NEAR(dec * 3600, -(18 * 3600 + 53 * 60 + 16.84), 10.0);
  EXPECT_NEAR(dist, 0.910947, 2e-5);  // 5" of Venus at 0.72 AU is 1.7e-5 AU
  // Heliocentric distances (R of Venus 0.724603, of the Earth 0.983824), not
  // barycentric ones, which would be off by several thousandths of an AU.
  EXPECT_NEAR(rSun, 0.724603, 2e-5);
  EXPECT_NEAR(rEarth, 0.983824, 2e-5);

  AstroSite site = {42.0, -71.0, 100.0, 10.0, 1010.0};
  double rt, dt, distT;
  ASSERT_EQ(TopocentricPlacePlanet(2448976.5, &venus, &earth, 60.0, &site, &rt, &dt, &distT, &rSun, &rEarth), 0);
  // Parallax of Venus at 0.91 AU is at most 8.794" / 0.91.
  double sep = std::hypot((rt - ra) * 15 * std::cos(dec * M_PI / 180), dt - dec) * 3600;
  EXPECT_LT(sep, 9.7);
  // distT is the distance at TDB before the light-time correction: it differs
  // from the light-time distance by the range rate times 0.005 day, plus at
  // most one Earth radius (4.3e-5 AU).
  EXPECT_NEAR(distT, dist, 2e-4);
  EXPECT_NEAR(rEarth, 0.983824, 1e-4);
}

TEST(Pipelines, TheEarthItselfIsAtTheOrigin) {
  SolarBody earth = Body(0, 3);
  double ra = 5, dec = 5, dist = 5, rSun, rEarth;
  EXPECT_EQ(ApparentPlacePlanet(2451545.0, &earth, &earth, &ra, &dec, &dist, &rSun, &rEarth), 0);
  EXPECT_EQ(ra, 0.0);
  EXPECT_EQ(dec, 0.0);
  EXPECT_EQ(dist, 0.0);
  EXPECT_NEAR(rSun, 0.9833, 1e-4);
}

}  // namespace
