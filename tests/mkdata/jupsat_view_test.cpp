// Jupiter in the planet view through the real program with the shipped data:
// home's Jupiter button opens the moons' time strip, the cursor follows the
// keys and the pen, zoom and orientation reload the turned picture, the Red
// Spot page and its calibration, and quitting frees the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/home.h"
#include "astro/calendar.h"
#include "assist/objinfo.h"
#include "assist/ui/objinfo_form.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "mkdata_real_fixture.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "solarsys/jupiter_cm.h"
#include "solarsys/ui/jupiter_events_page.h"
#include "solarsys/ui/jupiter_view.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/saturn_view.h"
#include "solarsys/ui/strip_pages.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/source_packages.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

int Red(uint16_t p) { return (p >> 10) & 31; }
int Green(uint16_t p) { return (p >> 5) & 31; }
int Blue(uint16_t p) { return p & 31; }

class JupiterViewReal : public RealDataProgram {
 protected:
  void SetUp() override {
    RealDataProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    FreeMoonSprites();
    planetViewMode = kViewMars;
    planetViewPage = 0;
    planetViewOrientation = 0;
    planetViewFlipX = planetViewFlipY = 1;
    planetViewZoom = 4.0;
    planetStripSpan = 2;
    saturnMoonFilter = 0;
    ClearMoonEvents();
    fs::create_directory_symlink(RealData::home + "/img", Path("home/img"));
  }
  void OpenJupiter() {
    formtest::Tap(homeJupiter);
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  }
  // Pixels of the strip whose colour passes the test.
  template <typename F>
  static int StripPixels(F test) {
    int n = 0;
    for (int y = StripTop(); y < StripTop() + planetStripHeight; ++y)
      for (int x = 0; x < planetViewWidth; ++x) n += test(ScreenPixel(x, y)) ? 1 : 0;
    return n;
  }
};

