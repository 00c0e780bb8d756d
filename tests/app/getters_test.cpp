// Preference getters: list rows into values.
#include "app/getters.h"

#include <gtest/gtest.h>

#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "catalog/selection.h"
#include "platform/hooks.h"

namespace {

// Each test starts from default preferences and location. The selection limits 12.3 and 6.1 are
// what the zoom cases expect from the "Scope" and "Eyes" object rows. The box list is cleared and
// box echo turned off, so the bad-index test counts only its own box.
class GettersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = PrefsBlock{};
    currentLocation = CurrentLocationRecord{};
    selectionCriteria.telescopeLimit = 12.3f;
    selectionCriteria.nakedEyeLimit = 6.1f;
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
  }
};

// Diameters 19 and 300 come back unchanged as millimetres. In every row with ratio 0 the focal
// length is four times the aperture, for example 368 x 4 = 1472 and 19 x 4 = 76.
TEST_F(GettersTest, ApertureFocalLengthHorizonAndSky) {
  const struct {
    int diameter, ratio, aperture, focal;
  } cases[] = {
      {8, 6, 166, 1660}, {14, 0, 368, 1472}, {18, 11, 762, 11430}, {19, 0, 19, 76},
      {300, 0, 300, 1200}, {10, 55, 203, 1116},  // "Other" F/5.5: 203 x 55 / 10, truncated
  };
  for (const auto& c : cases) {
    prefs.scopeDiameter = c.diameter;
    prefs.scopeFRatio = c.ratio;
    EXPECT_EQ(GetApertureMm(), c.aperture) << c.diameter;
    EXPECT_EQ(GetFocalLengthMm(), c.focal) << c.diameter << " " << c.ratio;
  }
  // Expected horizon in degrees for each horizonChoice from 0 to 6.
  const int horizon[7] = {0, 2, 4, 5, 6, 8, 10};
  for (int i = 0; i < 7; ++i) {
    prefs.horizonChoice = i;
    EXPECT_EQ(GetHorizonDeg(), horizon[i]);
  }
  currentLocation.siteCondition = 3;
  EXPECT_EQ(GetSkyConditionValue(), 24);
}

// Index 9 is valid and raises no box. Index 11 is out of range: the getter returns 25, writes 0
// back into the preference and raises exactly one box.
TEST_F(GettersTest, SelectionCapacityRepairsABadIndex) {
  prefs.maxSelectedItems = 9;
  EXPECT_EQ(GetMaxSelectedItems(), 450);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  prefs.maxSelectedItems = 11;
  EXPECT_EQ(GetMaxSelectedItems(), 25);
  EXPECT_EQ(prefs.maxSelectedItems, 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_NE(platform::RecordedBoxes()[0].text.find("Bad pref setting"), std::string::npos);
}

// In each star row only one slot is non-zero, which shows the slot a level reads. Levels 4 and 5
// read slot 0, and levels 6, 7 and 8 read slots 1 to 3. Level 9 and above read slot 4. Level -1
// gives 13 and 100 whatever the rows hold.
TEST_F(GettersTest, ZoomMagnitudeLimits) {
  const struct {
    int level, objectRow, starRow[5];
    float star, object;
  } cases[] = {
      {-1, 0, {0, 0, 0, 0, 0}, 13.0f, 100.0f},
      {0, 4, {0, 0, 0, 0, 0}, 5.0f, 12.3f},   // "Scope"
      {2, 6, {0, 0, 0, 0, 0}, 5.0f, 6.1f},    // "Eyes"
      {3, 7, {0, 0, 0, 0, 0}, 6.0f, 6.1f},
      {4, 1, {2, 0, 0, 0, 0}, 6.5f, 6.0f},    // level 4 follows the 45-degree star row
      {5, 0, {5, 0, 0, 0, 0}, 12.3f, 100.0f},
      {6, 3, {0, 5, 0, 0, 0}, 8.0f, 9.0f},
      {7, 2, {0, 0, 4, 0, 0}, 8.5f, 9.0f},
      {8, 1, {0, 0, 0, 7, 0}, 6.1f, 8.0f},
      {9, 5, {0, 0, 0, 0, 1}, 10.5f, 13.0f},
      {12, 5, {0, 0, 0, 0, 6}, 6.1f, 13.0f},  // above 9 counts as 9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Every one of the 11 object entries gets the row, so the result does not depend on which
    // entry a level reads.
    for (int k = 0; k < 11; ++k) prefs.zoomObjectLimit[k] = c.objectRow;
    for (int k = 0; k < 5; ++k) prefs.zoomStarLimit[k] = c.starRow[k];
    // Starting both outputs at 0 means that an output the getter leaves unwritten fails the check.
    float star = 0, object = 0;
    GetZoomMagLimits(c.level, &star, &object);
    EXPECT_FLOAT_EQ(star, c.star);
    EXPECT_FLOAT_EQ(object, c.object);
  }
}

// Level 11 reads zoomView[9]. Starting from (3, -4), view 0 keeps both, view 1 negates y, view 2
// negates both and view 3 negates x.
TEST_F(GettersTest, ViewOrientationMirrorsByTheLevelsSetting) {
  const struct {
    int view, x, y;
  } cases[] = {{0, 3, -4}, {1, 3, 4}, {2, -3, 4}, {3, -3, -4}};
  for (const auto& c : cases) {
    prefs.zoomView[9] = c.view;
    // The point is reset on each pass because the call changes it in place.
    int x = 3, y = -4;
    ApplyViewOrientation(11, &x, &y);
    EXPECT_EQ(x, c.x) << c.view;
    EXPECT_EQ(y, c.y) << c.view;
  }
}

}  // namespace
