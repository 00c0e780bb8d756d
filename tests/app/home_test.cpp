// The home form in the running program: the tonight panel's texts and
// places, its UT marks and sidereal time, the timer, the first run, the
// selections its buttons start, the menus, and its screenshots.
#include "app/home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "catalog/dbfile.h"
#include "catalog/selection.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "app/datetime.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

std::vector<uint8_t> Database(uint32_t version, const char (&type)[5], uint32_t size, uint32_t count) {
  std::vector<uint8_t> bytes(16 + size_t(size) * count, 0);
  DbHeaderToBytes({version, DbTypeCode(type), count, size}, bytes.data());
  return bytes;
}

class HomeTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The databases the first paint reports about when they are missing.
    WriteFile(Path("home/data/noctivane_default_stars.ppc"), Database(0, "pl01", 44, 1));
    WriteFile(Path("home/data/noctivane_obj_18k.ppc"), Database(26, "pl00", 44, 1));
    WriteFile(Path("home/data/noctivane_moon.ppc"), Database(24, "pl08", 44, 1));
    initCalls = searchCalls = 0;
    // The object search is not built yet: recorders show what the home form asks of it.
    formServices.initSelectionContext = [](int g, int c, int k) {
      ++initCalls;
      lastArgs[0] = g;
      lastArgs[1] = c;
      lastArgs[2] = k;
    };
    formServices.searchObjects = [] { ++searchCalls; };
  }
  void TearDown() override {
    ResetFormServices();
    AppTest::TearDown();
  }
  // A stored location and time mode, then the program up to its home form.
  void StartAt(const char* name, float latitude, float longitude, int zone, int timeUpdate, int dpi = 96) {
    LoadPrefsFromBytes(nullptr, 0);
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "%s", name);
    SetLocationLatitude(latitude);
    currentLocation.longitude = longitude;
    currentLocation.gmtOffset = static_cast<int16_t>(zone);
    prefs.timeUpdate = timeUpdate;
    SavePrefs();
    firstRunPending = 0;  // the stored value is a real one
    StartHeadless(dpi);
    ASSERT_EQ(HeadlessProgramStart(), 1);
    ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  }
  static std::string PanelText(const char* label) {
    for (int i = 0; i + 1 < tonightPanelTextCount; ++i)
      if (std::strcmp(tonightPanelTexts[i].text, label) == 0) return tonightPanelTexts[i + 1].text;
    return "?";
  }
  static int PanelIndex(const char* label, int from = 0) {
    for (int i = from; i < tonightPanelTextCount; ++i)
      if (std::strcmp(tonightPanelTexts[i].text, label) == 0) return i;
    return -1;
  }
  // The clock lines for a moment, drawn on the home form.
  static void DrawClockAt(int year, int month, int day, int hour, int minute, int zone) {
    currentLocation.gmtOffset = static_cast<int16_t>(zone);
    SetProgramMoment(year, month, day, hour, minute, 0);
    BindFormAsDrawTarget(currentFormWnd);
    tonightPanelTextCount = 0;
    DrawHomeClock();
  }
  static int initCalls, searchCalls;
  static int lastArgs[3];
};
int HomeTest::initCalls = 0;
int HomeTest::searchCalls = 0;
int HomeTest::lastArgs[3] = {};

