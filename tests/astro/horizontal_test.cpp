// Horizontal coordinates: refraction, the equatorial to horizontal reduction,
// the horizon matrix, the quick conversions and the apparent place service.
#include "astro/horizontal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/precnut.h"
#include "astro/sidereal.h"

namespace {

// Saves and restores the program-wide location and date the services read.
class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLoc_ = currentLocation;
  }
  void TearDown() override {
    currentLocation = savedLoc_;
  }
  void SetSite(float lat, float lonWest, int zone, int height = 0, int temp = 10, int pressure = 1010) {
    SetLocationLatitude(lat);
    currentLocation.longitude = lonWest;
    currentLocation.gmtOffset = static_cast<int16_t>(zone);
    currentLocation.height = static_cast<int16_t>(height);
    currentLocation.temperature = static_cast<int16_t>(temp);
    currentLocation.pressure = static_cast<int16_t>(pressure);
  }

 private:
  CurrentLocationRecord savedLoc_;
};

TEST(Refraction, RangeOptionsAndBennett) {
  AstroSite site = {45, 0, 0, 0, 1010};
  EXPECT_EQ(Refraction(&site, 1, 0.05), 0.0);
  EXPECT_EQ(Refraction(&site, 1, 91.5), 0.0);
  EXPECT_EQ(Refraction(&site, 0, 60.0), 0.0);
  const double horizon = (0.28 * 1010 / 283) * 0.016667 / std::tan(7.31 / 4.4 * M_PI / 180);
  EXPECT_NEAR(Refraction(&site, 1, 90.0), horizon, 1e-12);
  EXPECT_NEAR(horizon, 0.574, 0.001);
  // Cold air at the same pressure refracts more.
  EXPECT_GT(Refraction(&site, 2, 80.0), Refraction(&site, 1, 80.0));
  // Impossible site weather falls back to the standard atmosphere instead of
  // dividing by zero (T = -273 C) or going negative.
  AstroSite broken = {45, 0, 0, -273, 1010};
  EXPECT_DOUBLE_EQ(Refraction(&broken, 2, 80.0), Refraction(&broken, 1, 80.0));
  broken.temperature = 10;
  broken.pressure = -5;
  EXPECT_DOUBLE_EQ(Refraction(&broken, 2, 80.0), Refraction(&broken, 1, 80.0));
}

TEST(EquatorialToHorizontal, MeeusExample13b) {
  // Venus from the US Naval Observatory, 1987 April 10, 19h21m00s UT.
  AstroSite site = {38 + 55 / 60.0 + 17 / 3600.0, -(77 + 3 / 60.0 + 56 / 3600.0), 0, 10, 1010};
  const double ra = 23 + 9 / 60.0 + 16.641 / 3600, dec = -(6 + 43 / 60.0 + 11.61 / 3600);
  const double deltaT = 55.0;
  const double jdTT = DateTimeToJD(1987, 4, 10, 19, 21, 0, 0) + deltaT / 86400;
  double zd, az, raOut, decOut;
  EquatorialToHorizontal(jdTT, deltaT, 0, 0, &site, ra, dec, 0, &zd, &az, &raOut, &decOut);
  // Meeus: altitude 15.1249, azimuth 68.0337 from the south (248.0337 from
  // the north), printed to 1e-4 degree.
  EXPECT_NEAR(90 - zd, 15.1249, 2e-4);
  EXPECT_NEAR(az, 248.0337, 2e-4);
  EXPECT_EQ(raOut, ra);  // no refraction asked: the place is handed back
  EXPECT_EQ(decOut, dec);

  // With refraction the object rises by about 3.5' and its refracted place moves.
  double zdR, azR;
  EquatorialToHorizontal(jdTT, deltaT, 0, 0, &site, ra, dec, 1, &zdR, &azR, &raOut, &decOut);
  EXPECT_NEAR((zd - zdR) * 60, 3.5, 0.3);
  EXPECT_NEAR(azR, az, 1e-12);
  EXPECT_GT(decOut, dec);

  // Below -1 degree of altitude nothing is refracted.
  EquatorialToHorizontal(jdTT, deltaT, 0, 0, &site, ra + 12, -dec, 1, &zdR, &azR, &raOut, &decOut);
  EXPECT_GT(zdR, 91.0);
  EXPECT_EQ(raOut, ra + 12);
  EXPECT_EQ(decOut, -dec);
}

