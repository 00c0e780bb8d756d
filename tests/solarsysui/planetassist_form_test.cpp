// The planet assistant (2450) and the Twilight graph (2410) through the real
// start-up: the home buttons, every page, the keys, the shared date cursor
// and the graph's geometry and curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "state/formids.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/home.h"
#include "astro/calendar.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/records.h"
#include "catalog/tables.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "solarsys/ui/jupiter_events_page.h"
#include "solarsys/ui/planetassist_events.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/risesetgraph.h"
#include "tests/support/forms/another_place.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

namespace {

using platform::TextDrawn;
using platform::VK_LEFT;
using platform::VK_PRIOR;
using platform::VK_RIGHT;
using platform::VK_UP;

class PlanetAssistant : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Nothing kept from an earlier test of this process.
    assistantYear = assistantDay = -1;
    planetPage = 0;
    skyStepIndex = 2;
    skyZoomLevel = 2;
    chartKind = 0;
    periodIndex = 1;
    riseSetYear = riseSetMonth = -1;
    riseSetHasObject = 0;
    riseSetName[0] = '\0';
    riseSetRa = -1.0f;
    riseSetPlanet = 0;
    riseSetCatalog = 0;
    riseSetTimeBase = 0;
    FreeEventList();
    UsePreset("lyon");
  }
  void TearDown() override {
    ProgramTest::TearDown();
    screenScaleInt = -1;  // the integer scale is kept per process; the next start asks again
  }
  void OpenAssistant() {
    formtest::Tap(homePlanetAssistant);
    ASSERT_EQ(GetActiveFormId(), kPlanetsAssistantFormId);
  }
  void Page(int row) {
    formtest::Pick(kPaPageTrigger, kPaPageList, row);
    platform::RunUntilIdle();
  }
  static int DayNumber() { return static_cast<int>(JulianDay(assistantYear, assistantMonth, assistantDay)); }
};

