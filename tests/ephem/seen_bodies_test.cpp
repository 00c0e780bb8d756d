// The body data service with refraction: the Moon and the planets low in the
// sky where an observer sees them, against PyEphem
// (data/seen_bodies_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/altaz.h"
#include "astro/calendar.h"
#include "ephem/bodydata.h"
#include "ephem/comet.h"
#include "ephem/moon_phase.h"
#include "tests/support/angles.h"

namespace {

using testangles::kDegToRad;
using testangles::kRadToDeg;

struct SeenCase {
  const char* site;
  double latitude, longitudeWest;
  int height, temperature, pressure;
  int body;
  int year, month, day, hour, minute, second;  // UT
  double ra, dec, altitude;                    // refracted, of date
};

const SeenCase kSeen[] = {
#include "data/seen_bodies_reference.inc"
};

// Body -1 of the table: a comet on these elements.
constexpr int kComet = -1;
const double kCometElements[] = {
#include "data/comet_elements.inc"
};

CometOrbit TheComet() {
  CometOrbit orbit;
  orbit.periTime = DayFractionToJD(static_cast<int>(kCometElements[0]), static_cast<int>(kCometElements[1]),
                                   kCometElements[2]);
  orbit.periDist = kCometElements[3];
  orbit.ecc = kCometElements[4];
  orbit.argPeri = kCometElements[5];
  orbit.node = kCometElements[6];
  orbit.incl = kCometElements[7];
  return orbit;
}

using testangles::SeparationArcsec;

Site SiteOf(const SeenCase& c) {
  Site s;
  s.latitudeDeg = c.latitude;
  s.longitudeWestDeg = c.longitudeWest;
  s.heightM = c.height;
  s.temperatureC = c.temperature;
  s.pressureMbar = c.pressure;
  return s;
}

// "Topo + Refract": the place and the altitude a user reads for the Moon 2 to
// 10 degrees up at three latitudes and for planets low in the sky are the
// refracted ones, with the site's own air (1000-1016 mbar, -8 to 22 C), to
// within a minute of arc. Unrefracted they were up to 17' off (Paris,
// 2026-12-04 03:08 UT: 3.185 degrees shown, 3.403 seen). A comet's seen
// place (what GoTo aims at) is as close.
TEST(SeenBodies, TopocentricRefractedPlacesOfTheMoonAndPlanetsLowInTheSky) {
  Options options;
  options.correctionMode = kCorrectionTopocentricRefr;
  for (const SeenCase& c : kSeen) {
    SCOPED_TRACE(testing::Message() << c.site << " body " << c.body << " " << c.year << "-" << c.month << "-"
                                    << c.day << " " << c.hour << ":" << c.minute << " UT");
    const Site site = SiteOf(c);
    const Instant instant = InstantFromJD(DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, c.second, 0), options);
    BodyData d{};
    if (c.body == kComet) {
      const CometOrbit orbit = TheComet();
      ASSERT_EQ(CometSeenPlace(&orbit, site, instant, &d.ra, &d.dec), 1);
    } else {
      ASSERT_TRUE(GetBodyData(&d, c.body, site, instant, options));
    }
    EXPECT_LE(SeparationArcsec(d.ra, d.dec, c.ra, c.dec), 60.0) << d.ra << " " << d.dec;
    double ra = 0, dec = 0, altitude = 0, azimuth = 0;
    ASSERT_EQ(ApparentAltAz(d.ra, d.dec, &ra, &dec, &altitude, &azimuth, kCorrectionApparent, site, instant), 0);
    EXPECT_NEAR(altitude, c.altitude, 60.0 / 3600.0);
    if (c.body == kComet) continue;
    // The place alone is the same place.
    BodyData place{};
    ASSERT_TRUE(GetBodyPlace(&place, c.body, site, instant, options));
    EXPECT_EQ(place.ra, d.ra);
    EXPECT_EQ(place.dec, d.dec);
  }
}

// Geocentric with refraction lifts the geocentric place by the air as the
// topocentric mode lifts its own; a body below the horizon is not lifted.
// The ecliptic place stays the unrefracted one in every mode.
TEST(SeenBodies, RefractionLiftsOnlyWhatIsAboveTheHorizon) {
  const SeenCase& paris = kSeen[0];
  const Site site = SiteOf(paris);
  Options options;
  const Instant instant =
      InstantFromJD(DateTimeToJD(paris.year, paris.month, paris.day, paris.hour, paris.minute, paris.second, 0),
                    options);
  // At that moment the Moon is 2 to 3 degrees up, the Earth's shadow 42 and
  // Jupiter 47; the Sun is 43 degrees down.
  struct Case {
    int body;
    bool up;
  } cases[] = {{kBodyMoon, true}, {kBodySun, false}, {kBodyEarthShadow, true}, {kBodyJupiter, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    BodyData m[4];
    double altitude[4];
    for (int mode = 0; mode < 4; ++mode) {
      options.correctionMode = mode;
      m[mode] = BodyData{};
      ASSERT_TRUE(GetBodyData(&m[mode], c.body, site, instant, options));
      double ra = 0, dec = 0, az = 0;
      ApparentAltAz(m[mode].ra, m[mode].dec, &ra, &dec, &altitude[mode], &az, kCorrectionApparent, site, instant);
    }
    for (int plain : {0, 2}) {
      if (c.up) {
        // 2 to 47 degrees up: lifted by 0.9' to 17'.
        EXPECT_GT(altitude[plain + 1] - altitude[plain], 0.5 / 60.0) << plain;
        EXPECT_LT(altitude[plain + 1] - altitude[plain], 20.0 / 60.0) << plain;
      } else {
        EXPECT_LT(altitude[plain], -1.0);
        EXPECT_EQ(m[plain + 1].ra, m[plain].ra);
        EXPECT_EQ(m[plain + 1].dec, m[plain].dec);
      }
      EXPECT_EQ(m[plain + 1].eclipticLongitude, m[plain].eclipticLongitude);
      EXPECT_EQ(m[plain + 1].eclipticLatitude, m[plain].eclipticLatitude);
      EXPECT_EQ(m[plain + 1].distance, m[plain].distance);
    }
  }
}

}  // namespace
