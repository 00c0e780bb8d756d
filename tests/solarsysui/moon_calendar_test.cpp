// The calendar's grid and phase icons, and the calendar page through the
// real program: each day's percentage, its box and PyEphem's; the discs in
// their cells, clear of the texts and of the screen's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/home.h"
#include "app/startup.h"
#include "drawing/draw.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "solarsys/ui/moon_assistant.h"
#include "solarsys/ui/planetassist_form.h"
#include "state/moment.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"

namespace {

using platform::Rect;
using platform::TextDrawn;

TEST(MoonCalendar, FirstColumnFollowsTheWeeksStart) {
  const int saved = weekStartsSunday;
  weekStartsSunday = 0;
  EXPECT_EQ(MoonCalendarFirstColumn(2014, 6), 6);  // a Sunday, Monday first
  EXPECT_EQ(MoonCalendarFirstColumn(2014, 2), 5);  // Saturday: days 1-2 in row 0, 24-28 in row 4
  weekStartsSunday = 1;
  EXPECT_EQ(MoonCalendarFirstColumn(2014, 6), 0);
  weekStartsSunday = saved;
}

// The marks on the days of the full and the new Moon, whatever their
// fraction at noon; the days after a full Moon wane.
TEST(MoonCalendar, IconsMarkTheDaysOfFullAndNewMoonAndTurnAtFull) {
  struct Case {
    double f, next;
    int mark;
    bool fullBefore;
    int bitmap;
    bool percent;
  } cases[] = {
      {0.10, 0.20, 0, false, 6081, true},                // thin waxing crescent
      {0.55, 0.65, 0, false, 6084, true},                // waxing, trunc(6 x 0.55) = 3
      {0.994, 0.990, kFullMoonDay, false, 6094, false},  // the full mark, below 0.996 at noon
      {0.998, 0.999, 0, true, 6087, true},               // after the full mark: waning
      {0.990, 0.998, 0, false, 6086, true},              // still waxing (trunc(6 f) = 5)
      {0.60, 0.50, 0, false, 6089, true},                // waning
      {0.006, 0.010, kNewMoonDay, true, 6095, false},    // the new mark
  };
  for (const Case& c : cases) {
    bool full = c.fullBefore;
    const MoonCalendarIcon icon = MoonCalendarIconFor(c.f, c.next, c.mark, &full);
    EXPECT_EQ(icon.bitmap, c.bitmap) << c.f << " " << c.next;
    EXPECT_EQ(icon.percentShown, c.percent) << c.f;
    if (c.mark != 0) {
      EXPECT_EQ(full, c.mark == kFullMoonDay);
    }
  }
}

class MoonCalendarPage : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    moonYear = -1;  // the assistant's own month starts afresh
    moonPage = kMoonPageCalendar;
  }
  // The calendar of the program's month, opened from the home form.
  void OpenCalendar(int year, int month) {
    SetProgramMoment(year, month, 9, 21, 30, 0);
    formtest::Tap(homeMoon);
    ASSERT_EQ(GetActiveFormId(), kMoonAssistantFormId);
    ASSERT_EQ(moonPage, kMoonPageCalendar);
  }
  static int Top() { return static_cast<int>(24 * screenScaleY) + static_cast<int>(13 * screenScaleY); }
  // The cell of a day of the shown month.
  static Rect CellOf(int day) {
    const int slot = MoonCalendarFirstColumn(moonYear, moonMonth) + day - 1;
    const int x = slot % 7 * calendarCellWidth, y = Top() + slot / 7 * calendarCellHeight;
    return Rect{x, y, x + calendarCellWidth, y + calendarCellHeight};
  }
  static bool Within(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
  }
  // The texts of the calendar as a fresh paint of the page draws them.
  static std::vector<TextDrawn> CalendarTexts() {
    std::vector<TextDrawn> inGrid;
    for (const TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); }))
      if (t.cell.top >= Top() && t.cell.top < Top() + 6 * calendarCellHeight) inGrid.push_back(t);
    return inGrid;
  }
};

