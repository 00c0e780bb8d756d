// The eclipse assistant worked through the real program at Lyon, with the
// clock in January 2024: the list and its filter, the pages' alerts and
// help, the place and time entries, and the computed circumstances against
// published figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "eclipse/besselian.h"
#include "eclipse/centralline.h"
#include "eclipse/eclipselist.h"
#include "eclipse/shadow.h"
#include "eclipse/ui/eclipse_form.h"
#include "satellite/ui/sat_form.h"
#include "state/moment.h"
#include "ephem/samplecache.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/eclipse/published.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

namespace {

using namespace platform;

std::string Row(const EclipseRecord& r) {
  static const char* const kTypes[] = {"", "Penumbral", "Partial", "Annular", "Total", "Hybrid"};
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %s %s", r.year, r.month, r.day, r.body == 1 ? "Sun" : "Moon",
                kTypes[static_cast<int>(r.type)]);
  return text;
}

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int i = 0; i < eclipseCount; ++i) rows.push_back(Row(eclipseList[i]));
  return rows;
}

double Hours(int h, int m, int s) { return h + m / 60.0 + s / 3600.0; }

class EclipseFormTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePreset("lyon");
    SetClock({2024, 1, 5, 21, 30, 0});
    eclipseForm = EclipseFormState{};
  }
  void TearDown() override {
    eclipseForm = EclipseFormState{};
    ProgramTest::TearDown();
  }
  void OpenFromHome() {
    StartProgram();
    formtest::Tap(homeEclipse);
    ASSERT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
  }
  // A tap on a row of the list.
  void Select(int row) {
    SetListSelection(kEclList, row);
    SendMessage(currentFormWnd, WM_COMMAND, kEclList, 0);
    RunUntilIdle();
  }
  // The form opened from home on the Info page of the list's solar eclipse
  // of that month.
  void OpenSolarInfo(int year, int month) {
    OpenFromHome();
    const int row = SolarRow(year, month);
    ASSERT_GE(row, 0);
    Select(row);
    formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  }
  // The row of the list's solar eclipse of that month, -1 when none.
  static int SolarRow(int year, int month) {
    for (int i = 0; i < eclipseCount; ++i)
      if (eclipseList[i].body == 1 && eclipseList[i].year == year && eclipseList[i].month == month) return i;
    return -1;
  }
  void Command(int id) {
    SendMessage(currentFormWnd, WM_COMMAND, id, 0);
    RunUntilIdle();
  }
  void Drag(int x0, int y0, int x1, int y1) {
    const HWND form = currentFormWnd;
    SendMessage(form, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x0, y0));
    SendMessage(form, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x1, y1));
    SendMessage(form, WM_LBUTTONUP, 0, MakeLParam(x1, y1));
    RunUntilIdle();
  }
  // Where a place lies on the Map page as it is scrolled now.
  static void MapPoint(double lat, double lon, int* x, int* y) {
    *x = static_cast<int>((180.0 - lon) * kLargeMapPixelsPerDegLon) + eclipseForm.mapOffsetX;
    *y = static_cast<int>((90.0 - lat) * kLargeMapPixelsPerDegLat) + eclipseForm.mapOffsetY + eclipseForm.mapRect.y;
  }
  // True when the screen shows text in that font from x on the line at y
  // (give or take a few pixels up or down), and nothing else up to after
  // pixels after it (a few when not given): the rows of ink of the text,
  // drawn on its own, fall on the same pixels as the ink on the screen there,
  // the page's background being the colour most of those pixels have.
  static bool ShowsText(const std::string& text, platform::Font* font, int x, int y, int after = -1) {
    Surface* picture = CreateSurface(1, 1, true);
    Dc* dc = CreateDc(picture);
    SelectFont(dc, font);
    const Size size = GetTextExtent(dc, text.c_str(), static_cast<int>(text.size()));
    DeleteDc(dc);
    DestroySurface(picture);
    const int width = size.cx + (after < 0 ? SX(4) : after), height = size.cy;
    picture = CreateSurface(width, height, true);
    dc = CreateDc(picture);
    SelectFont(dc, font);
    FillRectColor(dc, Rect{0, 0, width, height}, MakeColorRef(255, 255, 255));
    SetTextColor(dc, MakeColorRef(0, 0, 0));
    SetBkColor(dc, MakeColorRef(255, 255, 255));
    TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    const uint16_t white = ColorRefToPixel(MakeColorRef(255, 255, 255));
    auto ink = [&](int i, int j) { return GetSurfacePixel(picture, i, j) != white; };
    int top = height, bottom = -1;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i)
        if (ink(i, j)) top = std::min(top, j), bottom = std::max(bottom, j);
    const Surface* screen = Framebuffer();
    bool found = false;
    for (int dy = -SY(4); dy <= SY(8) && !found && bottom >= top; ++dy) {
      std::map<uint16_t, int> counts;
      for (int j = top; j <= bottom; ++j)
        for (int i = 0; i < width; ++i) ++counts[GetSurfacePixel(screen, x + i, y + dy + j)];
      uint16_t background = 0;
      int most = 0;
      for (const auto& [colour, n] : counts)
        if (n > most) most = n, background = colour;
      bool same = true;
      for (int j = top; j <= bottom && same; ++j)
        for (int i = 0; i < width && same; ++i)
          same = ink(i, j) == (GetSurfacePixel(screen, x + i, y + dy + j) != background);
      found = same;
    }
    DeleteDc(dc);
    DestroySurface(picture);
    return found;
  }
  // The pixels of the columns [x0, x1) from row y0 to row y1 that differ
  // from the colour most of them have.
  static int Stray(int x0, int x1, int y0, int y1) {
    const Surface* screen = Framebuffer();
    std::map<uint16_t, int> counts;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ++counts[GetSurfacePixel(screen, x, y)];
    int most = 0, all = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n), all += n;
    return all - most;
  }
  static std::vector<uint16_t> MapPixels() {
    const Rectangle& r = eclipseForm.mapRect;
    const Surface* screen = Framebuffer();
    std::vector<uint16_t> pixels;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) pixels.push_back(GetSurfacePixel(screen, x, y));
    return pixels;
  }
};

TEST_F(EclipseFormTest, HomeEclipseListsTheTwelveEclipsesFromJanuaryFirst) {
  OpenFromHome();
  EXPECT_EQ(formtest::Text(kEclTitle), "EclipseAssistant");
  EXPECT_EQ(GetListItemCount(kEclList), 12);
  EXPECT_EQ(formtest::Text(kEclYear), "2024");
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "2024/03/25 Moon Penumbral", "2024/04/08 Sun Total",     "2024/09/18 Moon Partial",
                        "2024/10/02 Sun Annular",    "2025/03/14 Moon Total",    "2025/03/29 Sun Partial",
                        "2025/09/07 Moon Total",     "2025/09/21 Sun Partial",   "2026/02/17 Sun Annular",
                        "2026/03/03 Moon Total",     "2026/08/12 Sun Total",     "2026/08/28 Moon Partial"}));
  // The first row is selected and computed.
  EXPECT_EQ(eclipseForm.selected, 0);
  EXPECT_GE(eclipseList[0].separation, 0);

  // "Moon Partial" and "Sun Hybrid", the two kinds the list shows: the
  // partial lunar eclipses of the Swiss Ephemeris (tests/eclipse/data) and
  // the hybrid ones of NASA's list from the same date.
  const struct {
    int row;
    std::vector<std::string> first;
  } kinds[] = {{6, {"2024/09/18 Moon Partial", "2026/08/28 Moon Partial", "2028/01/12 Moon Partial",
                    "2028/07/06 Moon Partial"}},
               {2, {"2031/11/14 Sun Hybrid", "2049/11/25 Sun Hybrid", "2050/05/20 Sun Hybrid"}}};
  for (const auto& k : kinds) {
    formtest::Pick(kEclFilterTrigger, kEclFilterList, k.row);
    ASSERT_GE(static_cast<std::size_t>(eclipseCount), k.first.size());
    const std::vector<std::string> shown = Rows();
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(k.first.size())), k.first);
  }

  // "Moon Total": only the total lunar eclipses from the same date.
  formtest::Pick(kEclFilterTrigger, kEclFilterList, 5);
  ASSERT_GE(eclipseCount, 4);
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
            (std::vector<std::string>{"2025/03/14 Moon Total", "2025/09/07 Moon Total", "2026/03/03 Moon Total",
                                      "2028/12/31 Moon Total"}));
  EXPECT_EQ(eclipseForm.selected, 0);

  // Leaving and coming back keeps the year, filter and selection, on List.
  Select(2);
  formtest::Pick(kEclPageTrigger, kEclPageList, 2);
  EXPECT_EQ(eclipseForm.page, 2);
  formtest::Tap(kEclBack);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(eclipseCount, 0);
  formtest::Tap(homeEclipse);
  ASSERT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
  EXPECT_EQ(eclipseForm.page, 0);
  EXPECT_EQ(eclipseForm.filterIndex, 5);
  EXPECT_EQ(eclipseForm.selected, 2);
  EXPECT_EQ(Row(eclipseList[2]), "2026/03/03 Moon Total");
}

// The year set through the date box as a user does: a tap on the year, the
// Julian date in the JD field, JD, then Ok.
void SetYearThroughTheDateBox(const char* jd) {
  bool seen = false;
  uitest::ModalProbe probe([&] {
    HWND date = GetActiveForm();
    if (!dateTimeFormModal || date == nullptr) return;
    seen = true;
    SetField(dtJdField, jd);
    SendMessage(date, WM_COMMAND, dtJdButton, 0);
    SendMessage(date, WM_COMMAND, dtOkButton, 0);
  });
  formtest::Tap(kEclYear);
  EXPECT_TRUE(seen) << "no date box";
}

// The program's moment set on the home form's clock: the date box with the
// Julian date typed (or its Now), then Ok.
void SetProgramMomentOnHome(const char* jd) {
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  bool seen = false;
  uitest::ModalProbe probe([&] {
    HWND date = GetActiveForm();
    if (!dateTimeFormModal || date == nullptr) return;
    seen = true;
    if (jd != nullptr) {
      SetField(dtJdField, jd);
      SendMessage(date, WM_COMMAND, dtJdButton, 0);
    } else {
      SendMessage(date, WM_COMMAND, dtNowButton, 0);
    }
    SendMessage(date, WM_COMMAND, dtOkButton, 0);
  });
  InjectTapOn(GetDlgItem(currentFormWnd, homeClock));
  RunUntilIdle();
  EXPECT_TRUE(seen) << "no date box";
}