TEST_F(LocationTest, HorizonMatrixGivesTheAltitude) {
  SetSite(52.5f, -13.4f, 60);
  double m[9];
  HorizonMatrix(2024, 6, 21, 22, 30, 0, m);
  const double lst = LocalSiderealTime(2024, 6, 21, 22, 30, 0, currentLocation.longitude, 60);
  const double ra = 14.26, dec = 19.18;  // Arcturus
  const double a = ra * M_PI / 12, d = dec * M_PI / 180;
  const double v[3] = {std::cos(d) * std::sin(a), std::cos(d) * std::cos(a), std::sin(d)};
  const double up = m[6] * v[0] + m[7] * v[1] + m[8] * v[2];
  EXPECT_NEAR(std::asin(up) * 180 / M_PI, AltitudeFromEQ(lst, ra, dec, currentLocation.latitude), 1e-5);
}

TEST(QuickAltAz, MeridianPoleAndWest) {
  struct Case {
    double lst, ra, dec, lat, alt, az;  // az < 0: not checked (undefined in the zenith)
    double tol;                         // asin near 1 keeps only about 1e-6 degree
  };
  const Case cases[] = {
      {5.0, 5.0, 20.0, 50.0, 60.0, 180.0, 1e-9},  // on the meridian, south of the zenith
      {5.0, 5.0, 70.0, 50.0, 70.0, 0.0, 1e-9},    // on the meridian north of the zenith
      {5.0, 5.0, 50.0, 50.0, 90.0, -1.0, 1e-5},   // in the zenith (rounding must not give NaN)
      {11.0, 5.0, 0.0, 50.0, 0.0, 270.0, 1e-9},   // hour angle +6 h at dec 0: setting due west
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AltitudeFromEQ(c.lst, c.ra, c.dec, c.lat), c.alt, c.tol);
    if (c.az >= 0.0) {
      EXPECT_NEAR(std::fmod(AzimuthFromEQ(c.lst, c.ra, c.dec, c.lat), 360.0), c.az, 1e-9);
    }
  }
  // An hour angle of 13 h is the same as -11 h.
  EXPECT_NEAR(AltitudeFromEQ(18.0, 5.0, 10.0, 30.0), AltitudeFromEQ(-6.0, 5.0, 10.0, 30.0), 1e-12);
  EXPECT_NEAR(AzimuthFromEQ(18.0, 5.0, 10.0, 30.0), AzimuthFromEQ(-6.0, 5.0, 10.0, 30.0), 1e-12);
  for (double lst : {0.0, 3.3, 17.9}) EXPECT_NEAR(AltitudeFromEQ(lst, 2.0, 90.0, 41.0), 41.0, 1e-9);
}

TEST_F(LocationTest, ApparentAltAzMeeus13bThroughTheService) {
  // Washington, with the longitude stored west positive.
  SetSite(38 + 55 / 60.0f + 17 / 3600.0f, 77 + 3 / 60.0f + 56 / 3600.0f, 0);
  const double ra = 23 + 9 / 60.0 + 16.641 / 3600, dec = -(6 + 43 / 60.0 + 11.61 / 3600);
  double raOut, decOut, alt, az;
  ASSERT_EQ(ApparentAltAz(ra, dec, &raOut, &decOut, &alt, &az, -1, 1987, 4, 10, 19, 21, 0), 0);
  EXPECT_DOUBLE_EQ(altAzSite.longitude, -static_cast<double>(currentLocation.longitude));
  // The float latitude costs up to 1e-5 degree; delta T from its table
  // differs from Meeus's 55 s by a fraction of a second.
  EXPECT_NEAR(alt, 15.1249, 5e-4);
  EXPECT_NEAR(az, 248.0337, 5e-4);
  EXPECT_EQ(raOut, ra);  // mode -1: neither reduced nor refracted
  EXPECT_EQ(decOut, dec);
}

