// The satellites form's pages as a user goes through them: each page drawn
// whole on its own, the form's clock left where the user put it, and the
// record deleted only when the user says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "platform/gfx/surface.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "state/moment.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "app/home.h"
#include "astro/calendar.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/satui/sat_fixture.h"

namespace sattest {
namespace {

std::vector<uint16_t> Screen() {
  const platform::Surface* s = platform::Framebuffer();
  std::vector<uint16_t> out;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) out.push_back(platform::GetSurfacePixel(s, x, y));
  return out;
}

// The first row of pixels where two screens differ, -1 when they are the same.
int FirstDifferingRow(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  if (a.size() != b.size()) return 0;
  const int width = platform::Framebuffer()->width;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int>(i) / width;
  return -1;
}

const char* const kViewNames[] = {"Info", "Sky", "Pass", "Next", "Flare", "Transit", "Globe", "Data"};

// A page reached from another is the same picture as that page drawn first
// when the form opens: nothing of the page before stays (the Flare details
// under Transit, the Info figures under Pass), the event pages have their
// column headings, and the clock is where it was.
TEST_F(SatTest, EveryPageReachedFromAnotherIsThePageAsItOpens) {
  const std::vector<SatelliteRecord> records = {Iss(), FlaringIridium()};
  // Old elements: the form's date nine years after the sets' epoch, when
  // the pass search says that its computation will be wrong.
  const struct {
    int from, to;
    bool oldElements;
  } visits[] = {{kSatViewFlare, kSatViewTransit, false}, {kSatViewInfo, kSatViewPass, false},
                {kSatViewInfo, kSatViewPass, true},      {kSatViewNext, kSatViewFlare, false},
                {kSatViewFlare, kSatViewNext, false},    {kSatViewPass, kSatViewInfo, false},
                {kSatViewFlare, kSatViewData, false},    {kSatViewData, kSatViewTransit, true}};
  for (int dpi : {96, 192}) {
    for (const auto& visit : visits) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << kViewNames[visit.from] << " then "
                                      << kViewNames[visit.to] << (visit.oldElements ? ", old elements" : ""));
      auto open = [&](int view) {
        if (running_) StopProgram();
        satelliteViewMode = view;
        passCount = 0;
        Start(records, dpi);
        if (visit.oldElements) {
          // The program's time set by hand: the form opens on it.
          SetProgramMoment(2017, 9, 20, 14, 0, 0);
        }
        OpenForm();
      };
      open(visit.to);
      const std::vector<uint16_t> opened = Screen();
      open(visit.from);
      ChooseView(visit.to);
      ASSERT_EQ(satelliteViewMode, visit.to);
      EXPECT_EQ(FirstDifferingRow(Screen(), opened), -1) << "the screen differs from this row on";
    }
  }
}

// The event pages write their column headings above the list as they open.
TEST_F(SatTest, TheEventPagesOpenWithTheirColumnHeadings) {
  for (int view : {kSatViewPass, kSatViewNext, kSatViewFlare, kSatViewTransit}) {
    SCOPED_TRACE(kViewNames[view]);
    if (running_) StopProgram();
    satelliteViewMode = view;
    passCount = 0;
    Start({Iss(), FlaringIridium()});
    OpenForm();
    const platform::Point origin = platform::ScreenToClient(currentFormWnd, platform::Point{0, 0});
    const platform::Rect list = platform::GetWindowRect(formtest::Control(kSatRowList));
    const platform::Rect trigger = platform::GetWindowRect(formtest::Control(kSatElevationTrigger));
    // Between the popups' row and the list, the headings' band.
    const int top = std::max(trigger.bottom, SY(41) - origin.y), bottom = std::min(list.top, top + SY(12));
    ASSERT_LT(top, bottom);
    EXPECT_GT(formtest::ColoursIn(platform::Rect{0, top, SX(60), bottom}), 1) << "no heading";
  }
}

