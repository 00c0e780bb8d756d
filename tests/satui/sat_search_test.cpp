// The satellites form's searches and views through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/alert.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/calendar.h"
#include "state/globals.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "chart/projection.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "satellite/flare.h"
#include "satellite/satpos.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "satellite/ui/sat_sky.h"
#include "tests/satui/sat_fixture.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/ui_fixture.h"

namespace sattest {
namespace {

TEST_F(SatTest, HomeSatelliteOpensTheFormOnTheIssAtTheProgramTime) {
  Start({Iss()});
  OpenForm();
  EXPECT_EQ(formtest::Text(kSatTitle), "SatellitesAssistant");
  EXPECT_EQ(satelliteViewMode, kSatViewInfo);
  EXPECT_EQ(currentSatelliteIndex, 0);
  EXPECT_EQ(satYear, 2008);
  EXPECT_EQ(satHour, 14);
  EXPECT_EQ(satSecond, 0);
  char figures[512];
  FormatSatelliteFigures(figures, sizeof figures);
  double altKm = 0.0;
  ASSERT_NE(std::strstr(figures, "Alt: "), nullptr) << figures;
  std::sscanf(std::strstr(figures, "Alt: "), "Alt: %lf", &altKm);
  EXPECT_NEAR(altKm, 360.0, 30.0) << figures;  // the station's height in 2008
  // The station's speed at that height (vis-viva: 7.7 km/s), its
  // inclination, and the set's age from its epoch (12:25 UT) to 14:00.
  for (const char* figure : {"Orbit period: 92min\n", "Velocity: 7.7km/s\n", "Inclination: 51.6\xB0\n",
                             "Age Of TLE: 0.1 days\n"})
    EXPECT_NE(std::string(figures).find(figure), std::string::npos) << figure << " in\n" << figures;
  // The sky place as the Sky View has it.
  ASSERT_NE(std::strstr(figures, "RA: "), nullptr);
  ASSERT_NE(std::strstr(figures, "Dec: "), nullptr);
}

TEST_F(SatTest, AnEmptyDatabaseShowsZeroedFigures) {
  Start({});
  OpenForm();
  EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts()[0];
  char figures[512];
  FormatSatelliteFigures(figures, sizeof figures);
  EXPECT_EQ(std::string(figures).rfind("Lat: 0.0\xB0N\nLon: 0.0\xB0W\nAlt: 0.0km\n", 0), 0u) << figures;
  EXPECT_NE(std::string(figures).find("Age Of TLE: 0.0 days"), std::string::npos) << figures;
}

// The first pass when the satellite is up at the start, and a high orbit
// searched before the ISS, which must not lend it its height.
TEST_F(SatTest, PassesOfTheNextListDoNotDependOnTheSatelliteBefore) {
  const auto high = Synthetic(30002, " 51.0000", " 7.00000000");
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewNext);
  ASSERT_GT(passCount, 0);
  const std::vector<SatPassRecord> alone(passList, passList + passCount);
  formtest::Tap(kSatBackButton);
  StopProgram();
  ResetProgramState();
  UsePreset("lyon");
  satelliteViewMode = 0;
  Start({Record("HIGH", high[0], high[1]), Iss()});
  OpenForm();
  ChooseView(kSatViewNext);
  std::vector<SatPassRecord> iss;
  for (int i = 0; i < passCount; ++i)
    if (passList[i].satIndex == 1) iss.push_back(passList[i]);
  ASSERT_EQ(iss.size(), alone.size());
  for (size_t i = 0; i < iss.size(); ++i) {
    EXPECT_NEAR((iss[i].aosLocal - alone[i].aosLocal) * 86400.0, 0.0, 0.01);
    EXPECT_NEAR((iss[i].losLocal - alone[i].losLocal) * 86400.0, 0.0, 0.01);
  }
}

// A block fresh from its lines holds no height yet: the search takes the
// satellite's own before stepping.
TEST(SatPassFinder, AFreshElementBlockFindsTheNextPass) {
  Site lyon;
  lyon.latitudeDeg = 45.75;
  lyon.longitudeWestDeg = -4.85;
  SatElements fresh{};
  ConvertTLELinesToElements(kIss1, kIss2, &fresh);
  const double start = DateTimeToJD(2008, 9, 20, 12, 0, 0, 0);
  SatPass pass;
  ASSERT_EQ(FindNextPass(start, start + 1.0, &pass, &fresh, lyon, 0, 0), 1);
  EXPECT_GT(pass.aosJd, start);
  EXPECT_LT(pass.aosJd, start + 1.0);
  EXPECT_GT((pass.losJd - pass.aosJd) * 1440.0, 1.0);
  EXPECT_LT((pass.losJd - pass.aosJd) * 1440.0, 12.0);
  // Geostationary: never a pass.
  const auto geo = Synthetic(30003, "  0.0500", " 1.00270000");
  SatElements g{};
  ConvertTLELinesToElements(geo[0].c_str(), geo[1].c_str(), &g);
  EXPECT_EQ(FindNextPass(start, start + 1.0, &pass, &g, lyon, 0, 0), 0);
  EXPECT_EQ(pass.aosJd, 0.0);
}

TEST_F(SatTest, ASearchStartingDuringAPassFindsItsRiseBefore) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 0);
  const SatPassRecord first = passList[0];
  // Start again one minute after that rise.
  int y, mo, d, h, mi, s;
  JDToDateCarry(first.aosLocal + 60.0 / 86400.0, &y, &mo, &d, &h, &mi, &s);
  satYear = y, satMonth = mo, satDay = d, satHour = h, satMinute = mi;
  passCount = 0;
  ChooseView(kSatViewInfo);
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 0);
  EXPECT_NEAR((passList[0].aosLocal - first.aosLocal) * 86400.0, 0.0, 0.01);
  EXPECT_NEAR((passList[0].losLocal - first.losLocal) * 86400.0, 0.0, 0.01);
}