TEST_F(HomeTest, ThePanelReadsThePlaceTimesSunAndMoon) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 0);
  EXPECT_TRUE(Alerts().empty());
  // Automatic time: the device's clock (5 March 2024, 21:30).
  EXPECT_EQ(curYear, 2024);
  EXPECT_EQ(curHour, 21);
  ASSERT_GE(tonightPanelTextCount, 19);
  // First line at the panel's left edge; labels at +20, values at +55, 13 apart.
  char date[kDateTextSize];
  FormatDate(date, 5, 3, 2024);
  EXPECT_EQ(std::string(tonightPanelTexts[0].text), std::string("Lyon, ") + date);
  EXPECT_EQ(tonightPanelTexts[0].x, 70);
  EXPECT_EQ(tonightPanelTexts[0].y, 88);
  EXPECT_STREQ(tonightPanelTexts[1].text, "Local");
  EXPECT_EQ(tonightPanelTexts[1].x, 90);
  EXPECT_EQ(tonightPanelTexts[2].x, 125);
  EXPECT_EQ(tonightPanelTexts[1].y, 101);
  EXPECT_EQ(PanelText("Local"), ": 21h30");
  EXPECT_EQ(PanelText("UT"), ": 20h30");
  // Sun and Moon lines in order, each 13 below the last.
  const char* order[] = {"Local", "UT", "LST", "Rise", "Set", "Night"};
  int previous = -1;
  for (const char* label : order) {
    const int i = PanelIndex(label);
    ASSERT_GT(i, previous) << label;
    if (previous >= 0) {
      EXPECT_EQ(tonightPanelTexts[i].y, tonightPanelTexts[previous].y + 13) << label;
    }
    previous = i;
  }
  // Lyon on 5 March: sunrise about 7h10 local, sunset about 18h35, night about 20h15.
  const std::string rise = PanelText("Rise");
  EXPECT_TRUE(rise == ": 07h09" || rise == ": 07h10" || rise == ": 07h11") << rise;
  const std::string phase = tonightPanelTexts[tonightPanelTextCount - 1].text;
  EXPECT_EQ(std::string(tonightPanelTexts[tonightPanelTextCount - 2].text), "Phase");
  // Waning crescent, 24 % lit (two days after last quarter of 3 March 2024).
  EXPECT_EQ(phase.substr(0, 2), ": ");
  EXPECT_EQ(phase.back(), '%');
  const int percent = std::atoi(phase.c_str() + 2);
  EXPECT_GE(percent, 20);
  EXPECT_LE(percent, 35);
  // The panel is black with text in yellow.
  EXPECT_EQ(ScreenPixel(60, 150), ColorRefToPixel(0));
}

// The panel's rise and set of the Sun and the Moon at Paris are those of the
// ephemeris table: worked out within a minute of PyEphem's
// (tests/assistui/data/moon_sun_table_reference.py, upper limb, refraction)
// and shown to the nearest minute, as the table shows them, not cut to it (a
// set worked out at 04:34:50 read 04h34 on the panel and 04h35 in the table).
TEST_F(HomeTest, TheSunsAndMoonsRiseAndSetAreRoundedToTheMinuteAsPyEphemHasThem) {
  struct Reference {
    int body, year, month, day;
    double rise, transit, set, altitude;
  };
  const Reference references[] = {
#include "../assistui/data/moon_sun_table_reference.inc"
  };
  for (const Reference& want : references) {
    SCOPED_TRACE(testing::Message() << (want.body == 0 ? "Sun " : "Moon ") << want.year << "-" << want.month << "-"
                                    << want.day);
    SetClock({want.year, want.month, want.day, 5, 0, 0});
    StartAt("Paris", 48.8566f, -2.3522f, 60, 0);
    currentLocation.height = 35;
    BindFormAsDrawTarget(currentFormWnd);
    DrawTonightPanel();
    // The Sun's lines come first, the Moon's after the night's.
    const int from = want.body == 0 ? 0 : PanelIndex("Night") + 1;
    double rise = 0, transit = 0, set = 0, night = 0;
    if (want.body == 0)
      SunRiseSet(want.year, want.month, want.day, &rise, &transit, &set, &night);
    else
      MoonRiseSetNextDay(want.year, want.month, want.day, &rise, &transit, &set);
    for (const char* label : {"Rise", "Set"}) {
      const double hours = label[0] == 'R' ? want.rise : want.set;
      const double computed = label[0] == 'R' ? rise : set;
      const int at = PanelIndex(label, from);
      if (hours < 0 || at < 0) continue;
      SCOPED_TRACE(testing::Message() << label << " " << tonightPanelTexts[at + 1].text << ", PyEphem " << hours);
      int h = -1, m = -1;
      ASSERT_EQ(std::sscanf(tonightPanelTexts[at + 1].text, ": %dh%d", &h, &m), 2);
      const auto apart = [](double a, double b) {
        const double off = std::remainder(a - b, 1440.0);
        return std::fabs(off);
      };
      EXPECT_EQ(apart(h * 60 + m, std::round(computed * 60.0)), 0.0);
      EXPECT_LE(apart(h * 60 + m, std::round(hours * 60.0)), 1.0);
    }
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
    headless_ = false;
  }
}

