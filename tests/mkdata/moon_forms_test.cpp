// The Moon assistant and the Moon map through the real program, on the Moon
// database and the Moon map tiles built from the real packages, at Lyon in
// January 2014: the calendar and its keys, a day's box, the feature and
// terminator pages, the month tables, the map's zoom, taps, keys and box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/startup.h"
#include "astro/calendar.h"
#include "catalog/database.h"
#include "catalog/images.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "mkdata_real_fixture.h"
#include "platform/gfx/surface.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "solarsys/moon_features.h"
#include "solarsys/ui/moon_assistant.h"
#include "solarsys/ui/moon_image.h"
#include "solarsys/ui/moon_map.h"
#include "tests/support/forms/another_place.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/source_packages.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr double kDeg = M_PI / 180.0;

class MoonForms : public RealDataProgram {
 protected:
  void SetUp() override {
    RealDataProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetClock({2014, 1, 8, 21, 0, 0});
    // The assistant's own state starts afresh for each test.
    moonYear = -1;
    moonPage = 0;
    moonFeatureSel = -1;
    terminatorRow = -1;
    terminatorFound = 0;
    moonSizeFilter = 0;
    moonTypeFilter = 0;
    moonMapZoom = 1;
    moonMapOrientation = -1;
    moonMapLastPenX = -12345;
  }
  static void Key(int key) {
    SendMessage(GetActiveForm(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    RunUntilIdle();
  }
  static void Page(int page) { formtest::Pick(kMoonPageTrigger, kMoonPageList, page); }
  // The centre of a calendar cell on the screen.
  static void TapCell(int row, int column) {
    formtest::TapAt(column * calendarCellWidth + calendarCellWidth / 2,
                    static_cast<int>(37 * screenScaleY) + row * calendarCellHeight + calendarCellHeight / 2);
  }
  // A picture of a feature in the program's "moon" folder (any JPEG will do).
  void AddPicture(const std::string& file) {
    fs::create_directories(Path("home/moon"));
    fs::copy_file(RealData::home + "/img/messier/m31.jpg", Path("home/moon/" + file),
                  fs::copy_options::overwrite_existing);
  }
  // Taps a picture button: the picture view's file, "" when none opened; a
  // tap closes the view.
  static std::string TapPicture(int button) {
    std::string shown;
    HWND form = GetActiveForm();
    uitest::ModalProbe probe([&shown, form] {
      if (GetActiveForm() != form) shown = imageFileName;
      SendMessage(GetActiveForm(), WM_LBUTTONUP, 0, 0);
    });
    formtest::Tap(button);
    return shown;
  }
  static bool Shown(int id) { return IsWindowVisible(formtest::Control(id)); }
  // A bitmap button is on the screen: its place holds more than the two
  // colours of an empty band.
  static bool Drawn(int id) {
    Rectangle b{};
    GetObjectBounds(GetActiveForm(), id, &b);
    const Surface* screen = ComposeScreen();
    std::vector<uint16_t> colours;
    for (int y = b.y; y < b.y + b.height; ++y)
      for (int x = b.x; x < b.x + b.width; ++x) {
        const uint16_t p = GetSurfacePixel(screen, x, y);
        if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
      }
    return colours.size() > 2;
  }
  // The control is on top where it stands: drawing it again changes no
  // pixel of the screen (a picture drawn over it would).
  static bool OnTop(int id) {
    Rectangle b{};
    GetObjectBounds(GetActiveForm(), id, &b);
    auto grab = [&b] {
      std::vector<uint16_t> pixels;
      const Surface* screen = ComposeScreen();
      for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x) pixels.push_back(GetSurfacePixel(screen, x, y));
      return pixels;
    };
    const std::vector<uint16_t> before = grab();
    RedrawObject(GetActiveForm(), id);
    RunUntilIdle();
    return !before.empty() && grab() == before;
  }
  static std::vector<uint16_t> WholeScreen() {
    const Surface* screen = ComposeScreen();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < screen->height; ++y)
      for (int x = 0; x < screen->width; ++x) pixels.push_back(GetSurfacePixel(screen, x, y));
    return pixels;
  }
  static MoonFeatureRecord Named(const char* name) {
    MoonFeatureRecord rec;
    for (int i = 0; i < NumMoonFeatures(); ++i)
      if (GetMoonRecord(i, &rec) && std::strcmp(rec.name, name) == 0) return rec;
    ADD_FAILURE() << name << " not in the Moon database";
    return {};
  }
};