TEST_F(JupiterViewReal, HomesJupiterButtonOpensTheStripWhoseCursorFollowsKeysAndPen) {
  StartProgram();
  OpenJupiter();
  EXPECT_EQ(formtest::Text(kPvTitle), "JupiterAssistant");
  EXPECT_EQ(planetViewPage, 0);
  // The blue stripe in the middle and the yellow curve of Io beside it.
  const uint16_t stripe = ScreenPixel(planetViewWidth / 2, StripTop() + 3);
  EXPECT_EQ(Red(stripe), 0);
  EXPECT_GT(Blue(stripe), 5);
  EXPECT_GT(StripPixels([](uint16_t p) { return Red(p) > 20 && Green(p) > 20 && Blue(p) < 10; }), 20);
  // The red cursor on the view's time, its band kept.
  EXPECT_EQ(planetPenY, (planetViewHour * 60 + planetViewMinute) * planetStripPeriod / 1440 + StripTop());
  EXPECT_NE(planetViewSavedArea, nullptr);
  ASSERT_NE(jupiterSpriteBitmap, nullptr);
  EXPECT_EQ(jupiterSpriteBitmap->width, 348);

  // Down: one row step later; the labels show the row's moment, which is
  // not now: "set".
  const int row = planetPenY;
  InjectKey(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(planetPenY, row + 2);
  const int minutes = (planetPenY - StripTop()) % planetStripPeriod * 1440 / planetStripPeriod;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d set", minutes / 60, minutes % 60);
  EXPECT_EQ(formtest::Text(kPvTime), text);
  // Up at the top row stays there.
  formtest::TapAt(planetViewWidth / 2, StripTop());
  EXPECT_EQ(formtest::Text(kPvTime), "00:00 set");
  InjectKey(VK_UP);
  RunUntilIdle();
  EXPECT_EQ(planetPenY, StripTop());

  // Zoom and orientation free the picture; the next drawing loads the other.
  formtest::Tap(kPvZoom);
  EXPECT_EQ(planetViewZoom, 22.0);
  ASSERT_NE(jupiterSpriteBitmap, nullptr);
  EXPECT_EQ(jupiterSpriteBitmap->width, 1392);
  formtest::Pick(kPvOrientTrigger, kPvOrientList, 2);
  EXPECT_EQ(planetViewFlipX, -1);
  EXPECT_NE(jupiterSpriteBitmap, nullptr);

  // "Max": one period per 14 design pixels.
  formtest::Pick(kPvSpanTrigger, kPvSpanList, 3);
  EXPECT_EQ(planetStripPeriod, static_cast<int>(screenScaleY) + static_cast<int>(13 * screenScaleY));
  EXPECT_TRUE(formtest::Alerts().empty());

  // Quitting with the picture loaded frees it.
  StopProgram();
  EXPECT_EQ(jupiterSpriteBitmap, nullptr);
  EXPECT_EQ(planetViewSavedArea, nullptr);
}

TEST_F(JupiterViewReal, RedSpotPageAndItsCalibration) {
  StartProgram();
  OpenJupiter();
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kPvGrs)));
  formtest::Pick(kPvPageTrigger, kPvPageList, 1);
  EXPECT_EQ(planetViewPage, 1);
  // Beside "Adjust", the System II longitude the transits are worked out for;
  // they fall where PyEphem's System II central meridian passes it
  // (make_grs_transits.py: 05:45 and 15:41 local on 2024-03-05).
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kPvGrs)));
  EXPECT_EQ(formtest::Text(kPvGrs), "II 173\xB0");
  {
    const int reference[][2] = {{5, 45}, {15, 41}};
    int h[3], m[3];
    JupiterCentralMeridian(2024, 3, 5, h, m);
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(h[k] * 60 + m[k], reference[k][0] * 60 + reference[k][1], 3) << k;
  }
  // Down goes back one day, the page redrawn.
  const int day = planetViewDay;
  InjectKey(VK_DOWN);
  RunUntilIdle();
  EXPECT_NE(planetViewDay, day);
  // An upward drag in two readings of 6 pixels: four days later (each
  // reading counts its own whole days).
  const int before = static_cast<int>(JulianDay(planetViewYear, planetViewMonth, planetViewDay));
  InjectPenDown(100, 200);
  InjectPenMove(100, 194, 50);
  InjectPenMove(100, 188, 50);
  InjectPenUp(100, 188, 50);
  AdvanceTime(500);
  EXPECT_EQ(static_cast<int>(JulianDay(planetViewYear, planetViewMonth, planetViewDay)) - before, 4);
  formtest::ClearAlerts();

  const float grs = prefs.grsLongitude;
  {  // Cancelled: nothing changes.
    uitest::ModalProbe probe([] {
      HWND form = GetActiveForm();
      if (form != nullptr && dateTimeFormModal) SendMessage(form, WM_COMMAND, static_cast<WPARAM>(dtCancelButton), 0);
    });
    formtest::Tap(kPvAdjust);
  }
  EXPECT_EQ(prefs.grsLongitude, grs);
  ASSERT_EQ(formtest::Alerts().size(), 1u);
  EXPECT_TRUE(formtest::AlertContaining("Please select the date and time when a transit of GRS occurred."));
  formtest::ClearAlerts();

  // Confirmed on the computed transit minute: one step lower.
  int h[3], m[3];
  JupiterCentralMeridian(curYear, curMonth, curDay, h, m);
  {
    uitest::ModalProbe probe([&] {
      HWND form = GetActiveForm();
      if (form == nullptr || !dateTimeFormModal) return;
      dateTimeFormHour = h[0];
      dateTimeFormMinute = m[0];
      SendMessage(form, WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
    });
    formtest::Tap(kPvAdjust);
  }
  EXPECT_NEAR(prefs.grsLongitude, grs - 0.1, 1e-4);
  char text[48];
  const float L = prefs.grsLongitude;
  std::snprintf(text, sizeof text, "Red Spot longitude %d.%d", static_cast<int>(L),
                static_cast<int>((L - static_cast<int>(L)) * 10));
  EXPECT_TRUE(formtest::AlertContaining(text));
}

