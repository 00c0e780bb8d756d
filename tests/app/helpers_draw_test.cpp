// The busy indicator's animated icon, the icon and symbol strips and the text
// helpers' fonts and backgrounds.
#include <gtest/gtest.h>

#include <vector>

#include "state/alert.h"
#include "state/helpers.h"
#include "app/helpers_draw.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

// The strips are freed before and after each test, so each test loads them itself, and a non-null
// strip can only come from that test's own draws.
class HelpersDrawTest : public uitest::OffscreenTest<240, 320> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    FreeIconStrips();
  }
  void TearDown() override {
    FreeIconStrips();
    OffscreenTest::TearDown();
  }
  // Counts the pixels in the half-open box [x0, x1) x [y0, y1) that differ from 0x7FFF, the fill
  // these tests treat as untouched.
  int ChangedIn(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += GetSurfacePixel(target->bitmap, x, y) != 0x7FFF;
    return n;
  }
};

TEST_F(HelpersDrawTest, AnimatedBusyIconTurnsAndHidingRestoresTheScreen) {
  InstallBusyIndicator();
  SetWaitCursorMode(0);
  std::vector<uint16_t> before = target->bitmap->memory;
  ShowWaitCursor(1);
  EXPECT_EQ(busyIconShown, 1);
  // 40 x 40 in the middle of the screen: x = 100, y = (320 - 40) / 2 = 140.
  EXPECT_EQ(busyIconRect.x, 100);
  EXPECT_EQ(busyIconRect.y, 140);
  EXPECT_GT(ChangedIn(100, 140, 140, 180), 0);
  // Nothing above the icon's top row at y = 140 is touched.
  EXPECT_EQ(ChangedIn(0, 0, 240, 140), 0);
  std::vector<uint16_t> frame0 = target->bitmap->memory;
  ShowWaitCursor(1);
  EXPECT_NE(target->bitmap->memory, frame0);  // the next frame
  HideWaitCursor(0);
  EXPECT_EQ(busyIconShown, 0);
  EXPECT_EQ(target->bitmap->memory, before);
}

// Mode 1 uses the system cursor, so no pixel of the surface changes.
TEST_F(HelpersDrawTest, SystemWaitCursorShowsOnceAndHides) {
  InstallBusyIndicator();
  SetWaitCursorMode(1);
  // The counters are zeroed so that BusyShowCount sees only the two calls below.
  ResetBusyCounters();
  ShowWaitCursor(1);
  ShowWaitCursor(1);
  EXPECT_EQ(BusyShowCount(), 1);  // the second call changes nothing
  EXPECT_EQ(busyCursorShown, 1);
  EXPECT_EQ(ChangedIn(0, 0, 240, 320), 0);
  HideWaitCursor(0);
  EXPECT_EQ(busyCursorShown, 0);
  SetWaitCursorMode(0);
}

// The 18-pixel icon cell is centred on (50, 50): 50 - 9 = 41 up to 59. The 21-pixel symbol cell is
// centred on (100, 100): 90 up to 111.
TEST_F(HelpersDrawTest, IconsAndSymbolsAreCentredCellsWithTheirKeyLeftOut) {
  DrawIcon(0, 0, 50, 50);
  ASSERT_NE(iconStrip, nullptr);
  EXPECT_EQ(iconStripCell, 18);
  EXPECT_GT(ChangedIn(41, 41, 59, 59), 0);
  EXPECT_EQ(ChangedIn(0, 0, 240, 41) + ChangedIn(0, 59, 240, 320), 0);
  // The surface is refilled so the symbol check sees only the symbol.
  FillSurface(target->bitmap, 0x7FFF);
  prefs.chartBackground = 2;
  DrawSymbol(1, 100, 100);
  ASSERT_NE(symbolStrip, nullptr);
  EXPECT_GT(ChangedIn(90, 90, 111, 111), 0);
  EXPECT_EQ(ChangedIn(0, 0, 240, 90) + ChangedIn(0, 111, 240, 320), 0);
  // White is the key of the white-background strip: its corners stay untouched.
  EXPECT_EQ(GetSurfacePixel(target->bitmap, 90, 90), 0x7FFF);
  FreeIconStrips();
  EXPECT_EQ(iconStrip, nullptr);
  EXPECT_EQ(symbolStrip, nullptr);
  // Put back to 0 because the fixture does not reset this preference.
  prefs.chartBackground = 0;
}

TEST_F(HelpersDrawTest, SmallTextUsesTheSmallFontAndPutsTheFontBack) {
  SetDrawFont(fontStd);
  SetTextColorRef(0);
  SetBackColor(MakeColorRef(0, 255, 0));
  SetTransparentText(0);
  DrawTextSmall("Mars", 4, 10, 10);
  EXPECT_EQ(GetCurrentFontId(), fontStd);
  // Opaque: the cell is filled with the background colour.
  const uint16_t green = ColorRefToPixel(MakeColorRef(0, 255, 0));
  int greens = 0;
  // Row 11 lies just inside a text cell drawn at y = 10.
  for (int x = 10; x < 40; ++x) greens += GetSurfacePixel(target->bitmap, x, 11) == green;
  EXPECT_GT(greens, 0);
  FillSurface(target->bitmap, 0x7FFF);
  // With transparent text no green appears, but the glyph pixels still change.
  SetTransparentText(1);
  DrawTextPlain("Mars", 4, 10, 10);
  greens = 0;
  for (int y = 8; y < 30; ++y)
    for (int x = 8; x < 60; ++x) greens += GetSurfacePixel(target->bitmap, x, y) == green;
  EXPECT_EQ(greens, 0);
  EXPECT_GT(ChangedIn(8, 8, 60, 30), 0);
  DrawSymbolChar('a', 100, 100);
  EXPECT_EQ(GetCurrentFontId(), fontStd);
  FillSurface(target->bitmap, 0x7FFF);
  // The 40-wide box wraps the words onto lower lines, so pixels below y = 30 change. Nothing
  // reaches x = 52, which is two pixels past 10 + 40.
  DrawTextInRect("one two three four five six", 10, 10, 40, 100);
  EXPECT_GT(ChangedIn(10, 30, 50, 110), 0);  // wrapped onto later lines
  EXPECT_EQ(ChangedIn(52, 0, 240, 320), 0);
}

}  // namespace