// Mean 5-bit brightness of the map tiles inside a circle of the 960 map.
double MeanBrightness(int cx, int cy, int radius) {
  double sum = 0;
  int count = 0;
  for (int t = 0; t < 9; ++t) {
    DrawWindow* tile = LoadBitmapWindow16(6025 + t);
    if (tile == nullptr) continue;
    const int ox = 320 * (t % 3), oy = 320 * (t / 3);
    for (int y = std::max(cy - radius, oy); y < std::min(cy + radius, oy + 320); ++y)
      for (int x = std::max(cx - radius, ox); x < std::min(cx + radius, ox + 320); ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
        const uint16_t p = GetSurfacePixel(tile->bitmap, x - ox, y - oy);
        sum += ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31);
        ++count;
      }
    DeleteDrawWindow(tile);
  }
  return count > 0 ? sum / count : 0;
}

}  // namespace

TEST_F(MoonForms, FeaturesAndTilesShareTheMapRule) {
  StartProgram();
  ASSERT_EQ(NumMoonFeatures(), 897);
  for (const char* name : {"Copernicus", "Tycho", "Mare Crisium"}) {
    const MoonFeatureRecord r = Named(name);
    const double lat = -r.latitude, lon = r.longitude;
    EXPECT_NEAR(r.mapX, (1 + std::sin(lon * kDeg) * std::cos(lat * kDeg)) * 480, 1.0) << name;
    EXPECT_NEAR(r.mapY, (1 - std::sin(lat * kDeg)) * 480, 1.0) << name;
  }
  const MoonFeatureRecord tycho = Named("Tycho"), crisium = Named("Mare Crisium"), imbrium = Named("Mare Imbrium");
  const double aroundTycho = MeanBrightness(tycho.mapX, tycho.mapY, 40);
  EXPECT_LT(MeanBrightness(crisium.mapX, crisium.mapY, crisium.radius), aroundTycho);
  EXPECT_LT(MeanBrightness(imbrium.mapX, imbrium.mapY, imbrium.radius), aroundTycho);
}

TEST_F(MoonForms, HomeMoonButtonOpensTheCalendarWithItsKeysAndDayBoxes) {
  StartProgram();
  formtest::Tap(homeMoon);
  ASSERT_EQ(GetActiveFormId(), kMoonAssistantFormId);
  EXPECT_EQ(moonPage, 0);
  EXPECT_EQ(moonYear, 2014);
  EXPECT_EQ(moonMonth, 1);
  EXPECT_EQ(calendarCellWidth, 240 / 7);
  Key(33);
  EXPECT_EQ(moonYear, 2013);
  EXPECT_EQ(moonMonth, 12);
  Key(34);
  EXPECT_EQ(moonYear, 2014);
  EXPECT_EQ(moonMonth, 1);
  EXPECT_EQ(moonDay, 8);  // a month step keeps the day

  // The 8th (the first quarter) and a cell past the month.
  const int first = MoonCalendarFirstColumn(2014, 1);
  formtest::ClearAlerts();
  TapCell((first + 7) / 7, (first + 7) % 7);
  ASSERT_EQ(formtest::Alerts().size(), 1u);
  const std::string box = formtest::Alerts()[0];
  EXPECT_NE(box.find("\x95 Transit   "), std::string::npos) << box;
  EXPECT_NE(box.find("\x95 Phase    5"), std::string::npos) << box;  // about half lit at noon
  EXPECT_NE(box.find("\nMagnitude\n"), std::string::npos) << box;
  formtest::ClearAlerts();
  TapCell(5, 1);
  EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{"Please click on one Moon.\n"});

  // Map and back: the calendar again.
  Page(kMoonPageMap);
  ASSERT_EQ(GetActiveFormId(), kMoonMapFormId);
  formtest::Tap(kMoonMapBackButton);
  ASSERT_EQ(GetActiveFormId(), kMoonAssistantFormId);
  EXPECT_EQ(moonPage, kMoonPageCalendar);
  EXPECT_EQ(GetListSelection(kMoonPageList), 0);
}

// Below a month's last week the calendar shows the page's plain background:
// no band of a sixth week without days, and nothing left of a longer month.
TEST_F(MoonForms, TheCalendarLeavesNothingBelowTheMonthsLastWeek) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    formtest::Tap(homeMoon);
    ASSERT_EQ(GetActiveFormId(), kMoonAssistantFormId);
    auto sixthWeekPlain = [] {
      const int top = static_cast<int>(37 * screenScaleY) + 5 * calendarCellHeight;
      const uint16_t plain = ScreenPixel(moonFormWidth - 1, top + 2);
      int other = 0;
      for (int y = top; y < top + calendarCellHeight; ++y)
        for (int x = 0; x < moonFormWidth; ++x) other += ScreenPixel(x, y) != plain;
      return other;
    };
    EXPECT_EQ(sixthWeekPlain(), 0) << "January 2014 has five weeks";
    Key(34);
    Key(34);
    ASSERT_EQ(moonMonth, 3);
    EXPECT_GT(sixthWeekPlain(), 0) << "March 2014 ends in a sixth week";
    Key(33);
    ASSERT_EQ(moonMonth, 2);
    EXPECT_EQ(sixthWeekPlain(), 0) << "February 2014 has five weeks";
  }
}

