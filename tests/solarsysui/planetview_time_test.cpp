// The planet views through the real start-up: opened again from the home
// form, a view shows the program's moment of then, not the one it was left at.
#include <gtest/gtest.h>

#include <string>

#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "solarsys/ui/planetview.h"
#include "tests/support/forms/harness.h"

namespace {

class PlanetViewTime : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    planetViewNeedsDate = 1;  // as at a program start
  }
};

// Mars, Jupiter and Saturn from the home form at 21:30 (Lyon), back home, and
// the same button again after 400 s on the home form: the view's time is the
// clock's of then, 21:36.
TEST_F(PlanetViewTime, AViewOpenedAgainFromTheHomeFormShowsTheProgramsMoment) {
  for (int button : {homeMars, homeJupiter, homeSaturn}) {
    SCOPED_TRACE(button);
    if (running_) StopProgram();
    SetClock({2024, 3, 5, 20, 30, 17});
    prefs.timeUpdate = 0;  // the clock's time
    StartProgram();
    formtest::Tap(button);
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    EXPECT_EQ(formtest::Text(kPvTime), "21:30");
    formtest::Tap(kPvBack);
    ASSERT_EQ(GetActiveFormId(), kHomeFormId);
    // 400 s on the home form: its timers run, and the device's clock, which
    // the manual clock keeps still, is 400 s later.
    platform::AdvanceTime(400 * 1000);
    platform::UseManualClock({2024, 3, 5, 20, 36, 57}, platform::TickCountMs());
    formtest::Tap(button);
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    EXPECT_EQ(formtest::Text(kPvTime), "21:36");
  }
}

}  // namespace