// A page chosen from the drop-down list redraws the page below the title; the
// list also covered the title strip beside its trigger, which must come back
// as it was (the "Sun View" row used to stay under the trigger), at 96 and 192 dpi.
TEST_F(PlanetAssistant, ThePageListLeavesNothingBehindAfterAChoice) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    OpenAssistant();
    Page(1);  // Sun View: a page whose list row lies over the title strip when Sky View is chosen
    platform::HWND list = GetDlgItem(GetActiveForm(), kPaPageList);
    const platform::Rect trigger = platform::GetWindowRect(GetDlgItem(GetActiveForm(), kPaPageTrigger));
    const int stripBottom = static_cast<int>(24 * screenScaleY);
    std::vector<uint16_t> before;
    auto strip = [&](const platform::Rect& r) {
      std::vector<uint16_t> pixels;
      for (int y = r.top; y < std::min<int>(r.bottom, stripBottom); ++y)
        for (int x = r.left; x < r.right; ++x)
          if (x < trigger.left || x >= trigger.right || y < trigger.top || y >= trigger.bottom)
            pixels.push_back(platform::ScreenPixel(x, y));
      return pixels;
    };
    // Where the list drops is known once it has been open: open and close it with Escape first.
    platform::InjectTapOn(GetDlgItem(GetActiveForm(), kPaPageTrigger));
    platform::InjectKey(platform::VK_ESCAPE);
    platform::RunUntilIdle();
    const platform::Rect covered = platform::GetWindowRect(list);
    ASSERT_LT(covered.top, stripBottom) << "the list no longer reaches the title strip";
    before = strip(covered);
    Page(3);  // Sky View
    EXPECT_EQ(planetPage, 3);
    const std::vector<uint16_t> after = strip(covered);
    int differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
    EXPECT_EQ(differing, 0) << "pixels of the title strip changed where the list lay";
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// The table pages measure their columns in the font the dpi gives and leave
// out what does not fit; the Rise&Set day bar takes the room that is left.
// The screen's last pixel columns show only the two row bands: no cut value,
// no bar past the edge (it used to end in a black block at both densities).
TEST_F(PlanetAssistant, TheTablePagesEndInsideTheScreen) {
  for (int dpi : {96, 192}) {
    StartProgram(dpi);
    OpenAssistant();
    for (int page : {2, 4, 5}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, page " << page);
      Page(page);
      const int W = planetScreenWidth, H = planetScreenHeight;
      const int h = (H - static_cast<int>(70 * screenScaleY)) / 10;
      const int top = static_cast<int>(37 * screenScaleY) + h / 4;
      for (int x : {W - 2, W - 1}) {
        std::set<uint16_t> colours;
        for (int y = top; y < top + 10 * h - static_cast<int>(screenScaleY); ++y)
          colours.insert(platform::ScreenPixel(x, y));
        EXPECT_EQ(colours.size(), 2u) << "column " << x << " holds more than the bands";
      }
    }
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// The Charts legend has its own rows below the chart-kind popup, wrapped to
// the screen's width: nothing of it beside the popup (it used to run under
// it) and nothing at the right edge (it used to cut "Saturn").
TEST_F(PlanetAssistant, TheChartsLegendKeepsClearOfThePopupAndTheEdge) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    OpenAssistant();
    Page(6);
    const platform::Rect kind = platform::GetWindowRect(formtest::Control(kPaKindTrigger));
    const int W = planetScreenWidth;
    // The page starts below the title strip, which the popup overlaps.
    const int pageTop = std::max<int>(kind.top, static_cast<int>(24 * screenScaleY) + 1);
    const uint16_t background = platform::ScreenPixel(W - 1, pageTop);
    int marked = 0;
    for (int y = pageTop; y < kind.bottom; ++y)
      for (int x = kind.right + 2; x < W; ++x) marked += platform::ScreenPixel(x, y) != background;
    EXPECT_EQ(marked, 0) << "drawn beside the chart-kind popup";
    marked = 0;
    for (int y = kind.bottom; y < kind.bottom + static_cast<int>(24 * screenScaleY); ++y)
      marked += platform::ScreenPixel(W - 1, y) != background;
    EXPECT_EQ(marked, 0) << "the legend reaches the right edge";
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// The Sun View names each planet beside it; close planets (Jupiter and
// Uranus in March 2024) get their names where they cover neither each other
// nor the screen's edges, at both densities.
TEST_F(PlanetAssistant, SunViewNamesNeitherOverlapNorLeaveTheScreen) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    OpenAssistant();
    Page(1);
    const int W = planetScreenWidth, H = planetScreenHeight;
    for (int a = 0; a < 9; ++a) {
      const Rectangle& r = sunViewLabels[a];
      SCOPED_TRACE(planetNames[a + 2]);
      EXPECT_GT(r.width, 0);
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.width, W);
      EXPECT_GE(r.y, static_cast<int>(24 * screenScaleY));
      EXPECT_LE(r.y + r.height, H - static_cast<int>(22 * screenScaleY));
      for (int b = a + 1; b < 9; ++b) {
        const Rectangle& q = sunViewLabels[b];
        EXPECT_FALSE(r.x < q.x + q.width && q.x < r.x + r.width && r.y < q.y + q.height && q.y < r.y + r.height)
            << "over " << planetNames[b + 2];
      }
    }
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// The Sky View's bottom row: the field popup wide enough for "120\xB0" and
// the date right of it (the time is hidden there), both before the Now
// button; back on another page the date returns beside the time.
TEST_F(PlanetAssistant, SkyViewFieldPopupAndDateDoNotOverlap) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    OpenAssistant();
    const platform::Rect dateHome = platform::GetWindowRect(formtest::Control(kPaDate));
    Page(3);
    const platform::Rect field = platform::GetWindowRect(formtest::Control(kPaFieldTrigger));
    const platform::Rect date = platform::GetWindowRect(formtest::Control(kPaDate));
    const platform::Rect now = platform::GetWindowRect(formtest::Control(kPaNow));
    EXPECT_LE(field.right, date.left);
    EXPECT_LE(date.right, now.left);
    // The popup's widest text with its arrow fits the popup.
    platform::HWND trigger = formtest::Control(kPaFieldTrigger);
    platform::Dc* dc = platform::GetDC(trigger);
    ASSERT_NE(dc, nullptr);
    const int text = platform::GetTextExtent(dc, "150\xB0", 4).cx;
    platform::ReleaseDC(trigger, dc);
    EXPECT_LE(text + static_cast<int>(12 * screenScaleX), platform::RectWidth(field));
    Page(2);
    EXPECT_EQ(platform::GetWindowRect(formtest::Control(kPaDate)).left, dateHome.left);
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// The chart's month marks come every 30 days, 13 of them over its 383 days,
// also where several days share a pixel column (at 96 dpi most 30th days
// used to lose their mark and letter).
TEST_F(PlanetAssistant, TheChartsMarkEveryMonth) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    OpenAssistant();
    Page(6);
    ASSERT_EQ(chartKind, 0);  // elongation: its scale starts at 0
    const int W = planetScreenWidth;
    const int y0 = planetScreenHeight - static_cast<int>(21 * screenScaleY) - static_cast<int>(24 * screenScaleY);
    const uint16_t background = platform::ScreenPixel(W - 1, y0 + 1);
    int marks = 0;
    for (int x = static_cast<int>(20 * screenScaleX); x < W; ++x)
      marks += platform::ScreenPixel(x, y0 + 1) != background && platform::ScreenPixel(x - 1, y0 + 1) == background;
    EXPECT_EQ(marks, 13);
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// Every page shows the assistant's moment in local time, the Events page
// as the others: the time field says so, whole, beside the date.
TEST_F(PlanetAssistant, TheTimeFieldSaysLocalTimeOnEveryPage) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    OpenAssistant();
    const struct {
      int page;
      const char* scale;
    } pages[] = {{0, " LT"}, {7, " LT"}, {2, " LT"}};
    // The time fits its field and the date's field ends before it.
    const auto expectWholeTime = [] {
      const std::string time = formtest::Text(kPaTime);
      platform::HWND field = formtest::Control(kPaTime);
      platform::Dc* dc = platform::GetDC(field);
      ASSERT_NE(dc, nullptr);
      const int width = platform::GetTextExtent(dc, time.c_str(), static_cast<int>(time.size())).cx;
      platform::ReleaseDC(field, dc);
      EXPECT_LE(width, platform::RectWidth(platform::GetWindowRect(field))) << time;
      EXPECT_LE(platform::GetWindowRect(formtest::Control(kPaDate)).right, platform::GetWindowRect(field).left);
      EXPECT_GT(formtest::ColoursIn(kPaTime), 1);
    };
    for (const auto& p : pages) {
      SCOPED_TRACE(p.page);
      Page(p.page);
      const std::string time = formtest::Text(kPaTime);
      ASSERT_EQ(time.size(), 8u) << time;
      EXPECT_EQ(time.substr(5), p.scale);
      expectWholeTime();
      if (dpi == 96 && p.page == 7) {
        EXPECT_TRUE(formtest::WriteScreenshotOf("planetassistant", "events_local"));
      }
    }
    // Lyon is one hour east of UT: the program's 21:30 stays 21:30 LT on the
    // Events page. A chosen event (listed by its local date) shows its local
    // moment there and on the other pages, which is not now: "set".
    Page(7);
    if (dpi == 96) {  // the assistant keeps its moment for the next opening
      EXPECT_EQ(formtest::Text(kPaTime), "21:30 LT");
    }
    ASSERT_GT(eventCount, 0);
    SetListSelection(kPaEventList, 0);
    platform::SendMessage(GetActiveForm(), platform::WM_COMMAND, kPaEventList, 0);
    platform::RunUntilIdle();
    const PlanetEvent& ev = eventRecords[FirstFilteredEvent()];
    char want[16];
    std::snprintf(want, sizeof want, "%02d:%02d set", ev.hour, ev.minute);
    EXPECT_EQ(formtest::Text(kPaTime), want);
    expectWholeTime();
    Page(0);
    EXPECT_EQ(formtest::Text(kPaTime), want);
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// Every row of the Events list in the list's one font, at 96 and 192 dpi:
// from 2024 March 5 the three months hold a penumbral lunar and a total solar
// eclipse among the Moon's phases and the conjunctions; each row is as wide
// as its text in the list's font, and the eclipses' rows say their kind
// whole (no ellipsis).
TEST_F(PlanetAssistant, EclipseRowsOfTheEventListUseTheListsFont) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    StartProgram(dpi);
    OpenAssistant();
    const std::vector<TextDrawn> texts = everypage::TextsDrawnDuring([&] { Page(7); });
    platform::HWND list = formtest::Control(kPaEventList);
    platform::Dc* dc = platform::GetDC(list);
    ASSERT_NE(dc, nullptr);
    int eclipses = 0;
    for (const TextDrawn& t : texts) {
      if (t.text.rfind("2024/", 0) != 0) continue;
      SCOPED_TRACE(t.text);
      const int width = platform::GetTextExtent(dc, t.text.c_str(), static_cast<int>(t.text.size())).cx;
      EXPECT_NEAR(platform::RectWidth(t.cell), width, 2 * dpi / 96);  // the cell is the ink
      if (t.text.find(" ecl") == std::string::npos) continue;
      ++eclipses;
      EXPECT_EQ(t.text.find('\x85'), std::string::npos);
      EXPECT_TRUE(t.text.find("Penumbral lunar") != std::string::npos ||
                  t.text.find("Total solar") != std::string::npos);
    }
    platform::ReleaseDC(list, dc);
    EXPECT_GE(eclipses, 2);
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

// The Events page's "Period" and "Filter" labels stay drawn after a choice
// in either list.
TEST_F(PlanetAssistant, PeriodAndFilterLabelsStayAfterAChoice) {
  StartProgram();
  OpenAssistant();
  Page(7);
  formtest::Pick(kPaPeriodTrigger, kPaPeriodList, 1);
  formtest::Pick(kPaFilterTrigger, kPaFilterList, 2);
  formtest::Pick(kPaPeriodTrigger, kPaPeriodList, 0);
  for (int id : {kPaPeriodLabel, kPaFilterLabel, kPaPeriodTrigger, kPaFilterTrigger}) {
    SCOPED_TRACE(id);
    EXPECT_GT(formtest::ColoursIn(id), 1) << "erased after the choice";
  }
  EXPECT_TRUE(formtest::WriteScreenshotOf("planetassistant", "events_after_choice"));
}

// The Events list uses the page's height: its rows run down to the buttons
// at the page's foot, the last one whole. A tap on a row in its lower half
// shortens it to make room for the map, the chosen row kept in view, at 96
// and 192 dpi.
TEST_F(PlanetAssistant, TheEventListFillsThePageUntilAnEventIsMapped) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    StartProgram(dpi);
    OpenAssistant();
    Page(7);
    formtest::Pick(kPaPeriodTrigger, kPaPeriodList, 2);  // "6 months"
    platform::HWND list = formtest::Control(kPaEventList);
    const platform::Rect back = platform::GetWindowRect(formtest::Control(kPaBack));
    platform::Rect frame = platform::GetWindowRect(list), client = platform::GetClientRect(list), row{};
    ASSERT_TRUE(platform::ListViewGetItemRect(list, 0, &row));
    const int rowHeight = platform::RectHeight(row);
    ASSERT_GT(rowHeight, 0);
    // More rows than it shows, the last shown whole.
    const int shown = platform::ListViewGetCountPerPage(list);
    ASSERT_GT(platform::ListViewGetItemCount(list), shown);
    ASSERT_TRUE(platform::ListViewGetItemRect(list, shown - 1, &row));
    EXPECT_LE(row.bottom, client.bottom);
    EXPECT_GT(row.bottom + rowHeight, client.bottom);
    EXPECT_LE(frame.bottom, back.top);
    EXPECT_LT(back.top - frame.bottom, rowHeight + static_cast<int>(4 * screenScaleY)) << "the list ends short of the foot";
    // A tap on the last row shown maps its event below a shorter list that
    // still shows it.
    const platform::Rect last = row;
    formtest::TapAt(frame.left + (last.left + last.right) / 2, frame.top + (frame.bottom - frame.top - client.bottom) +
                                                                  (last.top + last.bottom) / 2);
    ASSERT_EQ(GetListSelection(kPaEventList), shown - 1);
    frame = platform::GetWindowRect(list);
    client = platform::GetClientRect(list);
    ASSERT_TRUE(platform::ListViewGetItemRect(list, shown - 1, &row));
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.bottom, client.bottom);
    EXPECT_LT(frame.bottom, (frame.top + back.top) / 2 + rowHeight * 2) << "no room left for the map";
    // The map: the strip under the list shows the Earth's many colours.
    const platform::Surface* screen = platform::ComposeScreen();
    std::set<uint16_t> colours;
    for (int y = frame.bottom + static_cast<int>(4 * screenScaleY); y < frame.bottom + static_cast<int>(24 * screenScaleY); ++y)
      for (int x = 0; x < screen->width; ++x) colours.insert(platform::GetSurfacePixel(screen, x, y));
    EXPECT_GT(colours.size(), 20u);
    EXPECT_TRUE(formtest::WriteScreenshotOf("planetassistant", "events_mapped"));
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