// A month stepped in the assistant is the assistant's own: it stays after
// the Moon map and back, and the program's time stays the clock's; another
// place stored in the Location form drops it for the program's moment.
TEST_F(MoonForms, AMonthSteppedHereStaysTheAssistantsUntilTheProgramsStateChanges) {
  StartProgram();
  formtest::Tap(homeMoon);
  ASSERT_EQ(moonMonth, 1);
  Key(34);
  Key(34);
  ASSERT_EQ(moonMonth, 3);
  Page(kMoonPageMap);
  ASSERT_EQ(GetActiveFormId(), kMoonMapFormId);
  EXPECT_EQ(moonMapMonth, 1);  // the map shows the program's moment
  formtest::Tap(kMoonMapBackButton);
  ASSERT_EQ(GetActiveFormId(), kMoonAssistantFormId);
  EXPECT_EQ(moonYear, 2014);
  EXPECT_EQ(moonMonth, 3);
  char date[kDateTextSize];
  FormatDate(date, sizeof date, 1, 3, 2014);
  EXPECT_EQ(formtest::Text(kMoonDateLabel), date);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().month, 1);

  formtest::StoreSydneyFromHome();
  formtest::Tap(homeMoon);
  ASSERT_EQ(GetActiveFormId(), kMoonAssistantFormId);
  // 21:00 UT on 8 January is 07:00 on the 9th in Sydney.
  EXPECT_EQ(moonMonth, 1);
  EXPECT_EQ(moonDay, 9);
  EXPECT_EQ(moonHour, 7);
  EXPECT_TRUE(ProgramMomentIsNow());
}

TEST_F(MoonForms, FeatureAndTerminatorPagesFollowTheirListsAndFreeThemAtTheStop) {
  StartProgram();
  formtest::Tap(homeMoon);
  Page(kMoonPageFeatures);
  ASSERT_EQ(moonPage, kMoonPageFeatures);
  EXPECT_EQ(moonFeatureSel, 0);
  Key(34);  // at the first feature: stays
  EXPECT_EQ(moonFeatureSel, 0);
  formtest::Pick(kMoonFeatureTrigger, kMoonFeatureList, 896);
  EXPECT_EQ(moonFeatureSel, 896);
  Key(33);  // at the last: stays
  EXPECT_EQ(moonFeatureSel, 896);

  formtest::Pick(kMoonTypeTrigger, kMoonTypeList, 2);  // Crater
  EXPECT_EQ(moonFeatureSel, 0);
  MoonFeatureRecord rec;
  ASSERT_EQ(GetIndexedMoonFeature(0, &rec), 1);
  EXPECT_EQ(rec.type, 2);
  PopupCtl* trigger = GetPopupCtl(GetActiveForm(), kMoonFeatureTrigger);
  ASSERT_NE(trigger, nullptr);
  EXPECT_STREQ(trigger->label, rec.name);

  // The terminator some hours after the first quarter: away from the poles,
  // features near the centre meridian.
  Page(kMoonPageTerminator);
  ASSERT_EQ(moonPage, kMoonPageTerminator);
  EXPECT_TRUE(moonFeatureIndex.empty());  // released by the page
  HWND list = GetDlgItem(GetActiveForm(), kMoonTerminatorList);
  const int rows = GetListCount(list);
  ASSERT_GT(rows, 5);
  for (int i = 0; i < rows; ++i) {
    ASSERT_EQ(GetMoonRecord(terminatorList[static_cast<size_t>(i)], &rec), 1);
    if (std::fabs(rec.latitude) < 60) {
      EXPECT_LT(std::fabs(rec.longitude), 30.0) << rec.name;
    }
  }
  formtest::Tap(kMoonHeadSize);
  for (int i = 1; i < rows; ++i) EXPECT_LE(CompareTerminatorSize(terminatorList[i - 1], terminatorList[i]), 0);
  formtest::Tap(kMoonHeadLat);
  for (int i = 1; i < rows; ++i) EXPECT_LE(CompareTerminatorLatitude(terminatorList[i - 1], terminatorList[i]), 0);
  formtest::Pick(kMoonSizeTrigger, kMoonSizeList, 3);  // ">120km"
  const int big = GetListCount(GetDlgItem(GetActiveForm(), kMoonTerminatorList));
  ASSERT_GT(big, 0);
  ASSERT_LT(big, rows);
  for (int i = 0; i < big; ++i) {
    GetMoonRecord(terminatorList[static_cast<size_t>(i)], &rec);
    EXPECT_GE(rec.diameter, 120.0f) << rec.name;
  }
  // A row of the list, then the Features page at All: that feature.
  SetListSelection(kMoonTerminatorList, 1);
  SendMessage(GetActiveForm(), WM_COMMAND, kMoonTerminatorList, 0);
  RunUntilIdle();
  EXPECT_EQ(terminatorRow, 1);
  MoonFeatureRecord chosen;
  ASSERT_EQ(GetMoonRecord(terminatorList[1], &chosen), 1);
  Page(kMoonPageFeatures);
  EXPECT_EQ(moonTypeFilter, 0);
  ASSERT_EQ(GetIndexedMoonFeature(moonFeatureSel, &rec), 1);
  EXPECT_STREQ(rec.name, chosen.name);

  Page(kMoonPageTerminator);
  StopProgram();
  EXPECT_TRUE(terminatorList.empty());
  EXPECT_TRUE(moonFeatureIndex.empty());
}

