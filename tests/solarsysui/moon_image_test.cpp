// The Moon map heading's last new Moon, around published new Moons
// (2013-12-03 00:22 UT, 2014-01-01 11:14 UT).
#include <gtest/gtest.h>

#include "astro/calendar.h"
#include "solarsys/ui/moon_image.h"

namespace {

TEST(MoonHeading, LastNewMoonBeforeTheMoment) {
  struct Case {
    int day, hour, minute;
    int ny, nm, nd, nh, nmin;
  } cases[] = {
      {8, 21, 0, 2014, 1, 1, 11, 14},   // a week later
      {1, 12, 0, 2014, 1, 1, 11, 14},   // just after
      {1, 11, 0, 2013, 12, 3, 0, 22},   // just before: the one of the month before
  };
  for (const Case& c : cases) {
    const double jd = PreviousNewMoon(2014, 1, c.day, c.hour, c.minute);
    EXPECT_NEAR(jd, DateTimeToJD(c.ny, c.nm, c.nd, c.nh, c.nmin, 0, 0), 3.0 / 1440) << c.day << " " << c.hour;
  }
}

}  // namespace
