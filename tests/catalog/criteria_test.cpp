// The limiting magnitudes kept in the selection criteria.
#include <gtest/gtest.h>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "astro/sidereal.h"
#include "catalog/criteria.h"

TEST(Criteria, TelescopeLimitFromWholeCentimetresCutToOneDecimal) {
  struct Case {
    int mm;
    float limit;
  };
  // 7.5 + 5 log10(D cm): 5 cm 10.99 -> 10.9, 20 cm (203 mm) 14.005 -> 14.0,
  // 25 cm (254 mm) 14.49 -> 14.4, 76 cm 16.90 -> 16.9.
  const Case cases[] = {{50, 10.9f}, {200, 14.0f}, {203, 14.0f}, {254, 14.4f}, {762, 16.9f}, {9, 7.5f}};
  for (const Case& c : cases) EXPECT_NEAR(TelescopeLimitForAperture(c.mm), c.limit, 1e-4f) << c.mm;
}

TEST(Criteria, LimitsAndMomentFollowTheProgramsDateAndSite) {
  const PrefsBlock saved = prefs;
  const CurrentLocationRecord savedLocation = currentLocation;
  SetDefaultPrefs();
  currentLocation.temperature = 5;
  currentLocation.pressure = 1010;
  currentLocation.humidity = 50;
  currentLocation.siteCondition = 4;
  SetLocationLatitude(48.0f);
  currentLocation.longitude = -2.0f;  // 2 E, west positive
  currentLocation.gmtOffset = 60;
  prefs.scopeDiameter = 10;  // 203 mm
  SetProgramMoment(2025, 1, 15, 22, 0, 0);
  ComputeLimitingMagnitudes();
  EXPECT_DOUBLE_EQ(criteriaLst, LocalSiderealTime(2025, 1, 15, 22, 0, 0, -2.0, 60));
  EXPECT_NEAR(selectionCriteria.telescopeLimit, 14.0f, 1e-4f);
  // A dark winter night: the model's naked-eye limit, never above 7.0.
  EXPECT_GT(selectionCriteria.nakedEyeLimit, 4.0f);
  EXPECT_LE(selectionCriteria.nakedEyeLimit, 7.0f);
  EXPECT_FLOAT_EQ(selectionCriteria.nakedEyeLimit,
                  static_cast<float>(std::min(skyBrightnessRecord.visualLimit, 7.0)));
  prefs = saved;
  currentLocation = savedLocation;
}