TEST_F(PlanetAssistant, HomeOpensItAtTheProgramDateAndEveryPageDraws) {
  StartProgram();
  const int chartType = prefs.chartType;
  OpenAssistant();
  EXPECT_EQ(formtest::Text(kPaTitle), "PlanetAssistant");
  EXPECT_EQ(assistantYear, ProgramMoment().year);
  EXPECT_EQ(assistantMonth, ProgramMoment().month);
  EXPECT_EQ(assistantDay, ProgramMoment().day);
  // While the form is open the chart shows the whole sky without labels.
  EXPECT_EQ(prefs.chartType, 2);
  // The 3D View needs the maps: its screenshot is taken with the real data.
  for (int row : {0, 1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(row);
    Page(row);
    ASSERT_EQ(GetActiveFormId(), kPlanetsAssistantFormId);
    EXPECT_EQ(planetPage, row);
  }
  // The Events page searched the default three months.
  EXPECT_GT(eventCount, 6);
  // The Sky View's records: 8 planets and the paths of three planets for "5d".
  EXPECT_EQ(skyObjectCount, 38);
  formtest::Tap(kPaBack);
  EXPECT_NE(GetActiveFormId(), kPlanetsAssistantFormId);
  EXPECT_EQ(prefs.chartType, chartType);
  // The list outlives the form; the program's stop frees it.
  EXPECT_NE(eventRecords, nullptr);
  StopProgram();
  EXPECT_EQ(eventRecords, nullptr);
  EXPECT_EQ(eventCount, 0);
}

// A chosen event moves the assistant's date, never the program's: the event
// stays chosen after the planet view (Phase) and back, the chart button
// shows the sky at the program's moment, and another place stored in the
// Location form drops the event for the program's moment.
TEST_F(PlanetAssistant, AChosenEventIsTheAssistantsOwnUntilTheProgramsStateChanges) {
  StartProgram();
  const CivilTime program = ProgramMoment();
  OpenAssistant();
  Page(7);
  formtest::Pick(kPaPeriodTrigger, kPaPeriodList, 3);  // "1 year": searched again
  ASSERT_GT(eventCount, 26);
  formtest::Pick(kPaFilterTrigger, kPaFilterList, 2);  // "Moon": 12 full and 13 new from 2024 March 5
  EXPECT_EQ(SortEventRecords(), 25);
  SetListSelection(kPaEventList, 1);
  platform::SendMessage(GetActiveForm(), platform::WM_COMMAND, kPaEventList, 0);
  platform::RunUntilIdle();
  const PlanetEvent e = eventRecords[FirstFilteredEvent() + 1];
  EXPECT_EQ(e.kind, kEventMoonPhase);
  // The event's local moment.
  const auto expectTheEvent = [&](const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(assistantMonth, e.month);
    EXPECT_EQ(assistantDay, e.day);
    EXPECT_EQ(assistantHour, e.hour);
    EXPECT_EQ(eventFilter, 2);
    EXPECT_EQ(GetListSelection(kPaEventList), 1);
    EXPECT_TRUE(ProgramMomentIsNow());
    EXPECT_EQ(ProgramMoment().day, program.day);
  };
  expectTheEvent("chosen");

  Page(8);  // "Phase"
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  formtest::Tap(kPvBack);
  ASSERT_EQ(GetActiveFormId(), kPlanetsAssistantFormId);
  expectTheEvent("back from the planet view");

  formtest::Tap(kPaChart);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().day, program.day);
  EXPECT_EQ(ProgramMoment().hour, program.hour);

  formtest::StoreSydneyFromHome();
  OpenAssistant();
  // Searched again from the program's moment (20:30 UT is 06:30 the next
  // day in Sydney), nothing chosen, every kind listed.
  EXPECT_EQ(planetPage, 7);
  EXPECT_EQ(assistantDay, program.day + 1);
  EXPECT_EQ(assistantHour, 6);
  EXPECT_EQ(eventFilter, 0);
  EXPECT_EQ(GetListSelection(kPaEventList), -1);
  EXPECT_GT(eventCount, 26);
}

