// Screens of every view of the satellites form, day and night, 96 and 192 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "platform/gfx/image.h"
#include "app/startup.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "state/moment.h"
#include "tests/satui/sat_fixture.h"
#include "tests/support/forms/every_page.h"

namespace sattest {
namespace {

TEST_F(SatTest, ScreenshotsOfEveryView) {
  // The Iridium set flares over the site: the Flare page has its row.
  const std::vector<SatelliteRecord> records = {Iss(), FlaringIridium()};
  struct Page {
    const char* name;
    int view;
  } pages[] = {{"info", kSatViewInfo}, {"pass", kSatViewPass},       {"next", kSatViewNext},
               {"flare", kSatViewFlare}, {"transit", kSatViewTransit}, {"data", kSatViewData},
               {"globe", kSatViewGlobe}, {"sky", kSatViewSky}};
  for (const Page& page : pages) {
    formtest::Screenshot("satellites", page.name, [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      if (running_) StopProgram();
      prefs.nightMode = mode.night ? 1 : 0;
      satelliteViewMode = 0;
      passCount = 0;
      Start(records, mode.dpi);
      OpenForm();
      if (page.view != kSatViewInfo) ChooseView(page.view);
    });
  }
}

// The pixels drawn from the top of the bottom row down, outside the row's
// controls (the form's background elsewhere), the first one's row and the
// row's top.
int DrawnAroundTheBottomRow(int* firstY, int* top) {
  std::vector<platform::Rect> row;
  for (int id : {kSatBackButton, kSatClockTrigger, kSatFieldTrigger, kSatSpanTrigger, kSatRowButton, kSatDateLabel,
                 kSatTimeLabel, kSatNowButton}) {
    platform::HWND control = formtest::Control(id);
    if (control != nullptr && platform::IsWindowVisible(control)) row.push_back(platform::GetWindowRect(control));
  }
  *top = row.at(0).top;
  for (const platform::Rect& r : row) *top = std::min(*top, r.top);
  const platform::Surface* screen = platform::Framebuffer();
  const uint16_t background = platform::GetSurfacePixel(screen, screen->width - 1, screen->height - 1);
  int drawn = 0;
  *firstY = -1;
  for (int y = *top; y < screen->height; ++y)
    for (int x = 0; x < screen->width; ++x) {
      bool inControl = false;
      for (const platform::Rect& r : row) inControl |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (!inControl && platform::GetSurfacePixel(screen, x, y) != background) {
        ++drawn;
        if (*firstY < 0) *firstY = y;
      }
    }
  return drawn;
}

// A set 29 years old on an eccentric orbit of 222 minutes, seen below the
// horizon near its apogee: figures as long as the Info view gets them (Lon
// 172.6\xB0W, Alt 10118.1km, Alt -64.6\xB0, Dec -20\xB023, Range 22030.6km,
// Age Of TLE 10592.1 days).
SatelliteRecord LongFigures() {
  return Record("OLD HIGH ORBIT",
                WithChecksum("1 33001U 79012A   79264.51782528  .00000000  00000-0  00000-0 0  999"),
                WithChecksum("2 33001 143.9000  60.0000 4000000 130.5360 160.0000  6.50000000 5635"));
}

// The ink of the Info view's figures: for each column of pixels of the rows
// from the headings down to the bottom row, whether anything is drawn there.
std::vector<bool> FigureInk(int* bandTop, int* bandBottom) {
  const platform::Point origin = platform::ScreenToClient(currentFormWnd, platform::Point{0, 0});
  const platform::Rect back = platform::GetWindowRect(formtest::Control(kSatBackButton));
  const platform::Surface* screen = platform::Framebuffer();
  *bandTop = SY(168) - origin.y;
  *bandBottom = back.top - 1;
  const uint16_t background = platform::GetSurfacePixel(screen, 0, *bandBottom);
  std::vector<bool> ink(static_cast<size_t>(screen->width), false);
  for (int y = *bandTop; y < *bandBottom; ++y)
    for (int x = 0; x < screen->width; ++x) ink[x] = ink[x] || platform::GetSurfacePixel(screen, x, y) != background;
  return ink;
}

// With the longest figures the three columns stand apart, each whole, and
// end inside the screen, at 96 and 192 dpi: from the headings down to the
// bottom row the ink falls into three groups with blank gaps between them,
// and the screen's last column of pixels is blank.
TEST_F(SatTest, TheInfoViewFitsItsLongestFigures) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    Start({LongFigures()}, dpi);
    OpenForm();
    char figures[600];
    FormatSatelliteFigures(figures, sizeof figures);
    ASSERT_NE(std::string(figures).find("10592.1 days"), std::string::npos) << figures;
    EXPECT_TRUE(formtest::WriteScreenshotOf("satellites", "info_long"));
    int top = 0, bottom = 0;
    const std::vector<bool> ink = FigureInk(&top, &bottom);
    EXPECT_FALSE(ink.back()) << "figures run off the right edge";
    // The groups of ink, apart where at least two columns of pixels are blank.
    int groups = 0, blank = SX(2);
    for (bool drawn : ink) {
      if (drawn && blank >= SX(2)) ++groups;
      blank = drawn ? 0 : blank + 1;
    }
    EXPECT_EQ(groups, 3) << "the columns run into each other";
    int firstY = -1, rowTop = 0;
    EXPECT_EQ(DrawnAroundTheBottomRow(&firstY, &rowTop), 0)
        << "figures reach down into the bottom row from y " << firstY << " (row top " << rowTop << ")";
  }
}