// Filtered by size the Terminator list can come back empty: its rows then
// say why, a tap on them chooses nothing and the page shows no feature; the
// filter set back to "All" at the same moment fills the list again.
TEST_F(MoonForms, AnEmptyTerminatorListSaysWhy) {
  StartProgram();
  formtest::Tap(homeMoon);
  Page(kMoonPageTerminator);
  formtest::Pick(kMoonSizeTrigger, kMoonSizeList, 3);  // ">120km"
  // The first moment of January 2014, six hours apart, without a feature of
  // 120 km or more in the terminator's band.
  std::vector<int> found(kTerminatorListSize);
  int day = 0, hour = 0;
  for (int h = 0; h < 31 * 24 && day == 0; h += 6) {
    const double jd = DateTimeToJD(2014, 1, 1 + h / 24, h % 24, 0, 0, currentLocation.gmtOffset);
    if (FindTerminatorFeatures(jd, found.data(), kTerminatorListSize, 120, 5) == 0) day = 1 + h / 24, hour = h % 24;
  }
  ASSERT_GT(day, 0);
  moonYear = 2014, moonMonth = 1, moonDay = day, moonHour = hour, moonMinute = 0;
  terminatorRow = -1;
  const std::vector<TextDrawn> texts = everypage::TextsDrawnDuring([] { Page(kMoonPageTerminator); });
  EXPECT_EQ(terminatorFound, 0);
  HWND list = GetDlgItem(GetActiveForm(), kMoonTerminatorList);
  EXPECT_EQ(GetListCount(list), 2);
  bool said = false, figures = false;
  for (const TextDrawn& t : texts) {
    said = said || t.text == "None over 120 km";
    figures = figures || t.text == "Latitude";
  }
  EXPECT_TRUE(said);
  EXPECT_FALSE(figures);
  SetListSelection(kMoonTerminatorList, 1);
  SendMessage(GetActiveForm(), WM_COMMAND, kMoonTerminatorList, 0);
  RunUntilIdle();
  EXPECT_EQ(terminatorRow, 0);
  EXPECT_EQ(GetListSelection(kMoonTerminatorList), -1);
  formtest::Pick(kMoonSizeTrigger, kMoonSizeList, 0);  // "All"
  EXPECT_GT(terminatorFound, 0);
  EXPECT_EQ(GetListCount(GetDlgItem(GetActiveForm(), kMoonTerminatorList)), terminatorFound);
}

TEST_F(MoonForms, WithoutTheDatabaseTheFeaturePagesSendBackToTheCalendar) {
  StartProgram();
  DbClose(&moonDatabasePtr);
  formtest::Tap(homeMoon);
  for (int page : {kMoonPageFeatures, kMoonPageTerminator}) {
    formtest::ClearAlerts();
    Page(page);
    EXPECT_EQ(formtest::Alerts(), std::vector<std::string>{
                                      "Moon database not found.\nPlease install noctivane_moon.pdb\nThis module can't be used."});
    EXPECT_EQ(moonPage, kMoonPageCalendar);
  }
}

TEST_F(MoonForms, MonthTablesFillTheScreen) {
  StartProgram();
  formtest::Tap(homeMoon);
  // Each table says its times are local.
  for (int page : {kMoonPageRiseSet, kMoonPageDarkHours, kMoonPageVisibility}) {
    EXPECT_TRUE(everypage::DrawsTextContaining("local time (LT)", [&] { Page(page); })) << page;
    EXPECT_EQ(moonPage, page);
  }
  const MoonTableLayout l = MoonMonthTableLayout();
  EXPECT_EQ(l.columnWidth, 120);
  EXPECT_EQ(l.columns, 2);
  EXPECT_EQ(l.rowHeight, 16);
  EXPECT_EQ(l.rows, 16);  // and a line saying the times are local
  EXPECT_EQ(l.days, 32);
}