TEST_F(SatTest, TransitListsOneRowOrSaysWhereTheSearchEnded) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewTransit);
  if (passCount == 0) {
    EXPECT_TRUE(formtest::AlertContaining("End of search: ")) << ::testing::PrintToString(formtest::Alerts());
  } else {
    EXPECT_EQ(passCount, 1);
    EXPECT_LE(passList[0].angleDeg, 1.0);
    EXPECT_GE(passList[0].eventLocal, passList[0].aosLocal);
    EXPECT_LE(passList[0].eventLocal, passList[0].losLocal);
  }
}

TEST_F(SatTest, EventListsAreKeptOrSearchedAgainAsTheViewsChange) {
  Start({Iss(), Record("IR TEST", kIss1, kIss2)});
  OpenForm();
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 0);
  passList[0].magnitude = 77;  // a mark a new search would not keep
  ChooseView(kSatViewInfo);
  ChooseView(kSatViewPass);
  EXPECT_EQ(passList[0].magnitude, 77);
  ChooseView(kSatViewNext);
  ASSERT_GT(passCount, 1);
  bool both = false;
  for (int i = 1; i < passCount; ++i) both = both || passList[i].satIndex != passList[0].satIndex;
  EXPECT_TRUE(both);  // "IR " names are in the Next list
  for (int i = 1; i < passCount; ++i) EXPECT_LE(passList[i - 1].aosLocal, passList[i].aosLocal);
  ChooseView(kSatViewPass);
  EXPECT_NE(passList[0].magnitude, 77);
  for (int i = 0; i < passCount; ++i) EXPECT_EQ(passList[i].satIndex, 0);
}

// The Iridium satellites (by their name) are searched for flares only; IRIS,
// a solar observatory, is no Iridium satellite even on an Iridium's orbit.
TEST_F(SatTest, IridiumNamesAreSearchedOnlyForFlares) {
  SatelliteRecord iris = FlaringIridium();
  std::snprintf(iris.nameLine, sizeof iris.nameLine, "IRIS");
  Start({FlaringIridium(), Iss(), iris});
  OpenForm();
  ChooseView(kSatViewNext);
  ASSERT_GT(passCount, 0);
  bool irisListed = false;
  for (int i = 0; i < passCount; ++i) {
    EXPECT_NE(passList[i].satIndex, 0);
    irisListed = irisListed || passList[i].satIndex == 2;
  }
  EXPECT_TRUE(irisListed);
  ChooseView(kSatViewFlare);
  ASSERT_GT(passCount, 0) << "the Iridium set's flare is not listed";
  for (int i = 0; i < passCount; ++i) {
    EXPECT_EQ(passList[i].satIndex, 0);
    EXPECT_LE(passList[i].angleDeg, 1.5);
  }
  const SatPassRecord row = passList[0];
  // The details under the list give the row's own angle, whatever pass the
  // search looked at last.
  char details[3][96];
  ASSERT_TRUE(FormatEventDetails(0, details));
  int intensity = 0, alt = 0;
  double detailAngle = 0.0;
  ASSERT_EQ(std::sscanf(details[0], "Intensity: %d (%lf", &intensity, &detailAngle), 2) << details[0];
  EXPECT_NEAR(detailAngle, row.angleDeg, 0.01) << details[0];
  ASSERT_EQ(std::sscanf(details[1], "Alt: %d", &alt), 1) << details[1];
  EXPECT_NEAR(alt, row.maxElevDeg, 1);
  // The flare: within its pass, sunlit, at the row's elevation, and the
  // smallest mirror angle of the moments around it.
  const Site site = ProgramSite();
  const double t = row.eventLocal - site.zoneMinutes / 1440.0;
  EXPECT_GT(row.eventLocal, row.aosLocal);
  EXPECT_LT(row.eventLocal, row.losLocal);
  EXPECT_EQ(IsSatelliteEclipsed(t, site, satelliteElements), 0);
  ComputeSatelliteLook(t, site, satelliteElements);
  EXPECT_NEAR(satelliteElements->elevDeg, row.maxElevDeg, 1.0);
  EXPECT_GT(row.maxElevDeg, 30);
  SetFlareObserver(site, ProgramOptions());
  flareTargetRa = flareTargetDec = 0.0;  // the Sun's place of the search's last pass is not this one's
  const double angle = ComputeFlare(t) * 180.0 / M_PI;
  EXPECT_NEAR(angle, row.angleDeg, 0.01);
  for (double seconds : {-20.0, 20.0}) EXPECT_GT(ComputeFlare(t + seconds / 86400.0) * 180.0 / M_PI, angle);
  EXPECT_EQ(row.magnitude, FlareMagnitude(row.angleDeg));
  char text[96];
  FormatEventRow(0, text, sizeof text);
  EXPECT_EQ(std::string(text).rfind("IRIDIUM 51\t", 0), 0u) << text;
}

