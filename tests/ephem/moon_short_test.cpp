// The Moon by the short lunar series.
#include "ephem/moon_short.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/globals.h"
#include "astro/calendar.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kDeg;
using testangles::kKmPerAU;

// Sets the observer and the user's delta T for a year, and restores the
// program's globals afterwards.
class MoonShortSeries : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLocation_ = currentLocation;
    savedDeltaT_ = prefs.deltaTUser;
    savedDeltaTYear_ = prefs.deltaTUserYear;
    Place(0.0, 0.0, 0);
  }
  void TearDown() override {
    currentLocation = savedLocation_;
    prefs.deltaTUser = savedDeltaT_;
    prefs.deltaTUserYear = savedDeltaTYear_;
  }
  static void Place(double latDeg, double lonWestDeg, int zoneMinutes) {
    currentLocation.latitude = static_cast<float>(latDeg);
    currentLocation.longitude = static_cast<float>(lonWestDeg);
    currentLocation.sinLatitude = static_cast<float>(std::sin(latDeg * kDeg));
    currentLocation.cosLatitude = static_cast<float>(std::cos(latDeg * kDeg));
    currentLocation.gmtOffset = static_cast<int16_t>(zoneMinutes);
  }
  // Delta T of the given year becomes the user's value.
  static void UseDeltaT(int year, float seconds) {
    prefs.deltaTUser = seconds;
    prefs.deltaTUserYear = static_cast<int16_t>(year);
  }

 private:
  CurrentLocationRecord savedLocation_{};
  float savedDeltaT_ = 0;
  int16_t savedDeltaTYear_ = 0;
};