// The Info view keeps one set of labels in one place from one drawing to
// the next, whatever its figures: the ISS now, and an old high orbit whose
// figures are the longest, show the same labels at the same places, inside
// the screen (at 96 and 192 dpi).
TEST_F(SatTest, TheInfoViewKeepsOneSetOfLabels) {
  const std::vector<std::string> labels = {"Vel.", "Velocity", "Range", "Period", "Orbit period", "Incl.",
                                           "Inclination", "Age", "Age Of TLE", "Information", "Sky Location"};
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    std::vector<std::string> drawn[2];
    for (int k = 0; k < 2; ++k) {
      if (running_) StopProgram();
      satelliteViewMode = kSatViewInfo;
      Start({k == 0 ? Iss() : LongFigures()}, dpi);
      OpenForm();
      int width = 0, height = 0;
      GetDisplayExtent(&width, &height);
      for (const platform::TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(currentFormWnd); }))
        if (std::find(labels.begin(), labels.end(), t.text) != labels.end()) {
          drawn[k].push_back(t.text + " at " + std::to_string(t.cell.left));
          EXPECT_LE(t.cell.right, platform::Framebuffer()->width) << t.text;
        }
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[0].size(), 7u) << ::testing::PrintToString(drawn[0]);
  }
}

// The Info view's three columns of figures end inside the screen at 96 and
// 192 dpi: the screen's last column of pixels beside them is blank.
TEST_F(SatTest, TheInfoViewKeepsItsFiguresOnTheScreen) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    passCount = 0;
    Start({Iss()}, dpi);
    OpenForm();
    ASSERT_EQ(satelliteViewMode, kSatViewInfo);
    const platform::Point origin = platform::ScreenToClient(currentFormWnd, platform::Point{0, 0});
    int width = 0, height = 0;
    GetDisplayExtent(&width, &height);
    // The rows of the headings and of the five lines below them.
    const int top = SY(168) - origin.y, bottom = SY(168) + 6 * SY(13) - origin.y;
    const platform::Surface* screen = platform::Framebuffer();
    const int lastColumn = width - origin.x - 1;
    ASSERT_LT(lastColumn, screen->width);
    EXPECT_EQ(formtest::ColoursIn(platform::Rect{lastColumn, top, lastColumn + 1, bottom}), 1)
        << "figures run off the right edge";
    // The columns are there: the band left of the edge holds text.
    EXPECT_GT(formtest::ColoursIn(platform::Rect{width / 2 - origin.x, top, lastColumn, bottom}), 1);
  }
}

