// The size of the Moon a transit is judged against: the one seen from the
// site, against PyEphem (../ephem/data/seen_bodies_reference.py).
#include <gtest/gtest.h>

#include "astro/calendar.h"
#include "astro/observer.h"
#include "satellite/flare.h"

namespace {

struct RadiusCase {
  const char* site;
  double latitude, longitudeWest;
  int height, temperature, pressure;
  int year, month, day, hour, minute, second;  // UT
  double altitude, radius;                     // degrees
};

const RadiusCase kRadii[] = {
#include "../ephem/data/moon_seen_radius_reference.inc"
};

// The Moon high in the sky (48 to 84 degrees up) is nearer than from the
// Earth's centre and looks up to 17" larger; on the horizon it looks as from
// the centre. The radius is the seen one to within 1.5": PyEphem gives the
// Moon a radius of 1740 km, this program Meeus's 1737.9 km (1.2" less).
TEST(TransitRadius, TheMoonsRadiusIsTheOneSeenFromTheSite) {
  for (const RadiusCase& c : kRadii) {
    SCOPED_TRACE(testing::Message() << c.site << " " << c.year << "-" << c.month << "-" << c.day << ", "
                                    << c.altitude << " degrees up");
    Site site;
    site.latitudeDeg = c.latitude;
    site.longitudeWestDeg = c.longitudeWest;
    site.heightM = c.height;
    const double jd = DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, c.second, 0);
    EXPECT_NEAR(TransitBodyRadiusDeg(0, site, Options{}, jd) * 3600.0, c.radius * 3600.0, 1.5);
  }
}

}  // namespace