// Visiting the pages leaves the form's date and time as they were; the date
// box and Now change them.
TEST_F(SatTest, OnlyTheUserMovesTheFormsClock) {
  Start({Iss(), FlaringIridium()});
  OpenForm();
  const std::string date = formtest::Text(kSatDateLabel);
  ASSERT_EQ(formtest::Text(kSatTimeLabel), "14:00 LT");
  for (int view : {kSatViewNext, kSatViewFlare, kSatViewInfo, kSatViewNext, kSatViewFlare, kSatViewPass,
                   kSatViewTransit, kSatViewNext, kSatViewInfo}) {
    SCOPED_TRACE(kViewNames[view]);
    ChooseView(view);
    EXPECT_EQ(satHour, 14);
    EXPECT_EQ(satMinute, 0);
    EXPECT_EQ(satDay, 20);
    EXPECT_EQ(formtest::Text(kSatTimeLabel), "14:00 LT");
    EXPECT_EQ(formtest::Text(kSatDateLabel), date);
  }
}

// A pass chosen brings the form's time to its rise, a time of the form's
// own: the form left and opened again 20 minutes later keeps it, with its
// pass list and the chosen row (no new search: the rows keep a mark). Once
// the program's moment changed, the form opens on the program's moment and
// its Pass page searches again.
TEST_F(SatTest, TheFormsOwnTimeAndPassesStayUntilTheProgramsMomentChanges) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 2);
  for (int i = 0; i < passCount; ++i) passList[i].magnitude = 77;
  const platform::Rect list = platform::GetWindowRect(formtest::Control(kSatRowList));
  const platform::Point corner = platform::ScreenToClient(currentFormWnd, platform::Point{list.left, list.top});
  formtest::TapAt(corner.x + SX(20), corner.y + SY(20));
  ASSERT_EQ(passSelection, 1);
  const std::string date = formtest::Text(kSatDateLabel), time = formtest::Text(kSatTimeLabel);
  ASSERT_NE(time, "14:00 LT");
  EXPECT_NE(time.find(" set"), std::string::npos) << time;

  formtest::Tap(kSatBackButton);
  platform::AdvanceTime(20 * 60 * 1000);
  platform::UseManualClock({2008, 9, 20, 13, 20, 0}, platform::TickCountMs());
  OpenForm();
  EXPECT_EQ(formtest::Text(kSatDateLabel), date);
  EXPECT_EQ(formtest::Text(kSatTimeLabel), time);
  ChooseView(kSatViewPass);
  EXPECT_EQ(passSelection, 1);
  ASSERT_GT(passCount, 2);
  EXPECT_EQ(passList[0].magnitude, 77) << "searched again";

  SwitchToForm(kHomeFormId);
  platform::RunUntilIdle();
  EnterJdInTheDateBox(formtest::Control(homeClock), "2454733.5");  // 2008 September 24, 1:00 at Lyon
  OpenForm();
  EXPECT_EQ(satDay, 24);
  EXPECT_EQ(formtest::Text(kSatTimeLabel), "01:00 set");
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 0);
  EXPECT_NE(passList[0].magnitude, 77);
  EXPECT_GT(passList[0].losLocal, DateTimeToJD(2008, 9, 24, 1, 0, 0, 0));
}

// Delete asks first, with the satellite's name: No keeps the record, Yes
// deletes it.
TEST_F(SatTest, DeleteAsksBeforeTheRecordGoes) {
  Start({Iss(), Record("IR TEST", kIss1, kIss2)});
  OpenForm();
  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
  ChooseView(kSatViewData);
  formtest::ClearAlerts();
  formtest::Answer(platform::BoxAnswer::No);
  formtest::Tap(kSatDeleteButton);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Delete IR TEST?\n"});
  EXPECT_EQ(NumSatellites(), 2);
  EXPECT_EQ(currentSatelliteIndex, 1);
  formtest::ClearAlerts();
  formtest::Answer(platform::BoxAnswer::Yes);
  formtest::Tap(kSatDeleteButton);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Delete IR TEST?\n"});
  EXPECT_EQ(NumSatellites(), 1);
  EXPECT_EQ(formtest::Text(kSatLine1Label), kIss1);
}

}  // namespace
}  // namespace sattest