TEST_F(MoonForms, MapZoomsTapsStepsTheHourAndDescribesTheFeature) {
  StartProgram();
  formtest::Tap(homeMoon);
  Page(kMoonPageMap);
  ASSERT_EQ(GetActiveFormId(), kMoonMapFormId);
  EXPECT_EQ(moonImageSize, 320);
  EXPECT_EQ(moonMapView.width, 240);  // the 320 picture is wider than the screen
  EXPECT_EQ(moonMapDestX, 0);
  formtest::ClearAlerts();
  formtest::Tap(kMoonMapInfoButton);
  EXPECT_EQ(formtest::Alerts(),
            std::vector<std::string>{"Please select first a feature by clicking on the map.\n"});

  formtest::Tap(kMoonMapZoomIn);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(GetActiveForm(), kMoonMapBackButton)));
  EXPECT_EQ(moonMapZoom, 2);
  EXPECT_EQ(moonImageSize, 960);
  // A tap on Copernicus.
  const MoonFeatureRecord copernicus = Named("Copernicus");
  const int x = copernicus.mapX - moonMapScrollX + moonMapDestX;
  const int y = copernicus.mapY - moonMapScrollY + static_cast<int>(24 * screenScaleY) + moonMapDestY;
  if (x > 0 && x < 240 && y > 30 && y < 290) {
    formtest::TapAt(x, y);
    MoonFeatureRecord rec;
    ASSERT_EQ(GetIndexedMoonFeature(moonFeatureSel, &rec), 1);
    EXPECT_STREQ(rec.name, "Copernicus");
  }
  // A feature picked from the list under a type filter, then its box.
  formtest::Pick(kMoonMapTypeTrigger, kMoonMapTypeList, 2);  // Crater
  formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, 3);
  MoonFeatureRecord crater;
  ASSERT_EQ(GetIndexedMoonFeature(3, &crater), 1);
  formtest::ClearAlerts();
  formtest::Tap(kMoonMapInfoButton);
  ASSERT_EQ(formtest::Alerts().size(), 1u);
  EXPECT_EQ(formtest::Alerts()[0].rfind(std::string("Crater  ") + crater.name + "\n", 0), 0u) << formtest::Alerts()[0];
  EXPECT_TRUE(formtest::AlertContaining("Dates of best visibility"));

  // Right steps the map's own time by an hour, left back; the program's
  // time stays the clock's.
  const int hour = moonMapHour;
  for (int i = 0; i < 3; ++i) Key(39);
  EXPECT_EQ(moonMapHour, (hour + 3) % 24);
  Key(37);
  EXPECT_EQ(moonMapHour, (hour + 2) % 24);
  EXPECT_EQ(moonFeatureSel, -1);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().hour, hour);
  formtest::Tap(kMoonMapBackButton);
  EXPECT_EQ(GetActiveFormId(), kMoonAssistantFormId);
  EXPECT_EQ(moonImageWindow, nullptr);
  // The map again: the hour the keys chose is still its own.
  Page(kMoonPageMap);
  EXPECT_EQ(moonMapHour, (hour + 2) % 24);
}

// The Moon map's heading says which time is which: the program's moment in
// local time ("LT") and the last new Moon before it in UT ("UT"). Published
// new Moons: 2024-02-09 22:59 UT and 2024-03-10 09:00 UT; at 09:30 local in
// Lyon (08:30 UT) on March 10 the last one is still February's.
TEST_F(MoonForms, TheMapHeadingMarksLocalAndUniversalTimes) {
  const struct {
    platform::UtcDateTime now;  // the clock, UT: Lyon is an hour ahead in March
    int day, hour, minute;      // the new Moon, UT
  } cases[] = {{{2024, 3, 5, 20, 30, 0}, 9, 22, 59}, {{2024, 3, 10, 8, 30, 0}, 9, 22, 59},
               {{2024, 3, 10, 9, 30, 0}, 10, 9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.now.day) + " " + std::to_string(c.now.hour));
    SetClock(c.now);
    StartProgram();
    formtest::Open(kMoonMapFormId);
    ASSERT_EQ(GetActiveFormId(), kMoonMapFormId);
    char line1[64], line2[64];
    MoonPhaseInfoLines(CivilTime{moonMapYear, moonMapMonth, moonMapDay, moonMapHour, moonMapMinute, 0}, line1,
                       sizeof line1, line2, sizeof line2);
    const std::string local = line1, ut = line2;
    char hm[8];
    std::snprintf(hm, sizeof hm, "%02d:%02d", c.now.hour + 1, c.now.minute);  // local
    EXPECT_EQ(local.substr(local.size() - 8), std::string(hm) + " LT") << local;
    ASSERT_GT(ut.size(), 14u);
    EXPECT_EQ(ut.substr(0, 5), "New: ");
    EXPECT_EQ(ut.substr(ut.size() - 3), " UT") << ut;
    const int hour = std::stoi(ut.substr(ut.size() - 8, 2)), minute = std::stoi(ut.substr(ut.size() - 5, 2));
    EXPECT_NEAR(hour * 60 + minute, c.hour * 60 + c.minute, 3) << ut;
    EXPECT_NE(ut.find(c.day == 9 ? "09" : "10"), std::string::npos) << ut;
    EXPECT_NE(ut.find(c.day == 9 ? "02" : "03"), std::string::npos) << ut;
    if (c.now.day == 5) {
      EXPECT_TRUE(formtest::WriteScreenshotOf("moonmap", "heading"));
    }
    StopProgram();
  }
}