// The Events list is local as the rest of the form. At Lyon (UT + 1 h) the
// full Moon of 2027 February 20 23:23 UT is the row of 21 February, and a tap
// on it shows 21 February at its local time (PyEphem,
// data/planet_events_reference.py); "1 year" from 2026 December 9 runs to
// the Uranus opposition of 2027 November 30 and stops before December 9.
TEST_F(PlanetAssistant, TheEventRowsAndTheirMomentsAreLocal) {
  struct Row {
    int zone, firstYear, firstMonth, firstDay, months, kind, body, value, year, month, day;
    double minutes;
  };
  const Row table[] = {
#include "data/planet_events_reference.inc"
  };
  const Row* afterMidnight = nullptr;  // the first full Moon whose local date is the day after its UT date
  const Row* last = nullptr;
  for (const Row& r : table) {
    if (r.zone != 60) continue;
    if (afterMidnight == nullptr && r.kind == kEventMoonPhase && r.value > 0 && r.minutes < 60) afterMidnight = &r;
    last = &r;
  }
  ASSERT_NE(afterMidnight, nullptr);
  StartProgram();
  SetProgramMoment(2026, 12, 9, 21, 30, 0);
  OpenAssistant();
  Page(7);
  formtest::Pick(kPaPeriodTrigger, kPaPeriodList, 3);  // "1 year"
  const int rows = SortEventRecords();
  ASSERT_GT(rows, 0);
  const auto rowText = [](int row) {
    char text[64];
    EventRowText(eventRecords[FirstFilteredEvent() + row], text, sizeof text);
    return std::string(text);
  };
  const auto dated = [](const Row& r, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %s", r.year, r.month, r.day, what);
    return std::string(text);
  };
  EXPECT_EQ(rowText(rows - 1), dated(*last, "Opp. "));
  int fullMoonRow = -1;
  for (int row = 0; row < rows; ++row)
    if (rowText(row) == dated(*afterMidnight, "Full Moon")) fullMoonRow = row;
  ASSERT_GE(fullMoonRow, 0) << dated(*afterMidnight, "Full Moon");
  formtest::TapRow(kPaEventList, fullMoonRow);
  ASSERT_EQ(GetListSelection(kPaEventList), fullMoonRow);
  char date[kDateTextSize];
  FormatDate(date, sizeof date, afterMidnight->day, afterMidnight->month, afterMidnight->year);
  EXPECT_EQ(formtest::Text(kPaDate), date);
  const std::string time = formtest::Text(kPaTime);
  int hour = -1, minute = -1;
  ASSERT_EQ(std::sscanf(time.c_str(), "%d:%d", &hour, &minute), 2) << time;
  EXPECT_NEAR(hour * 60 + minute, afterMidnight->minutes, 1.0) << time;
}

// "Topo + Refract" refracts the planets' places as they are seen, but a rise
// or a set is sought for the place without refraction (the rise altitude
// holds it): on the night of Jupiter's 2027 opposition, high at midnight and
// at 21:00, the Rise&Set page's times and the day bars of the Jupiter view
// are those of "Topocentric".
TEST_F(PlanetAssistant, RiseAndSetStayWhenTheCorrectionAddsRefraction) {
  struct Seen {
    std::vector<std::string> table;
    std::vector<double> times;
  };
  const auto seenWith = [&](int correction) {
    Seen seen;
    UsePreset("lyon");
    prefs.correctionMode = correction;
    StartProgram();
    SetProgramMoment(2027, 2, 11, 21, 30, 0);
    OpenAssistant();
    for (const TextDrawn& t : everypage::TextsDrawnDuring([&] { Page(5); }))
      if (t.text.size() == 5 && t.text[2] == 'h') seen.table.push_back(t.text);
    for (int body : {4, 5, 6}) {
      double rise = 0, transit = 0, set = 0;
      PlanetRiseSet(body, 2027, 2, 11, 0, 0, &rise, &transit, &set);
      seen.times.insert(seen.times.end(), {rise, transit, set});
    }
    formtest::Tap(kPaBack);
    formtest::Tap(homeJupiter);
    EXPECT_EQ(GetActiveFormId(), kPlanetViewFormId);
    for (int body : {0, 5}) {
      double rise = 0, transit = 0, set = 0;
      EXPECT_TRUE(PlanetViewDayTimes(body, &rise, &transit, &set));
      seen.times.insert(seen.times.end(), {rise, transit, set});
    }
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    return seen;
  };
  const Seen topocentric = seenWith(kCorrectionTopocentric);
  const Seen refracted = seenWith(kCorrectionTopocentricRefr);
  EXPECT_GE(topocentric.table.size(), 20u);
  EXPECT_EQ(refracted.table, topocentric.table);
  ASSERT_EQ(refracted.times.size(), topocentric.times.size());
  for (size_t i = 0; i < topocentric.times.size(); ++i)
    EXPECT_NEAR(refracted.times[i], topocentric.times[i], 1e-6) << i;
}