// Saturn: the moons' day strip, then the rings' year strip from 1 January
// with the cursor on the view's date, which stays the view's; the offsets in
// pixels.
TEST_F(JupiterViewReal, SaturnsStripsAndTheirOffsets) {
  SetClock({2023, 7, 1, 11, 0, 0});  // noon at Lyon
  StartProgram();
  formtest::Tap(homeSaturn);
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  EXPECT_EQ(formtest::Text(kPvTitle), "SaturnAssistant");
  const uint16_t stripe = ScreenPixel(planetViewWidth / 2, StripTop() + 3);
  EXPECT_EQ(Red(stripe), 0);
  EXPECT_GT(Blue(stripe), 5);
  EXPECT_EQ(planetPenY, 12 * 60 * planetStripPeriod / 1440 + StripTop());

  formtest::Pick(kPvPageTrigger, kPvPageList, 1);
  EXPECT_EQ(planetViewPage, 1);
  EXPECT_EQ(planetViewMonth * 100 + planetViewDay, 701);
  EXPECT_EQ(planetPenY, static_cast<int>(181.0 * planetStripPeriod / 365.0 + StripTop()));
  // A tap 190 days down the strip: the labels show July.
  formtest::TapAt(planetViewWidth / 2, StripTop() + (190 * planetStripPeriod + 364) / 365);
  EXPECT_NE(formtest::Text(kPvDate).find("07"), std::string::npos) << formtest::Text(kPvDate);

  // Offsets: mode 0 in pixels with codes, mode 1 the ring opening.
  double x[5], y[5], xr[5], yr[5];
  int codes[5] = {9, 9, 9, 9, 9}, untouched[5] = {9, 9, 9, 9, 9};
  const int colours[5] = {};
  DrawSaturnMoons(2017, 10, 16, 0, 0, 0, 0, 240, 100, x, y, codes, 0, colours, 1, 1);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(codes[k] == 0 || codes[k] == 1 || codes[k] == 5);
  EXPECT_GT(std::fabs(x[4]), 3.52685 * GetScreenScale());  // Titan, far off the disk in pixels
  DrawSaturnMoons(2017, 10, 16, 0, 0, 0, 0, 240, 100, xr, yr, untouched, 1, colours, 1, 1);
  const int opening = static_cast<int>(1.5 * GetScreenScale() * 27.0);
  EXPECT_NEAR(xr[0], opening, 1.0);
  EXPECT_EQ(yr[0], 0.0);
  EXPECT_EQ(untouched[0], 9);
  double xf[5], yf[5];
  DrawSaturnMoons(2017, 10, 16, 0, 0, 0, 0, 240, 100, xf, yf, nullptr, 0, colours, -1, -1);
  EXPECT_DOUBLE_EQ(xf[2], -x[2]);
  EXPECT_DOUBLE_EQ(yf[2], -y[2]);
  EXPECT_TRUE(formtest::Alerts().empty());
}

// The events page computes once per date; Saturn's filter keeps one moon;
// Jupiter after Saturn starts afresh on its first page, Jupiter twice keeps
// page and table.
TEST_F(JupiterViewReal, EventsPagesAndTheirCache) {
  StartProgram();
  OpenJupiter();
  formtest::Pick(kPvPageTrigger, kPvPageList, 2);
  EXPECT_EQ(moonEventsDate[0], planetViewYear);
  EXPECT_EQ(moonEventsDate[2], planetViewDay);
  moonEventTable[0].startHour = 99;  // a mark: a redraw of the same date keeps the table
  formtest::Pick(kPvPageTrigger, kPvPageList, 2);
  EXPECT_EQ(moonEventTable[0].startHour, 99);
  formtest::Tap(kPvBack);
  OpenJupiter();
  EXPECT_EQ(planetViewPage, 2);
  EXPECT_EQ(moonEventTable[0].startHour, 99);
  formtest::Tap(kPvBack);

  formtest::Tap(homeSaturn);
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  EXPECT_EQ(planetViewPage, 0);
  EXPECT_EQ(moonEventsDate[0], -1);
  formtest::Pick(kPvPageTrigger, kPvPageList, 2);
  formtest::Pick(kPvSaturnTrigger, kPvSaturnList, 5);
  EXPECT_EQ(saturnMoonFilter, 5);
  EXPECT_EQ(moonEventsDate[0], planetViewYear);
  formtest::Tap(kPvBack);
  OpenJupiter();
  EXPECT_EQ(planetViewPage, 0);
  EXPECT_EQ(moonEventsDate[0], -1);
  EXPECT_TRUE(formtest::Alerts().empty());
}

