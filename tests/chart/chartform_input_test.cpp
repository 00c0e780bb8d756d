// Input paths of the sky chart form: the manual position buttons answered
// through the position box, the arrow keys while the chart follows a
// telescope (drive commands on a pseudo-terminal, or scrolling for an encoder
// box), and taps on entries already in the list and on catalog stars of a
// small star catalog written for the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../catalog/catalog_db_fixture.h"
#include "../support/pty_peer.h"
#include "state/alert.h"
#include "drawing/draw.h"
#include "state/globals.h"
#include "state/angleprefs.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/precnut.h"
#include "astro/constellation.h"
#include "catalog/opendb.h"
#include "catalog/tables.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/catalogplot.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "chart_fixture.h"
#include "chart_program_fixture.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/serial/serial_port.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "scope/serial.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/http_server.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// ---- manual position input ----------------------------------------------------------

// The program started headless with the sky chart open (Lyon, 2024-03-05 21:30).
class ChartManualInput : public charttest::ChartProgramTest {
 protected:
  void SetUp() override {
    ChartProgramTest::SetUp();
    if (HasFatalFailure()) return;
    SwitchToForm(kSkyChartFormId);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  }
  static std::string Text(HWND box, int id) { return GetWindowTextString(GetDlgItem(box, id)); }
  static void Choose(int row) {
    SetListSelection(chartMenuList, row);
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(chartMenuTrigger | (chartMenuList << 16)), 0);
    RunUntilIdle();
  }
  static void Press(int button) {
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
    RunUntilIdle();
  }
};

TEST_F(ChartManualInput, RaDecButtonOffersTheCursorPositionAndAddsTheTypedPlace) {
  // Sky Map (plane projection) and Whole Sky (sky-field frame): the box shows
  // the cursor's position worked out in the frame of the chart type.
  for (int type : {chartSkyMap, chartWholeSky}) {
    SCOPED_TRACE(type);
    Choose(chartMenuFirstType + type);
    ASSERT_EQ(prefs.chartType, type);
    chartCursorX = chartWidth / 2 - 30;
    chartCursorY = chartHeight / 2;
    double cursorRa = 0, cursorDec = 0;
    if (type == chartSkyMap) {
      float a = 0, b = 0;
      ScreenToEq(chartCursorX, chartCursorY, &a, &b);
      cursorRa = a;
      cursorDec = b;
    } else {
      FixAngle a = 0, b = 0;
      ASSERT_EQ(ScreenToSkyFixed(chartCursorX, chartCursorY, &a, &b), 1);
      cursorRa = a * fixToRad * 57.29577951308232 / 15.0;
      cursorDec = b * fixToRad * 57.29577951308232;
    }
    char expectRa[32], expectDec[32];
    HMSToStr(expectRa, sizeof expectRa, cursorRa);
    DegToStr(expectDec, sizeof expectDec, cursorDec);

    const int records = selectionRecordCount;
    const int number = manualInputCounter;
    std::string name, ra, dec, captions;
    uitest::ModalProbe probe([&] {
      HWND box = GetActiveForm();
      name = Text(box, 2957);
      ra = Text(box, 2952);
      dec = Text(box, 2954);
      captions = Text(box, 2951) + "/" + Text(box, 2953);
      SetWindowText(GetDlgItem(box, 2957), "Trapezium");
      SetWindowText(GetDlgItem(box, 2952), "05:35:17");
      SetWindowText(GetDlgItem(box, 2954), "-05:23:28");
      InjectTapOn(GetDlgItem(box, 2955));
    });
    Press(chartRaDecInputButton);
    EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
    EXPECT_EQ(name, "Manual Input");
    EXPECT_EQ(captions, "RA/Dec");
    EXPECT_EQ(ra, expectRa);
    EXPECT_EQ(dec, expectDec);

    ASSERT_EQ(selectionRecordCount, records + 1);
    EXPECT_EQ(manualInputCounter, number + 1);
    const SelectionRecord& e = selectionPtr[records];
    EXPECT_STREQ(e.label, "Trapezium");
    EXPECT_EQ(e.catalog, 63);
    EXPECT_EQ(e.number, number);
    EXPECT_EQ(e.kind, 19);
    // Typed sexagesimal texts, kept as floats: a millionth of an hour or degree.
    EXPECT_NEAR(e.ra, 5.0 + 35.0 / 60 + 17.0 / 3600, 1e-5);
    EXPECT_NEAR(e.dec, -(5.0 + 23.0 / 60 + 28.0 / 3600), 1e-5);
    ASSERT_GE(e.constellation, 0);
    EXPECT_STREQ(constellationTable[e.constellation].abbr, "Ori");
    // The new entry is the current one.
    ASSERT_GE(currentSelection, 0);
    EXPECT_EQ(GetSelectionItem(currentSelection), records);
  }
}