// A year of events searched across the end of the planets' theory (late in
// 2296; Pluto's series ended with 2099): the list holds the planets' events
// up to the end and none after, where their places would be zeros (two
// planets both at 0h/0 deg made a conjunction 0 deg apart).
TEST_F(PlanetAssistant, TheEventsStopWhereThePlanetsTheoryEnds) {
  StartProgram();
  SetProgramMoment(2296, 6, 1, 21, 30, 0);
  OpenAssistant();
  Page(7);
  formtest::Pick(kPaPeriodTrigger, kPaPeriodList, 3);  // "1 year": searched again
  ASSERT_GT(eventCount, 26);
  const double end = JulianDay(2296, 12, 10);
  int before = 0;
  for (int i = 0; i < eventCount; ++i) {
    const PlanetEvent& e = eventRecords[i];
    const bool planet = (e.body1 >= 2 && e.body1 <= 9) || (e.body2 >= 2 && e.body2 <= 9);
    if (!planet) continue;
    SCOPED_TRACE(testing::Message() << e.body1 << "/" << e.body2 << " kind " << e.kind << " " << e.year << "-"
                                    << e.month << "-" << e.day);
    EXPECT_TRUE(e.body1 != 9 && e.body2 != 9) << "Pluto has no place after 2099";
    EXPECT_LT(JulianDay(e.year, e.month, e.day), end);
    ++before;
  }
  EXPECT_GT(before, 0);
}

TEST_F(PlanetAssistant, SkyViewTapsAndGlobeDragsByThePen) {
  StartProgram();
  OpenAssistant();
  Page(3);
  BindFormAsDrawTarget(currentFormWnd);
  // A stroke under four pixels is a tap: the record under the pen is looked up on release.
  PlanetAssistantPenDown(100, 150);
  EXPECT_EQ(PlanetAssistantPenMove(103, 153), 0);
  EXPECT_EQ(PlanetAssistantPenUp(103, 153), 1);
  EXPECT_EQ(skyCentreX, 103);
  EXPECT_EQ(skyCentreY, 153);
  // A drag turns the centre and is no tap.
  const float azimuth = skyViewAzimuth;
  PlanetAssistantPenDown(100, 150);
  EXPECT_EQ(PlanetAssistantPenMove(130, 150), 1);
  EXPECT_NE(skyViewAzimuth, azimuth);
  // The globe: the Sun may grow to 280 pixels, the others to 120 on this screen.
  Page(9);
  BindFormAsDrawTarget(currentFormWnd);
  struct Case {
    int row, bound;
  };
  for (const Case& c : {Case{0, 280}, Case{10, 120}}) {
    SetListSelection(kPaBodyList, c.row);
    PlanetAssistantPenDown(100, 150);
    PlanetAssistantPenMove(110, 145);
    EXPECT_EQ(sphereRadiusMax, c.bound) << c.row;
  }
  EXPECT_EQ(sphereScrollX, 20);
  EXPECT_EQ(sphereScrollY, 350);
}

TEST_F(PlanetAssistant, PhaseOpensThePlanetViewOnMercuryAndKeepsThePage) {
  StartProgram();
  OpenAssistant();
  Page(2);
  Page(8);
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  EXPECT_EQ(planetViewMode, kViewPhases);
  EXPECT_EQ(formtest::Text(kPvTitle), "PhaseAssistant");
  EXPECT_EQ(planetViewPage, 0);  // "Mercury"
  EXPECT_EQ(planetPage, 2);
}

TEST_F(PlanetAssistant, LeftAndRightStepTheDateByTheSkyViewStep) {
  StartProgram();
  OpenAssistant();
  Page(3);
  formtest::Pick(kPaStepTrigger, kPaStepList, 6);  // "30d"
  EXPECT_EQ(skyObjectCount, 58);
  formtest::Pick(kPaStepTrigger, kPaStepList, 0);  // "1d"
  EXPECT_EQ(skyObjectCount, 38);
  formtest::Pick(kPaStepTrigger, kPaStepList, 6);
  Page(2);
  const int before = DayNumber();
  platform::InjectKey(VK_LEFT);
  platform::RunUntilIdle();
  EXPECT_EQ(DayNumber() - before, 30);
  platform::InjectKey(VK_RIGHT);
  platform::RunUntilIdle();
  EXPECT_EQ(DayNumber(), before);
  // Up does nothing off the Sky View; on it, Page Up lowers the centre, never below -90.
  platform::InjectKey(VK_UP);
  platform::RunUntilIdle();
  EXPECT_EQ(DayNumber(), before);
  Page(3);
  skyViewAltitude = -89.5f;
  platform::InjectKey(VK_PRIOR);
  platform::RunUntilIdle();
  EXPECT_FLOAT_EQ(skyViewAltitude, -90.0f);
}