TEST_F(HomeTest, SiderealTimeOfTheWorkedExample) {
  // 1987 April 10, 0h UT at Greenwich: mean sidereal time 13h10m46.4s.
  StartAt("Greenwich", 51.48f, 0.0f, 0, 1);
  DrawClockAt(1987, 4, 10, 0, 0, 0);
  EXPECT_EQ(PanelText("LST"), ": 13h10");
  EXPECT_NEAR(tonightPanel.siderealHours, 13.0 + 10.0 / 60 + 46.3668 / 3600, 1e-5);  // float storage
}

TEST_F(HomeTest, TheUtLineMarksAnEarlierOrLaterDate) {
  StartAt("Paris", 48.85f, -2.35f, 60, 1);
  struct Case {
    int year, month, day, hour, minute, zone;
    const char* ut;
  } cases[] = {
      {2024, 6, 10, 23, 0, 60, ": 22h00"},     // same date: no mark
      {2024, 6, 10, 0, 30, 60, ": 23h30 <"},   // the day before
      {2024, 3, 1, 0, 30, 60, ": 23h30 <"},    // the last day of February
      {2024, 1, 1, 0, 30, 60, ": 23h30 <"},    // the last day of the last year
      {2024, 12, 31, 23, 30, -60, ": 00h30 >"},  // the next year
  };
  for (const Case& c : cases) {
    DrawClockAt(c.year, c.month, c.day, c.hour, c.minute, c.zone);
    EXPECT_EQ(PanelText("UT"), c.ut) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
  }
}

TEST_F(HomeTest, TheTimerFollowsTheClockOnlyInAutomaticMode) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 1);
  // Manual: the saved moment stays.
  const int hour = curHour, minute = curMinute;
  AdvanceTime(kHomeTimerMs);
  EXPECT_EQ(curHour, hour);
  EXPECT_EQ(curMinute, minute);
  // Automatic: the panel follows the computer's clock, which keeps UT; the
  // local time is Lyon's, an hour later.
  prefs.timeUpdate = 0;
  UseManualClock({2024, 3, 5, 20, 40, 0}, TickCountMs());
  AdvanceTime(kHomeTimerMs);
  EXPECT_EQ(curMinute, 40);
  EXPECT_EQ(PanelText("Local"), ": 21h40");
  EXPECT_EQ(PanelText("UT"), ": 20h40");
}

TEST_F(HomeTest, TheFirstRunShowsTheHelpAndOpensTheLocationForm) {
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  RunUntilIdle();
  char date[kDateTextSize];
  FormatDate(date, 5, 3, 2024);
  EXPECT_EQ(std::string(tonightPanelTexts[0].text), std::string("None, ") + date);
  EXPECT_EQ(firstRunPending, 0);
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts()[0], std::string(kHomeHelpText) + "\n" + kHomeFirstRunText);
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);
}

TEST_F(HomeTest, AnUnnamedPlaceIsNoLocation) {
  StartAt("", 45.75f, -4.85f, 60, 1);
  EXPECT_EQ(std::string(tonightPanelTexts[0].text).rfind("No Location, ", 0), 0u) << tonightPanelTexts[0].text;
}