TEST_F(ChartManualInput, AzAltButtonTurnsTheZenithIntoTheSiderealTimeAndLatitude) {
  const int records = selectionRecordCount;
  // The box opens on the cursor's azimuth and altitude: those of its sky
  // place (ScreenToEq takes device points and gives J2000, turned here to the
  // chart's moment) at the chart's sidereal time.
  Choose(static_cast<int>(chartMenuFirstType) + static_cast<int>(chartSkyMap));
  ASSERT_EQ(prefs.chartType, chartSkyMap);
  chartCursorX = chartWidth / 2 - 30;
  chartCursorY = chartHeight / 2 + 20;
  float cursorRa = 0, cursorDec = 0, lstNow = 0;
  ScreenToEq(chartCursorX, chartCursorY, &cursorRa, &cursorDec);
  GetChartLst(&lstNow);
  double raOfDate = cursorRa, decOfDate = cursorDec;
  PrecessNutateRADec(DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond, currentLocation.gmtOffset),
                     &raOfDate, &decOfDate);
  const double expectAz = AzimuthFromEQ(lstNow, raOfDate, decOfDate, currentLocation.latitude);
  const double expectAlt = AltitudeFromEQ(lstNow, raOfDate, decOfDate, currentLocation.latitude);
  std::string captions, azText, altText;
  uitest::ModalProbe probe([&] {
    HWND box = GetActiveForm();
    captions = Text(box, 2951) + "/" + Text(box, 2953);
    azText = Text(box, 2952);
    altText = Text(box, 2954);
    SetWindowText(GetDlgItem(box, 2952), "0");
    SetWindowText(GetDlgItem(box, 2954), "90");
    InjectTapOn(GetDlgItem(box, 2955));
  });
  Press(chartAzAltInputButton);
  EXPECT_EQ(captions, "Az/Alt");
  // Texts to the arcsecond; the two inverse mappings agree to 0.05 deg.
  EXPECT_NEAR(DMSStrToDeg(azText.c_str()), expectAz, 0.05) << azText;
  EXPECT_NEAR(DMSStrToDeg(altText.c_str()), expectAlt, 0.05) << altText;
  ASSERT_EQ(selectionRecordCount, records + 1);
  const SelectionRecord& e = selectionPtr[records];
  EXPECT_STREQ(e.label, "Manual Input");
  // The zenith lies at the local sidereal time and the site's latitude; the
  // float sidereal time and record fields hold about 1e-5 hours or degrees.
  float lst = 0;
  GetChartLst(&lst);
  double dra = std::fabs(e.ra - lst);
  if (dra > 12) dra = 24 - dra;
  EXPECT_LT(dra, 1e-3);
  EXPECT_NEAR(e.dec, 45.75, 1e-3);
}