// The assistant's date stepped a day past the end of a body's theory (Pluto's
// series ends with 2099, the planets' theory late in 2296): on the table
// pages the body's row holds the reason and "-" in the cells it leaves free,
// never numbers of a place of zeros; the Ecliptic page says why in its legend
// and the Charts page's curves stop with the reason written.
TEST_F(PlanetAssistant, ABodyPastItsTheoryShowsDashesAndWhy) {
  struct Case {
    int year, month, day;  // the day before
    int missingBefore;     // rows with a reason that day (Pluto after 2099)
    int missing;           // and the next day: Pluto, or every planet
  } cases[] = {{2099, 12, 31, 0, 1}, {2296, 12, 8, 1, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    StartProgram();
    SetProgramMoment(c.year, c.month, c.day, 21, 30, 0);
    OpenAssistant();
    Page(3);
    formtest::Pick(kPaStepTrigger, kPaStepList, 0);  // "1d"
    Page(2);
    // The table the day before: every body inside its theory computed.
    auto reasonRows = [](const std::vector<TextDrawn>& texts, std::string* faults) {
      int rows = 0;
      for (const TextDrawn& r : texts) {
        if (r.text.rfind("outside ", 0) != 0) continue;
        ++rows;
        for (const TextDrawn& t : texts)
          if (t.surface == r.surface && t.cell.top == r.cell.top && t.text != "-" && t.text != r.text)
            *faults += r.text + " row holds " + t.text + "\n";
      }
      return rows;
    };
    std::string faults;
    EXPECT_EQ(reasonRows(everypage::TextsDrawnDuring([&] { Page(4); }), &faults), c.missingBefore);
    const int before = DayNumber();
    platform::InjectKey(VK_LEFT);
    platform::RunUntilIdle();
    ASSERT_EQ(DayNumber(), before + 1);
    for (int page : {2, 4, 5}) {
      SCOPED_TRACE(page);
      faults.clear();
      const std::vector<TextDrawn> texts = everypage::TextsDrawnDuring([&] { Page(page); });
      EXPECT_EQ(reasonRows(texts, &faults), c.missing);
      EXPECT_EQ(faults, "");
      const int dashes = static_cast<int>(
          std::count_if(texts.begin(), texts.end(), [](const TextDrawn& t) { return t.text == "-"; }));
      EXPECT_GE(dashes, c.missing) << "no \"-\" in the cells beside the reason";
    }
    // The Charts page runs from the month of the date: only the planets'
    // curves stop there.
    for (int page : {0, 6}) {
      SCOPED_TRACE(page);
      EXPECT_EQ(everypage::DrawsTextContaining("outside ", [&] { Page(page); }), page == 0 || c.missing > 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PlanetAssistant, TheDateIsRememberedAndTheChartWordsComeBack) {
  prefs.chartType = 0;
  prefs.chartObjNames = 1;
  StartProgram();
  OpenAssistant();
  Page(2);
  formtest::Pick(kPaPageTrigger, kPaPageList, 2);
  assistantDay = 1;  // as a date dialog would leave it
  BindFormAsDrawTarget(currentFormWnd);
  PlanetAssistantHandleControl(kPaNow);
  const int y = assistantYear, m = assistantMonth, d = assistantDay;
  formtest::Tap(kPaBack);
  EXPECT_EQ(prefs.chartType, 0);
  EXPECT_EQ(prefs.chartObjNames, 1);
  OpenAssistant();
  EXPECT_EQ(assistantYear, y);
  EXPECT_EQ(assistantMonth, m);
  EXPECT_EQ(assistantDay, d);
}

TEST_F(PlanetAssistant, TheDateCursorReadsDaysFromTheFirstOfTheMonth) {
  StartProgram();
  OpenAssistant();
  Page(6);
  BindFormAsDrawTarget(currentFormWnd);
  const int x0 = static_cast<int>(20 * screenScaleX);
  const int y = planetScreenHeight / 2;
  ASSERT_EQ(DrawDateHeader(x0, y, kPaDate, 0, 2014, 3), 1);
  char first[kDateTextSize];
  FormatDate(first, sizeof first, 1, 3, 2014);
  EXPECT_EQ(formtest::Text(kPaDate), first);
  // Eighteen pixels later: trunc(18 / (220 / 380)) = 31 days on, 1 April.
  ASSERT_EQ(DrawDateHeader(x0 + 18, y, kPaDate, 0, 2014, 3), 1);
  FormatDate(first, sizeof first, 1, 4, 2014);
  EXPECT_EQ(formtest::Text(kPaDate), first);
  // Outside the chart: nothing drawn, the x held within the chart.
  EXPECT_EQ(DrawDateHeader(2, y, kPaDate, 0, 2014, 3), 0);
  EXPECT_EQ(dateCursorX, x0);
}

// ---- the Twilight graph -------------------------------------------------------------------

TEST_F(PlanetAssistant, TwilightFromTheToolsListStartsOnTheClockMonthWithoutObject) {
  StartProgram();
  formtest::Pick(homeToolsTrigger, homeToolsList, 2);
  ASSERT_EQ(GetActiveFormId(), kRiseSetGraphFormId);
  EXPECT_EQ(formtest::Text(kRsTitle), "Twilight");
  EXPECT_EQ(riseSetYear, 2024);
  EXPECT_EQ(riseSetMonth, 3);
  char today[kDateTextSize];
  FormatDate(today, sizeof today, 5, 3, 2024);
  EXPECT_EQ(formtest::Text(kRsDate), today);  // the program's day
  EXPECT_LT(riseSetRa, 0.0f);
  EXPECT_STREQ(riseSetName, "");
  // 240 x 320: 380 days at 232 / 380 pixels a day, one column per drawn pixel.
  EXPECT_FLOAT_EQ(dayPixelWidth, 232.0f / 380.0f);
  EXPECT_EQ(riseSetColumnsDrawn, static_cast<int>(379 * dayPixelWidth) + 1);

  formtest::Pick(kRsPlanetTrigger, kRsPlanetList, 3);
  EXPECT_STREQ(riseSetName, "Jupiter");
  EXPECT_EQ(riseSetPlanet, 5);

  // Right held at the edge stops there; after a pen-down at x, Left goes to x - 1.
  BindFormAsDrawTarget(currentFormWnd);
  riseSetCursorX = planetScreenWidth - 2;
  EXPECT_EQ(RiseSetGraphKey(VK_RIGHT), 1);
  EXPECT_EQ(RiseSetGraphKey(VK_RIGHT), 0);
  EXPECT_EQ(riseSetCursorX, planetScreenWidth - 1);
  RiseSetGraphPenDown(100, 120);
  EXPECT_EQ(RiseSetGraphKey(VK_LEFT), 1);
  EXPECT_EQ(riseSetCursorX, 99);
  EXPECT_EQ(RiseSetGraphKey(VK_UP), 0);
  // A stroke under three pixels is a tap.
  RiseSetGraphPenDown(100, 120);
  EXPECT_EQ(RiseSetGraphTrackPen(102, 122), 0);
}

// A month chosen in the graph's own date box is the graph's: it stays when
// the graph is opened again without a change, and the program's time stays
// the clock's; another place stored drops it for the program's month.
TEST_F(PlanetAssistant, AMonthChosenInTheGraphIsItsOwnUntilTheProgramsStateChanges) {
  StartProgram();
  const auto openGraph = [] {
    formtest::Open(kHomeFormId);
    formtest::Pick(homeToolsTrigger, homeToolsList, 2);
    ASSERT_EQ(GetActiveFormId(), kRiseSetGraphFormId);
  };
  openGraph();
  {
    uitest::ModalProbe probe([] {
      platform::HWND box = GetActiveForm();
      platform::RunUntilIdle();
      SetListSelection(dtMonthList, 6);  // July
      platform::SendMessage(box, platform::WM_COMMAND, platform::MakeWParam(dtMonthTrigger, dtMonthList), 0);
      platform::SendMessage(box, platform::WM_COMMAND, static_cast<platform::WPARAM>(dtOkButton), 0);
    });
    formtest::Tap(kRsDate);
  }
  ASSERT_EQ(riseSetMonth, 7);
  openGraph();
  EXPECT_EQ(riseSetYear, 2024);
  EXPECT_EQ(riseSetMonth, 7);
  char first[kDateTextSize];
  FormatDate(first, sizeof first, 1, 7, 2024);
  EXPECT_EQ(formtest::Text(kRsDate), first);
  EXPECT_TRUE(ProgramMomentIsNow());

  formtest::StoreSydneyFromHome();
  openGraph();
  EXPECT_EQ(riseSetMonth, 3);
  char today[kDateTextSize];
  FormatDate(today, sizeof today, 6, 3, 2024);  // 20:30 UT is the 6th in Sydney
  EXPECT_EQ(formtest::Text(kRsDate), today);
}

// The object's name heads the graph in the strip above its first hour line,
// where no curve runs: drawn with and without it, the graph differs only
// there (the name used to reach over the 14 h line and the curves).
TEST_F(PlanetAssistant, TheGraphsNameStaysAboveItsFirstHourLine) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    formtest::Pick(homeToolsTrigger, homeToolsList, 2);
    ASSERT_EQ(GetActiveFormId(), kRiseSetGraphFormId);
    formtest::Pick(kRsPlanetTrigger, kRsPlanetList, 3);
    const int H = planetScreenHeight;
    auto drawn = [&] {
      BindFormAsDrawTarget(currentFormWnd);
      RiseSetGraphRedraw();
      platform::RunUntilIdle();
      return platform::Framebuffer()->memory;
    };
    const std::vector<uint16_t> named = drawn();
    riseSetName[0] = '\0';
    const std::vector<uint16_t> unnamed = drawn();
    const int top = static_cast<int>(24 * screenScaleY);
    const double P = (H - static_cast<int>(22 * screenScaleY) - top) / 24.0;
    const int firstLine = top - static_cast<int>(13.0 * P) + static_cast<int>(14 * P);
    // The picture's rows run bottom-up.
    const platform::Surface* screen = platform::Framebuffer();
    const int stride = screen->bytesPerRow / 2;
    int inStrip = 0, outside = 0;
    for (size_t i = 0; i < named.size() && i < unnamed.size(); ++i) {
      if (named[i] == unnamed[i]) continue;
      const int y = screen->height - 1 - static_cast<int>(i) / stride;
      (y >= top && y < firstLine ? inStrip : outside) += 1;
    }
    EXPECT_GT(inStrip, 0) << "no name above the first hour line";
    EXPECT_EQ(outside, 0) << "the name reaches below the first hour line";
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    UsePreset("lyon");
  }
}

TEST_F(PlanetAssistant, BestPeriodOpensTheGraphForTheObject) {
  StartProgram();
  RiseSetGraphOpen("A name far longer than twenty-nine characters", 0, 0, 0.7f, 41.3f, -1, 2010, 3);
  platform::RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kRiseSetGraphFormId);
  EXPECT_EQ(std::string(riseSetName).size(), 29u);
  EXPECT_EQ(riseSetHasObject, 1);
  char first[kDateTextSize];
  FormatDate(first, sizeof first, 1, 3, 2010);
  EXPECT_EQ(formtest::Text(kRsDate), first);
}

TEST_F(PlanetAssistant, AFinderChoiceNamesTheObjectByItsList) {
  StartProgram();
  ObjectRecord object;
  object.catalog = kCatNgc;
  object.number = 224;
  object.ra = 0.71f;
  object.dec = 41.27f;
  SetSelectedObject(&object, 31);
  selectedListCode = 5;  // the Messier list
  ObjectRecord messier = object;
  if (GetMessierRecord(30, &messier) == 0) messier = object;
  riseSetCatalog = kCatComet;  // an earlier comet's daily places are not followed
  riseSetFromFinder = 1;
  formtest::Open(kRiseSetGraphFormId);
  EXPECT_EQ(std::string(riseSetName),
            "M31, " + std::string(catalogTable[messier.catalog].prefix) + std::to_string(messier.number));
  EXPECT_EQ(riseSetCatalog, 0);
  EXPECT_EQ(riseSetPlanet, -1);
  EXPECT_EQ(riseSetFromFinder, 0);
  EXPECT_FLOAT_EQ(riseSetDec, messier.dec);
}

TEST_F(PlanetAssistant, TableTimesAndTheMoonRiseOfItsOwnDay) {
  StartProgram();
  char text[32];
  struct Case {
    double hours;
    const char* text;
  };
  for (const Case& c : {Case{-1.5, "22h30"}, Case{25.25, "01h15"}, Case{0.0, "00h00"}}) {
    TableTime(text, sizeof text, c.hours);
    EXPECT_STREQ(text, c.text) << c.hours;
  }
  // Tokyo, 2024-12-21: the Moon rises at 22h26 that evening (not the day before's).
  currentLocation.latitude = 35.6895f;
  currentLocation.longitude = -139.6917f;
  currentLocation.gmtOffset = 540;
  currentLocation.daylightSaving = 0;
  double rise = 0, transit = 0, set = 0;
  PlanetRiseSet(1, 2024, 12, 21, 0, 0, &rise, &transit, &set);
  TableTime(text, sizeof text, rise);
  EXPECT_NEAR(rise, 22.0 + 26.0 / 60.0, 2.0 / 60.0) << text;
}

// Mars and Jupiter move against the stars during the day and the sky turns in
// sidereal time: rise, transit and set within half a minute of PyEphem
// (data/planet_riseset_reference.py) at three latitudes, a retrograde Mars
// among them.
TEST_F(PlanetAssistant, PlanetRiseTransitAndSetMatchPyEphem) {
  struct Case {
    int year, month, day;
    double latitude, longitudeWest;
    int zone, height, body;
    double rise, transit, set;
  };
  const Case cases[] = {
#include "data/planet_riseset_reference.inc"
  };
  StartProgram();
  prefs.horizonChoice = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "body " << c.body << " " << c.year << "-" << c.month << "-" << c.day
                                    << " lat " << c.latitude);
    SetLocationLatitude(static_cast<float>(c.latitude));
    currentLocation.longitude = static_cast<float>(c.longitudeWest);
    currentLocation.gmtOffset = static_cast<int16_t>(c.zone);
    currentLocation.height = static_cast<int16_t>(c.height);
    double rise = 0, transit = 0, set = 0;
    PlanetRiseSet(c.body, c.year, c.month, c.day, 0, 0, &rise, &transit, &set);
    EXPECT_NEAR(rise, c.rise, 0.5 / 60) << "rise";
    EXPECT_NEAR(transit, c.transit, 0.5 / 60) << "transit";
    EXPECT_NEAR(set, c.set, 0.5 / 60) << "set";
  }
}