TEST_F(MoonForms, MapTapReadsTheMirroredPicture) {
  StartProgram();
  formtest::Open(kMoonMapFormId);
  formtest::Tap(kMoonMapZoomIn);
  formtest::Pick(kMoonMapOrientTrigger, kMoonMapOrientList, 3);  // left to right
  EXPECT_EQ(moonMapFlipX, 1);
  EXPECT_EQ(moonMapFlipY, 0);
  // A pen that moves 3 pixels is a tap and names a feature; one that moves
  // 6 pixels drags the map and names none.
  BindFormAsDrawTarget(GetActiveForm());
  moonFeatureSel = -1;
  ASSERT_EQ(MoonMapPenDown(120, 150), 1);
  EXPECT_EQ(MoonMapPenDrag(123, 150), 0);
  MoonMapPenUp(123, 150);
  EXPECT_GE(moonFeatureSel, 0);
  moonFeatureSel = -1;
  const int scroll = moonMapScrollX;
  MoonMapPenDown(120, 150);
  EXPECT_EQ(MoonMapPenDrag(126, 150), 1);
  MoonMapPenUp(126, 150);
  EXPECT_EQ(moonFeatureSel, -1);
  EXPECT_EQ(moonMapScrollX, std::max(scroll - 6, 0));

  moonMapScrollX = moonMapScrollY = 0;
  int mx = 0, my = 0;
  MoonMapTapPoint(100, 24 + 50, &mx, &my);
  EXPECT_EQ(mx, 860);
  EXPECT_EQ(my, 50);
}

// A feature's picture: its name, cut at the record's 24 characters, names the
// file; a name that leaves the folder names none, even where the file its
// cleaned-up form names exists.
TEST_F(MoonForms, FeaturePictureNames) {
  StartProgram();
  AddPicture("copernicus.jpg");
  AddPicture("_copernicus.jpg");
  AddPicture("abcdefghijklmnopqrstuvwx.jpg");
  const struct {
    const char* name;
    bool named, shown;
  } cases[] = {
      {"Copernicus", true, true},
      {"Tycho", true, false},  // no file
      {"../Copernicus", false, false},
      {"..Copernicus", false, false},
      {"moon/Copernicus", false, false},
      {"moon\\Copernicus", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoonFeatureRecord rec;
    std::memcpy(rec.name, c.name, std::strlen(c.name));
    char name[25];
    EXPECT_EQ(MoonFeaturePictureName(rec, name), c.named);
    EXPECT_EQ(MoonFeatureHasPicture(rec), c.shown);
  }
  // A name filling the record without its NUL.
  MoonFeatureRecord full;
  std::memcpy(full.name, "ABCDEFGHIJKLMNOPQRSTUVWX", sizeof full.name);
  char name[25];
  ASSERT_TRUE(MoonFeaturePictureName(full, name));
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_TRUE(MoonFeatureHasPicture(full));
}

// The Features and Terminator pages show the picture button for a feature
// with a picture only; its tap opens the picture view on it.
TEST_F(MoonForms, FeaturePagesOfferTheFeaturesPicture) {
  StartProgram();
  AddPicture("copernicus.jpg");
  formtest::Tap(homeMoon);
  Page(kMoonPageFeatures);
  EXPECT_FALSE(Shown(kMoonPictureButton));  // the first feature has none
  MoonFeatureRecord copernicus = Named("Copernicus");
  const int position = FindMoonFeaturePosition(&copernicus);
  ASSERT_GE(position, 0);
  formtest::Pick(kMoonFeatureTrigger, kMoonFeatureList, position);
  ASSERT_TRUE(Shown(kMoonPictureButton));
  // Drawn too: the drop-down's place comes back from the saved screen.
  EXPECT_TRUE(Drawn(kMoonPictureButton));
  EXPECT_EQ(TapPicture(kMoonPictureButton), "copernicus.jpg");
  EXPECT_EQ(imageFolderKind, kImageMoon);
  EXPECT_EQ(GetActiveFormId(), kMoonAssistantFormId);
  Key(33);  // the next feature has none
  EXPECT_FALSE(Shown(kMoonPictureButton));

  // Terminator: the row's feature given a picture, then chosen.
  Page(kMoonPageTerminator);
  EXPECT_FALSE(Shown(kMoonPictureButton));
  ASSERT_GT(GetListCount(GetDlgItem(GetActiveForm(), kMoonTerminatorList)), 1);
  MoonFeatureRecord rec;
  ASSERT_EQ(GetMoonRecord(terminatorList[1], &rec), 1);
  std::string file(rec.name, strnlen(rec.name, sizeof rec.name));
  for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  AddPicture(file + ".jpg");
  SetListSelection(kMoonTerminatorList, 1);
  SendMessage(GetActiveForm(), WM_COMMAND, kMoonTerminatorList, 0);
  RunUntilIdle();
  ASSERT_TRUE(Shown(kMoonPictureButton));
  EXPECT_EQ(TapPicture(kMoonPictureButton), file + ".jpg");
  Key(34);  // back to row 0
  EXPECT_EQ(terminatorRow, 0);
  EXPECT_FALSE(Shown(kMoonPictureButton));
}

// The map shows the button while a feature with a picture is selected.
TEST_F(MoonForms, MapOffersTheSelectedFeaturesPicture) {
  StartProgram();
  AddPicture("copernicus.jpg");
  formtest::Open(kMoonMapFormId);
  EXPECT_FALSE(Shown(kMoonMapPictureButton));
  MoonFeatureRecord copernicus = Named("Copernicus"), tycho = Named("Tycho");
  formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, FindMoonFeaturePosition(&copernicus));
  ASSERT_TRUE(Shown(kMoonMapPictureButton));
  EXPECT_EQ(TapPicture(kMoonMapPictureButton), "copernicus.jpg");
  EXPECT_EQ(GetActiveFormId(), kMoonMapFormId);
  formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, FindMoonFeaturePosition(&tycho));
  EXPECT_FALSE(Shown(kMoonMapPictureButton));
  formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, FindMoonFeaturePosition(&copernicus));
  ASSERT_TRUE(Shown(kMoonMapPictureButton));
  Key(39);  // the hour steps, no feature selected
  EXPECT_EQ(moonFeatureSel, -1);
  EXPECT_FALSE(Shown(kMoonMapPictureButton));
}

