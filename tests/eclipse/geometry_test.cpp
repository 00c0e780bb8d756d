// Central line, limits and local circumstances from Besselian polynomials.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/deltat.h"
#include "eclipse/centralline.h"
#include "eclipse/localcirc.h"
#include "published.h"

namespace {

struct Local {
  double t, central, partial, magnitude, pa, va, alt, az, width, obscuration;
};

// Five correction steps of one contact from the start time.
Local Iterate(const BesselianPolynomialSet& s, int contact, double lat, double lon, double deltaT, double t) {
  Local r{};
  r.t = t;
  for (int i = 0; i < 5; ++i) {
    SolarLocalCircumstances(&s, contact, lat, lon, 0.0, deltaT, &r.t, &r.central, &r.partial, &r.magnitude, &r.pa,
                            &r.va, &r.alt, &r.az, &r.width, &r.obscuration);
  }
  // The circumstances at the converged time.
  double t2 = r.t;
  SolarLocalCircumstances(&s, contact, lat, lon, 0.0, deltaT, &t2, &r.central, &r.partial, &r.magnitude, &r.pa, &r.va,
                          &r.alt, &r.az, &r.width, &r.obscuration);
  return r;
}

// Greatest eclipse of the published sets: NASA gives 25.29 N 104.15 W, 4m28s,
// 197 km for 2024 and 37.0 N 87.7 W, 2m40s, 114.7 km for 2017 (printed to one
// decimal, hence the wider position check there).
TEST(CentralLine, ReproducesThePublishedGreatestEclipse) {
  struct Case {
    BesselianPolynomialSet set;
    double deltaT, lat, lon, duration, width, posTol;
  };
  const Case cases[] = {
      {Published2024(), kDeltaT2024, 25.29, 104.15, 268.0, 197.5, 0.05},
      {Published2017(), kDeltaT2017, 36.97, 87.67, 160.0, 114.7, 0.1},
  };
  for (const Case& c : cases) {
    const double ut = c.set.t0 + GreatestTau(c.set) - c.deltaT / 3600.0;
    double lat = 0, lon = 0, duration = 0, width = 0;
    const double ret = CentralLinePoint(&c.set, ut, c.deltaT, &lat, &lon, &duration, &width);
    EXPECT_EQ(ret, lat);
    EXPECT_NEAR(lat, c.lat, c.posTol);
    EXPECT_NEAR(lon, c.lon, c.posTol);
    EXPECT_NEAR(duration, c.duration, 2.0);
    EXPECT_NEAR(width, c.width, 2.0);
  }
}

TEST(CentralLine, TimesAreWhereTheAxisTouchesTheLimb) {
  const BesselianPolynomialSet s = Published2024();
  double start = 0, end = 0;
  CentralLineTimes(&s, 0.0, &start, &end);
  // With delta T 0 the times are t0 plus the corrections, and the axis lies
  // on the Earth's limb there (zeta1 = 0 within the one refinement).
  for (double t : {start, end}) {
    const double tau = t - s.t0;
    const double cosd = std::cos(BesselD(&s, tau) * 0.017453292519943295);
    const double y1 = BesselY(&s, tau) / std::sqrt(1.0 - 0.006694385 * cosd * cosd);
    EXPECT_NEAR(BesselX(&s, tau) * BesselX(&s, tau) + y1 * y1, 1.0, 1e-6);
  }
  // NASA: the central line runs from about 16:39 to 19:55 UT.
  CentralLineTimes(&s, kDeltaT2024, &start, &end);
  EXPECT_NEAR(start, 16.0 + 39.0 / 60.0, 3.0 / 60.0);
  EXPECT_NEAR(end, 19.0 + 55.0 / 60.0, 3.0 / 60.0);
  // Outside the central phase there is no central point.
  double lat = 0;
  CentralLinePoint(&s, 15.0, kDeltaT2024, &lat, nullptr, nullptr, nullptr);
  EXPECT_TRUE(std::isnan(lat));
}

TEST(CentralLine, LongitudeStaysWithinHalfATurn) {
  const BesselianPolynomialSet s = Published2024();
  for (double t = 16.8; t < 19.9; t += 0.1) {
    double lat = 0, lon = 0;
    CentralLinePoint(&s, t, kDeltaT2024, &lat, &lon, nullptr, nullptr);
    EXPECT_GE(lon, -180.0);
    EXPECT_LE(lon, 180.0);
  }
}

// A limit curve is where the local magnitude is the curve's magnitude: the
// limit latitudes fed to the local circumstances must give it back.
TEST(Limits, LieOnTheirMagnitude) {
  const BesselianPolynomialSet s = Published2024();
  const double lon = 100.0;
  // The northern limit of the penumbra lies beyond the pole at this longitude.
  // (On a limit itself the contact-0 step has no number: |S| is 1 there.)
  const struct {
    double m;
    int side;
  } curves[] = {{1.0, 1}, {1.0, -1}, {0.5, 1}, {0.5, -1}, {0.1, -1}};
  for (const auto& c : curves) {
    const double lat = LimitLatitude(&s, lon, c.m, kDeltaT2024, c.side);
    ASSERT_LT(std::fabs(lat), 90.0) << "m " << c.m << " side " << c.side;
    const Local r = Iterate(s, 0, lat, lon, kDeltaT2024, 18.3);
    EXPECT_NEAR(r.magnitude, c.m, 2e-3) << "m " << c.m << " side " << c.side;
  }
  EXPECT_GT(LimitLatitude(&s, lon, 1.0, kDeltaT2024, 1), LimitLatitude(&s, lon, 1.0, kDeltaT2024, -1));
  EXPECT_EQ(LimitLatitude(&s, lon, 0.0, kDeltaT2024, 1), 90.0);

  // Far from the path a curve without a point is put at the pole of its side,
  // and no longitude gives a latitude beyond the poles.
  for (double lon2 = -180.0; lon2 <= 180.0; lon2 += 7.5) {
    for (double m : {0.0, 0.5, 1.0}) {
      for (int side : {1, -1}) {
        const double lat = LimitLatitude(&s, lon2, m, kDeltaT2024, side);
        EXPECT_LE(std::fabs(lat), 90.0) << lon2 << " " << m << " " << side;
      }
    }
  }
}

// The limits of the central path of 2026 August 12 by time, from the
// program's own fit, where the path runs from the pole down the coast of
// Greenland and a limit has no one latitude at a longitude: the places the
// shadow passes abreast of every five minutes from 17:20 to 18:05 UT with
// magnitude 1, against PyEphem's (data/limit_reference.py). Within 0.12
// degree (13 km, less than a pixel of the Map page): there PyEphem's
// magnitude is 0.9994, the Sun 10 to 25 degrees high drawing the small
// difference of the umbra's size out along the ground. A place off the
// Earth gives none.
TEST(Limits, ByTimeFollowAPathRunningNorthSouth) {
  BesselianPolynomialSet s{};
  ASSERT_EQ(BesselianPolynomials(&s, 2026, 8, 12, 18), 1);
  const double dT = DeltaT(2026, 8, 12);
  for (const LimitReference& r : kLimits2026) {
    SCOPED_TRACE(testing::Message() << r.t << " side " << r.side);
    double lat = NAN, lon = NAN;
    ASSERT_TRUE(LimitPointAtTime(&s, r.t, dT, 1.0, r.side, &lat, &lon));
    EXPECT_NEAR(lat, r.lat, 0.12);
    EXPECT_NEAR((lon - r.lon) * std::cos(r.lat * 0.017453292519943295), 0.0, 0.12);
  }
  // Long before the axis reaches the Earth the umbra's edge misses it.
  double lat = 0, lon = 0;
  EXPECT_FALSE(LimitPointAtTime(&s, 14.0, dT, 1.0, -1, &lat, &lon));
  EXPECT_TRUE(std::isnan(lat) && std::isnan(lon));
}

TEST(LocalCircumstances, OnTheCentralLineAtGreatest) {
  const BesselianPolynomialSet s = Published2024();
  const double ut = s.t0 + GreatestTau(s) - kDeltaT2024 / 3600.0;
  double lat = 0, lon = 0, duration = 0, width = 0;
  CentralLinePoint(&s, ut, kDeltaT2024, &lat, &lon, &duration, &width);
  const Local r = Iterate(s, 0, lat, lon, kDeltaT2024, ut);
  EXPECT_NEAR(r.t, ut, 1.0 / 3600.0);
  EXPECT_GT(r.magnitude, 1.0);
  EXPECT_EQ(r.obscuration, 100.0);
  EXPECT_NEAR(r.central, duration, 1.0);
  EXPECT_NEAR(r.width, width, 1.0);
  EXPECT_NEAR(r.alt, 69.8, 0.2);  // published Sun altitude at greatest eclipse

  // The first and last contacts are where the magnitude is 0.
  const Local first = Iterate(s, -1, lat, lon, kDeltaT2024, ut);
  const Local last = Iterate(s, 1, lat, lon, kDeltaT2024, ut);
  EXPECT_LT(first.t, ut - 1.0);
  EXPECT_GT(last.t, ut + 1.0);
  EXPECT_NEAR(first.magnitude, 0.0, 1e-3);
  EXPECT_NEAR(last.magnitude, 0.0, 1e-3);
  EXPECT_EQ(first.obscuration, 0.0);
}

// Dallas, 2024 April 8. The contacts solved on the published elements
// themselves come at 17:23:19, 18:42:39 and 20:02:41 UT, while NASA's table
// for the city prints 17:23:00, 18:42:36 and 20:02:40: its first contact
// lies 19 s before the point where the published penumbra reaches the
// place, so no solution of these elements gets nearer. The elements fitted
// here from the ephemeris add about 4 s to each contact.
TEST(LocalCircumstances, DallasContactsFromPublishedAndFittedElements) {
  const BesselianPolynomialSet published = Published2024();
  BesselianPolynomialSet fitted{};
  ASSERT_EQ(BesselianPolynomials(&fitted, 2024, 4, 8, 18), 1);
  const struct {
    int contact;
    double start, onPublished;
  } contacts[] = {{-1, 18.7, 17 + 23 / 60.0 + 19 / 3600.0},
                  {0, 18.0, 18 + 42 / 60.0 + 39 / 3600.0},
                  {1, 18.7, 20 + 2 / 60.0 + 41 / 3600.0}};
  for (const auto& c : contacts) {
    SCOPED_TRACE(c.contact);
    const Local p = Iterate(published, c.contact, 32.78, 96.80, kDeltaT2024, c.start);
    EXPECT_NEAR(p.t, c.onPublished, 1.5 / 3600.0);
    // Five steps are converged: more change nothing.
    const Local longer = Iterate(published, c.contact, 32.78, 96.80, kDeltaT2024, p.t);
    EXPECT_NEAR(longer.t, p.t, 0.01 / 3600.0);
    const Local f = Iterate(fitted, c.contact, 32.78, 96.80, kDeltaT2024, c.start);
    EXPECT_NEAR(f.t, p.t, 6.0 / 3600.0);
  }
}

TEST(LocalCircumstances, AnglesStayInTheirRanges) {
  const BesselianPolynomialSet s = Published2024();
  const double places[][2] = {{25.3, 104.1}, {45.0, 75.0}, {10.0, 120.0}, {60.0, 40.0}, {-5.0, 110.0}};
  for (const auto& p : places) {
    for (int contact : {-1, 0, 1}) {
      const Local r = Iterate(s, contact, p[0], p[1], kDeltaT2024, 18.2);
      if (std::isnan(r.t)) continue;
      EXPECT_GE(r.az, 0.0);
      EXPECT_LT(r.az, 360.0);
      EXPECT_GE(r.pa, -90.0);
      EXPECT_LE(r.pa, 270.0);
    }
  }
  // Outside the penumbra the time is not a number, even for contact 0.
  double t = 18.2, mag = 0;
  SolarLocalCircumstances(&s, 0, -60.0, -60.0, 0.0, kDeltaT2024, &t, nullptr, nullptr, &mag, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(std::isnan(t));
  EXPECT_LT(mag, 0.0);
}

TEST(LocalCircumstances, InsideAnAnnularPath) {
  BesselianPolynomialSet s{};
  ASSERT_EQ(BesselianPolynomials(&s, 2024, 10, 2, 19), 1);
  const double deltaT = 69.2;
  const double ut = s.t0 + GreatestTau(s) - deltaT / 3600.0;
  double lat = 0, lon = 0;
  CentralLinePoint(&s, ut, deltaT, &lat, &lon, nullptr, nullptr);
  const Local r = Iterate(s, 0, lat, lon, deltaT, ut);
  const double tau = r.t + deltaT / 3600.0 - s.t0;
  ASSERT_LT(r.magnitude, 1.0);
  ASSERT_GT(BesselL2(&s, tau), 0.0);
  // Inside the ring the obscuration is 100 k^2 + 0.05, k the ratio of the
  // apparent diameters.
  EXPECT_GT(r.obscuration, 85.0);
  EXPECT_LT(r.obscuration, 90.0);
  const double k = std::sqrt((r.obscuration - 0.05) / 100.0);
  EXPECT_NEAR(k, 0.93, 0.01);  // published magnitude of 2024 October 2: 0.9326
}

}  // namespace