TEST_F(HomeTest, TheSkyButtonSelectsOrOpensTheChart) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 1);
  // An empty list: the "all visible objects" selection, then the chart.
  selectionListCount = 0;
  InjectTapOn(GetDlgItem(currentFormWnd, homeSky));
  RunUntilIdle();
  EXPECT_EQ(initCalls, 1);
  EXPECT_EQ(searchCalls, 1);
  EXPECT_EQ(lastArgs[0], 0);
  EXPECT_EQ(lastArgs[1], 0);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_STREQ(SelectionWaitText(0, 0), "all visible objects.");
  EXPECT_STREQ(SelectionWaitText(7, 45), "visible Planets.");
  EXPECT_STREQ(SelectionWaitText(2, 0), "Please wait, selecting");
  // A list with entries: the chart directly, no search.
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  selectionListCount = 3;
  InjectTapOn(GetDlgItem(currentFormWnd, homeSky));
  RunUntilIdle();
  EXPECT_EQ(searchCalls, 1);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  selectionListCount = 0;
}

TEST_F(HomeTest, SelectionsNeedALocation) {
  StartAt("Nowhere", 1.0f, 1.0f, 0, 1);
  SetLocationLatitude(0.0f);
  currentLocation.longitude = 0.0f;
  ClearRecordedBoxes();
  InjectTapOn(GetDlgItem(currentFormWnd, homeGalaxies));
  RunUntilIdle();
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Please set your location first!\n"});
  EXPECT_EQ(searchCalls, 0);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  SelectTonightBest();
  EXPECT_EQ(searchCalls, 0);
}

TEST_F(HomeTest, TonightsBestSearchesEveryCatalogAndPutsTheChartTypeBack) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 1);
  prefs.chartType = 1;
  static std::vector<int> catalogs;
  catalogs.clear();
  // A recorder in place of the object search: the catalog each search ran on.
  formServices.searchObjects = [] { catalogs.push_back(selectionCriteria.catalog); };
  SelectTonightBest();
  RunUntilIdle();
  EXPECT_EQ(catalogs.size(), 10u);  // the planets, then nine catalogs
  EXPECT_EQ(std::vector<int>(catalogs.begin() + 1, catalogs.end()),
            (std::vector<int>{12, 40, 9, 25, 49, 29, 42, 41, 51}));
  EXPECT_EQ(prefs.chartType, 1);
  EXPECT_EQ(selectionCriteria.catalog, 0);
  EXPECT_EQ(selectionCriteria.magnitude, 0);
  EXPECT_EQ(GetActiveFormId(), kVazevOzerperFormId);
}

TEST_F(HomeTest, MenusDispatchTheirRows) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 1);
  HWND form = currentFormWnd;
  // The settings menu by its entries.
  ClearRecordedBoxes();
  SetListSelection(homeSettingsList, 5);
  SendMessage(form, WM_COMMAND, MakeWParam(homeSettingsTrigger, homeSettingsList), 0);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Noctivane 3.1.4 Pocket PC\n"});
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", "http://127.0.0.1:9/");  // a data server that cannot be reached
  ClearRecordedBoxes();
  SetListSelection(homeSettingsList, 3);
  SendMessage(form, WM_COMMAND, MakeWParam(homeSettingsTrigger, homeSettingsList), 0);
  // Offline, the sync says what happened and how else the databases are made.
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].rfind("The data server http://127.0.0.1:9/ can't be reached: the connection was refused (no server listens there).\nThis feature needs it. Without it", 0), 0u) << Alerts()[0];
  for (const char* way : {"Import", "mksatellites", "README"})
    EXPECT_NE(Alerts()[0].find(way), std::string::npos) << way << " in " << Alerts()[0];
  prefs.dataServerUrl[0] = '\0';
  SetListSelection(homeSettingsList, 1);
  SendMessage(form, WM_COMMAND, MakeWParam(homeSettingsTrigger, homeSettingsList), 0);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);
  // The scope menu by row.
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  SetListSelection(homeScopeList, 5);
  SendMessage(currentFormWnd, WM_COMMAND, MakeWParam(homeScopeTrigger, homeScopeList), 0);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kCcdAssistantFormId);
  // "Quit" ends the program.
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  SetListSelection(homeToolsList, 6);
  SendMessage(currentFormWnd, WM_COMMAND, MakeWParam(homeToolsTrigger, homeToolsList), 0);
  RunUntilIdle();
  EXPECT_TRUE(QuitSeen());
}