// The Sun's and the planet's day bars on the Events page, with their "0h"
// labels, end inside the screen: the last columns stay one plain colour.
TEST_F(JupiterViewReal, TheEventsPagesDayBarsEndInsideTheScreen) {
  for (const formtest::ScreenMode& screen : formtest::ScreenModes())
    for (int mode : {kViewJupiter, kViewSaturn}) {
      SCOPED_TRACE(testing::Message() << screen.dpi << " dpi, night " << screen.night << ", mode " << mode);
      StartIn(screen);
      ClearMoonEvents();
      planetViewMode = mode;
      planetViewPage = 2;
      SwitchToForm(kPlanetViewFormId);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
      const int s = screen.dpi / 96, W = planetViewWidth;
      const uint16_t plain = ScreenPixel(W - 1, 26 * s);
      int marked = 0, barPixels = 0;
      for (int y = 25 * s; y < 56 * s; ++y) {
        for (int x = W - 6 * s; x < W; ++x) marked += ScreenPixel(x, y) != plain;
        for (int x = W / 2; x < W - 6 * s; ++x) barPixels += ScreenPixel(x, y) != plain;
      }
      EXPECT_EQ(marked, 0) << "the day bars or their labels run to the screen's edge";
      EXPECT_GT(barPixels, 100 * s) << "no day bars drawn";
    }
}

// Mars' moons strip and its size year strip; "Phase" opens on Mercury and
// Venus' page shows its size and phase curves and the lit disk's texts.
TEST_F(JupiterViewReal, MarsAndPhaseStrips) {
  fs::create_directory_symlink(RealData::home + "/maps", Path("home/maps"));
  StartProgram();
  formtest::Tap(homeMars);
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  formtest::Pick(kPvPageTrigger, kPvPageList, 0);
  const int moonsPeriod = planetStripPeriod;
  EXPECT_GT(moonsPeriod, 0);
  const int row = planetPenY;
  InjectKey(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(planetPenY, row + 1);  // one pixel a row on Mars
  formtest::Pick(kPvPageTrigger, kPvPageList, 3);
  auto sy = [](int v) { return static_cast<int>(v * screenScaleY); };
  EXPECT_EQ(planetStripHeight, planetViewHeight - sy(24) - sy(22) - sy(86) - sy(23));
  EXPECT_EQ(planetViewMonth * 100 + planetViewDay, 305);  // the view's date stays
  formtest::Tap(kPvBack);

  SelectPhaseView();
  SwitchToForm(kPlanetViewFormId);
  RunUntilIdle();
  EXPECT_EQ(formtest::Text(kPvTitle), "PhaseAssistant");
  EXPECT_EQ(planetStripSpan, 0);
  formtest::Pick(kPvPageTrigger, kPvPageList, 1);
  EXPECT_EQ(planetViewPage, 1);
  // Span "1": twelve month bands over one year; the size curve (green)
  // and the phase curve (blue) beside the stripe.
  EXPECT_EQ(planetStripPeriod, planetStripHeight);
  EXPECT_GT(StripPixels([](uint16_t p) { return Green(p) > 20 && Red(p) < 5 && Blue(p) < 10; }), 20);
  EXPECT_GT(StripPixels([](uint16_t p) { return Blue(p) > 20 && Red(p) < 5 && Green(p) < 10; }), 20);
  EXPECT_TRUE(formtest::Alerts().empty());
}

// Venus' lit disk and its texts stay in the black band below the year strip:
// none of the disk's black outline lands on the strip, at either dpi.
TEST_F(JupiterViewReal, ThePhaseDiskStaysBelowItsStrip) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    planetViewMode = kViewPhases;
    planetViewPage = 1;
    SwitchToForm(kPlanetViewFormId);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    const int s = dpi / 96, W = planetViewWidth, bottom = StripTop() + planetStripHeight;
    int outline = 0, lit = 0;
    for (int x = W / 2 - 30 * s; x < W / 2 + 30 * s; ++x) {
      for (int y = StripTop(); y < bottom; ++y) outline += ScreenPixel(x, y) == 0;
      for (int y = bottom; y < bottom + 62 * s; ++y) lit += ScreenPixel(x, y) == 0x7FFF;
    }
    EXPECT_EQ(outline, 0) << "the disk is drawn over the strip";
    EXPECT_GT(lit, 800 * s * s) << "the lit disk is missing below the strip";
  }
}