TEST_F(LocationTest, ApparentAltAzModes) {
  SetSite(-33.9f, -18.4f, 120, 0, 15, 1000);
  const double ra = 6.75, dec = -16.7;  // Sirius, J2000
  double r0, d0, a0, z0;
  ASSERT_EQ(ApparentAltAz(ra, dec, &r0, &d0, &a0, &z0, 0, 2025, 1, 15, 23, 0, 0), 0);
  double rp = ra, dp = dec;
  const double jdTT = DateTimeToJD(2025, 1, 15, 23, 0, 0, 120) + DeltaT(2025, 1, 15) / 86400;
  PrecessNutateRADec(jdTT, &rp, &dp);
  EXPECT_DOUBLE_EQ(r0, rp);
  EXPECT_DOUBLE_EQ(d0, dp);

  // Topocentric and geocentric places of a star differ by well under an
  // arcsecond (aberration and deflection terms only).
  double r2, d2, a2, z2, r3, d3, a3, z3;
  ASSERT_EQ(ApparentAltAz(ra, dec, &r2, &d2, &a2, &z2, 2, 2025, 1, 15, 23, 0, 0), 0);
  EXPECT_NEAR(a2, a0, 30.0 / 3600);
  ASSERT_EQ(ApparentAltAz(ra, dec, &r3, &d3, &a3, &z3, 3, 2025, 1, 15, 23, 0, 0), 0);
  EXPECT_GT(a3, a2);
  EXPECT_NEAR(z3, z2, 1e-9);
  const double highGain = a3 - a2;
  // Late in the night the star is low: refraction lifts it more.
  ASSERT_EQ(ApparentAltAz(ra, dec, &r2, &d2, &a2, &z2, 2, 2025, 1, 16, 5, 20, 0), 0);
  ASSERT_EQ(ApparentAltAz(ra, dec, &r3, &d3, &a3, &z3, 3, 2025, 1, 16, 5, 20, 0), 0);
  ASSERT_GT(a2, 0.0);
  ASSERT_LT(a2, 20.0);
  EXPECT_GT(a3 - a2, highGain);
}

TEST_F(LocationTest, ApparentAltAzRefusesDatesOutsideTheEphemeris) {
  SetSite(40.0f, 75.0f, 0);
  double r = 1, d = 1, alt = 7, az = 7;
  EXPECT_EQ(ApparentAltAz(1.0, 1.0, &r, &d, &alt, &az, 3, 1600, 1, 1, 0, 0, 0), 1);
  EXPECT_EQ(alt, 7.0);  // altitude and azimuth not written
  EXPECT_EQ(az, 7.0);
  EXPECT_DOUBLE_EQ(altAzSite.longitude, -75.0);
}

TEST_F(LocationTest, SiteWeatherIsCheckedWhereItEnters) {
  SetSite(10.0f, 0.0f, 0, 500, -200, 3000);
  AstroSite site;
  SiteFromCurrentLocation(&site);
  EXPECT_EQ(site.temperature, 10.0);
  EXPECT_EQ(site.pressure, 1010.0);
  EXPECT_EQ(site.height, 500.0);
  SetSite(10.0f, 0.0f, 0, 500, -30, 800);
  SiteFromCurrentLocation(&site);
  EXPECT_EQ(site.temperature, -30.0);
  EXPECT_EQ(site.pressure, 800.0);
}

}  // namespace
