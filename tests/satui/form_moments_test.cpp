// The forms opened from the home form show the program's moment: now while
// the program keeps the clock's time, and the moment set by hand otherwise,
// their foot then saying that it is not now.
#include <gtest/gtest.h>

#include <string>

#include "state/helpers.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/orbitstate.h"
#include "assist/ui/orbit_form.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/planetview.h"
#include "state/moment.h"
#include "tests/satui/sat_fixture.h"

namespace sattest {
namespace {

struct FormFoot {
  const char* name;
  int button, formId, timeLabel;
};
const FormFoot kForms[] = {{"Satellites", 5028, kSatellitesAssistantFormId, kSatTimeLabel},
                           {"Orbit", homeComet, kOrbitAssistantFormId, kOrbitTime},
                           {"Jupiter", homeJupiter, kPlanetViewFormId, kPvTime},
                           {"Saturn", homeSaturn, kPlanetViewFormId, kPvTime},
                           {"Planet", homePlanetAssistant, kPlanetsAssistantFormId, kPaTime}};

std::string TimeOpenedFromHome(const FormFoot& f) {
  if (GetActiveFormId() != kHomeFormId) {
    SwitchToForm(kHomeFormId);
    platform::RunUntilIdle();
  }
  formtest::Tap(f.button);
  EXPECT_EQ(GetActiveFormId(), f.formId) << f.name;
  return formtest::Text(f.timeLabel);
}

// Started at 14:00 (Lyon), each form opened, then 20 minutes later each
// opened again: every one shows the clock's 14:20.
TEST_F(SatTest, EveryFormOpenedFromHomeShowsTheProgramsMomentNow) {
  Start({Iss()});
  SetOrbitPage(2);  // the Ephemeris page, which shows the time
  ASSERT_TRUE(ProgramMomentIsNow());
  for (const FormFoot& f : kForms) EXPECT_EQ(TimeOpenedFromHome(f), "14:00 LT") << f.name;
  SwitchToForm(kHomeFormId);
  platform::RunUntilIdle();
  platform::AdvanceTime(20 * 60 * 1000);
  platform::UseManualClock({2008, 9, 20, 13, 20, 0}, platform::TickCountMs());
  for (const FormFoot& f : kForms) EXPECT_EQ(TimeOpenedFromHome(f), "14:20 LT") << f.name;
  SetOrbitPage(0);
}

// The program's time set by hand (21:45 on 2008-10-02): every form opened
// from home shows it, and its foot says that it is not now.
TEST_F(SatTest, EveryFormOpenedFromHomeShowsAMomentSetByHandAsNotNow) {
  Start({Iss()});
  SetOrbitPage(2);
  SetProgramMoment(2008, 10, 2, 21, 45, 0);
  for (const FormFoot& f : kForms) EXPECT_EQ(TimeOpenedFromHome(f), "21:45 set") << f.name;
  EXPECT_EQ(satDay, 2);
  SetOrbitPage(0);
}

}  // namespace
}  // namespace sattest
