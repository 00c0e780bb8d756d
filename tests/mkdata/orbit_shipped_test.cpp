// The orbit assistant through the real program on the shipped comet
// database (Lyon, 2024-03-05 21:30): every page drawn without a message, the
// lists built over every record, a Brightest row chosen, the date stepped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/orbitstate.h"
#include "assist/ui/orbit_form.h"
#include "catalog/database.h"
#include "mkdata_real_fixture.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"
#include "tests/support/source_packages.h"

namespace {

using namespace platform;

class OrbitShipped : public RealDataProgram {
 protected:
  void SetUp() override {
    RealDataProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    orbitYear = -1;
    SetOrbitPage(0);
    SetOrbitComet(0);
  }
};

TEST_F(OrbitShipped, EveryPageOnTheShippedComets) {
  StartProgram();
  ASSERT_EQ(NumComets(), 3768);
  formtest::Tap(homeComet);
  ASSERT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
  formtest::ClearAlerts();
  for (int page = 0; page < 6; ++page) {
    formtest::Pick(kOrbitPageTrigger, kOrbitPageList, page);
    EXPECT_EQ(orbitPage, page);
    if (page == 3) {
      EXPECT_FALSE(cometMagList.empty());  // comets near perihelion this spring
    }
    if (page == 4) {
      ASSERT_FALSE(cometMagList.empty());
      for (size_t i = 1; i < cometMagList.size(); ++i)
        EXPECT_LE(cometMagList[i - 1].magnitude, cometMagList[i].magnitude);
      EXPECT_LE(cometMagList.back().magnitude, 19.0f);
      // The second brightest chosen: its record and the list's date.
      const HWND list = formtest::Control(kOrbitMagList);
      Rect r;
      ASSERT_TRUE(ListViewGetItemRect(list, 1, &r));
      const Point p = ClientToScreen(list, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      const int record = cometMagList[1].record;
      InjectPenDown(p.x, p.y);
      InjectPenUp(p.x, p.y, 10);
      RunUntilIdle();
      EXPECT_EQ(orbitCometIndex, record);
    }
  }
  formtest::Pick(kOrbitPageTrigger, kOrbitPageList, 2);
  const int day = orbitDay;
  SendMessage(GetActiveForm(), WM_KEYDOWN, 39, 0);  // a week on
  RunUntilIdle();
  EXPECT_NE(orbitDay, day);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{});
}

}  // namespace