// The bottom row of every view sits in the bottom band (the screen's last 22
// design pixels), its texts whole: the last column of pixels inside each
// popup trigger is blank. The Sky view's field, with its text lines at its
// foot, ends above the row: from the row's top down, the screen outside the
// row's controls is the form's background. At 96 and 192 dpi.
TEST_F(SatTest, TheBottomRowSitsInTheBottomBandWithTheSkyFieldAboveIt) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    passCount = 0;
    Start({Iss()}, dpi);
    OpenForm();
    int width = 0, height = 0;
    GetDisplayExtent(&width, &height);
    for (int view : {kSatViewSky, kSatViewPass, kSatViewData, kSatViewInfo}) {
      SCOPED_TRACE(view);
      ChooseView(view);
      ASSERT_EQ(satelliteViewMode, view);
      for (int id : {kSatBackButton, kSatClockTrigger, kSatFieldTrigger, kSatSpanTrigger, kSatRowButton,
                     kSatDateLabel, kSatTimeLabel, kSatNowButton, kSatMemoButton, kSatSyncButton, kSatImportButton,
                     kSatDeleteButton}) {
        platform::HWND control = formtest::Control(id);
        if (control == nullptr || !platform::IsWindowVisible(control)) continue;
        const platform::Rect r = platform::GetWindowRect(control);
        EXPECT_GE(r.top, height - SY(22)) << "control " << id << " above the bottom band";
        EXPECT_LE(r.bottom, height) << "control " << id << " below the screen";
        if (id == kSatClockTrigger || id == kSatFieldTrigger || id == kSatSpanTrigger) {
          EXPECT_EQ(formtest::ColoursIn(platform::Rect{r.right - 1, r.top, r.right, r.bottom}), 1)
              << "the text of trigger " << id << " is cut at its right edge";
        }
      }
      if (view != kSatViewSky) continue;
      int firstY = -1, top = 0;
      const int drawn = DrawnAroundTheBottomRow(&firstY, &top);
      EXPECT_EQ(drawn, 0) << "the field shows around the row from y " << firstY << " (row top " << top << ")";
    }
  }
}

// The satellite's popup sits below the title band, and the Data view writes
// the elements' age whole between it and the first element line: the ink of
// that band touches neither of its edges.
TEST_F(SatTest, TheDataViewShowsTheAgeWholeUnderTheSatellitePopup) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    Start({Iss()}, dpi);
    OpenForm();
    ChooseView(kSatViewData);
    const platform::Rect trigger = platform::GetWindowRect(formtest::Control(kSatSatelliteTrigger));
    const platform::Rect line1 = platform::GetWindowRect(formtest::Control(kSatLine1Label));
    EXPECT_GE(trigger.top, SY(24)) << "the popup reaches into the title band";
    const platform::Surface* screen = platform::Framebuffer();
    const uint16_t background = platform::GetSurfacePixel(screen, screen->width - 1, line1.top - 1);
    int first = -1, last = -1;
    for (int y = trigger.bottom; y < line1.top; ++y)
      for (int x = 0; x < screen->width; ++x)
        if (platform::GetSurfacePixel(screen, x, y) != background) {
          if (first < 0) first = y;
          last = y;
        }
    ASSERT_GE(first, 0) << "no age written";
    EXPECT_GT(first, trigger.bottom) << "the age is cut by the popup";
    EXPECT_LT(last, line1.top - 1) << "the age runs into the first element line";
  }
}