TEST_F(ChartManualInput, CancelAddsNothing) {
  const int records = selectionRecordCount, number = manualInputCounter, current = currentSelection;
  for (int button : {chartRaDecInputButton, chartAzAltInputButton}) {
    SCOPED_TRACE(button);
    uitest::ModalProbe probe([] { InjectTapOn(GetDlgItem(GetActiveForm(), 2956)); });
    Press(button);
    EXPECT_EQ(selectionRecordCount, records);
    EXPECT_EQ(manualInputCounter, number);
    EXPECT_EQ(currentSelection, current);
    EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  }
}

// With the network up, the chart's redraw after the box asks the data server
// for the new entry's photograph, and the download's progress box keeps the
// screen painted meanwhile: the chart's own paint, left waiting by the box,
// comes after the redraw, not inside it (where it freed the drawing's target).
TEST_F(ChartManualInput, ThePhotographsDownloadAfterTheBoxDoesNotPaintTheChartInsideItsRedraw) {
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::NotFound(); });
  SetDataServerAddress(server.Url("/").c_str());
  ASSERT_EQ(CheckInternetConnection(), 1);
  const int reports = InternalReportCount();
  uitest::ModalProbe probe([] {
    HWND box = GetActiveForm();
    SetWindowText(GetDlgItem(box, 2957), "Trapezium");
    SetWindowText(GetDlgItem(box, 2952), "05:35:17");
    SetWindowText(GetDlgItem(box, 2954), "-05:23:28");
    InjectTapOn(GetDlgItem(box, 2955));
  });
  Press(chartRaDecInputButton);
  EXPECT_GE(server.Requests(), 1);  // the photograph (the check only connects)
  EXPECT_NE(server.LastPath().find("img%2Fmisc%2F"), std::string::npos) << server.LastPath();
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(InternalReportCount(), reports);
  // The chart goes on drawing into a live target.
  Press(chartGridButton);
  AdvanceTime(20000);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
}

// The night mode box from the chart's menu, left without its OK (Escape, or
// its loop ending with no input left): the box lets its controls go however
// it ends, so the chart's closing finds none of them registered (a
// developers' message).
TEST_F(ChartManualInput, TheNightModeBoxLeftWithoutOkLeavesNoControlRegistered) {
  const int reports = InternalReportCount();
  uitest::ModalProbe probe([] { InjectKey(VK_ESCAPE); });
  Choose(chartMenuNightMode);
  AdvanceTime(15000);
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(InternalReportCount(), reports);
}

// A stop from outside (the window closed, SIGTERM) while the position box is
// up: the box's loop passes the program's Quit on, the chart closes and the
// program ends, and the box lets its controls go on the way (no developers'
// message that controls were left registered).
TEST_F(ChartManualInput, AStopWhileThePositionBoxIsUpEndsTheProgramWithNoControlLeftRegistered) {
  const int reports = InternalReportCount();
  bool boxUp = false;
  uitest::ModalProbe probe([&] {
    boxUp = GetDlgItem(GetActiveForm(), 2957) != nullptr;
    PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0);
  });
  Press(chartRaDecInputButton);
  for (int i = 0; i < 50 && IsWindow(mainWindow); ++i) AdvanceTime(100);
  EXPECT_TRUE(boxUp);
  EXPECT_FALSE(IsWindow(mainWindow)) << "the program still runs";
  StopProgram();
  EXPECT_EQ(InternalReportCount(), reports);
}

// ---- arrow keys while the chart follows the telescope -------------------------------------