// The lit Moon of the Features page reaches down to the bottom row: the
// date, time, back and now controls stay over it after the page's first
// drawing, a pick from its lists and a key.
TEST_F(MoonForms, FeaturesPageKeepsItsBottomRowOverTheLitMoon) {
  StartProgram();
  const int bottomRow[] = {kMoonBackButton, kMoonDateLabel, kMoonTimeLabel, kMoonNowButton};
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    formtest::Tap(homeMoon);
    Page(kMoonPageFeatures);
    ASSERT_EQ(moonPage, kMoonPageFeatures);
    for (int id : bottomRow) EXPECT_TRUE(OnTop(id)) << "first drawing, control " << id;
    MoonFeatureRecord tycho = Named("Tycho");
    formtest::Pick(kMoonFeatureTrigger, kMoonFeatureList, FindMoonFeaturePosition(&tycho));
    for (int id : bottomRow) EXPECT_TRUE(OnTop(id)) << "list pick, control " << id;
    Key(33);
    for (int id : bottomRow) EXPECT_TRUE(OnTop(id)) << "key, control " << id;
  }
}

// The time beside the date at the foot of the feature and terminator pages
// says it is the place's local time, whole in its box at 96 and 192 dpi.
TEST_F(MoonForms, TheTimeAtTheFootSaysItIsLocal) {
  StartProgram();
  for (int dpi : {96, 192}) {
    for (int page : {kMoonPageFeatures, kMoonPageTerminator}) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", " << dpi << " dpi");
      StartIn({false, dpi});
      formtest::Tap(homeMoon);
      Page(page);
      ASSERT_EQ(moonPage, page);
      const Rect box = GetWindowRect(GetDlgItem(GetActiveForm(), kMoonTimeLabel));
      std::string shown;
      for (const TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); }))
        if (t.cell.left >= box.left && t.cell.right <= box.right && t.cell.top >= box.top &&
            t.cell.bottom <= box.bottom)
          shown = t.text;
      // The clock's 21:00 UT is 22:00 at Lyon in January.
      EXPECT_EQ(shown, "22:00 LT");
      EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()), "");
    }
  }
}