// The element lines wrap onto a second line of their text boxes; each box is
// ruled, day and night at 96 and 192 dpi, with no rule through a line of
// text, a rule under the last one and nothing cut at the box's foot.
TEST_F(SatTest, TheElementLinesKeepTheirRulesBetweenTheirLines) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    SCOPED_TRACE(testing::Message() << (mode.night ? "night " : "day ") << mode.dpi << " dpi");
    if (running_) StopProgram();
    prefs.nightMode = mode.night ? 1 : 0;
    satelliteViewMode = kSatViewInfo;
    Start({Iss()}, mode.dpi);
    OpenForm();
    ChooseView(kSatViewData);
    for (int id : {kSatLine1Label, kSatLine2Label}) EXPECT_EQ(formtest::RulesAgainstText(id), "");
  }
  prefs.nightMode = 0;
}

// On every view with satellites to show, a row chosen in each popup list of
// the page leaves the screen as the form paints it again after a box covered
// it (its kept picture put back, its controls over it), at 96 and 192 dpi.
TEST_F(SatTest, AChoiceOnEveryViewLeavesTheScreenAsItIsPaintedAgain) {
  const int popups[][2] = {{kSatViewTrigger, kSatViewList},           {kSatSatelliteTrigger, kSatSatelliteList},
                           {kSatElevationTrigger, kSatElevationList}, {kSatClockTrigger, kSatClockList},
                           {kSatFieldTrigger, kSatFieldList},         {kSatSpanTrigger, kSatSpanList}};
  for (int dpi : {96, 192}) {
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    passCount = 0;
    Start({Iss(), FlaringIridium()}, dpi);
    OpenForm();
    for (int view = 0; view < 8; ++view) {
      for (const auto& popup : popups) {
        ChooseView(view == kSatViewInfo ? kSatViewData : kSatViewInfo);
        ChooseView(view);
        platform::HWND trigger = formtest::Control(popup[0]);
        if (trigger == nullptr || !platform::IsWindowVisible(trigger)) continue;
        SCOPED_TRACE(testing::Message() << dpi << " dpi, view " << view << ", trigger " << popup[0]);
        formtest::Pick(popup[0], popup[1], 1);
        const std::vector<uint16_t> chosen = platform::Framebuffer()->memory;
        platform::InvalidateRect(currentFormWnd, nullptr, false);
        platform::RunUntilIdle();
        const std::vector<uint16_t>& again = platform::Framebuffer()->memory;
        ASSERT_EQ(chosen.size(), again.size());
        int differing = 0, firstRow = -1;
        for (size_t k = 0; k < chosen.size(); ++k)
          if (chosen[k] != again[k]) {
            if (firstRow < 0) firstRow = static_cast<int>(k) / platform::Framebuffer()->width;
            ++differing;
          }
        EXPECT_EQ(differing, 0) << "painted again, the screen differs from row " << firstRow;
      }
    }
  }
}

// A view chosen from the list replaces the one before it whole: the Pass
// view reached from the Info view (a map and figures over the whole form) is
// the same picture as the Pass view reached from the Data view (two lines of
// text), with nothing of the Info view left.
TEST_F(SatTest, ThePassViewAfterTheInfoViewLeavesNothingOfIt) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    std::vector<uint16_t> screens[2];
    for (int from : {kSatViewData, kSatViewInfo}) {
      if (running_) StopProgram();
      satelliteViewMode = kSatViewInfo;
      passCount = 0;
      Start({Iss()}, dpi);
      OpenForm();
      if (from != kSatViewInfo) ChooseView(from);
      ChooseView(kSatViewPass);
      ASSERT_EQ(satelliteViewMode, kSatViewPass);
      const platform::Surface* s = platform::Framebuffer();
      std::vector<uint16_t>& out = screens[from == kSatViewInfo];
      for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) out.push_back(platform::GetSurfacePixel(s, x, y));
    }
    if (dpi == 96) {
      EXPECT_TRUE(formtest::WriteScreenshotOf("satellites", "pass_after_info"));
    }
    ASSERT_EQ(screens[0].size(), screens[1].size());
    int differing = 0;
    for (size_t i = 0; i < screens[0].size(); ++i) differing += screens[0][i] != screens[1][i];
    EXPECT_EQ(differing, 0) << "pixels of the Info view are left under the Pass view";
  }
}