TEST_F(PlanetAssistant, QuittingWithTheFormOpenGivesTheChartWordsBack) {
  prefs.chartType = 0;
  prefs.chartViewOption = 1;
  StartProgram();
  OpenAssistant();
  EXPECT_EQ(prefs.chartType, 2);
  StopProgram();
  EXPECT_EQ(prefs.chartType, 0);
  EXPECT_EQ(prefs.chartViewOption, 1);
}

TEST_F(PlanetAssistant, HeadingsStartAQuarterOfTheirWidthLeftAt192Dpi) {
  StartProgram(192);
  screenScaleInt = -1;  // kept from an earlier start of this process at another dpi
  ASSERT_EQ(GetScreenScale(), 4);
  int error = 0;
  DrawWindow* target = CreateDibWindow(480, 200, 16, &error);
  ASSERT_NE(target, nullptr);
  DrawWindow* previous = SetDrawWindow(target);
  const Rectangle all{0, 0, 480, 200};
  SetForeColor(platform::MakeColorRef(255, 255, 255));
  FillRectangle(&all, 0);
  const int font = SetDrawFont(3);
  const int w = CharsWidth("Transit", 7);
  SetDrawFont(font);
  DrawHeaderText("Transit", 300, 80);
  int first = -1;
  for (int x = 0; x < 480 && first < 0; ++x)
    for (int y = 60; y < 160; ++y)
      if (platform::GetSurfacePixel(target->bitmap, x, y) != platform::GetSurfacePixel(target->bitmap, 0, 0)) {
        first = x;
        break;
      }
  SetDrawWindow(previous);
  DeleteDrawWindow(target);
  EXPECT_GE(first, 300 - w / 4);
  EXPECT_LE(first, 300 - w / 4 + 4);
}