TEST_F(SatTest, DeepSpaceOrbitsComputedRefusedAndUnreachableListNothing) {
  // A 12-hour orbit is computed like any other and has its passes; an orbit
  // inside the Earth (82 minutes) is refused with its reason;
  // an equatorial one cannot rise at 60 degrees north.
  Start({Record("MOLNIYA 2-14", "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"),
         [] {
           const auto low = Synthetic(30001, " 10.0000", "15.50000000");
           return Record("LOW EQUATORIAL", low[0], low[1]);
         }(),
         [] {
           const auto through = Synthetic(30002, " 51.6416", "17.50000000");
           return Record("THROUGH THE EARTH", through[0], through[1]);
         }()});
  OpenForm();
  char figures[512];
  FormatSatelliteFigures(figures, sizeof figures);
  EXPECT_EQ(std::string(figures).rfind("Lat: ", 0), 0u) << figures;
  EXPECT_NE(std::string(figures).find("Orbit period: 718min"), std::string::npos) << figures;
  ChooseView(kSatViewPass);
  EXPECT_GT(passCount, 0);
  EXPECT_FALSE(formtest::AlertContaining("not computed"));

  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 2);
  ChooseView(kSatViewInfo);
  FormatSatelliteFigures(figures, sizeof figures);
  ASSERT_NE(satelliteElements->posStatus, kSatOk);
  EXPECT_STREQ(figures, SatStatusText(satelliteElements->posStatus));
  EXPECT_TRUE(formtest::AlertContaining(SatStatusText(satelliteElements->posStatus)));
  passCount = 0;
  ChooseView(kSatViewPass);
  EXPECT_EQ(passCount, 0);

  formtest::ClearAlerts();
  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
  currentLocation.latitude = 60.0f;
  passCount = 0;
  ChooseView(kSatViewTransit);
  EXPECT_EQ(passCount, 0);
  EXPECT_TRUE(formtest::AlertContaining("This satellite is not visible from your location."));
}

// A tap on the date or the time opens the date and time box in the Info and
// the Pass views; the year chosen there is the form's.
TEST_F(SatTest, DateAndTimeLabelsOpenTheDateBox) {
  Start({Iss()});
  OpenForm();
  struct Case {
    int view, label, year;
  } cases[] = {{kSatViewInfo, kSatDateLabel, 2009}, {kSatViewInfo, kSatTimeLabel, 2010},
               {kSatViewPass, kSatDateLabel, 2011}, {kSatViewPass, kSatTimeLabel, 2012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view * 10000 + c.label);
    ChooseView(c.view);
    formtest::ClearAlerts();
    bool boxOpened = false;
    uitest::ModalProbe probe([&] {
      platform::HWND dialog = GetActiveForm();
      platform::RunUntilIdle();
      boxOpened = platform::GetDlgItem(dialog, dtYearList) != nullptr;
      SetListSelection(dtYearList, c.year - 1885);  // the list starts at 1885
      platform::SendMessage(dialog, platform::WM_COMMAND, platform::MakeWParam(dtYearTrigger, dtYearList), 0);
      platform::SendMessage(dialog, platform::WM_COMMAND, cmdTitleTap, 0);
    });
    formtest::Tap(c.label);
    EXPECT_TRUE(boxOpened);
    ASSERT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
    EXPECT_EQ(satYear, c.year);
    EXPECT_NE(formtest::Text(kSatDateLabel).find(std::to_string(c.year % 100)), std::string::npos)
        << formtest::Text(kSatDateLabel);
  }
}