// And back: the Info view after the Pass view with a pass chosen in its list
// (which moves the form's time to the pass) is the same picture as the Info
// view after the Data view at that time, with nothing of the list left.
TEST_F(SatTest, TheInfoViewAfterAChosenPassLeavesNothingOfIt) {
  auto screen = [] {
    const platform::Surface* s = platform::Framebuffer();
    std::vector<uint16_t> out;
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) out.push_back(platform::GetSurfacePixel(s, x, y));
    return out;
  };
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    passCount = 0;
    Start({Iss()}, dpi);
    OpenForm();
    ChooseView(kSatViewPass);
    ASSERT_GT(passCount, 1);
    // A tap on the list's second row.
    const platform::Rect list = platform::GetWindowRect(formtest::Control(kSatRowList));
    const platform::Point corner = platform::ScreenToClient(currentFormWnd, platform::Point{list.left, list.top});
    formtest::TapAt(corner.x + SX(20), corner.y + SY(20));
    ASSERT_EQ(passSelection, 1);
    ChooseView(kSatViewInfo);
    const std::vector<uint16_t> afterPass = screen();
    if (dpi == 96) {
      EXPECT_TRUE(formtest::WriteScreenshotOf("satellites", "info_after_pass"));
    }
    const int year = satYear, month = satMonth, day = satDay, hour = satHour, minute = satMinute;
    StopProgram();
    satelliteViewMode = kSatViewInfo;
    passCount = 0;
    Start({Iss()}, dpi);
    // The same moment set by hand for the program: the form opens on it.
    SetProgramMoment(year, month, day, hour, minute, 0);
    OpenForm();
    ChooseView(kSatViewData);
    ChooseView(kSatViewInfo);
    const std::vector<uint16_t> afterData = screen();
    ASSERT_EQ(afterPass.size(), afterData.size());
    int differing = 0;
    for (size_t i = 0; i < afterPass.size(); ++i) differing += afterPass[i] != afterData[i];
    EXPECT_EQ(differing, 0) << "pixels of the Pass view are left under the Info view";
  }
}

// The Globe view puts the chart's compass box at the right edge for the
// satellite's direction, drawn on the chart's white background, and leaves
// the user's chart background as it was.
TEST_F(SatTest, TheGlobeShowsTheCompassBoxAndKeepsTheChartBackground) {
  auto rightEdge = [](std::vector<uint16_t>* out) {
    const platform::Surface* screen = platform::Framebuffer();
    ASSERT_NE(screen, nullptr);
    out->clear();
    for (int y = SY(40); y < screen->height - SY(30); ++y)
      for (int x = screen->width - SX(60); x < screen->width; ++x) out->push_back(platform::GetSurfacePixel(screen, x, y));
  };
  std::vector<uint16_t> hidden, shown;
  for (int hide : {1, 0}) {
    if (running_) StopProgram();
    Start({Iss()});
    prefs.chartBackground = 1;
    prefs.chartHideCompass = hide;
    OpenForm();
    ChooseView(kSatViewGlobe);
    EXPECT_EQ(prefs.chartBackground, 1);
    rightEdge(hide ? &hidden : &shown);
  }
  prefs.chartHideCompass = 0;
  ASSERT_EQ(hidden.size(), shown.size());
  int differing = 0;
  for (size_t i = 0; i < hidden.size(); ++i) differing += hidden[i] != shown[i];
  EXPECT_GT(differing, SX(20) * SY(20) / 4);  // a box of about 30 x 20 pixels
}

