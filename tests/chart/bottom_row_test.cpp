// The bottom row of controls of the forms with a page above it sits in the
// screen's bottom band, where the ephemeris form has its row, at 96 and 192
// dpi: no control covers the page's last lines and none runs off the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/formids.h"
#include "app/forms.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"

using namespace platform;

namespace {

class BottomRow : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
  // The visible controls of the open form whose top lies in its lowest fifth.
  static std::vector<std::pair<int, Rect>> LowControls() {
    HWND form = GetActiveForm();
    const Rect client = GetWindowRect(form);
    HWND children[256];
    const int n = GetChildren(form, children, 256);
    std::vector<std::pair<int, Rect>> low;
    for (int i = 0; i < n; ++i) {
      if (!IsWindowVisible(children[i])) continue;
      const Rect r = GetWindowRect(children[i]);
      if (r.top - client.top > RectHeight(client) * 4 / 5) low.emplace_back(GetDlgCtrlID(children[i]), r);
    }
    return low;
  }
};

TEST_F(BottomRow, SitsInTheBottomBandOnEveryPagedForm) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    SwitchToForm(kEphemerisAssistantFormId);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    int bandTop = 1 << 30;
    for (const auto& [id, r] : LowControls()) bandTop = std::min(bandTop, static_cast<int>(r.top));
    ASSERT_LT(bandTop, 1 << 30);
    const int screenBottom = GetWindowRect(GetActiveForm()).bottom;
    const int slack = dpi / 48;  // a dialog unit's rounding
    for (int formId : {kPlanetsAssistantFormId, kPlanetViewFormId, kRiseSetGraphFormId, kPolarAssistantFormId,
                       kTwoStarAlignFormId, kMoonAssistantFormId, kMoonMapFormId}) {
      SwitchToForm(formId);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), formId);
      const auto low = LowControls();
      EXPECT_FALSE(low.empty()) << "form " << formId << " has no bottom row";
      for (const auto& [id, r] : low) {
        EXPECT_GE(r.top, bandTop - slack) << "control " << id << " of form " << formId << " sits above the band";
        EXPECT_LE(r.bottom, screenBottom) << "control " << id << " of form " << formId << " runs off the screen";
      }
    }
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

}  // namespace
