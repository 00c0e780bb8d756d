// The calendar's grid and phase icons.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "solarsys/ui/moon_assistant.h"

namespace {

TEST(MoonCalendar, FirstColumnFollowsTheWeeksStart) {
  const int saved = weekStartsSunday;
  weekStartsSunday = 0;
  EXPECT_EQ(MoonCalendarFirstColumn(2014, 6), 6);  // a Sunday, Monday first
  EXPECT_EQ(MoonCalendarFirstColumn(2014, 2), 5);  // Saturday: days 1-2 in row 0, 24-28 in row 4
  weekStartsSunday = 1;
  EXPECT_EQ(MoonCalendarFirstColumn(2014, 6), 0);
  weekStartsSunday = saved;
}

TEST(MoonCalendar, IconsMarkFullAndNewOnceAndTurnAtFull) {
  struct Case {
    double f, next;
    bool fullBefore;
    int bitmap;
    bool percent;
  } cases[] = {
      {0.10, 0.20, false, 6081, true},   // thin waxing crescent
      {0.55, 0.65, false, 6084, true},   // waxing, trunc(6 x 0.55) = 3
      {0.998, 0.990, false, 6094, false},  // the full mark
      {0.998, 0.990, true, 6087, true},  // the full mark already drawn: waning
      {0.998, 0.999, false, 6086, true},   // still waxing: no mark yet (trunc(6 f) = 5)
      {0.60, 0.50, false, 6089, true},   // waning
      {0.002, 0.010, false, 6095, false},  // the new mark
  };
  for (const Case& c : cases) {
    bool full = c.fullBefore, fresh = false;
    const MoonCalendarIcon icon = MoonCalendarIconFor(c.f, c.next, &full, &fresh);
    EXPECT_EQ(icon.bitmap, c.bitmap) << c.f << " " << c.next;
    EXPECT_EQ(icon.percentShown, c.percent) << c.f;
  }
}

}  // namespace