// The running clock ticks on while the date box is up for a while: the
// form's tick waits for the box to go instead of looking up its own popups
// on the box (a developers' message).
TEST_F(SatTest, TheRunningClockWaitsUnderTheDateBox) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewGlobe);
  formtest::Pick(kSatClockTrigger, kSatClockList, 2);
  const int reports = InternalReportCount();
  bool boxOpened = false;
  uitest::ModalProbe probe([&] {
    platform::HWND dialog = GetActiveForm();
    boxOpened = platform::GetDlgItem(dialog, dtYearList) != nullptr;
    platform::InjectTapOn(platform::GetDlgItem(dialog, dtCancelButton), 8000);
  });
  formtest::Tap(kSatDateLabel);
  EXPECT_TRUE(boxOpened);
  platform::AdvanceTime(5000);
  EXPECT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
  EXPECT_EQ(InternalReportCount(), reports);
}

TEST_F(SatTest, OldElementsWarnAndTheSearchGoesOn) {
  Start({Iss()});
  OpenForm();
  satYear = 2009;
  satMonth = 1;
  satDay = 19;  // 121 days after the epoch
  ChooseView(kSatViewPass);
  EXPECT_TRUE(formtest::AlertContaining("This TLE date is too far from selected date of simulation."));
}

// The Pass list's times say they are local, as the Next and Flare lists'
// do, and its dates are in the order of the form's own date (month first
// on this device: "09/20/2008" below).
TEST_F(SatTest, PassRowsSayTheirScaleAndTheFormsDateOrder) {
  Start({Iss()});
  OpenForm();
  std::vector<std::string> drawn;
  for (const auto& t : everypage::TextsDrawnDuring([&] { ChooseView(kSatViewPass); })) drawn.push_back(t.text);
  for (const char* heading : {"Aos (LT)", "Los (LT)"})
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), heading), drawn.end()) << heading;
  ASSERT_GT(passCount, 0);
  EXPECT_EQ(formtest::Text(kSatDateLabel).substr(0, 5), "09/20");
  char text[96];
  FormatEventRow(0, text, sizeof text);
  int y, mo, d, h, mi, s;
  JDToDateCarry(passList[0].aosLocal, &y, &mo, &d, &h, &mi, &s);
  char date[8];
  std::snprintf(date, sizeof date, "%02d/%02d\t", mo, d);
  EXPECT_EQ(std::string(text).rfind(date, 0), 0u) << text;
}

// A row tapped on the Next page writes its rise, top and set under the list;
// the first line says the three times are local.
TEST_F(SatTest, NextRowDetailsSayTheirTimesAreLocal) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewNext);
  ASSERT_GT(passCount, 0);
  const platform::Rect list = platform::GetWindowRect(formtest::Control(kSatRowList));
  const platform::Point corner = platform::ScreenToClient(currentFormWnd, platform::Point{list.left, list.top});
  std::vector<std::string> details;
  for (const auto& t : everypage::TextsDrawnDuring([&] { formtest::TapAt(corner.x + SX(20), corner.y + SY(6)); }))
    for (const char* start : {"AOS", "Max:", "LOS:"})
      if (t.text.rfind(start, 0) == 0) details.push_back(t.text);
  ASSERT_EQ(passSelection, 0);
  ASSERT_EQ(details.size(), 3u);
  EXPECT_EQ(details[0].rfind("AOS (LT): ", 0), 0u) << details[0];
  int y, mo, d, h, mi, s;
  JDToDateCarry(passList[0].aosLocal, &y, &mo, &d, &h, &mi, &s);
  char rise[16];
  std::snprintf(rise, sizeof rise, "%02dh%02dm%02d", h, mi, s);
  EXPECT_NE(details[0].find(rise), std::string::npos) << details[0];
}

// The Sky view's foot line says its clock time (the form's, 14:00) is local.
TEST_F(SatTest, SkyViewDateLineSaysItsTimeIsLocal) {
  Start({Iss()});
  OpenForm();
  std::string line;
  for (const auto& t : everypage::TextsDrawnDuring([this] { ChooseView(kSatViewSky); }))
    if (t.text.find("LST:") != std::string::npos) line = t.text;
  EXPECT_NE(line.find("14:00 LT  LST:"), std::string::npos) << line;
}