// A drawn chart whose telescope (COM3:) is a pseudo-terminal.
class ChartScopeKeys : public charttest::ChartTargetTest {
 protected:
  PtyPeer peer;
  DrawWindow* offscreen = nullptr;
  void SetUp() override {
    ChartTargetTest::SetUp();
    ASSERT_TRUE(peer.Ok());
    SetSerialTimeouts({60, 1, 60, 1, 400});
    SetSerialKeepOpen(0);
    CloseSerialPort();
    emulationMode = 0;
    SetSerialDevicePath("COM3:", peer.SlavePath());
    prefs.scopePort = 3;
    offscreen = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
    chartOffscreen = offscreen;
    DrawSkyChart();
  }
  void TearDown() override {
    chartScopeTracking = 0;
    emulationMode = 0;
    prefs.scopeDrive = 0;
    SetSerialKeepOpen(0);
    CloseSerialPort();
    ResetSerialTimings();
    ClearSerialDevicePaths();
    chartOffscreen = nullptr;
    DeleteDrawWindow(offscreen);
    ChartTargetTest::TearDown();
  }
  // The key held for a third of a second, handled as the form handles it.
  static void HoldKey(int key) {
    InjectKeyDown(key);
    RunUntilIdle();
    InjectKeyUp(key, 300);
    ChartOnKey(key);
    RunUntilIdle();
  }
};