// The year stepped in the form and the eclipse chosen are the form's own:
// they stay when the form is left and opened again, also after a new place
// (nothing the form shows depends on it), and go when the program's moment
// changes, the list then starting in the program's year.
TEST_F(EclipseFormTest, ItsOwnYearAndEclipseStayUntilTheProgramsMomentChanges) {
  OpenFromHome();
  SetYearThroughTheDateBox("2461406.458333");  // 2027 January 1, 0h at Lyon
  ASSERT_EQ(formtest::Text(kEclYear), "2027");
  Select(3);
  formtest::Tap(kEclBack);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  formtest::Tap(homeEclipse);
  EXPECT_EQ(eclipseForm.year, 2027);
  EXPECT_EQ(formtest::Text(kEclYear), "2027");
  EXPECT_EQ(eclipseForm.selected, 3);

  formtest::Tap(kEclBack);
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Type(kLocLatField, "33 52 00 S");
  formtest::Type(kLocLonField, "151 12 30 E");
  formtest::Type(kLocGmtField, "600");
  formtest::Tap(kLocOkButton);
  ASSERT_EQ(currentLocation.gmtOffset, 600);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  formtest::Tap(homeEclipse);
  EXPECT_EQ(formtest::Text(kEclYear), "2027");
  EXPECT_EQ(eclipseForm.selected, 3);

  formtest::Tap(kEclBack);
  SetProgramMomentOnHome("2460816.5");  // 2025 May 21
  ASSERT_EQ(ProgramMoment().year, 2025);
  formtest::Tap(homeEclipse);
  EXPECT_EQ(formtest::Text(kEclYear), "2025");
  EXPECT_EQ(eclipseForm.selected, 0);
  EXPECT_EQ(Row(eclipseList[0]), "2025/03/14 Moon Total");
}

// The Info page's Set buttons work on the form's own time and place: the
// program's time, given back to the clock by Now on the home form, still
// follows it afterwards, and the satellites' foot says it is now.
TEST_F(EclipseFormTest, InfoSetLeavesTheProgramsTimeTheClocks) {
  StartProgram();
  SetProgramMomentOnHome(nullptr);
  ASSERT_TRUE(ProgramMomentIsNow());
  formtest::Tap(homeEclipse);
  SetYearThroughTheDateBox("2461406.458333");
  const int row = SolarRow(2027, 8);
  ASSERT_GE(row, 0);
  Select(row);
  formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  formtest::Tap(kEclSetPlace);
  formtest::Tap(kEclSetTime);
  formtest::Tap(kEclBack);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_TRUE(ProgramMomentIsNow());
  UseManualClock({2024, 1, 5, 21, 37, 0}, TickCountMs());
  AdvanceTime(1500);
  const CivilTime now = ProgramMoment();
  EXPECT_EQ(now.hour * 60 + now.minute, 22 * 60 + 37);  // Lyon, UT + 1
  formtest::Tap(homeSatellite);
  ASSERT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
  EXPECT_EQ(formtest::Text(kSatTimeLabel), "22:37 LT");
}

TEST_F(EclipseFormTest, TheYearSetAgainWhileATotalSolarEclipseIsSelectedDrawsTheNewList) {
  OpenFromHome();
  SetYearThroughTheDateBox("2460310.458333");
  ASSERT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
  EXPECT_EQ(formtest::Text(kEclYear), "2024");
  const std::vector<std::string> rows = Rows();
  const auto total = std::find(rows.begin(), rows.end(), "2024/04/08 Sun Total");
  ASSERT_NE(total, rows.end());
  Select(static_cast<int>(total - rows.begin()));
  SetYearThroughTheDateBox("2461041.458333");
  ASSERT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
  EXPECT_EQ(formtest::Text(kEclYear), "2026");
  ASSERT_GT(eclipseCount, 0);
  EXPECT_EQ(Rows().front(), "2026/02/17 Sun Annular");
}

TEST_F(EclipseFormTest, PagesRefusedForALunarOrPartialEclipseAndHelpTexts) {
  OpenFromHome();
  // Row 0 is the lunar eclipse of 2024 March 25: no Map page.
  formtest::ClearAlerts();
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  EXPECT_TRUE(formtest::AlertContaining("This module is not available for moon eclipse"));
  EXPECT_EQ(eclipseForm.page, 0);

  // The partial eclipse of 2025 March 29: a one-line summary, no pages.
  Select(5);
  EXPECT_EQ(eclipseList[5].body, 1);
  formtest::ClearAlerts();
  formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  EXPECT_TRUE(formtest::AlertContaining("Sorry, this function does not work for Partial Eclipse."));
  EXPECT_EQ(eclipseForm.page, 0);

  const struct {
    int page;
    std::string text;
  } help[] = {
      {0, "\x95 Display the list of the next 12 eclipses.\n\x95 Tap on one to get its best location and greatest "
          "time."},
      {1, "\x95 Display the local circumstance information."},
      {2, "\x95 Display the global path of the eclipse on a world map."},
      {4, "\x95 Display the path of the eclipse on the globe."},
  };
  Select(1);  // 2024 April 8, total
  for (const auto& h : help) {
    SCOPED_TRACE(h.page);
    eclipseForm.page = h.page;
    formtest::ClearAlerts();
    Command(kEclHelp);
    EXPECT_TRUE(formtest::AlertContaining(h.text));
  }
}

// A lunar eclipse has no Map page: picked from the Path page, it is refused,
// and the screen stays as it was, the popup reading "Path" and the page
// drawn.
TEST_F(EclipseFormTest, MapRefusedForALunarEclipseLeavesThePageAndItsPopup) {
  auto screen = [] {
    const Surface* s = Framebuffer();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) pixels.push_back(GetSurfacePixel(s, x, y));
    return pixels;
  };
  OpenFromHome();
  ASSERT_EQ(eclipseList[0].body, 0);
  formtest::Pick(kEclPageTrigger, kEclPageList, 2);
  ASSERT_EQ(eclipseForm.page, 2);
  const std::vector<uint16_t> before = screen();
  formtest::ClearAlerts();
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  EXPECT_TRUE(formtest::AlertContaining("This module is not available for moon eclipse"));
  EXPECT_EQ(eclipseForm.page, 2);
  const PopupCtl* popup = GetPopupCtl(currentFormWnd, kEclPageTrigger);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->selection, 2);
  EXPECT_TRUE(screen() == before);
}

TEST_F(EclipseFormTest, TotalEclipseOf2024April8AgainstPublishedFigures) {
  OpenFromHome();
  Select(1);
  const EclipseRecord& rec = eclipseList[1];
  // Greatest eclipse 18:17 UT, at 25.29 N 104.15 W, central 4m28s.
  EXPECT_NEAR(Hours(rec.hour, rec.minute, rec.second), Hours(18, 17, 0), 1.0 / 60);
  EXPECT_NEAR(eclipseForm.greatestLatitude, 25.29, 0.1);
  EXPECT_NEAR(eclipseForm.greatestLongitude, 104.15, 0.1);
  EXPECT_NEAR(eclipseShadow.centralDuration, 268, 6);
  EXPECT_EQ(eclipseForm.hour, rec.hour);

  // Dallas: partial 17:23:00 - 20:02:40, greatest 18:42:36, totality.
  formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  ASSERT_EQ(eclipseForm.page, 1);
  formtest::Type(kEclLatitude, "32\xB0" "46.8 N");
  formtest::Type(kEclLongitude, "96\xB0" "48.0 W");
  formtest::Tap(kEclSetPlace);
  EXPECT_NEAR(eclipseForm.placeLatitude, 32.78, 1e-6);
  EXPECT_NEAR(eclipseForm.placeLongitude, 96.80, 1e-6);
  // The search from the apparent Sun and Moon steps through the contacts:
  // its times hold to half a minute.
  EXPECT_NEAR(eclipseShadow.partialStart, Hours(17, 23, 0), 30 / 3600.0);
  EXPECT_NEAR(eclipseShadow.greatestTime, Hours(18, 42, 36), 30 / 3600.0);
  EXPECT_NEAR(eclipseShadow.partialEnd, Hours(20, 2, 40), 30 / 3600.0);
  EXPECT_EQ(eclipseShadow.obscuration, 100);
  // The chosen time became the local greatest eclipse.
  const long t = std::lround(eclipseShadow.greatestTime * 3600);
  char chosen[16];
  std::snprintf(chosen, sizeof chosen, "%02ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
  EXPECT_EQ(formtest::Text(kEclTime), chosen);
  // From the fitted elements (a tap on the map) greatest and end hold to
  // 10 s. The first contact comes out 23 s after the published 17:23:00:
  // solved on NASA's own elements it is 17:23:19 already (the core's tests
  // show it), and the fitted elements add 4 s.
  const EclipseLocalContacts c = EclipseContactsAt(32.78, 96.80);
  EXPECT_NEAR(c.start, Hours(17, 23, 0), 25 / 3600.0);
  EXPECT_NEAR(c.greatest, Hours(18, 42, 36), 10 / 3600.0);
  EXPECT_NEAR(c.end, Hours(20, 2, 40), 10 / 3600.0);
  EXPECT_NEAR(c.obscuration, 100, 0.5);
  // At greatest the Moon covers the Sun there; 45 minutes before, in the
  // partial phase, the discs overlap in part.
  const EclipseSunMoonPicture atGreatest = EclipseSunMoonAt(32.78, 96.80, c.greatest);
  EXPECT_LE(std::hypot(atGreatest.dx, atGreatest.dy), 2);
  EXPECT_GT(atGreatest.moonDiameter, atGreatest.sunDiameter);
  const EclipseSunMoonPicture before = EclipseSunMoonAt(32.78, 96.80, c.greatest - 0.75);
  const double apart = std::hypot(before.dx, before.dy);
  EXPECT_LT(apart, (before.sunDiameter + before.moonDiameter) / 2.0);
  EXPECT_GT(apart, (before.moonDiameter - before.sunDiameter) / 2.0 + 5);
  // The greatest-eclipse point stays where the computation put it.
  EXPECT_NEAR(eclipseForm.greatestLatitude, 25.29, 0.1);

  // The Path page draws for it; the Map and Diagram pages open.
  for (int page : {2, 3, 4}) {
    formtest::ClearAlerts();
    formtest::Pick(kEclPageTrigger, kEclPageList, page);
    EXPECT_EQ(eclipseForm.page, page);
    EXPECT_TRUE(formtest::Alerts().empty());
  }
}

// Choosing a solar eclipse fills the Sun and Moon sample caches around its
// greatest eclipse; over the whole eclipse (first to last contact anywhere)
// they answer as the full series do.
TEST_F(EclipseFormTest, ChoosingASolarEclipseFillsTheSampleCaches) {
  FreeSunCache();
  FreeMoonCache();
  OpenFromHome();
  Select(1);
  ASSERT_NE(sunCache.abscissae, nullptr);
  ASSERT_NE(moonCache.abscissae, nullptr);
  constexpr double kArcsec = 4.84813681109536e-6;
  const double jd0 = DateTimeToJD(2024, 4, 8, 0, 0, 0, 0) + DeltaT(2024, 4, 8) / 86400.0;
  for (double hour = 15.7; hour <= 21.0; hour += 0.25) {
    const double T = (jd0 + hour / 24.0 - 2451545.0) / 36525.0;
    double lon = 0, lat = 0, dist = 0, lonC = 0, latC = 0, distC = 0;
    SunPositionVSOP(T, &lon, &lat, &dist);
    SunFromCache(T, &lonC, &latC, &distC);
    EXPECT_LT(std::fabs(std::remainder(lonC - lon, 2 * M_PI)), 0.01 * kArcsec) << hour;
    EXPECT_LT(std::fabs(latC - lat), 0.01 * kArcsec) << hour;
    EXPECT_NEAR(distC, dist, 1e-9) << hour;
    MoonPositionELP(T, &lon, &lat, &dist);
    MoonFromCache(T, &lonC, &latC, &distC);
    EXPECT_LT(std::fabs(std::remainder(lonC - lon, 2 * M_PI)), 0.01 * kArcsec) << hour;
    EXPECT_LT(std::fabs(latC - lat), 0.01 * kArcsec) << hour;
    EXPECT_NEAR(distC, dist, 1e-9) << hour;
  }
}

// One central duration on every page: NASA gives 4m28s at the point of
// greatest eclipse of 2024 April 8 (the List, the Path and the Diagram show
// the record's; the Info page's, at the axis' ground point of the chosen
// time, is the same computation).
TEST_F(EclipseFormTest, OneCentralDurationOnEveryPage) {
  OpenFromHome();
  Select(1);
  const EclipseRecord& rec = eclipseList[1];
  EXPECT_NEAR(rec.duration, 268, 1);
  char text[96];
  FormatEclipseSummary(text, sizeof text, rec);
  char shown[16];
  FormatEclipseDuration(shown, sizeof shown, rec.duration);
  EXPECT_NE(std::string(text).find(shown), std::string::npos);
  for (int page : {2, 4, 1}) formtest::Pick(kEclPageTrigger, kEclPageList, page);
  EXPECT_EQ(eclipseList[1].duration, rec.duration);
  EXPECT_NEAR(eclipseForm.centreDuration, rec.duration, 1.0);
}

std::vector<std::string>* drawnTexts = nullptr;
void NoteDrawnText(DrawWindow*, const std::string& text, const Rectangle&) {
  if (drawnTexts != nullptr) drawnTexts->push_back(text);
}

// The texts the Info page draws while action runs.
std::vector<std::string> TextsDrawnBy(const std::function<void()>& action) {
  std::vector<std::string> texts;
  drawnTexts = &texts;
  const TextWatcher kept = SetTextWatcher(NoteDrawnText);
  action();
  SetTextWatcher(kept);
  drawnTexts = nullptr;
  return texts;
}

std::string Containing(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return t;
  return "";
}

double MagnitudeIn(const std::string& text) {
  const std::size_t at = text.find("m=");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + 2);
}