TEST_F(MoonShortSeries, EclipticReferenceValues) {
  // Same series, same arithmetic: the reference values hold to their last
  // printed digit (1e-6 deg, 1e-9 AU / 0.1 km).
  struct Case {
    const char* what;
    double T;
    double lonDeg, latDeg, distKm, distTolKm;
  };
  const Case cases[] = {
      {"J2000.0", 0.0, 223.325244, 5.172096, 402487.45, 0.01},
      {"1992 Apr 12 0h TT", (2448724.5 - 2451545.0) / 36525.0, -226.854497, -3.230168, 368425.6, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double lon = 0, lat = 0, dist = 0;
    MoonEclipticAU(c.T, &lon, &lat, &dist);
    EXPECT_NEAR(lon / kDeg, c.lonDeg, 1e-6);
    EXPECT_NEAR(lat / kDeg, c.latDeg, 1e-6);
    EXPECT_NEAR(dist * kKmPerAU, c.distKm, c.distTolKm);
  }
  double lon = 0, lat = 0, dist = 0;
  MoonEclipticAU(0.0, &lon, &lat, &dist);
  EXPECT_NEAR(dist, 0.002690462, 1e-9);
}

TEST_F(MoonShortSeries, AgreesWithTheClassicalSixtyTermSeries) {
  // Meeus example 47.a: lambda 133.162655, beta -3.229126, 368409.7 km.
  // Eighteen longitude terms leave out terms up to about 0.01 deg each, so
  // the bounds are 0.03 deg in longitude, 0.01 deg in latitude (14 terms)
  // and 30 km in distance (13 terms).
  double lon = 0, lat = 0, dist = 0;
  MoonEclipticAU((2448724.5 - 2451545.0) / 36525.0, &lon, &lat, &dist);
  EXPECT_NEAR(std::remainder(lon / kDeg - 133.162655, 360.0), 0.0, 0.03);
  EXPECT_NEAR(lat / kDeg, -3.229126, 0.01);
  EXPECT_NEAR(dist * kKmPerAU, 368409.7, 30.0);
}

TEST_F(MoonShortSeries, PlaceForObservers) {
  // JD 2448724.5 TT reached through the local-time interface: with a delta T
  // of 59 s, 23:59:01 UT on April 11 becomes 0h TT on April 12. The
  // geocentric place is the series' own (8.977776 h, 13.773211 deg).
  UseDeltaT(1992, 59.0f);
  Instant instant;
  instant.jdUT = DateTimeToJD(1992, 4, 11, 23, 59, 1, 0);
  instant.deltaT = 59.0;
  double ra = 0, dec = 0;
  ComputeMoonPositionGeocentric(instant, &ra, &dec);
  EXPECT_NEAR(ra, 8.977776, 1.5e-6);
  EXPECT_NEAR(dec, 13.773211, 1.5e-6);
}

// The parallax of the site: the place seen from it less the geocentric
// place, against PyEphem 4.1.4's topocentric minus geocentric apparent
// Moon (no refraction), in arc seconds east and north, at places on both
// hemispheres and one on a mountain.
TEST_F(MoonShortSeries, ParallaxOfTheSite) {
  struct Case {
    double lat, lonWest, height;
    int date[6];  // UT
    double east, north;
  };
  const Case cases[] = {
      {0.00, 0.00, 0, {1992, 4, 11, 23, 59, 1}, -3272.36, 348.35},
      {60.00, 90.00, 0, {1992, 4, 11, 23, 59, 1}, 750.32, -2633.18},
      {40.00, -10.00, 0, {2023, 3, 1, 6, 30, 0}, -253.59, -2989.69},
      {-33.87, -151.21, 0, {2024, 8, 15, 9, 0, 0}, 699.31, 363.68},
      {19.82, 155.47, 4205, {2025, 1, 10, 8, 0, 0}, -791.26, 316.95},
      {51.48, 0.00, 0, {2026, 2, 20, 22, 15, 0}, -2034.62, -2827.78},
      {-45.00, 70.00, 0, {2024, 12, 1, 3, 0, 0}, -789.90, 3053.40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    Site site;
    site.latitudeDeg = c.lat;
    site.longitudeWestDeg = c.lonWest;
    site.heightM = c.height;
    Instant instant;
    instant.jdUT = DateTimeToJD(c.date[0], c.date[1], c.date[2], c.date[3], c.date[4], c.date[5], 0);
    instant.deltaT = 69.0;
    double ra = 0, dec = 0, ra0 = 0, dec0 = 0;
    ComputeMoonPosition(site, instant, &ra, &dec);
    ComputeMoonPositionGeocentric(instant, &ra0, &dec0);
    const double east = std::remainder(ra - ra0, 24.0) * 54000.0 * std::cos(dec * M_PI / 180.0);
    EXPECT_NEAR(east, c.east, 30.0);
    EXPECT_NEAR((dec - dec0) * 3600.0, c.north, 30.0);
  }
}

TEST_F(MoonShortSeries, DeltaTIsCutToWholeSeconds) {
  // 69.9 s counts as 69 s and -2.6 s as -2 s: the same place as with the
  // whole value, a different one from the next whole second away from zero.
  struct Case {
    float deltaT, whole, beyond;
  };
  for (Case c : {Case{69.9f, 69.0f, 70.0f}, Case{-2.6f, -2.0f, -3.0f}}) {
    SCOPED_TRACE(c.deltaT);
    auto place = [](float deltaT, double* ra, double* dec) {
      UseDeltaT(2021, deltaT);
      ComputeMoonPosition(ra, dec, 2021, 5, 26, 0, 1, 0);
    };
    double ra = 0, dec = 0, raWhole = 0, decWhole = 0, raBeyond = 0, decBeyond = 0;
    place(c.deltaT, &ra, &dec);
    place(c.whole, &raWhole, &decWhole);
    place(c.beyond, &raBeyond, &decBeyond);
    EXPECT_EQ(ra, raWhole);
    EXPECT_EQ(dec, decWhole);
    // One second moves the Moon by about half an arc second.
    EXPECT_GT(std::fabs(ra - raBeyond) * 54000.0 + std::fabs(dec - decBeyond) * 3600.0, 0.2);
  }
}

TEST_F(MoonShortSeries, LocalTimeAndDaysOutsideTheMonth) {
  UseDeltaT(2023, 69.0f);
  double ra = 0, dec = 0, ra2 = 0, dec2 = 0;
  // Zone +60 min: 00:30 local on 1 March is 23:30 UT on 28 February.
  Place(40.0, -10.0, 60);
  ComputeMoonPosition(&ra, &dec, 2023, 3, 1, 0, 30, 0);
  Place(40.0, -10.0, 0);
  ComputeMoonPosition(&ra2, &dec2, 2023, 2, 28, 23, 30, 0);
  EXPECT_NEAR(ra, ra2, 1e-9);
  EXPECT_NEAR(dec, dec2, 1e-9);
  // Day 0 and day 32 act as the neighbouring days.
  ComputeMoonPosition(&ra, &dec, 2023, 3, 0, 0, 0, 0);
  ComputeMoonPosition(&ra2, &dec2, 2023, 2, 28, 0, 0, 0);
  EXPECT_NEAR(ra, ra2, 1e-9);
  EXPECT_NEAR(dec, dec2, 1e-9);
  ComputeMoonPosition(&ra, &dec, 2023, 1, 32, 0, 0, 0);
  ComputeMoonPosition(&ra2, &dec2, 2023, 2, 1, 0, 0, 0);
  EXPECT_NEAR(ra, ra2, 1e-9);
  EXPECT_NEAR(dec, dec2, 1e-9);
}

TEST_F(MoonShortSeries, RightAscensionStaysBelow24Hours) {
  // Hourly through two months: the right ascension wraps from just below
  // 24 h to just above 0 h, never reaching 24; declination within 29 deg
  // and the parallax at the site.
  Place(52.0, -13.4, 60);
  int wraps = 0;
  double prev = -1;
  for (int h = 0; h < 24 * 60; ++h) {
    double ra = 0, dec = 0;
    ComputeMoonPosition(&ra, &dec, 2025, 1, 1 + h / 24, h % 24, 0, 0);
    ASSERT_GE(ra, 0.0);
    ASSERT_LT(ra, 24.0);
    ASSERT_LT(std::fabs(dec), 30.0);
    if (prev > 23.0 && ra < 1.0) ++wraps;
    prev = ra;
  }
  EXPECT_GE(wraps, 2);  // one per 27.3 days
  EXPECT_LE(wraps, 3);
}

}  // namespace