// The object information of Jupiter draws the planet with its moons below
// its fields: the moons' legend in their colours on black, at 96 dpi and
// then at 192 dpi in the same run.
TEST_F(JupiterViewReal, ObjectInformationDrawsJupiterWithItsMoons) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    ClearSelectedObject();
    currentSelection = -1;
    objInfoPage = objInfoPlanets;
    objInfoIndex = objInfoNumber = 6;
    formtest::Open(kObjectInfoFormId);
    ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
    const int s = dpi / 96;
    ASSERT_EQ(objInfoDrawArea.y, 218 * s);
    int black = 0, yellow = 0;
    for (int y = objInfoDrawArea.y + 10 * s; y < objInfoDrawArea.y + objInfoDrawArea.height; ++y)
      for (int x = 0; x < objInfoDrawArea.width; ++x) {
        const uint16_t p = ScreenPixel(x, y);
        black += p == 0;
        yellow += Red(p) > 20 && Green(p) > 20 && Blue(p) < 10;
      }
    EXPECT_GT(black, objInfoDrawArea.width * 20 * s);
    EXPECT_GT(yellow, 5 * s);  // "Io"
    EXPECT_TRUE(formtest::Alerts().empty());
  }
}

// The time strips of Jupiter and Saturn write their hours whole, inside
// the screen ("12h", not "12" cut at the edge).
TEST_F(JupiterViewReal, TheStripsHourLabelsStandWhole) {
  for (const formtest::ScreenMode& screen : formtest::ScreenModes())
    for (int mode : {kViewJupiter, kViewSaturn}) {
      SCOPED_TRACE(testing::Message() << screen.dpi << " dpi, night " << screen.night << ", mode " << mode);
      StartIn(screen);
      planetViewMode = mode;
      planetViewPage = 0;
      planetStripSpan = 0;
      const auto drawn = everypage::TextsDrawnDuring([] {
        SwitchToForm(kPlanetViewFormId);
        RunUntilIdle();
      });
      ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
      int hours = 0;
      for (const auto& t : drawn)
        if (t.text == "0h" || t.text == "6h" || t.text == "12h" || t.text == "18h") {
          ++hours;
          EXPECT_LE(t.cell.right, std::min(t.clip.right, planetViewWidth)) << t.text << " cut";
        }
      EXPECT_GE(hours, 4);
    }
}

TEST_F(JupiterViewReal, Screenshots) {
  const struct {
    int mode, page;
    const char* name;
  } pages[] = {{kViewJupiter, 0, "jupiter_satellites"},
               {kViewJupiter, 1, "jupiter_redspot"},
               {kViewJupiter, 2, "jupiter_events"},
               {kViewSaturn, 0, "saturn_satellites"},
               {kViewSaturn, 1, "saturn_rings"},
               {kViewSaturn, 2, "saturn_events"},
               {kViewMars, 0, "mars_satellites"},
               {kViewMars, 3, "mars_size"},
               {kViewPhases, 1, "phase_venus"}};
  for (const auto& p : pages) {
    formtest::Screenshot("planetview", p.name, [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      StartIn(mode);
      FreeMoonSprites();
      ClearMoonEvents();
      planetViewMode = p.mode;
      planetViewPage = p.page;
      SwitchToForm(kPlanetViewFormId);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    });
  }
}

}  // namespace