// The Info page's magnitude is the one at the chosen place, the same at
// every drawing: Madrid sees 2026 August 12 as a partial eclipse of
// magnitude 0.9992-0.9996, its last contact (19:24 UT) after sunset; Dallas
// is in the path of 2024 April 8, local magnitude 1.0156 (NASA's local
// circumstances). The program's Sun is 0.4" wider than the published
// 959.63" and its places at sea level: its magnitudes come out up to
// 0.0005 lower. The time and place lines keep their labels and buttons
// after either "Set".
TEST_F(EclipseFormTest, InfoShowsThePlacesMagnitudeAndMarksContactsAfterSunset) {
  const struct {
    int year;
    const char *lat, *lon;
    double low, high;
    bool inPath;
    const char* afterSunset;  // a contact marked, or nullptr
  } cases[] = {
      {2026, "40\xB0" "25.0 N", "3\xB0" "42.2 W", 0.9992 - 0.0005, 0.9996, false, "19h24m"},
      {2024, "32\xB0" "46.8 N", "96\xB0" "48.0 W", 1.0156 - 0.0006, 1.0156 + 0.0006, true, nullptr},
  };
  auto pixelsOf = [](int id) {
    std::vector<uint16_t> pixels;
    const Rect r = GetWindowRect(formtest::Control(id));
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(GetSurfacePixel(Framebuffer(), x, y));
    return pixels;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    eclipseForm = EclipseFormState{};
    SetClock({c.year, 1, 5, 21, 30, 0});  // a program started in that year lists from it
    screenScaleInt = -1;
    StartIn({false, 96});
    formtest::Tap(homeEclipse);
    int row = -1;
    for (int i = 0; i < eclipseCount; ++i)
      if (eclipseList[i].body == 1 && eclipseList[i].type == kEclipseTotal) row = row < 0 ? i : row;
    ASSERT_GE(row, 0);
    Select(row);
    formtest::Pick(kEclPageTrigger, kEclPageList, 1);
    const std::vector<int> steady = {kEclTimeLabel, kEclSetTime, kEclPlaceLabel, kEclSetPlace};
    std::vector<std::vector<uint16_t>> before;
    for (int id : steady) before.push_back(pixelsOf(id));
    formtest::Type(kEclLatitude, c.lat);
    formtest::Type(kEclLongitude, c.lon);
    const std::vector<std::string> first = TextsDrawnBy([] { formtest::Tap(kEclSetPlace); });
    const std::string line = Containing(first, "m=");
    const double m = MagnitudeIn(line);
    EXPECT_GE(m, c.low) << line;
    EXPECT_LE(m, c.high) << line;
    EXPECT_EQ(line.find("in the path") != std::string::npos, c.inPath) << line;
    // The times here are UT, and the page says so: the eclipse's time and
    // the contacts' heading.
    EXPECT_EQ(formtest::Text(kEclTimeLabel), "Time UT");
    EXPECT_NE(Containing(first, "Umbra transit (UT)"), "");
    // Ephemeris time is ahead of UT by delta T: 69.2 s in 2024 (IERS), a
    // little more by 2026.
    const std::string deltaT = Containing(first, "(ET-UT=");
    ASSERT_NE(deltaT, "");
    EXPECT_NEAR(std::atof(deltaT.c_str() + 7), 69.5, 1.0) << deltaT;
    EXPECT_EQ(Containing(first, "UT-ET"), "");
    if (c.afterSunset != nullptr) {
      EXPECT_NE(Containing(first, c.afterSunset).find('*'), std::string::npos);
      EXPECT_NE(Containing(first, "Sun below the horizon"), "");
    } else {
      EXPECT_EQ(Containing(first, "Sun below the horizon"), "");
    }
    for (std::size_t i = 0; i < steady.size(); ++i) EXPECT_TRUE(pixelsOf(steady[i]) == before[i]) << "control " << i;

    // The time's box opened and cancelled, then the page left and shown
    // again: it is drawn the same.
    const std::vector<std::string> again = TextsDrawnBy([] {
      uitest::ModalProbe probe([] { InjectTapOn(GetDlgItem(GetActiveWindow(), IDCANCEL)); });
      formtest::Tap(kEclTime);
      RunUntilIdle();
      formtest::Pick(kEclPageTrigger, kEclPageList, 4);
      formtest::Pick(kEclPageTrigger, kEclPageList, 1);
    });
    EXPECT_EQ(Containing(again, "m="), line);

    // "Set" for the time keeps the labels and buttons of both lines.
    formtest::Tap(kEclSetTime);
    for (std::size_t i = 0; i < steady.size(); ++i) EXPECT_TRUE(pixelsOf(steady[i]) == before[i]) << "control " << i;
  }
}

// The small map under the Info page draws the umbra at the place chosen,
// wherever on the Earth it lies: Madrid (3.7 W) on 2026 August 12, Cadiz
// and Luxor (32.6 E) on 2027 August 2, and the greatest eclipse of 2027
// (NASA: 25 29.9 N 33 10.1 E at 10:06:40 UT, the Sun 82 degrees high: the
// umbra nearly a circle), each at its own greatest eclipse. The map is
// centred on the place: the black ink of the umbra lies near the map's
// centre, within one and a half times the long half axis of the ellipse of
// the Info page (the umbra reaches further than it on the side away from
// the Sun), and none of the map's own pixels is black.
TEST_F(EclipseFormTest, InfoMapDrawsTheUmbraAtThePlaceEastOrWest) {
  const struct {
    int year, month;
    const char *lat, *lon;
  } cases[] = {{2026, 8, "40\xB0" "25.0 N", "3\xB0" "42.2 W"},
               {2027, 8, "36\xB0" "31.7 N", "6\xB0" "17.3 W"},
               {2027, 8, "25\xB0" "41.2 N", "32\xB0" "38.4 E"},
               {2027, 8, "25\xB0" "29.9 N", "33\xB0" "10.1 E"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
    if (running_) StopProgram();
    eclipseForm = EclipseFormState{};
    SetClock({c.year, 1, 5, 21, 30, 0});  // a program started in that year lists from it
    OpenFromHome();
    const int row = SolarRow(c.year, c.month);
    ASSERT_GE(row, 0);
    Select(row);
    formtest::Pick(kEclPageTrigger, kEclPageList, 1);
    formtest::Type(kEclLatitude, c.lat);
    formtest::Type(kEclLongitude, c.lon);
    formtest::Tap(kEclSetPlace);
    // The time of greatest eclipse there, so that the axis passes over it.
    const double t = eclipseShadow.greatestTime;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(t), static_cast<int>(t * 60) % 60,
                  static_cast<int>(t * 3600) % 60);
    formtest::Type(kEclTime, text);
    formtest::Tap(kEclSetTime);
    ASSERT_GT(eclipseShadow.semiMajor, 100);
    const Rectangle& map = eclipseForm.infoMapRect;
    ASSERT_GT(map.height, 4);
    const int cx = map.x + map.width / 2, cy = map.y + map.height / 2;
    const int reach = eclipseShadow.semiMajor * 15 / 125 + 2;
    const uint16_t black = ColorRefToPixel(MakeColorRef(0, 0, 0));
    int ink = 0, far = 0;
    for (int y = map.y; y < map.y + map.height; ++y)
      for (int x = map.x; x < map.x + map.width; ++x) {
        if (GetSurfacePixel(Framebuffer(), x, y) != black) continue;
        (std::hypot(x - cx, y - cy) <= reach ? ink : far) += 1;
      }
    EXPECT_GE(ink, std::min(map.height, 2 * reach)) << "no ellipse";
    EXPECT_EQ(far, 0);
  }
}