// Every view computed from elements far from the form's date says so, not
// only the Pass search's box: the Info view of a nine-year-old set among
// them.
TEST_F(SatTest, EveryViewFromOldElementsWarns) {
  Start({Iss()});
  OpenForm();
  const auto warns = [](int view) {
    return everypage::DrawsTextContaining(" d old!", [view] { formtest::Pick(kSatViewTrigger, kSatViewList, view); });
  };
  // Fresh elements: no warning.
  ChooseView(kSatViewGlobe);
  EXPECT_FALSE(warns(kSatViewInfo));
  satYear = 2017;
  formtest::ClearAlerts();
  for (int view : {kSatViewGlobe, kSatViewInfo, kSatViewSky, kSatViewData, kSatViewNext})
    EXPECT_TRUE(warns(view)) << view;
}

// Offline, with no memo to import, the update says how else the elements
// come in: Import, or the mksatellites tool the README describes.
TEST_F(SatTest, OfflineTheUpdatePointsToImportAndTheTool) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewData);
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", "http://127.0.0.1:9/");  // a data server that cannot be reached
  formtest::ClearAlerts();
  formtest::Tap(kSatSyncButton);
  prefs.dataServerUrl[0] = '\0';
  ASSERT_EQ(formtest::Alerts().size(), 1u);
  for (const char* way : {"http://127.0.0.1:9/ can't be reached: the connection was refused", "Import", "mksatellites",
                          "README"})
    EXPECT_NE(formtest::Alerts()[0].find(way), std::string::npos) << way << " in " << formtest::Alerts()[0];
}

TEST_F(SatTest, ClockTicksCarryOverMidnightAndMonthEnds) {
  Start({Iss()});
  OpenForm();
  struct Case {
    int mode, y, mo, d, h, mi;
    int ey, emo, ed, eh, emi;
  } cases[] = {
      {5, 2008, 9, 30, 23, 55, 2008, 10, 1, 0, 5},
      {5, 2008, 12, 31, 23, 59, 2009, 1, 1, 0, 9},
      {2, 2008, 2, 29, 23, 59, 2008, 3, 1, 0, 0},
      {0, 2008, 9, 20, 12, 0, 2008, 9, 20, 12, 0},  // "Clock": nothing moves
  };
  for (const Case& c : cases) {
    satClockMode = c.mode;
    satYear = c.y, satMonth = c.mo, satDay = c.d, satHour = c.h, satMinute = c.mi;
    SatellitesTimerTick();
    EXPECT_EQ(satYear * 100000000LL + satMonth * 1000000 + satDay * 10000 + satHour * 100 + satMinute,
              c.ey * 100000000LL + c.emo * 1000000 + c.ed * 10000 + c.eh * 100 + c.emi)
        << c.mode;
  }
}

TEST_F(SatTest, ReopeningShowsInfoWithTheLastSatelliteAndNoSeconds) {
  Start({Iss(), Record("IR TEST", kIss1, kIss2)});
  prefs.lastSatelliteIndex = 9;  // past the end: record 0
  OpenForm();
  EXPECT_EQ(currentSatelliteIndex, 0);
  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
  ChooseView(kSatViewData);
  EXPECT_EQ(formtest::Text(kSatLine1Label), kIss1);
  satSecond = 42;
  formtest::Tap(kSatBackButton);
  EXPECT_NE(GetActiveFormId(), kSatellitesAssistantFormId);
  EXPECT_EQ(prefs.lastSatelliteIndex, 1);
  OpenForm();
  EXPECT_EQ(satelliteViewMode, kSatViewInfo);
  EXPECT_EQ(currentSatelliteIndex, 1);
  EXPECT_EQ(satSecond, 0);
}

TEST_F(SatTest, PageKeysStepThroughTheSatellitesExceptAfterTheFlareList) {
  Start({Iss(), Record("IR TEST", kIss1, kIss2)});
  OpenForm();
  auto key = [](platform::WPARAM k) {
    platform::SendMessage(GetActiveForm(), platform::WM_KEYDOWN, k, 0);
    platform::RunUntilIdle(100000);
  };
  key(platform::VK_PRIOR);
  EXPECT_EQ(currentSatelliteIndex, 1);
  key(platform::VK_PRIOR);  // no further than the last
  EXPECT_EQ(currentSatelliteIndex, 1);
  key(platform::VK_UP);
  EXPECT_EQ(currentSatelliteIndex, 0);
  ChooseView(kSatViewFlare);
  ChooseView(kSatViewInfo);
  key(platform::VK_DOWN);
  EXPECT_EQ(currentSatelliteIndex, 0);
}

