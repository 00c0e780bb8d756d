// Rise, transit and set of the Sun, the Moon and two planets against an
// independent reference (data/riseset_reference.py, PyEphem) from 34 S to
// 65 N in every month: the event of the requested local day or none that day,
// the days above or below the horizon, a retrograde Mars.
#include <gtest/gtest.h>

#include <cmath>

#include "state/observer.h"
#include "astro/riseset.h"
#include "ephem/bodydata.h"
#include "ephem/moon_riseset.h"
#include "ephem/sun.h"
#include "sun_fixture.h"

namespace {

struct Case {
  int year, month, day;
  double latitude, longitudeWest;
  int zoneMinutes;
  int body;
  int result;
  double rise, transit, set;
};

const Case kCases[] = {
#include "data/riseset_reference.inc"
};

// Standard altitude of a planet's centre: refraction only.
constexpr double kPlanetH0 = -0.5667;

int PlanetRiseSet(int body, int year, int month, int day, double* rise, double* transit, double* set) {
  double ra[3], dec[3];
  for (int k = 0; k < 3; ++k) {
    BodyData d{};
    GetBodyData(&d, body, year, month, day - 1 + k, 0, 0, 0);
    ra[k] = d.ra;
    dec[k] = d.dec;
  }
  return RiseTransitSet(year, month, day, 0, 0, 0, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2], kPlanetH0, rise,
                        transit, set);
}

class RiseSetReferenceTest : public SunTestBase {
 protected:
  void At(const Case& c) {
    SetLocationLatitude(static_cast<float>(c.latitude));
    currentLocation.longitude = static_cast<float>(c.longitudeWest);
    currentLocation.gmtOffset = c.zoneMinutes;
  }
  static int Compute(const Case& c, double* rise, double* transit, double* set) {
    switch (c.body) {
      case kBodySun: return SunRiseSet(c.year, c.month, c.day, rise, transit, set, nullptr);
      case kBodyMoon: return MoonRiseSet(c.year, c.month, c.day, rise, transit, set);
      default: return PlanetRiseSet(c.body, c.year, c.month, c.day, rise, transit, set);
    }
  }
};

// A time within the tolerance, or exactly the same mark (none that day, the
// flags of a day above or below the horizon).
void ExpectTime(double want, double got, double tolerance, const char* what) {
  if (want == kNoEventThatDay || want == 23.99 || want == 0.0) {
    EXPECT_EQ(got, want) << what;
  } else {
    EXPECT_NEAR(got, want, tolerance) << what;
  }
}

TEST_F(RiseSetReferenceTest, TableFrom34SouthTo65North) {
  int noneThatDay = 0, allDay = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " lat " << c.latitude
                                    << " body " << c.body);
    At(c);
    double rise = -9, transit = -9, set = -9;
    EXPECT_EQ(Compute(c, &rise, &transit, &set), c.result);
    // One minute for the Sun and the planets, two for the Moon.
    const double tolerance = (c.body == kBodyMoon ? 2.0 : 1.0) / 60.0;
    ExpectTime(c.rise, rise, tolerance, "rise");
    ExpectTime(c.transit, transit, tolerance, "transit");
    ExpectTime(c.set, set, tolerance, "set");
    noneThatDay += (c.rise == kNoEventThatDay) + (c.set == kNoEventThatDay);
    allDay += c.result == 0 || (c.rise == 0.0 && c.set == 0.0);
  }
  // The table holds both kinds of day it is meant to check.
  EXPECT_GT(noneThatDay, 10);
  EXPECT_GT(allDay, 5);
}

// The cases that went wrong: an evening moonrise given as the previous
// day's, a transit lost on a day above the horizon, a retrograde Mars.
TEST_F(RiseSetReferenceTest, KnownCases) {
  struct Known {
    int year, month, day;
    double latitude, longitudeWest;
    int zoneMinutes, body;
    double rise, transit, set;  // hours, or -2 when not checked here
  };
  const Known known[] = {
      {2024, 12, 21, 35.6895, -139.6917, 540, kBodyMoon, 22.0 + 26.0 / 60, -2, -2},
      {2025, 1, 11, 65.0, -25.47, 120, kBodyMoon, 0.0, 22.5, 23.99},
      {2025, 1, 11, 42.33, 71.08, -300, kBodyMars, 16.0 + 38.0 / 60, 0.0 + 25.0 / 60, 8.0 + 6.0 / 60},
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.body);
    Case c{k.year, k.month, k.day, k.latitude, k.longitudeWest, k.zoneMinutes, k.body, 0, 0, 0, 0};
    At(c);
    double rise = -9, transit = -9, set = -9;
    Compute(c, &rise, &transit, &set);
    if (k.rise > -2) {
      EXPECT_NEAR(rise, k.rise, 3.0 / 60);
    }
    if (k.transit > -2) {
      EXPECT_NEAR(transit, k.transit, 3.0 / 60);
    }
    if (k.set > -2) {
      EXPECT_NEAR(set, k.set, 3.0 / 60);
    }
  }
}

}  // namespace