// At zoom 2 the map fills the map area down to the bottom band: after a pick
// from the feature list the bottom row's controls are still over it, and
// picking the same row again closes the list without a trace.
TEST_F(MoonForms, MapKeepsItsBottomRowOverTheMapAndClosesTheListOnTheSameRow) {
  StartProgram();
  const MoonFeatureRecord copernicus = Named("Copernicus");
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    moonMapZoom = 1;
    moonFeatureSel = -1;
    moonMapLastPenX = -12345;
    formtest::Open(kMoonMapFormId);
    if (moonMapZoom == 1) formtest::Tap(kMoonMapZoomIn);
    ASSERT_EQ(moonMapZoom, 2);
    auto bottomRowOnTop = [](const char* after) {
      for (int id : {kMoonMapBackButton, kMoonMapOrientTrigger, kMoonMapInfoButton, kMoonMapFeatureTrigger})
        EXPECT_TRUE(OnTop(id)) << after << ", control " << id;
    };
    const int position = FindMoonFeaturePosition(&copernicus);
    formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, position);
    ASSERT_EQ(moonFeatureSel, position);
    bottomRowOnTop("list pick");
    const std::vector<uint16_t> shown = WholeScreen();
    formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, position);
    EXPECT_FALSE(Shown(kMoonMapFeatureList));
    EXPECT_TRUE(WholeScreen() == shown) << "the list is still drawn on the map";
    Key(39);
    bottomRowOnTop("an hour later");
  }
}

// The map's zoom button is on the bottom row at both densities, so the whole
// Moon and the large map are a tap apart also on a double-density screen,
// which opens on the large map.
TEST_F(MoonForms, TheMapsZoomButtonTakesTheUserBetweenTheWholeMoonAndTheLargeMap) {
  StartProgram();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    moonMapZoom = 1;
    formtest::Open(kMoonMapFormId);
    if (moonMapZoom == 1) formtest::Tap(kMoonMapZoomIn);
    ASSERT_EQ(moonMapZoom, 2);
    for (int zoom : {2, 1, 2}) {
      SCOPED_TRACE(zoom);
      ASSERT_EQ(moonMapZoom, zoom);
      const int shown = zoom == 2 ? kMoonMapZoomOut : kMoonMapZoomIn;
      const int hidden = zoom == 2 ? kMoonMapZoomIn : kMoonMapZoomOut;
      EXPECT_FALSE(Shown(hidden));
      ASSERT_TRUE(Shown(shown));
      const Rect r = GetWindowRect(formtest::Control(shown));
      int width = 0, height = 0;
      GetDisplayExtent(&width, &height);
      EXPECT_GE(r.left, 0);
      EXPECT_LE(r.right, width);
      EXPECT_GE(r.top, height - 22 * dpi / 96) << "above the bottom band";
      EXPECT_LE(r.bottom, height);
      EXPECT_TRUE(OnTop(shown));
      formtest::Tap(shown);
    }
  }
}

TEST_F(MoonForms, Screens) {
  StartProgram();
  const char* pages[] = {"calendar", "map", "features", "terminator", "riseset", "darkhours", "visibility"};
  for (int page : {0, 2, 3, 4, 5, 6}) {
    formtest::Screenshot("moon", pages[page], [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      StartIn(mode);
      formtest::Tap(homeMoon);
      if (page != 0) Page(page);
    });
  }
  for (int zoom : {1, 2}) {
    formtest::Screenshot("moonmap", zoom == 1 ? "zoom1" : "zoom2",
                         [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
                           StartIn(mode);
                           moonMapZoom = 1;
                           formtest::Open(kMoonMapFormId);
                           if (zoom == 2 && moonMapZoom == 1) formtest::Tap(kMoonMapZoomIn);
                           if (zoom == 1 && moonMapZoom == 2) formtest::Tap(kMoonMapZoomOut);
                         });
  }
  // The map at zoom 2 after a pick from the feature list.
  MoonFeatureRecord tycho = Named("Tycho");
  formtest::Screenshot("moonmap", "zoom2_pick", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    moonMapZoom = 1;
    moonFeatureSel = -1;
    formtest::Open(kMoonMapFormId);
    if (moonMapZoom == 1) formtest::Tap(kMoonMapZoomIn);
    formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, FindMoonFeaturePosition(&tycho));
  });
  // The picture buttons: Copernicus has a picture, and so has the first
  // feature near the terminator.
  AddPicture("copernicus.jpg");
  MoonFeatureRecord copernicus = Named("Copernicus");
  formtest::Screenshot("moon", "features_picture", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Tap(homeMoon);
    Page(kMoonPageFeatures);
    formtest::Pick(kMoonFeatureTrigger, kMoonFeatureList, FindMoonFeaturePosition(&copernicus));
  });
  formtest::Screenshot("moon", "terminator_picture", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Tap(homeMoon);
    Page(kMoonPageTerminator);
    MoonFeatureRecord first;
    if (GetMoonRecord(terminatorList[0], &first)) {
      std::string file(first.name, strnlen(first.name, sizeof first.name));
      for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      AddPicture(file + ".jpg");
    }
    Key(33);
    Key(34);
  });
  formtest::Screenshot("moonmap", "picture", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    moonMapZoom = 1;
    moonFeatureSel = -1;
    formtest::Open(kMoonMapFormId);
    formtest::Pick(kMoonMapFeatureTrigger, kMoonMapFeatureList, FindMoonFeaturePosition(&copernicus));
  });
}