// 2026 August 12 near the end of the central line (0 22.6 W, 39 28.2 N, at
// sunset): the Info page says where its values do not exist, and the
// central line's texts never show a number that is none.
TEST_F(EclipseFormTest, InfoNearTheEndOfTheCentralLine) {
  SetClock({2026, 1, 5, 21, 30, 0});  // a program started in that year lists from it
  OpenSolarInfo(2026, 8);
  ASSERT_FALSE(HasFatalFailure());
  formtest::Type(kEclLatitude, "39\xB0" "28.2 N");
  formtest::Type(kEclLongitude, "0\xB0" "22.6 W");
  formtest::Tap(kEclSetPlace);
  EXPECT_GT(eclipseShadow.centralStart, 0);  // the place sees the total phase
  // The local greatest eclipse there is the chosen time: the axis leaves the
  // Earth within the second, so the shadow has no speed and no ellipse.
  char text[64];
  FormatCentreLine(text, sizeof text, eclipseForm.centreDuration, eclipseShadow.speed);
  EXPECT_STREQ(text, "not on the central line");
  FormatCentreLine(text, sizeof text, NAN, 0);
  EXPECT_STREQ(text, "not on the central line");
  FormatCentreLine(text, sizeof text, 268.4, 2410);
  EXPECT_STREQ(text, "04m28s on center 2410km/h");
}

// The Moon's place on the solar Info page in degrees and minutes, as every
// angle of the program is written: at the axis' ground point of 2024 April 8
// 18:17 UT the Sun and the Moon stand 69.8 degrees high (NASA), shown as
// "Alt 69\xB0" "50'", not "69.50".
TEST_F(EclipseFormTest, InfoWritesTheMoonsAltitudeInDegreesAndMinutes) {
  auto angle = [](double degrees) {
    const long m = std::lround(std::fabs(degrees) * 60.0);
    char text[16];
    std::snprintf(text, sizeof text, "%s%ld\xB0%02ld'", degrees < 0 && m > 0 ? "-" : "", m / 60, m % 60);
    return std::string(text);
  };
  auto shown = [&]() {
    const double az = eclipseShadow.moonAzimuth;
    return "Alt " + angle(eclipseShadow.moonAltitude) + "  Azimuth " + angle(az);
  };
  OpenFromHome();
  const int x1 = static_cast<int>(screenScaleX), line4 = 4 * (SY(2) + SY(13));
  Select(1);
  formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  EXPECT_NEAR(eclipseShadow.moonAltitude, 69.8, 0.15);
  EXPECT_TRUE(ShowsText(shown(), boldFont, x1, line4)) << shown();
}

// Every line of the Info pages of a solar and of a lunar eclipse stops
// short of the screen's right edge and of the time's "Set" button, at 96 and
// 192 dpi: the last columns before them show the page's background only,
// from the line under the place down to the small map or the bottom row.
TEST_F(EclipseFormTest, InfoLinesStayWithinTheScreen) {
  const auto stray = &Stray;
  for (int dpi : {96, 192}) {
    for (int row : {1, 4}) {  // 2024 April 8, total; 2025 March 14, total lunar
      SCOPED_TRACE(std::to_string(dpi) + " dpi, row " + std::to_string(row));
      screenScaleInt = -1;
      StartIn({false, dpi});
      formtest::Tap(homeEclipse);
      Select(row);
      formtest::Pick(kEclPageTrigger, kEclPageList, 1);
      const Rect set = GetWindowRect(formtest::Control(kEclSetTime));
      const Rect back = GetWindowRect(formtest::Control(kEclBack));
      const int bottom = eclipseList[row].body == 1 ? SX(224) : back.top;
      const int width = eclipseForm.pageWidth;
      EXPECT_EQ(stray(width - SX(2), width, 4 * (SY(2) + SY(13)), bottom), 0);
      EXPECT_EQ(stray(set.left - SX(2), set.left, set.top, set.bottom), 0);
    }
  }
}

// The contact tags and "All Eclipse" "Visible" over the lunar Path page's
// map can be read, day and night, at 96 and 192 dpi: in each label's box
// some pixels stand as far from the box's own colour as the form's text
// from its background (or half a colour channel's range), and the box lies
// whole on the screen.
TEST_F(EclipseFormTest, LunarPathLabelsShowOnTheirBoxes) {
  auto channels = [](uint16_t p) { return std::array<int, 3>{p >> 10 & 31, p >> 5 & 31, p & 31}; };
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    SCOPED_TRACE(std::to_string(mode.dpi) + (mode.night ? " night" : " day"));
    screenScaleInt = -1;
    StartIn(mode);
    formtest::Tap(homeEclipse);
    Select(4);  // 2025 March 14, total: six curves
    formtest::Pick(kEclPageTrigger, kEclPageList, 2);
    const EclipseMapLabels& labels = EclipsePathLabels();
    // Both tags of each of the six curves, however steeply it crosses the
    // map's middle, and the two words; none over another, nor touching one
    // beside it ("All Eclipse" against "U4" read as one word).
    ASSERT_EQ(labels.count, 14);
    for (int i = 0; i < labels.count; ++i)
      for (int j = 0; j < i; ++j) {
        const Rectangle &a = labels.boxes[i], &b = labels.boxes[j];
        EXPECT_FALSE(a.x <= b.x + b.width && b.x <= a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
            << "label " << i << " over label " << j;
      }
    // As far apart as the form's own text and background (the night's red
    // is dim), or half a channel's range.
    const ColorRef fore = GetForeColor(), back = GetBackColor();
    int needed = 0;
    for (int shift : {0, 8, 16}) {
      const int f = static_cast<int>(fore >> shift & 255), b = static_cast<int>(back >> shift & 255);
      needed = std::max(needed, std::abs(f - b) >> 3);
    }
    needed = std::min(needed, 16);
    const Surface* screen = Framebuffer();
    for (int i = 0; i < labels.count; ++i) {
      const Rectangle& b = labels.boxes[i];
      SCOPED_TRACE(i);
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.x + b.width, eclipseForm.pageWidth);
      std::map<uint16_t, int> counts;
      for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x) ++counts[GetSurfacePixel(screen, x, y)];
      uint16_t box = 0;
      int most = 0;
      for (const auto& [colour, n] : counts)
        if (n > most) most = n, box = colour;
      int contrast = 0;
      for (const auto& [colour, n] : counts)
        for (int c = 0; c < 3; ++c) contrast = std::max(contrast, std::abs(channels(colour)[c] - channels(box)[c]));
      EXPECT_GE(contrast, needed) << b.x << "," << b.y;
    }
  }
}

// The texts of the Diagram pages of a solar and a lunar eclipse stop short
// of the screen's right edge, and no label under the solar Path page's map
// or on the solar Diagram page is written over by its value, at 96 and 192
// dpi.
TEST_F(EclipseFormTest, DiagramAndPathTextsStayWhole) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    screenScaleInt = -1;
    StartIn({false, dpi});
    formtest::Tap(homeEclipse);
    const int W = eclipseForm.pageWidth, x1 = static_cast<int>(screenScaleX);
    const int textBottom = SY(24) + 4 * SY(13);
    Select(1);  // 2024 April 8, total
    formtest::Pick(kEclPageTrigger, kEclPageList, 4);
    EXPECT_EQ(Stray(W - SX(2), W, SY(24), textBottom), 0) << "solar Diagram";
    EXPECT_TRUE(ShowsText("Partial Duration:", mediumFont, x1, SY(24) + SY(26), 0));
    EXPECT_TRUE(ShowsText("Central Duration:", mediumFont, x1, SY(24) + SY(39), 0));
    formtest::Pick(kEclPageTrigger, kEclPageList, 2);
    const int left = (W - SX(240)) / 2, rows = SY(24) + SY(13) + GetScreenScale() * 60 + SY(2);
    platform::Font* font = GetScreenScale() > 1 ? mediumFont : stdFont;
    for (int i = 0; i < 3; ++i) {
      const char* label = i == 0 ? "Start" : i == 1 ? "Greatest" : "End";
      EXPECT_TRUE(ShowsText(label, font, left + x1, rows + i * SY(13), 0)) << label;
    }
    formtest::Pick(kEclPageTrigger, kEclPageList, 0);
    Select(4);  // 2025 March 14, total lunar
    formtest::Pick(kEclPageTrigger, kEclPageList, 4);
    EXPECT_EQ(Stray(W - SX(2), W, SY(24), textBottom), 0) << "lunar Diagram";
  }
}