TEST_F(HomeTest, TheTitleCommandEndsTheProgram) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 1);
  SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
  RunUntilIdle();
  EXPECT_TRUE(QuitSeen());
}

TEST_F(HomeTest, TheClockButtonSetsTheProgramsMoment) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 0);
  HWND form = currentFormWnd;
  // Inside the dialog: year 2025, then Done.
  uitest::ModalProbe probe([] {
    HWND dialog = GetActiveForm();
    RunUntilIdle();
    SetListSelection(dtYearList, 2025 - 1885);  // the list starts at 1885
    SendMessage(dialog, WM_COMMAND, MakeWParam(dtYearTrigger, dtYearList), 0);
    SendMessage(dialog, WM_COMMAND, cmdTitleTap, 0);
  });
  InjectTapOn(GetDlgItem(form, homeClock));
  RunUntilIdle();
  EXPECT_EQ(curYear, 2025);
  EXPECT_EQ(curHour, 21);
  EXPECT_EQ(curSecond, 0);
  EXPECT_EQ(selectionCriteria.year, 2025);
  EXPECT_EQ(prefs.timeUpdate, 1);  // accepting a date leaves manual time
  EXPECT_EQ(GetActiveForm(), form);
  char date[kDateTextSize];
  FormatDate(date, 5, 3, 2025);
  EXPECT_EQ(std::string(tonightPanelTexts[0].text), std::string("Lyon, ") + date);
}

// A desktop window made taller is a taller screen: the home form covers it
// and its buttons, menus and panel move down together by half the
// difference, so the panel stays between the rows of buttons.
TEST_F(HomeTest, ATallerWindowKeepsThePanelBetweenTheButtons) {
  StartAt("Lyon", 45.75f, -4.85f, 60, 0);
  HWND form = currentFormWnd;
  auto top = [](int id) { return GetWindowRect(GetDlgItem(currentFormWnd, id)).top; };
  const int panelBefore = tonightPanelTexts[0].y;
  const int findBefore = top(homeFind), menuBefore = top(homeSettingsTrigger);
  DisplayMetrics m = GetDisplayMetrics();
  m.height = 380;
  NotifyDisplayChanged(m);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_NE(currentFormWnd, form);  // made again for the new screen
  EXPECT_GE(GetClientRect(currentFormWnd).bottom, 380);
  // Half of the 60 pixels; the buttons already sat 4 pixels low on the
  // 320-pixel screen (the form's design is 328 tall with its menu band).
  EXPECT_EQ(tonightPanelTexts[0].y - panelBefore, 30);
  EXPECT_NEAR(top(homeFind) - findBefore, 30, 4);
  EXPECT_NEAR(top(homeSettingsTrigger) - menuBefore, 30, 4);
}

TEST_F(HomeTest, Screenshots) {
  formtest::Screenshot("home", "panel", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    LoadPrefsFromBytes(nullptr, 0);
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "Lyon");
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    prefs.nightMode = mode.night;
    SavePrefs();
    firstRunPending = 0;
    StartHeadless(mode.dpi);
    ASSERT_EQ(HeadlessProgramStart(), 1);
    RunUntilIdle();
    EXPECT_EQ(tonightPanelTexts[0].x, 70 * mode.dpi / 96);
    shoot("panel");
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
  });
}

}  // namespace