struct LitRow {
  int year, month, day;
  double percent, pyephem;
  int mark;
};
const LitRow kLit[] = {
#include "data/moon_lit_reference.inc"
};

// Lyon, December 2026 and January 2027: the percentage a day's cell shows is
// the one its box shows at 12h, both PyEphem's fraction at local noon rounded
// (data/moon_lit_reference.py: 1 December 2026, waning at 47.9 %, is 48 %);
// the days of the full and new Moons show their marks and no percentage.
TEST_F(MoonCalendarPage, EachDaysPercentageIsItsBoxsAndPyEphemsRounded) {
  StartProgram();
  OpenCalendar(2026, 12);
  for (int month : {12, 1}) {
    SCOPED_TRACE(month);
    if (month == 1) {
      platform::SendMessage(GetActiveForm(), platform::WM_KEYDOWN, 34, 0);  // Page Down: the next month
      platform::RunUntilIdle();
    }
    ASSERT_EQ(moonMonth, month);
    const std::vector<TextDrawn> texts = CalendarTexts();
    for (const LitRow& row : kLit) {
      if (row.month != month) continue;
      SCOPED_TRACE(testing::Message() << row.year << "/" << row.month << "/" << row.day << " " << row.percent);
      const Rect cell = CellOf(row.day);
      std::string shown;
      for (const TextDrawn& t : texts)
        if (!t.text.empty() && t.text.back() == '%' && Within(t.cell, cell)) shown = t.text;
      formtest::ClearAlerts();
      formtest::TapAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
      ASSERT_EQ(formtest::Alerts().size(), 1u);
      const std::string box = formtest::Alerts()[0];
      const size_t at = box.find("\x95 Phase    ");
      ASSERT_NE(at, std::string::npos) << box;
      int inBox = -1;
      ASSERT_EQ(std::sscanf(box.c_str() + at + 11, "%d%%", &inBox), 1) << box;
      // The fraction within 0.01 % of the one from PyEphem's places.
      EXPECT_NEAR(inBox, row.percent, 0.51);
      if (row.mark != 0) {
        EXPECT_EQ(shown, "") << "a mark day shows its mark alone";
        continue;
      }
      int inCell = -1;
      ASSERT_EQ(std::sscanf(shown.c_str(), "%d%%", &inCell), 1) << "no percentage in the cell";
      EXPECT_EQ(inCell, inBox) << shown;
    }
  }
}

// The planet assistant's Info page shows the Moon lit as the calendar does,
// at noon of each day of December 2026 at Lyon (a window wide enough for the
// page's Phase column): on the 28th 74 %, from 74.46 %.
TEST_F(MoonCalendarPage, ThePlanetAssistantShowsTheMoonLitAsTheCalendar) {
  StartProgram();
  platform::DisplayMetrics m = platform::GetDisplayMetrics();
  m.width = 400;
  platform::NotifyDisplayChanged(m);
  platform::RunUntilIdle();
  formtest::Tap(homePlanetAssistant);
  ASSERT_EQ(GetActiveFormId(), kPlanetsAssistantFormId);
  for (const LitRow& row : kLit) {
    if (row.month != 12 || std::fabs(row.percent - std::floor(row.percent) - 0.5) < 0.01) continue;
    SCOPED_TRACE(testing::Message() << row.day << " " << row.percent);
    assistantYear = row.year, assistantMonth = row.month, assistantDay = row.day, assistantHour = 12,
    assistantMinute = 0;
    std::vector<TextDrawn> percents;
    for (const TextDrawn& t :
         everypage::TextsDrawnDuring([] { formtest::Pick(kPaPageTrigger, kPaPageList, 4); }))  // "Info"
      if (!t.text.empty() && t.text.back() == '%') percents.push_back(t);
    ASSERT_FALSE(percents.empty());
    // The Sun's row has no phase: the first is the Moon's.
    std::sort(percents.begin(), percents.end(),
              [](const TextDrawn& a, const TextDrawn& b) { return a.cell.top < b.cell.top; });
    EXPECT_EQ(percents[0].text, std::to_string(std::lround(row.percent)) + "%");
  }
}