TEST_F(EclipseFormTest, MapScrollsRoundTheWorldAndATapFindsThePlace) {
  OpenFromHome();
  Select(1);  // 2024 April 8
  // Without the land masks the page says so; the form goes on.
  const std::string resources = GetResourceDir();
  std::filesystem::create_directories(root_ + "/nores");
  SetResourceDir(root_ + "/nores");
  formtest::ClearAlerts();
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  EXPECT_TRUE(formtest::AlertContaining("Can't allocate offscreen Buffer to draw map"));
  SetResourceDir(resources);
  formtest::Pick(kEclPageTrigger, kEclPageList, 2);
  formtest::ClearAlerts();
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  ASSERT_EQ(eclipseForm.page, 3);
  EXPECT_TRUE(formtest::Alerts().empty());

  // The track: 5-minute steps in time order while the axis meets the Earth,
  // greatest eclipse twice, as far as the central line goes.
  const int n = EclipseTrackCount();
  ASSERT_GT(n, 20);
  ASSERT_LE(n, kShadowTrackSize);
  const ShadowTrackEntry* track = EclipseTrack();
  int twice = 0;
  for (int i = 1; i < n; ++i) {
    const double step = (track[i].time - track[i - 1].time) * 60.0;
    if (std::fabs(step) < 1e-6) {
      ++twice;
    } else {
      EXPECT_NEAR(step, 5.0, 1e-6) << i;
    }
  }
  EXPECT_EQ(twice, 1);
  double start = 0, end = 0;
  CentralLineTimes(&besselianSet, DeltaT(2024, 4, 8), &start, &end);
  const double slack = 0.01;
  EXPECT_LE(start, track[0].time + slack);
  EXPECT_GT(start, track[0].time - 5 / 60.0 - slack);
  EXPECT_GE(end, track[n - 1].time - slack);
  EXPECT_LT(end, track[n - 1].time + 5 / 60.0 + slack);

  // A whole turn of the map either way shows the same pixels; half of one
  // does not.
  const Rectangle r = eclipseForm.mapRect;
  const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const std::vector<uint16_t> before = MapPixels();
  Drag(cx, cy, cx + 2415, cy);
  EXPECT_TRUE(MapPixels() == before);
  Drag(cx, cy, cx - 2415, cy);
  EXPECT_TRUE(MapPixels() == before);
  Drag(cx, cy, cx + 1207, cy);
  EXPECT_FALSE(MapPixels() == before);
  // Up and down the map stops at its edges.
  Drag(cx, cy, cx, cy + 3000);
  EXPECT_EQ(eclipseForm.mapOffsetY, 0);
  Drag(cx, cy, cx, cy - 3000);
  EXPECT_EQ(eclipseForm.mapOffsetY, r.height - kLargeMapHalf);

  // On the scrolled map a tap on Dallas is Dallas, in the Info page's
  // fields too, with its contacts in the box.
  int x = 0, y = 0;
  MapPoint(32.78, 96.80, &x, &y);
  Drag(cx, cy, cx + (cx - x) + 2415, cy + (cy - y));
  MapPoint(32.78, 96.80, &x, &y);
  ASSERT_TRUE(x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) << x << " " << y;
  formtest::TapAt(x, y);
  EXPECT_NEAR(eclipseForm.placeLatitude, 32.78, 0.16);
  EXPECT_NEAR(eclipseForm.placeLongitude, 96.80, 0.16);
  EXPECT_EQ(formtest::Text(kEclLatitude).substr(0, 3), "32\xB0");
  EXPECT_EQ(formtest::Text(kEclLongitude).substr(0, 3), "96\xB0");
  // The box's button takes the place to the Info page.
  formtest::Tap(kEclTapInfo);
  EXPECT_EQ(eclipseForm.page, 1);
  EXPECT_NEAR(eclipseShadow.observerLatitude, eclipseForm.placeLatitude, 1e-9);
  EXPECT_NEAR(eclipseShadow.partialStart, Hours(17, 23, 0), 0.02);
}

// The Path page's world map of 2024 April 8 and 2026 August 12, day and
// night, at 96 and 192 dpi: the central line passes over places in the
// published paths of totality, and no curve runs straight up the map (the
// limits were joined through the poles where they have no point).
TEST_F(EclipseFormTest, PathMapDrawsTheCentralLineAndNoLinesFromPoleToPole) {
  const struct {
    int year;
    std::vector<std::array<double, 2>> inPath;  // latitude north, longitude west
  } cases[] = {
      {2024, {{23.2, 106.4}, {32.78, 96.80}, {39.8, 86.2}, {25.29, 104.15}}},
      {2026, {{65.2, 25.2}, {64.1, 21.9}, {42.6, 5.6}}},
  };
  for (bool night : {false, true}) {
    for (int dpi : {96, 192}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi, " + std::to_string(c.year) + (night ? " night" : " day"));
        screenScaleInt = -1;
        eclipseForm = EclipseFormState{};
        SetClock({c.year, 1, 5, 21, 30, 0});  // a program started in that year lists from it
        StartIn({night, dpi});
        formtest::Tap(homeEclipse);
        int row = -1;
        for (int i = 0; i < eclipseCount; ++i)
          if (eclipseList[i].body == 1 && eclipseList[i].type == kEclipseTotal) row = row < 0 ? i : row;
        ASSERT_GE(row, 0);
        Select(row);
        formtest::Pick(kEclPageTrigger, kEclPageList, 2);
        ASSERT_EQ(eclipseForm.page, 2);
        const int scale = GetScreenScale();
        const int W = 120 * scale, H = 60 * scale;
        const int left = (eclipseForm.pageWidth - W) / 2, top = SY(24) + SY(13);
        const uint16_t limit =
            ColorRefToPixel(night ? MakeColorRef(160, 0, 0) : MakeColorRef(255, 255, 255));
        const uint16_t centre =
            ColorRefToPixel(night ? MakeColorRef(255, 0, 0) : MakeColorRef(255, 255, 0));
        const Surface* screen = Framebuffer();
        for (int x = left; x < left + W; ++x) {
          int n = 0;
          for (int y = top; y < top + H; ++y) n += GetSurfacePixel(screen, x, y) == limit;
          EXPECT_LT(n, H / 2) << "a line up the map at column " << x - left;
        }
        for (const auto& p : c.inPath) {
          const int x = left + static_cast<int>((180.0 - p[1]) * W / 360.0);
          const int y = top + static_cast<int>((90.0 - p[0]) * H / 180.0);
          bool found = false;
          for (int dy = -scale; dy <= scale; ++dy)
            for (int dx = -scale; dx <= scale; ++dx) found = found || GetSurfacePixel(screen, x + dx, y + dy) == centre;
          EXPECT_TRUE(found) << "no central line at " << p[0] << " N " << p[1] << " W";
        }
      }
    }
  }
}

// The times beside the Map page's track of 2024 April 8 and 2026 August 12,
// at 96 and 192 dpi: ten minutes apart and in time order (the track holds
// greatest eclipse twice), each written on the screen beside its own
// ellipse (no other ellipse's centre nearer its box's centre), none over
// another, each whole on the screen.
TEST_F(EclipseFormTest, MapTimesStandInOrderBesideTheirEllipses) {
  for (int dpi : {96, 192}) {
    for (int year : {2024, 2026}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, " + std::to_string(year));
      screenScaleInt = -1;
      eclipseForm = EclipseFormState{};
      SetClock({year, 1, 5, 21, 30, 0});  // a program started in that year lists from it
      StartIn({false, dpi});
      formtest::Tap(homeEclipse);
      int row = -1;
      for (int i = 0; i < eclipseCount; ++i)
        if (eclipseList[i].body == 1 && eclipseList[i].type == kEclipseTotal) row = row < 0 ? i : row;
      ASSERT_GE(row, 0);
      Select(row);
      ASSERT_EQ(eclipseList[row].month, year == 2024 ? 4 : 8);
      formtest::Pick(kEclPageTrigger, kEclPageList, 3);
      const std::vector<EclipseTrackLabel>& labels = EclipseTrackLabels();
      const ShadowTrackEntry* track = EclipseTrack();
      const int n = EclipseTrackCount();
      ASSERT_GE(labels.size(), 3u);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const Rectangle& a = labels[i].box;
        const ShadowTrackEntry& e = track[labels[i].entry];
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", e.hour, e.minute);
        SCOPED_TRACE(text);
        // Dark ink on the light box the time is written on.
        int ink = 0, light = 0;
        for (int y = a.y; y < a.y + a.height; ++y)
          for (int x = a.x; x < a.x + a.width; ++x) {
            const ColorRef c = PixelToColorRef(GetSurfacePixel(Framebuffer(), x, y));
            const int sum = ColorRefRed(c) + ColorRefGreen(c) + ColorRefBlue(c);
            ink += sum < 200;
            light += sum > 600;
          }
        EXPECT_GT(ink, a.height) << "no time written";
        EXPECT_GT(light, a.width * a.height / 2);
        if (i > 0) {
          const ShadowTrackEntry& p = track[labels[i - 1].entry];
          const int apart = (e.hour - p.hour) * 60 + e.minute - p.minute;
          EXPECT_TRUE(apart > 0 && apart % 10 == 0) << apart;
        }
        const int cx = a.x + a.width / 2, cy = a.y + a.height / 2;
        int nearest = -1;
        double best = 1e9;
        for (int k = 0; k < n; ++k) {
          const double d = std::hypot(track[k].x - cx, track[k].y - cy);
          if (track[k].x > 0 && track[k].y > 0 && d < best) best = d, nearest = k;
        }
        EXPECT_TRUE(nearest == labels[i].entry || track[nearest].time == e.time) << "beside " << nearest;
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.width, eclipseForm.pageWidth - SX(2)) << "runs off the screen";
        for (std::size_t j = 0; j < i; ++j) {
          const Rectangle& b = labels[j].box;
          EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
              << "over time " << j;
        }
      }
    }
  }
}

// The Map page of 2026 August 12, where the path runs from the pole down the
// coast of Greenland (17:20-18:05 UT): each step has both limits of the
// central path, on PyEphem's limits of that time (within two pixels of
// latitude, 16 km each, either way), and each is joined to the next step's; the picture shows the
// limits enveloping the ellipses.
TEST_F(EclipseFormTest, MapLimitsFollowThePathFromThePoleDownGreenland) {
  auto open = [&](const formtest::ScreenMode& mode) {
    screenScaleInt = -1;
    eclipseForm = EclipseFormState{};
    SetClock({2026, 1, 5, 21, 30, 0});  // a program started in that year lists from it
    StartIn(mode);
    formtest::Tap(homeEclipse);
    const int row = SolarRow(2026, 8);
    ASSERT_GE(row, 0);
    Select(row);
    formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  };
  auto step = [](double hours) {
    const int minutes = static_cast<int>(std::lround(hours * 60.0));
    for (int i = 0; i < EclipseTrackCount(); ++i)
      if (EclipseTrack()[i].hour * 60 + EclipseTrack()[i].minute == minutes) return &EclipseTrack()[i];
    return static_cast<const ShadowTrackEntry*>(nullptr);
  };
  open({false, 96});
  for (const LimitReference& r : kLimits2026) {
    SCOPED_TRACE(testing::Message() << r.t << " side " << r.side);
    const ShadowTrackEntry* e = step(r.t);
    ASSERT_NE(e, nullptr);
    const int k = r.side < 0 ? 8 : 9;
    ASSERT_NE(e->limitX[k], kNoLimitPoint);
    // East-west a pixel of the map is narrower on the ground by the cosine.
    EXPECT_NEAR((e->limitX[k] - (180.0 - r.lon) * kLargeMapPixelsPerDegLon) * std::cos(r.lat * 0.017453292519943295), 0.0, 2.0);
    EXPECT_NEAR(e->limitY[k], (90.0 - r.lat) * kLargeMapPixelsPerDegLat, 2.0);
    const ShadowTrackEntry* next = step(r.t + 5 / 60.0);
    ASSERT_NE(next, nullptr);
    EXPECT_LT(std::abs(next->limitX[k] - e->limitX[k]), 80);
    EXPECT_LT(std::abs(next->limitY[k] - e->limitY[k]), 80);
  }
  formtest::Screenshot("eclipse", "sun_map_greenland", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    open(mode);
    // The step of 17:40 in the middle of the map.
    const ShadowTrackEntry* e = step(17 + 40 / 60.0);
    ASSERT_NE(e, nullptr);
    const Rectangle& r = eclipseForm.mapRect;
    eclipseForm.mapOffsetX += r.x + r.width / 2 - e->x;
    eclipseForm.mapOffsetY += r.y + r.height / 2 - e->y;
    EclipseDrawMap(1, eclipseForm.mapRect);
  });
}