TEST_F(SatTest, DeleteKeepsTheIndexWithinTheRecords) {
  Start({Iss(), Record("IR TEST", kIss1, kIss2)});
  OpenForm();
  formtest::Pick(kSatSatelliteTrigger, kSatSatelliteList, 1);
  ChooseView(kSatViewData);
  formtest::Tap(kSatDeleteButton);
  EXPECT_EQ(NumSatellites(), 1);
  EXPECT_EQ(currentSatelliteIndex, 0);
  EXPECT_EQ(formtest::Text(kSatLine1Label), kIss1);
}

// Minutes between two path labels "d hh:mm:ss" of one day.
double LabelMinutes(const SelectionRecord& a, const SelectionRecord& b) {
  int d1, h1, m1, s1, d2, h2, m2, s2;
  std::sscanf(a.label, "%d %d:%d:%d", &d1, &h1, &m1, &s1);
  std::sscanf(b.label, "%d %d:%d:%d", &d2, &h2, &m2, &s2);
  return ((d2 - d1) * 86400 + (h2 - h1) * 3600 + (m2 - m1) * 60 + (s2 - s1)) / 60.0;
}

TEST_F(SatTest, SkyViewSpansOneRevolutionOrTheChosenEvent) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewSky);
  ASSERT_EQ(satSkyPathCount, kSatSkyPathSize);
  EXPECT_STREQ(satSkyPath[0].label, "Sun");
  EXPECT_STREQ(satSkyPath[1].label, "Moon");
  EXPECT_STREQ(satSkyPath[2].label, "20 14:00:00");
  EXPECT_NEAR(LabelMinutes(satSkyPath[2], satSkyPath[39]), 91.0 * 37 / 39, 0.05);  // 37 steps of ~2.3 min
  // With the clock running each tick spans 10 minutes.
  satClockMode = 2;
  SatellitesTimerTick();
  EXPECT_NEAR(LabelMinutes(satSkyPath[2], satSkyPath[39]), 10.0 * 37 / 39, 0.05);
  EXPECT_STREQ(satSkyPath[2].label, "20 14:01:00");
  satClockMode = 0;
  // The pan stops at the zenith.
  SatSkyPan(0, 100000, true);
  EXPECT_EQ(satSkyCentreAlt, 90.0f);
  // A pass's row button: from its rise, over its duration rounded up to minutes.
  ChooseView(kSatViewPass);
  ASSERT_GT(passCount, 0);
  passSelection = 0;
  const SatPassRecord row = passList[0];
  formtest::Tap(kSatRowButton);
  EXPECT_EQ(satelliteViewMode, kSatViewSky);
  EXPECT_EQ(satSkyFocusPoint, 22);
  char label[32];
  SatSkyLabel(row.aosLocal, label, sizeof label);
  EXPECT_STREQ(satSkyPath[2].label, label);
  EXPECT_NEAR(LabelMinutes(satSkyPath[2], satSkyPath[39]), (row.durationSec + 30) / 60 * 37.0 / 39, 0.05);
}

TEST_F(SatTest, SkyViewTapNamesTheEntryAndTheFieldCentresOnIt) {
  Start({Iss()});
  OpenForm();
  ChooseView(kSatViewSky);
  ASSERT_EQ(satSkyPathCount, kSatSkyPathSize);
  // A satellite position drawn well inside the view (the entries' places are
  // the view's own, from its corner), under no control. (Nearer the wide
  // field's edge the centre found for the tap drifts further.)
  const platform::HWND form = GetActiveForm();
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  const int top = static_cast<int>(46 * screenScaleY);
  const int viewHeight = height - static_cast<int>(22 * screenScaleY) - top;
  int k = -1;
  for (int i = 2; i < kSatSkyPathSize && k < 0; ++i) {
    const SelectionRecord& e = satSkyPath[i];
    if (e.offChart || e.screenX < 30 || e.screenX > width - 30 || e.screenY < 30 || e.screenY > viewHeight - 30 ||
        i == 20 ||
        platform::WindowFromPoint(platform::ClientToScreen(form, platform::Point{e.screenX, top + e.screenY})) != form)
      continue;
    k = i;
  }
  ASSERT_GE(k, 0) << "no satellite position on the view";
  formtest::TapAt(satSkyPath[k].screenX, top + satSkyPath[k].screenY);
  // The entry under the pen (a neighbour within the tap radius may be the
  // one found first) is named with its label and becomes the focus.
  const int found = satSkyFocusPoint;
  ASSERT_GE(found, 2);
  const int radius = ChartHitRadius(satSkyZoom);
  EXPECT_LE(std::abs(satSkyPath[found].screenX - satSkyPath[k].screenX), radius);
  EXPECT_LE(std::abs(satSkyPath[found].screenY - satSkyPath[k].screenY), radius);
  EXPECT_STREQ(chartObject.name, satSkyPath[found].label);
  // A smaller field is centred on the tapped position; the path is kept.
  const std::string first = satSkyPath[2].label;
  formtest::Pick(kSatFieldTrigger, kSatFieldList, 5);
  ASSERT_EQ(satSkyZoom, 5);
  EXPECT_EQ(satSkyPath[2].label, first);
  // (It stood some 90 pixels right of and 100 below the middle; the new
  // centre may miss by a few of the wide field's pixels, each over a degree.)
  EXPECT_FALSE(satSkyPath[k].offChart);
  EXPECT_NEAR(satSkyPath[k].screenX, width / 2, 15);
  EXPECT_NEAR(satSkyPath[k].screenY, viewHeight / 2, 15);
  // The next change of field keeps that centre (the tap point went back to
  // the middle), and a tap on empty sky finds no entry.
  const float az = satSkyCentreAz, alt = satSkyCentreAlt;
  formtest::Pick(kSatFieldTrigger, kSatFieldList, 4);
  EXPECT_NEAR(satSkyCentreAz, az, 0.5);
  EXPECT_NEAR(satSkyCentreAlt, alt, 0.5);
  formtest::TapAt(4, top + 4);
  EXPECT_EQ(satSkyFocusPoint, -1);
}