// The globe shows the Earth's picture whole at 96 and 192 dpi: across the
// middle half of the disc hardly a pixel of the bare disc's colour shows
// between the map's (a larger globe than the map's pixels cover showed a
// grid of them).
TEST_F(SatTest, TheGlobeIsCoveredByTheMapAtEveryDpi) {
  const uint16_t disc = platform::ColorRefToPixel(platform::MakeColorRef(102, 102, 153));
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    if (running_) StopProgram();
    satelliteViewMode = kSatViewInfo;
    Start({Iss()}, dpi);
    OpenForm();
    ChooseView(kSatViewGlobe);
    ASSERT_EQ(satelliteViewMode, kSatViewGlobe);
    // The portrait globe: radius 100, its right edge at the screen's.
    int width = 0, height = 0;
    GetDisplayExtent(&width, &height);
    const int radius = SX(100), cx = width - radius, cy = SY(46) + SX(15) + radius;
    const platform::Surface* screen = platform::Framebuffer();
    int bare = 0, all = 0;
    for (int y = cy - radius / 2; y < cy + radius / 2; ++y)
      for (int x = cx - radius / 2; x < cx + radius / 2; ++x, ++all) bare += platform::GetSurfacePixel(screen, x, y) == disc;
    EXPECT_LT(bare, all / 100) << bare << " of " << all << " pixels show the bare disc";
  }
}

// A set far from its epoch is refused with an alert during the form's first
// drawing. With the desktop's real boxes the screen under the box is painted
// again while it is open: the form's own picture comes back (its background
// and the refusal's text), not the home form's kept before the switch.
TEST_F(SatTest, AnAlertDuringTheFirstDrawingLeavesNoPictureOfTheHomeForm) {
  Start({Record("ISS (ZARYA)", "1 25544U 98067A   04005.51955591  .00019728  00000-0  19085-3 0  9701",
                "2 25544  51.6297  78.4979 0006431 344.6528 119.5204 15.66405366292649")});
  SetProgramMoment(2026, 12, 13, 14, 0, 0);  // 23 years after the epoch
  auto region = [] {
    const platform::Surface* screen = platform::Framebuffer();
    std::vector<uint16_t> out;
    for (int y = SY(60); y < SY(160); ++y)
      for (int x = 0; x < SX(60); ++x) out.push_back(platform::GetSurfacePixel(screen, x, y));
    return out;
  };
  const std::vector<uint16_t> home = region();
  platform::UseWindowedMessageBoxes(true);
  // OK is tapped a while after the box opened (timers run inside its loop).
  static bool boxSeen;
  boxSeen = false;
  platform::SetTimer(mainWindow, 77, 200, [](platform::HWND owner, platform::UINT, uintptr_t id, uint32_t) {
    platform::HWND box = platform::OpenMessageBoxWindow();
    if (box == nullptr) return;
    platform::KillTimer(owner, id);
    boxSeen = true;
    platform::InjectTapOn(platform::GetDlgItem(box, platform::IDOK));
  });
  formtest::Tap(homeSatelliteId());
  platform::RunUntilIdle();
  platform::UseWindowedMessageBoxes(false);
  platform::KillTimer(mainWindow, 77);
  ASSERT_EQ(GetActiveFormId(), kSatellitesAssistantFormId);
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(platform::OpenMessageBoxWindow(), nullptr);
  const std::vector<uint16_t> shown = region();
  const uint16_t background = shown.back();
  int same = 0;
  for (size_t i = 0; i < home.size(); ++i) same += home[i] == shown[i] && home[i] != background;
  EXPECT_LT(same, static_cast<int>(home.size()) / 50) << "the home form's icons are still on the screen";
  // The refusal is written where the figures would be.
  const platform::Surface* screen = platform::Framebuffer();
  int written = 0;
  for (int y = SY(46); y < SY(58); ++y)
    for (int x = SX(4); x < SX(120); ++x) written += platform::GetSurfacePixel(screen, x, y) != background;
  EXPECT_GT(written, SX(20));
}

}  // namespace
}  // namespace sattest