// The limits of the central path of 2026 August 12 by PyEphem, every 30
// seconds (tests/eclipse/data/umbra_reference.py): per side, the places in
// time order as unit vectors, and the UT hours they span.
struct ReferenceLimit {
  std::vector<std::array<double, 3>> places;
  double first = 0, last = 0;
};

std::array<double, 3> UnitVector(double lat, double lonWest) {
  const double b = lat * 0.017453292519943295, l = -lonWest * 0.017453292519943295;
  return {std::cos(b) * std::cos(l), std::cos(b) * std::sin(l), std::sin(b)};
}

std::map<int, ReferenceLimit> ReadUmbraLimits() {
  std::map<int, ReferenceLimit> limits;
  std::FILE* f = std::fopen((std::string(NOCT_SOURCE_DIR) + "/tests/eclipse/data/umbra_limits_2026.csv").c_str(), "r");
  if (f == nullptr) return limits;
  char line[128];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    double t = 0, lat = 0, lon = 0;
    int side = 0;
    if (std::sscanf(line, "%lf,%d,%lf,%lf", &t, &side, &lat, &lon) != 4) continue;
    ReferenceLimit& l = limits[side];
    if (l.places.empty()) l.first = t;
    l.last = t;
    l.places.push_back(UnitVector(lat, lon));
  }
  std::fclose(f);
  return limits;
}

// How far (km) a place lies outside a limit line: its distance from the
// nearest of its arcs that the place lies abreast of, or of the places
// between two arcs, positive on the side away from the path. The south
// limit (-1) has the path on its left as the shadow goes, the north one
// (+1) on its right. NaN beyond the line's ends.
double KmOutside(const std::array<double, 3>& p, const ReferenceLimit& limit, int side) {
  auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  double best = NAN;
  for (std::size_t i = 1; i < limit.places.size(); ++i) {
    const std::array<double, 3>&a = limit.places[i - 1], &b = limit.places[i];
    std::array<double, 3> n = cross(a, b);
    const double norm = std::sqrt(dot(n, n));
    if (!(norm > 0)) continue;
    for (double& v : n) v /= norm;
    double left = std::asin(dot(p, n)) * 6371.0;
    if (dot(cross(a, p), n) < 0 || dot(cross(p, b), n) < 0) {
      // Not abreast of this arc: beside the bend at its inner end.
      const bool afterA = dot(cross(a, p), n) >= 0;
      if ((afterA ? i + 1 == limit.places.size() : i == 1)) continue;
      const double d = std::acos(std::min(1.0, dot(p, afterA ? b : a))) * 6371.0;
      left = left < 0 ? -d : d;
    }
    const double outside = side < 0 ? -left : left;
    if (std::isnan(best) || std::fabs(outside) < std::fabs(best)) best = outside;
  }
  return best;
}

// The Map page of 2026 August 12 draws at each step the umbra's edge on the
// ground at that time: it lies between the central path's limits by
// PyEphem and touches each of them, within 2 km (the program's limits lie
// within a kilometre of PyEphem's). An ellipse round the axis' ground point
// reached 17 to 64 km outside the southern limit and fell 14 to 46 km short
// of the northern one. The steps from five minutes after each limit's first
// place to five minutes before its last: the edge of a step runs a few
// minutes of the shadow's way before and after it.
TEST_F(EclipseFormTest, MapUmbraLiesBetweenTheLimits) {
  const std::map<int, ReferenceLimit> limits = ReadUmbraLimits();
  ASSERT_EQ(limits.size(), 2u) << "tests/eclipse/data/umbra_limits_2026.csv unread";
  SetClock({2026, 1, 5, 21, 30, 0});  // a program started in that year lists from it
  OpenFromHome();
  const int row = SolarRow(2026, 8);
  ASSERT_GE(row, 0);
  Select(row);
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  const int n = EclipseTrackCount();
  ASSERT_GT(n, 10);
  int checked = 0;
  for (int i = 0; i < n; ++i) {
    const ShadowTrackEntry& e = EclipseTrack()[i];
    SCOPED_TRACE(testing::Message() << e.hour << ":" << e.minute);
    ASSERT_EQ(e.outlineCount, kUmbraOutlinePoints);
    for (const auto& [side, limit] : limits) {
      if (e.time < limit.first + 5 / 60.0 || e.time > limit.last - 5 / 60.0) continue;
      SCOPED_TRACE(side);
      EXPECT_LT(KmOutside(UnitVector(e.latitude, e.longitude), limit, side), -50.0) << "axis outside the path";
      double reach = -1e9;
      for (int k = 0; k < e.outlineCount; ++k) {
        const double out = KmOutside(UnitVector(e.outlineLat[k], e.outlineLon[k]), limit, side);
        if (std::isnan(out)) continue;
        EXPECT_LE(out, 2.0) << e.outlineLat[k] << " " << e.outlineLon[k];
        reach = std::max(reach, out);
      }
      EXPECT_GE(reach, -2.0) << "the umbra falls short of the limit";
      ++checked;
    }
  }
  EXPECT_GE(checked, 30);
}

// The tapped place's box and the map stay off the bottom row: each shown
// control there still shows what it draws itself, at 96 and 192 dpi.
TEST_F(EclipseFormTest, MapInfoBoxLeavesTheBottomRowUncovered) {
  auto pixelsOf = [](HWND control) {
    std::vector<uint16_t> pixels;
    const Surface* screen = Framebuffer();
    const Rect r = GetWindowRect(control);
    for (int y = std::max(r.top, 0); y < r.bottom && y < screen->height; ++y)
      for (int x = std::max(r.left, 0); x < r.right && x < screen->width; ++x)
        pixels.push_back(GetSurfacePixel(screen, x, y));
    return pixels;
  };
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    screenScaleInt = -1;
    StartIn({false, dpi});
    formtest::Tap(homeEclipse);
    Select(1);
    formtest::Pick(kEclPageTrigger, kEclPageList, 3);
    int x = 0, y = 0;
    MapPoint(32.78, 96.80, &x, &y);
    formtest::TapAt(x, y);
    int shown = 0;
    for (int id : {kEclBack, kEclListButton, kEclInfoButton, kEclTapInfo, kEclMapButton, kEclFilterTrigger, kEclYear,
                   kEclClock}) {
      HWND control = formtest::Control(id);
      if (control == nullptr || !IsWindowVisible(control)) continue;
      ++shown;
      const std::vector<uint16_t> onScreen = pixelsOf(control);
      InvalidateRect(control, nullptr, true);
      UpdateWindow(control);
      EXPECT_TRUE(pixelsOf(control) == onScreen) << "control " << id << " was drawn over";
    }
    EXPECT_GE(shown, 2);
  }
}

// The list shows whole rows at 96 and 192 dpi: no row is cut at its
// bottom by the summary under it.
TEST_F(EclipseFormTest, ListShowsWholeRows) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    screenScaleInt = -1;
    StartIn({false, dpi});
    formtest::Tap(homeEclipse);
    HWND list = formtest::Control(kEclList);
    ASSERT_NE(list, nullptr);
    const int row = static_cast<int>(SendMessage(list, LVM_GETROWHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    EXPECT_EQ(RectHeight(GetClientRect(list)) % row, 0);
    EXPECT_GE(RectHeight(GetClientRect(list)) / row, 8);
  }
}

// On every page, at 96 and 192 dpi, the bottom row sits in the screen's
// bottom band where the ephemeris form has its row, whole on the screen,
// and the Map page's map and its box of a tapped place end above it.
TEST_F(EclipseFormTest, BottomRowSitsInTheBottomBandOnEveryPage) {
  const int row[] = {kEclBack, kEclListButton, kEclInfoButton, kEclTapInfo, kEclMapButton, kEclFilterTrigger,
                     kEclYear, kEclClock};
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    screenScaleInt = -1;
    StartIn({false, dpi});
    SwitchToForm(kEphemerisAssistantFormId);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    const Rect screen = GetWindowRect(GetActiveForm());
    int ephemerisTop = screen.bottom;
    {
      HWND children[256];
      const int n = GetChildren(GetActiveForm(), children, 256);
      for (int i = 0; i < n; ++i) {
        if (!IsWindowVisible(children[i])) continue;
        const Rect r = GetWindowRect(children[i]);
        if (r.top - screen.top > RectHeight(screen) * 4 / 5)
          ephemerisTop = std::min(ephemerisTop, static_cast<int>(r.top));
      }
    }
    ASSERT_LT(ephemerisTop, screen.bottom);
    const int slack = dpi / 48;  // a dialog unit's rounding
    SwitchToForm(kEclipseAssistantFormId);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEclipseAssistantFormId);
    Select(1);  // 2024 April 8, total: every page
    for (int page : {0, 1, 2, 3, 4}) {
      SCOPED_TRACE(page);
      if (page != 0) formtest::Pick(kEclPageTrigger, kEclPageList, page);
      ASSERT_EQ(eclipseForm.page, page);
      int rowTop = screen.bottom, shown = 0;
      for (int id : row) {
        HWND control = formtest::Control(id);
        if (control == nullptr || !IsWindowVisible(control)) continue;
        ++shown;
        const Rect r = GetWindowRect(control);
        EXPECT_GE(r.top, ephemerisTop - slack) << "control " << id << " sits above the band";
        EXPECT_LE(r.bottom, screen.bottom) << "control " << id << " runs off the screen";
        rowTop = std::min(rowTop, static_cast<int>(r.top));
      }
      EXPECT_GE(shown, 2);
      if (page == 3) {
        EXPECT_LE(eclipseForm.mapRect.y + eclipseForm.mapRect.height, rowTop);
        // The map reaches down to the row: no empty band between them.
        EXPECT_GE(eclipseForm.mapRect.y + eclipseForm.mapRect.height, rowTop - SY(4));
      }
    }
  }
}