TEST(SatSky, SpansStartsAndLabels) {
  struct {
    int entry, argument;
    int minutes;
  } spans[] = {{0, -1, 91}, {0, 10, 10}, {0, 0, 0}, {1, -1, 30}, {2, 5, 60}, {3, -1, 120}, {4, -1, 180}};
  for (const auto& s : spans) EXPECT_EQ(SatSkySpanMinutes(s.entry, s.argument, 91.6), s.minutes) << s.entry;
  char label[32];
  SatSkyLabel(DateTimeToJD(2008, 9, 3, 21, 5, 30, 0), label, sizeof label);
  EXPECT_STREQ(label, "3 21:05:30");
  SatPassRecord rows[1]{};
  rows[0].aosLocal = 2454730.5;
  rows[0].eventLocal = 2454730.6;
  rows[0].durationSec = 580;  // 9m40
  passList = rows;
  passCount = 1;
  const double zone = ProgramSite().zoneMinutes / 1440.0;
  struct {
    int view;
    double start;
    int span;
  } events[] = {{kSatViewPass, 2454730.5 - zone, 10},
                {kSatViewNext, 2454730.5 - zone, 10},
                {kSatViewTransit, 2454730.6 - 30.0 / 86400 - zone, 1},
                {kSatViewFlare, 2454730.6 - 6.0 / 86400 - zone, 2}};
  for (const auto& e : events) {
    double jd = 0;
    int span = 0;
    SatSkyEventStart(e.view, 0, &jd, &span);
    EXPECT_NEAR((jd - e.start) * 86400.0, 0.0, 1e-3) << e.view;
    EXPECT_EQ(span, e.span) << e.view;
  }
  passList = nullptr;
  passCount = 0;
}

TEST(SatMap, TheTrackCrossesTheDateLineInTwoPiecesAndTheGlobeTurnsRound) {
  const MapFrame map{0, 46, 240, 120};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  MapPoint(map, 0.0, 178.0, &x0, &y0);   // 178 W, near the left edge
  MapPoint(map, 1.0, -178.0, &x1, &y1);  // 178 E, near the right edge
  EXPECT_EQ(x0, 1);
  EXPECT_EQ(y0, 106);
  const std::vector<MapLine> across = MapTrackLines(map, x1, y1, x0, y0);
  ASSERT_EQ(across.size(), 2u);
  EXPECT_EQ(across[0].x2, 0);    // to the left edge
  EXPECT_EQ(across[1].x1, 240);  // from the right edge
  EXPECT_EQ(MapTrackLines(map, 100, 50, 110, 60).size(), 1u);
  struct {
    int angle, delta, turned;
  } turns[] = {{30, -100, 290}, {359, 1, 0}, {350, 20, 10}, {0, -1, 359}, {10, 0, 10}};
  for (const auto& t : turns) EXPECT_EQ(TurnGlobeAngle(t.angle, t.delta), t.turned) << t.angle << " " << t.delta;
}