// The pixel values of the phase pictures, their transparent colour left out.
std::set<uint16_t> DiscColours() {
  std::set<uint16_t> colours;
  for (int id = 6081; id <= 6095; ++id) {
    DrawWindow* picture = LoadBitmapWindow16(id);
    if (picture == nullptr) continue;
    const uint16_t key = platform::GetSurfacePixel(picture->bitmap, 0, 0);
    for (int y = 0; y < picture->bitmap->height; ++y)
      for (int x = 0; x < picture->bitmap->width; ++x) {
        const uint16_t p = platform::GetSurfacePixel(picture->bitmap, x, y);
        if (p != key) colours.insert(p);
      }
    DeleteDrawWindow(picture);
  }
  return colours;
}

// Each day's disc is whole inside its own cell, clear of the cell's edges
// (the Saturday's of the screen's), and no text of the calendar lies on it:
// at 96 and 192 dpi and in a window taller than the screen's design,
// December 2026 (a first row from Tuesday to Saturday).
TEST_F(MoonCalendarPage, TheDiscsStayInTheirCellsClearOfTheTexts) {
  struct Screen {
    int dpi, height;
  };
  for (const Screen& screen : {Screen{96, 0}, Screen{192, 0}, Screen{96, 440}}) {
    SCOPED_TRACE(testing::Message() << screen.dpi << " dpi, height " << screen.height);
    if (running_) StopProgram();
    StartProgram(screen.dpi);
    if (screen.height > 0) {
      platform::DisplayMetrics m = platform::GetDisplayMetrics();
      m.height = screen.height;
      platform::NotifyDisplayChanged(m);
      platform::RunUntilIdle();
    }
    OpenCalendar(2026, 12);
    const std::vector<TextDrawn> texts = CalendarTexts();
    const std::set<uint16_t> disc = DiscColours();
    ASSERT_GT(disc.size(), 10u);
    const platform::Surface* shot = platform::ComposeScreen();
    for (int day = 1; day <= 31; ++day) {
      SCOPED_TRACE(day);
      const Rect cell = CellOf(day);
      ASSERT_LE(cell.right, shot->width);
      // The disc's pixels: those of the pictures' colours outside the texts
      // (a soft edge of a glyph may have one of them). A text drawn over the
      // disc, or the disc over a text, leaves it cut.
      const auto inText = [&texts](int x, int y) {
        return std::any_of(texts.begin(), texts.end(), [x, y](const TextDrawn& t) {
          return x >= t.cell.left && x < t.cell.right && y >= t.cell.top && y < t.cell.bottom;
        });
      };
      Rect ink{cell.right, cell.bottom, cell.left, cell.top};
      for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
          if (disc.count(platform::GetSurfacePixel(shot, x, y)) != 0 && !inText(x, y)) {
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
          }
      ASSERT_LT(ink.left, ink.right) << "no disc";
      EXPECT_EQ(ink.right - ink.left, ink.bottom - ink.top) << "the disc is cut: " << everypage::Box(ink);
      EXPECT_GE(ink.right - ink.left, static_cast<int>(16 * screenScaleX));
      EXPECT_TRUE(ink.left > cell.left && ink.right < cell.right && ink.top > cell.top && ink.bottom < cell.bottom)
          << "the disc " << everypage::Box(ink) << " reaches the edge of its cell " << everypage::Box(cell);
      for (const TextDrawn& t : texts) {
        EXPECT_TRUE(platform::RectEmpty(platform::IntersectRects(t.cell, ink)))
            << "\"" << t.text << "\" at " << everypage::Box(t.cell) << " on the disc " << everypage::Box(ink);
        if (platform::RectEmpty(platform::IntersectRects(t.cell, cell))) continue;
        EXPECT_TRUE(Within(t.cell, cell)) << "\"" << t.text << "\" leaves its cell";
      }
    }
  }
}

}  // namespace