// Night mode is red on black: on no page of a solar or a lunar eclipse, at
// 96 and 192 dpi, does a pixel under the title carry more than a trace of
// green or blue (a white box, a white line, a grey area).
TEST_F(EclipseFormTest, NightPagesAreRedOnBlack) {
  const struct {
    int row, page;
  } pages[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {4, 1}, {4, 2}, {4, 4}};
  for (int dpi : {96, 192}) {
    for (const auto& p : pages) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, row " + std::to_string(p.row) + ", page " + std::to_string(p.page));
      screenScaleInt = -1;
      StartIn({true, dpi});
      formtest::Tap(homeEclipse);
      Select(p.row);
      if (p.page != 0) formtest::Pick(kEclPageTrigger, kEclPageList, p.page);
      ASSERT_EQ(eclipseForm.page, p.page);
      if (p.page == 3) {
        int x = 0, y = 0;
        MapPoint(32.78, 96.80, &x, &y);
        formtest::TapAt(x, y);
      }
      const Surface* screen = Framebuffer();
      int white = 0, firstX = -1, firstY = -1, red = 0, all = 0;
      for (int y = SY(24); y < screen->height; ++y)
        for (int x = 0; x < screen->width; ++x, ++all) {
          const uint16_t px = GetSurfacePixel(screen, x, y);
          if ((px >> 5 & 31) > 8 || (px & 31) > 8) {
            if (white++ == 0) firstX = x, firstY = y;
          }
          red += (px >> 10 & 31) > 24;
        }
      EXPECT_EQ(white, 0) << "first at " << firstX << "," << firstY;
      // Full red for lines and marks, not for areas.
      EXPECT_LT(red, all / 20) << red << " of " << all;
    }
  }
}

TEST_F(EclipseFormTest, InfoThenMapCentresOnThePlace) {
  OpenFromHome();
  Select(1);
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  const int greatestX = eclipseForm.mapOffsetX;
  formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  formtest::Type(kEclLatitude, "32\xB0" "46.8 N");
  formtest::Type(kEclLongitude, "96\xB0" "48.0 W");
  formtest::Tap(kEclSetPlace);
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  EXPECT_NE(eclipseForm.mapOffsetX, greatestX);
  const Rectangle& r = eclipseForm.mapRect;
  int x = 0, y = 0;
  MapPoint(32.78, 96.80, &x, &y);
  EXPECT_NEAR(x, r.x + r.width / 2, 1);
  EXPECT_NEAR(y, r.y + r.height / 2, 1);
  // The map leaves the place and the greatest-eclipse point as they were.
  EXPECT_NEAR(eclipseShadow.observerLatitude, 32.78, 1e-6);
  EXPECT_NEAR(eclipseShadow.observerLongitude, 96.80, 1e-6);
  EXPECT_NEAR(eclipseForm.greatestLatitude, 25.29, 0.1);
}

// The annular eclipse of 2012 May 20 crossed the Pacific from Asia to
// America: two steps on either side of the map's edge are joined only where
// the edge runs through the page, never by a line across it.
TEST_F(EclipseFormTest, TrackAcrossTheDateLineHasNoLineAcrossTheMap) {
  SetClock({2012, 1, 5, 21, 30, 0});  // a program started in that year lists from it
  OpenFromHome();
  int row = -1;
  for (int i = 0; i < eclipseCount; ++i)
    if (Row(eclipseList[i]) == "2012/05/20 Sun Annular") row = i;
  ASSERT_GE(row, 0);
  Select(row);
  formtest::Pick(kEclPageTrigger, kEclPageList, 3);
  const int n = EclipseTrackCount();
  const ShadowTrackEntry* track = EclipseTrack();
  int crossing = -1;
  for (int i = 1; i < n; ++i)
    if (std::fabs(track[i].longitude - track[i - 1].longitude) > 180) crossing = i;
  ASSERT_GT(crossing, 0);
  const Rectangle r = eclipseForm.mapRect;
  const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  bool joinedOnPage = false;
  for (int shift = 0; shift < 2415; shift += 97) {
    Drag(cx, cy, cx + 97, cy);
    const int segments = EclipseDrawMap(1, eclipseForm.mapRect);
    int near = 0;
    for (int i = 1; i < n; ++i) near += std::abs(track[i].x - track[i - 1].x) < 80;
    EXPECT_EQ(segments, near);
    const ShadowTrackEntry &a = track[crossing - 1], &b = track[crossing];
    const bool onPage = a.x >= r.x && a.x < r.x + r.width && b.x >= r.x && b.x < r.x + r.width;
    if (onPage && std::abs(a.x - b.x) < 80) joinedOnPage = true;
    // Far apart only when one of them is off the page.
    if (std::abs(a.x - b.x) >= 80) {
      EXPECT_FALSE(onPage) << a.x << " " << b.x;
    }
  }
  EXPECT_TRUE(joinedOnPage);
}

// The globe of the Diagram page is the Earth's picture all over its middle
// at 96 and 192 dpi: the disc under it shows through no grid of holes (a
// few black pixels of the picture let it through).
TEST_F(EclipseFormTest, DiagramGlobeHasNoHoles) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    screenScaleInt = -1;
    StartIn({false, dpi});
    formtest::Tap(homeEclipse);
    Select(1);  // 2024 April 8, total
    formtest::Pick(kEclPageTrigger, kEclPageList, 4);
    const int radius = eclipseForm.pageHeight > SX(240) ? SX(100) : SX(80);
    const int cx = (eclipseForm.pageWidth - 2 * radius) / 2 + radius + SX(3);
    const int cy = (eclipseForm.pageHeight > SX(240) ? SY(55) + SY(24) : SY(35) + SY(24)) + radius + SY(3);
    const uint16_t disc = ColorRefToPixel(MakeColorRef(102, 102, 153));
    const Surface* screen = Framebuffer();
    int holes = 0, all = 0;
    for (int y = cy - radius / 2; y < cy + radius / 2; ++y)
      for (int x = cx - radius / 2; x < cx + radius / 2; ++x, ++all) holes += GetSurfacePixel(screen, x, y) == disc;
    EXPECT_LT(holes, all / 200) << holes << " of " << all;
  }
}

TEST_F(EclipseFormTest, ADragOnTheDiagramTurnsTheGlobeADegreeAPixel) {
  OpenFromHome();
  Select(1);
  formtest::Pick(kEclPageTrigger, kEclPageList, 4);
  ASSERT_EQ(eclipseForm.page, 4);
  auto drag = [&](int x0, int y0, int x1, int y1) {
    const HWND form = currentFormWnd;
    SendMessage(form, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x0, y0));
    SendMessage(form, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x1, y1));
    SendMessage(form, WM_LBUTTONUP, 0, MakeLParam(x1, y1));
    RunUntilIdle();
  };
  const int lon = eclipseForm.viewLongitude, lat = eclipseForm.viewLatitude;
  drag(100, 150, 130, 150);
  EXPECT_EQ(eclipseForm.viewLongitude, lon + 30);
  EXPECT_EQ(eclipseForm.viewLatitude, lat);
  // A small move is no drag; latitude wraps into 0..359.
  drag(100, 150, 102, 151);
  EXPECT_EQ(eclipseForm.viewLongitude, lon + 30);
  drag(100, 250, 100, 200);
  EXPECT_EQ(eclipseForm.viewLatitude, (lat - 50 + 360) % 360);
}

// A time or a place typed on the Info page is applied as soon as its box is
// closed, as its Set button applies it; one out of range is refused, and the
// field shows again the value the page's figures are for.
TEST_F(EclipseFormTest, TypedTimeAndPlaceApplyAtOnceOrAreRefused) {
  OpenFromHome();
  Select(1);
  formtest::Pick(kEclPageTrigger, kEclPageList, 1);
  const double lat = eclipseShadow.observerLatitude, lon = eclipseShadow.observerLongitude;
  const std::string latShown = formtest::Text(kEclLatitude), lonShown = formtest::Text(kEclLongitude);
  const struct {
    int field;
    const char* text;
  } badPlaces[] = {{kEclLatitude, "95\xB0" "00.0 N"}, {kEclLongitude, "181\xB0" "00.0 E"}, {kEclLatitude, ""}};
  for (const auto& c : badPlaces) {
    SCOPED_TRACE(c.text);
    formtest::ClearAlerts();
    formtest::Type(c.field, c.text);
    EXPECT_TRUE(formtest::AlertShown("Please enter a valid location.") ||
                formtest::AlertContaining("Please enter a valid location."));
    EXPECT_EQ(eclipseShadow.observerLatitude, lat);
    EXPECT_EQ(eclipseShadow.observerLongitude, lon);
    EXPECT_EQ(formtest::Text(kEclLatitude), latShown);
    EXPECT_EQ(formtest::Text(kEclLongitude), lonShown);
  }
  // South and east are negative; each coordinate counts as soon as it is typed.
  formtest::Type(kEclLatitude, "45\xB0" "30.0 S");
  EXPECT_NEAR(eclipseShadow.observerLatitude, -45.5, 1e-9);
  EXPECT_NEAR(eclipseShadow.observerLongitude, lon, 0.1 / 60);  // as the field shows it, to a tenth of a minute
  formtest::Type(kEclLongitude, "73\xB0" "35.0 E");
  EXPECT_NEAR(eclipseShadow.observerLatitude, -45.5, 1e-9);
  EXPECT_NEAR(eclipseShadow.observerLongitude, -73.5833, 1e-3);
  EXPECT_NEAR(eclipseForm.placeLongitude, -73.5833, 1e-3);

  const int hour = eclipseForm.hour, minute = eclipseForm.minute;
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:60"}) {
    SCOPED_TRACE(bad);
    formtest::ClearAlerts();
    formtest::Type(kEclTime, bad);
    EXPECT_TRUE(formtest::AlertContaining("Please enter a valid time."));
    EXPECT_EQ(eclipseForm.hour, hour);
    EXPECT_EQ(eclipseForm.minute, minute);
  }
  formtest::Type(kEclTime, "18:20:00");
  EXPECT_EQ(eclipseForm.hour, 18);
  EXPECT_EQ(eclipseForm.minute, 20);
  // The place follows the shadow's ground point at that time.
  EXPECT_EQ(eclipseShadow.observerLatitude, eclipseShadow.pointLatitude);
  EXPECT_NE(formtest::Text(kEclLatitude), "45\xB0" "30.0 S");
}