TEST(SatText, FiguresReadAsTheInfoViewShowsThem) {
  SatElements e{};
  e.altKm = 365.64;
  e.azDeg = 123.46;
  e.elevDeg = -3.21;
  e.rangeKm = 1234.56;
  e.periodMin = 91.6;
  e.inclination = 51.6416 / 57.29577951308232;
  e.epochJd = 2454730.0;
  e.raHours = 4.456;
  struct {
    double lat, lon, dec;
    const char *latText, *lonText;
  } places[] = {{0.0, 0.0, 45.5, "0.0\xB0N", "0.0\xB0W"},
                {-5.04, -10.26, -12.25, "5.0\xB0S", "10.3\xB0" "E"},
                {51.66, 179.96, 0.0, "51.7\xB0N", "180.0\xB0W"}};
  for (const auto& p : places) {
    e.latDeg = p.lat;
    e.lonDeg = p.lon;
    e.decDeg = p.dec;
    SatFigures f;
    FillSatelliteFigures(e, 7.66, e.epochJd + 1.5, 6, &f);
    EXPECT_STREQ(f.earth[0].value, p.latText);
    EXPECT_STREQ(f.earth[1].value, p.lonText);
    EXPECT_STREQ(f.earth[2].value, "365.6km");
    EXPECT_STREQ(f.sky[0].value, "123.5\xB0");
    EXPECT_STREQ(f.sky[1].value, "-3.2\xB0");
    EXPECT_EQ(std::strlen(f.sky[2].value), 6u) << f.sky[2].value;
    // The declination: 5 characters above 0, else 6 (its sign).
    EXPECT_LE(std::strlen(f.sky[3].value), p.dec > 0.0 ? 5u : 6u) << f.sky[3].value;
    EXPECT_STREQ(f.info[0].value, "7.7km/s");
    EXPECT_STREQ(f.info[1].value, "1234.6km");
    EXPECT_STREQ(f.info[2].value, "92min");
    EXPECT_STREQ(f.info[3].value, "51.6\xB0");
    EXPECT_STREQ(f.info[4].value, "1.5 days");
  }
  SatFigures globe;
  e.decDeg = -12.25;
  FillSatelliteFigures(e, 7.66, e.epochJd, 5, &globe);
  EXPECT_EQ(std::strlen(globe.sky[2].value), 5u) << globe.sky[2].value;
  EXPECT_EQ(globe.sky[3].value[0], '-');  // -12.25 still has its sign
}

TEST(SatText, RowsAndFiguresReadAsTheListsShowThem) {
  struct {
    double az;
    const char* point;
  } points[] = {{359.6, "N"}, {0.0, "N"}, {44.4, "N"}, {45.0, "NE"}, {180.2, "S"}, {315.0, "NW"}};
  for (const auto& p : points) EXPECT_STREQ(AzimuthPoint(p.az), p.point) << p.az;
  // Durations read as durations: minutes and two-digit seconds under an
  // hour (a transit's list may pass it), hours and minutes above.
  struct {
    int seconds;
    const char* text;
  } durations[] = {{605, "10m05s"}, {361, "6m01s"}, {59, "0m59s"}, {3599, "59m59s"}, {38347, "10h39m"}};
  for (const auto& d : durations) {
    char text[16];
    FormatPassDuration(d.seconds, text, sizeof text);
    EXPECT_STREQ(text, d.text) << d.seconds;
  }
  struct {
    double angle;
    int magnitude;
  } flares[] = {{0.03, -8}, {0.047, -8}, {1.0, -2}, {1.5, -1}};
  for (const auto& f : flares) EXPECT_EQ(FlareMagnitude(f.angle), f.magnitude) << f.angle;
}

}  // namespace
}  // namespace sattest

namespace sattest {
namespace {
// The form is closed while the position's report is on screen (a stop asked
// for while the alert is open): the drawing after the alert finds nothing
// left to draw and the program carries on.
bool closeDuringReport = false;
platform::BoxAnswer CloseTheForm(const char* /*title*/, const char* text, platform::BoxButtons /*buttons*/) {
  if (closeDuringReport && std::strstr(text, "not computed") != nullptr) {
    closeDuringReport = false;
    SwitchToForm(kHomeFormId);
  }
  return platform::BoxAnswer::Ok;
}
}  // namespace

TEST_F(SatTest, TheFormClosedDuringThePositionReportDrawsNothingAfterIt) {
  // A set with a heavy drag, a year after its epoch: no position.
  SetClock({2009, 9, 20, 13, 0, 0});
  Start({Record("DECAYED", WithChecksum("1 25544U 98067A   08264.51782528  .00100000  00000-0  99999-1 0  999"),
                kIss2)});
  closeDuringReport = true;
  platform::SetMessageBoxHandler(CloseTheForm);
  formtest::Tap(homeSatelliteId());
  platform::RunUntilIdle();
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_FALSE(closeDuringReport) << "no position report was shown";
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
}
}  // namespace sattest