TEST_F(ChartScopeKeys, MotorDriveMovesAtTheSpeedOfTheZoomLevelAndStops) {
  prefs.scopeDrive = 5;  // LX200
  ASSERT_EQ(OpenSerialPort(prefs.scopePort, 9600), 1);
  SetSerialKeepOpen(1);
  chartScopeTracking = 1;
  struct Case {
    int key, zoom;
    const char* sent;
  };
  const Case cases[] = {
      {VK_UP, 3, "#:RS##:Mn##:Qn#"},    {VK_NEXT, 5, "#:RS##:Mn##:Qn#"}, {VK_DOWN, 6, "#:RM##:Ms##:Qs#"},
      {VK_PRIOR, 9, "#:RM##:Ms##:Qs#"}, {VK_RIGHT, 10, "#:RC##:Me##:Qe#"}, {VK_LEFT, 13, "#:RC##:Mw##:Qw#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 100 + c.zoom);
    chartZoom = c.zoom;
    peer.Receive(20);
    const int shiftX = chartShiftX, shiftY = chartShiftY;
    const float ra = chartObject.ra, dec = chartObject.dec;
    HoldKey(c.key);
    EXPECT_EQ(peer.Receive(), c.sent);
    // The chart itself does not move.
    EXPECT_EQ(chartShiftX, shiftX);
    EXPECT_EQ(chartShiftY, shiftY);
    EXPECT_EQ(chartDragging, 0);
    EXPECT_FLOAT_EQ(chartObject.ra, ra);
    EXPECT_FLOAT_EQ(chartObject.dec, dec);
  }
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(ChartScopeKeys, EncoderBoxScrollsTheChartUnlessEmulated) {
  prefs.scopeDrive = 11;  // NGC-Max: an encoder box without motors
  chartScopeTracking = 1;
  chartZoom = 3;
  const float ra = chartObject.ra;
  HoldKey(VK_RIGHT);
  EXPECT_EQ(peer.Receive(20), "");
  // The chart scrolled: the full drawing centres on the new middle.
  EXPECT_NE(chartObject.ra, ra);

  // In emulation the box's simulated mount moves instead.
  emulationMode = 1;
  const float ra2 = chartObject.ra;
  HoldKey(VK_RIGHT);
  EXPECT_FLOAT_EQ(chartObject.ra, ra2);
  EXPECT_EQ(peer.Receive(20), "");
}

TEST_F(ChartScopeKeys, KeysKeepTheTelescopeMarkerOnlyWhileFollowing) {
  prefs.scopeDrive = 11;
  emulationMode = 1;
  for (int tracking : {1, 0}) {
    SCOPED_TRACE(tracking);
    chartScopeTracking = tracking;
    SaveScopeArea(GetDrawWindow(), 50, 80);
    ASSERT_NE(scopeSaveWindow, nullptr);
    HoldKey(VK_LEFT);
    EXPECT_EQ(scopeSaveWindow != nullptr, tracking == 1);
  }
}

// ---- taps on list entries and catalog stars ------------------------------------------------

// A drawn chart at level 6 with a small star catalog in its own program
// folder, no bright stars in the way and empty hit buffers.
class ChartStarTaps : public charttest::ChartTargetTest {
 protected:
  TempFolder home;
  int redraws = 0;
  void SetUp() override {
    ChartTargetTest::SetUp();
    SetProgramFolder(home.path);
    CloseAllDatabases();
    prefs.maxSelectedItems = 0;  // 25 entries
    prefs.chartRedrawMode = 1;
    chartZoom = skyChartZoom = 6;
    DrawSkyChart();
    ClearChartHitBuffers();
    for (auto& s : brightStarList) s.hidden = -1;
    selectionRecordCount = selectionListCount = 0;
    selectionCategory = 0;
    currentSelection = -1;
    chartTapStarted = 0;
    chartDistanceMode = 0;
  }
  void TearDown() override {
    CloseAllDatabases();
    prefs.starCatalog = 0;
    defaultStarsLoaded = 0;
    SetProgramFolder("");
    ChartTargetTest::TearDown();
  }
  // records x 80 stars; star n has the identifier base + n, at 6 h + n x 1 s
  // and +30 degrees, magnitude (80 + n % 40) / 16.
  void OpenCatalog(uint32_t records, uint32_t base) {
    std::vector<PackedStar> stars;
    for (uint32_t n = 0; n < records * 80; ++n)
      stars.push_back(MakeStar(base + n, 6.0 + (n % 3600) / 3600.0, 30.0, uint8_t(80 + n % 40), 3));
    WriteBytes(home / "data/noctivane_hip_16k.ppc", StarCatalogImage(stars, 80));
    prefs.starCatalog = 1;
    ASSERT_EQ(OpenStarCatalog(6), 1);
    ASSERT_EQ(NumStars(), int32_t(records * 80));
  }
  // An entry of the list at a screen point.
  void AddEntry(int i, const char* label, int kind, int category, int x, int y) {
    SelectionRecord& r = selectionPtr[i];
    r = SelectionRecord{};
    std::snprintf(r.label, sizeof r.label, "%s", label);
    r.number = 100 + i;
    r.catalog = 42;
    r.kind = static_cast<int16_t>(kind);
    r.category = static_cast<int16_t>(category);
    r.ra = 6.0f + i;
    r.dec = 20.0f;
    r.screenX = x;
    r.screenY = y;
    selectionListIndexPtr[i] = i;
    selectionListPtr[i] = &r;
    selectionRecordCount = selectionListCount = i + 1;
  }
  int Mid() const { return chartHeight / 2 + 20; }
  void Tap(int x, int y) {
    ChartPenDown(x, y);
    ASSERT_EQ(ChartHandleTap(x, y), 1);
  }
};

TEST_F(ChartStarTaps, CatalogStarIsNamedByTheSizeOfTheCatalog) {
  struct Case {
    uint32_t records, base, index;
    int catalog;
    const char* name;
  };
  // 1749 x 80 = 139920 stars keep the prefix; 1750 x 80 = 140000 take the Tycho form.
  const Case cases[] = {{1749, 1, 1234, 26, "HIP1235"}, {1750, 123400000, 567, 60, "TYC1234-567-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    CloseAllDatabases();
    OpenCatalog(c.records, c.base);
    selectionRecordCount = selectionListCount = 0;
    WriteStarMark(0, 7, 30, 40);  // another star far away
    WriteStarMark(1, c.index, 150, Mid());
    WriteStarMark(2, 20000000, 0, 0);
    Tap(151, Mid() + 1);
    EXPECT_EQ(chartObject.kind, 30);
    EXPECT_EQ(chartObject.catalog, c.catalog);
    EXPECT_EQ(chartObject.number, int32_t(c.base + c.index));
    EXPECT_STREQ(chartObject.name, c.name);
    // Star n lies at 6 h + n seconds of time, +30 degrees; whole seconds
    // packed, so a second of time (1/3600 h) bounds the read-back.
    EXPECT_NEAR(chartObject.ra, 6.0 + c.index / 3600.0, 1.0 / 3600);
    EXPECT_NEAR(chartObject.dec, 30.0, 1.0 / 3600);
    EXPECT_FLOAT_EQ(chartObject.magnitude, (80 + c.index % 40) / 16.0f);
    // The star became the current entry, at its mark.
    ASSERT_EQ(selectionRecordCount, 1);
    EXPECT_EQ(GetSelectionItem(currentSelection), 0);
    EXPECT_EQ(selectionPtr[0].number, int32_t(c.base + c.index));
    EXPECT_EQ(chartCursorX, 150);
    EXPECT_EQ(chartCursorY, Mid());
    EXPECT_EQ(selectionPtr[0].forceShown, 1);  // visited
  }
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(ChartStarTaps, TappingAStarAlreadyInTheListSelectsItsEntry) {
  OpenCatalog(2, 500);
  WriteStarMark(0, 42, 150, Mid());
  WriteStarMark(1, 20000000, 0, 0);
  AddEntry(0, "NGC 100", 8, 3, 60, 60);
  Tap(150, Mid());
  ASSERT_EQ(selectionRecordCount, 2);
  const int star = GetSelectionItem(currentSelection);
  ASSERT_EQ(star, 1);
  // Another tap elsewhere, then back on the star: its entry again, no new record.
  Tap(60, 60);
  EXPECT_EQ(GetSelectionItem(currentSelection), 0);
  Tap(152, Mid() + 2);
  EXPECT_EQ(selectionRecordCount, 2);
  EXPECT_EQ(GetSelectionItem(currentSelection), 1);
  EXPECT_EQ(chartObject.number, 542);
}

TEST_F(ChartStarTaps, ListEntriesAreHitInTheirCategoryOnly) {
  AddEntry(0, "M 42", 14, 2, 100, Mid());
  AddEntry(1, "NGC 2024", 14, 3, 104, Mid());
  AddEntry(2, "Jupiter", 27, 7, 180, Mid());
  // Entry 2: its position, the cursor moves there, nothing is added.
  Tap(182, Mid() - 3);
  EXPECT_EQ(currentSelection, 2);
  EXPECT_EQ(selectionRecordCount, 3);
  EXPECT_EQ(chartObject.number, 102);
  EXPECT_FLOAT_EQ(chartObject.ra, 8.0f);
  EXPECT_EQ(chartCursorX, 180);
  EXPECT_EQ(selectionPtr[2].forceShown, 1);
  // The first entry in record order wins where two overlap.
  Tap(102, Mid());
  EXPECT_EQ(currentSelection, 0);
  // An entry of another category is passed over for the next one.
  const int kindCategory = CategoryOfKind(14);
  int tab = -1;
  for (int row = 1; row <= 6; ++row)
    if (categoryCodes[row] != kindCategory) tab = row;
  ASSERT_GT(tab, 0);
  selectionCategory = tab;
  Tap(102, Mid());
  EXPECT_EQ(currentSelection, -1);  // nothing of that category there: the sky point
  EXPECT_EQ(chartObject.kind, 0);
  selectionCategory = 0;
}

TEST_F(ChartStarTaps, FullListGivesUpItsLastRecordForTheTappedStar) {
  OpenCatalog(2, 900);
  char label[16];
  for (int i = 0; i < 25; ++i) {
    std::snprintf(label, sizeof label, "E%d", i);
    AddEntry(i, label, 8, 3, 10 + i, 40);
  }
  WriteStarMark(0, 3, 150, Mid());
  WriteStarMark(1, 20000000, 0, 0);
  Tap(150, Mid());
  EXPECT_EQ(selectionRecordCount, 25);
  EXPECT_EQ(selectionPtr[24].number, 903);
  EXPECT_STREQ(selectionPtr[23].label, "E23");
  EXPECT_EQ(GetSelectionItem(currentSelection), 24);
}

}  // namespace