// The coordinates shown and the circumstances under them are of one place:
// the page after a latitude typed is the page its Set button draws for the
// same place, not the figures of the place before.
TEST_F(EclipseFormTest, TheTypedPlaceAndItsCircumstancesBelongTogether) {
  OpenSolarInfo(2024, 4);
  ASSERT_FALSE(HasFatalFailure());
  formtest::Type(kEclLongitude, "96\xB0" "48.0 W");
  const std::string before = Containing(TextsDrawnBy([] { formtest::Tap(kEclSetPlace); }), "m=");
  std::vector<std::string> typed = TextsDrawnBy([] { formtest::Type(kEclLatitude, "32\xB0" "46.8 N"); });
  const std::string afterTyping = Containing(typed, "m=");
  const std::string afterSet = Containing(TextsDrawnBy([] { formtest::Tap(kEclSetPlace); }), "m=");
  EXPECT_NE(afterTyping, before);
  EXPECT_EQ(afterTyping, afterSet);
  EXPECT_NE(afterTyping.find("in the path"), std::string::npos) << afterTyping;  // Dallas saw the total phase
  EXPECT_EQ(formtest::Text(kEclLatitude), "32\xB0" "46.8 N");
}

TEST_F(EclipseFormTest, LunarPagesShowTheContactsOf2025March14) {
  OpenFromHome();
  Select(4);
  ASSERT_EQ(Row(eclipseList[4]), "2025/03/14 Moon Total");
  // The refined greatest eclipse, published at 06:58:43 UT.
  EXPECT_NEAR(Hours(eclipseList[4].hour, eclipseList[4].minute, eclipseList[4].second), Hours(6, 58, 43), 1 / 60.0);
  const double lyonLat = currentLocation.latitude, lyonLon = currentLocation.longitude;
  const int zone = currentLocation.gmtOffset;
  for (int page : {1, 2, 4}) {
    formtest::ClearAlerts();
    formtest::Pick(kEclPageTrigger, kEclPageList, page);
    EXPECT_EQ(eclipseForm.page, page);
    EXPECT_TRUE(formtest::Alerts().empty());
  }
  // The place of the Info page is passed to the computation; the program's
  // location stays.
  EXPECT_EQ(currentLocation.latitude, lyonLat);
  EXPECT_EQ(currentLocation.longitude, lyonLon);
  EXPECT_EQ(currentLocation.gmtOffset, zone);
}

TEST_F(EclipseFormTest, Screens) {
  const struct {
    int row, page;
    const char* name;
  } shots[] = {{1, 0, "list"},       {1, 1, "sun_info"},  {1, 2, "sun_path"}, {1, 3, "sun_map"},
               {1, 4, "sun_diagram"}, {4, 1, "moon_info"}, {4, 2, "moon_path"},
               {4, 4, "moon_diagram"}};
  for (const auto& shot : shots) {
    formtest::Screenshot("eclipse", shot.name, [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      // The integer scale is kept from the first start of this process.
      screenScaleInt = -1;
      StartIn(mode);
      formtest::Tap(homeEclipse);
      Select(shot.row);
      if (shot.page != 0) formtest::Pick(kEclPageTrigger, kEclPageList, shot.page);
      // Dallas on the map.
      if (shot.page == 3) {
        int x = 0, y = 0;
        MapPoint(32.78, 96.80, &x, &y);
        formtest::TapAt(x, y);
      }
    });
  }
}

TEST(EclipseTexts, PlacesAndDurations) {
  char text[32];
  const int kept = prefs.decFormat;
  prefs.decFormat = 1;
  FormatAngleHemisphere(text, sizeof text, -12.5, 'W', 'E');
  EXPECT_STREQ(text, "12\xB0" "30.0 E");
  FormatAngleHemisphere(text, sizeof text, 45.5, 'N', 'S');
  EXPECT_STREQ(text, "45\xB0" "30.0 N");
  EXPECT_EQ(prefs.decFormat, 1);
  prefs.decFormat = kept;
  const struct {
    int seconds;
    const char* text;
  } durations[] = {{3600, "01h00m"}, {3599, "59m59s"}, {7325, "02h02m"}, {0, "00m00s"}};
  for (const auto& d : durations) {
    FormatEclipseDuration(text, sizeof text, d.seconds);
    EXPECT_STREQ(text, d.text);
  }
}

TEST(EclipseTexts, SummaryLines) {
  EclipseRecord partial{1, kEclipsePartial, 2025, 3, 29, 10, 47, 25, 0, 95};
  EclipseRecord total{1, kEclipseTotal, 2024, 4, 8, 18, 17, 23, 3600, 1251};
  EclipseRecord lunar{0, kEclipseTotal, 2025, 3, 14, 6, 58, 46, 3599, 1141};
  const struct {
    const EclipseRecord* rec;
    const char* text;
  } cases[] = {{&partial, "At 10h47'25UT No Central Line Sun-Moon 01'35\""},
               {&total, "At 18h17'23UT duration 01h00m Sun-Moon 20'51\""},
               {&lunar, "At 06h58'46UT duration 59m59s Moon-shadow 19'01\""}};
  char text[96];
  for (const auto& c : cases) {
    FormatEclipseSummary(text, sizeof text, *c.rec);
    EXPECT_STREQ(text, c.text);
  }
  const struct {
    double seconds;
    bool partial;
    const char* text;
  } diagram[] = {{2 * 3600 + 10 * 60 + 20, true, "2h10m"}, {2 * 3600 + 59 * 60 + 40, true, "3h00m"},
                 {245, false, "4m05s"}, {3 * 3600 + 65, false, "3h01m"}};
  for (const auto& d : diagram) {
    FormatDiagramDuration(text, sizeof text, d.seconds, d.partial);
    EXPECT_STREQ(text, d.text);
  }
}

TEST(EclipseTexts, ChosenHourIsTakenAroundGreatestEclipse) {
  const struct {
    int hour, greatest, expected;
  } cases[] = {{23, 0, -1}, {0, 23, 24}, {18, 18, 18}, {6, 18, 6}, {7, 18, 7}, {5, 18, 29}, {19, 18, 19}};
  for (const auto& c : cases) EXPECT_EQ(EclipseHourAround(c.hour, c.greatest), c.expected) << c.hour << " " << c.greatest;
}

using VisibilityTest = uitest::OffscreenTest<240, 320>;

TEST_F(VisibilityTest, OneHorizonPerContactThatOccurs) {
  const struct {
    int year, month, day;
    EclipseType type;
    int curves;
  } cases[] = {{2025, 3, 14, kEclipseTotal, 6},
               {2024, 3, 25, kEclipsePenumbral, 2},
               {2024, 9, 18, kEclipsePartial, 4},
               {2027, 7, 18, kEclipsePenumbral, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
    EclipseRecord rec{0, c.type, c.year, c.month, c.day, 12, 0, 0, 0, -1};
    LunarEclipseData d{};
    if (!LunarEclipseOf(rec, &d)) {
      EXPECT_EQ(c.curves, 0);
      continue;
    }
    EXPECT_EQ(EclipseVisibility(rec, d, 0, 40, 240, 120), c.curves);
  }
}

TEST(LunarEclipse, MoonMarksStandOffTheShadowByTheirAngle) {
  const struct {
    double ra, dec, shadowRa, shadowDec;
    int dx, dy;
  } cases[] = {
      {12 + 4 / 60.0, 0, 12, 0, 56, 0},     // 4 minutes of time east: one diameter and a bit, 56 px
      {0.02, 0, 23.98, 0, 33, 0},           // across 0 h the short way
      {12, -0.25, 12, 0, 0, 14},            // 15' south: half a diameter down
  };
  for (const auto& c : cases) {
    int dx = 0, dy = 0;
    LunarMarkOffset(c.ra, c.dec, c.shadowRa, c.shadowDec, 30, 28, &dx, &dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
}

TEST(LunarEclipse, ContactsOf2025March14AgainstPublishedTimes) {
  EclipseRecord rec{};
  rec.body = 0;
  rec.type = kEclipseTotal;
  rec.year = 2025, rec.month = 3, rec.day = 14, rec.hour = 6, rec.minute = 58, rec.second = 43;
  LunarEclipseData d{};
  ASSERT_TRUE(LunarEclipseOf(rec, &d));
  const double day = DateTimeToJD(2025, 3, 14, 0, 0, 0, 0);
  const struct {
    double jd, hours, toleranceMinutes;
  } contacts[] = {{d.p1, Hours(3, 57, 0), 8},  {d.u1, Hours(5, 9, 0), 5},    {d.u2, Hours(6, 26, 0), 2},
                  {d.greatest, Hours(6, 58, 43), 1}, {d.u3, Hours(7, 31, 0), 2}, {d.u4, Hours(8, 47, 0), 5},
                  {d.p4, Hours(10, 0, 0), 8}};
  for (const auto& c : contacts) {
    SCOPED_TRACE(c.hours);
    EXPECT_NEAR((c.jd - day) * 24.0, c.hours, c.toleranceMinutes / 60.0);
  }
}

}  // namespace

// The list answers the keyboard as a desktop list does, without a tap on it
// first: the arrows move by a row, Page Up and Down by a page, Home and End go
// to the ends, and the date typed finds its eclipse; each row reached is the
// eclipse the form then shows.
TEST_F(EclipseFormTest, TheListTakesTheArrowsPagesEndsAndTypedDates) {
  OpenFromHome();
  ASSERT_EQ(eclipseCount, 12);
  const int page = ListViewGetCountPerPage(formtest::Control(kEclList));
  ASSERT_GT(page, 1);
  struct Case {
    const char* typed;  // or a key
    int key;
    int row;
  } cases[] = {
      {nullptr, VK_END, 11},       {nullptr, VK_HOME, 0},   {nullptr, VK_DOWN, 1}, {nullptr, VK_NEXT, 1 + page},
      {nullptr, VK_PRIOR, 1},      {nullptr, VK_UP, 0},     {"2025/09", 0, 6},     {"2026/08/2", 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : std::to_string(c.key));
    AdvanceTime(1500);  // a new search
    if (c.typed != nullptr)
      InjectText(c.typed);
    else
      InjectKey(c.key);
    RunUntilIdle();
    EXPECT_EQ(GetListSelection(kEclList), c.row);
    EXPECT_EQ(eclipseForm.selected, c.row);
  }
}