TEST(RiseSetGraphColumns, TimeBasesAndTheFirstDay) {
  currentLocation.gmtOffset = 120;
  currentLocation.daylightSaving = 1;
  struct Case {
    int base, month, d, zone;
  };
  // k = (30 month + d) mod 365 jumps into daylight time above 110, out above 320.
  const Case cases[] = {{0, 3, 0, 60}, {2, 3, 0, 0}, {1, 3, 20, 60}, {1, 3, 21, 120},
                        {1, 3, 230, 120}, {1, 3, 231, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(RiseSetZone(c.base, c.month, c.d), c.zone);
  }
  currentLocation.gmtOffset = 0;
  currentLocation.daylightSaving = 0;
}

TEST_F(PlanetAssistant, GraphColumnsFollowTheSunAndThePlanet) {
  StartProgram();
  RiseSetColumn c{};
  // Day 0 of March is the last of February: the Sun's set at Lyon near 18 h.
  ComputeRiseSetColumn(0, 0, -1.0f, 0, -1, 2014, 3, 0, 2, &c);
  EXPECT_NEAR(c.sunSet[0], 17.2, 0.5);  // UT
  // Polar night at 78 N in December: no rise above -1 degree.
  currentLocation.latitude = 78.0f;
  ComputeRiseSetColumn(0, 0, -1.0f, 0, -1, 2014, 12, 21, 0, &c);
  EXPECT_EQ(c.sunRise[0], 0.0);
  EXPECT_EQ(c.sunSet[0], 0.0);
  currentLocation.latitude = 45.75f;
  // Jupiter at its 2014 opposition transits near midnight.
  ComputeRiseSetColumn(0, 0, 0.0f, 0, 5, 2014, 1, 5, 2, &c);
  EXPECT_GT(c.transit, 23.0);
  EXPECT_LT(c.transit, 24.5);
}

}  // namespace

namespace {

TEST_F(PlanetAssistant, Screenshots) {
  static const char* const kPageNames[10] = {"ecliptic", "sunview", "position", "skyview", "info",
                                             "riseset",  "charts",  "events"};
  // The 3D View needs the maps: its screenshot is taken with the real data.
  for (int row : {0, 1, 2, 3, 4, 5, 6, 7}) {
    formtest::Screenshot("planets", kPageNames[row], [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      StartIn(mode);
      formtest::Open(kPlanetsAssistantFormId);
      Page(row);
    });
  }
  formtest::Screenshot("risesetgraph", "empty", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    riseSetHasObject = 0;
    riseSetName[0] = '\0';
    StartIn(mode);
    formtest::Open(kRiseSetGraphFormId);
  });
  formtest::Screenshot("risesetgraph", "jupiter", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kRiseSetGraphFormId);
    formtest::Pick(kRsPlanetTrigger, kRsPlanetList, 3);
  });
}

}  // namespace
