/*
 * Checks the chart's symbol drawing on a 64 by 64, 16-bit window that is made the current draw
 * window, so calls that take no window paint into it. Each test reads the result by counting or
 * comparing nonzero pixels, and clears the window between drawings. The tests cover which object
 * kinds get a mark, that unknown kinds share one generic symbol, that a rotated ellipse mirrors
 * with its flip sign, and that cursor style 2 hides only the cursor.
 */
#include <gtest/gtest.h>

#include <string>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/helpers_draw.h"
#include "chart/symbols.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"

namespace {

class Symbols : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs.nightMode = 0;
    prefs.chartBackground = 0;
    prefs.chartCursorStyle = 0;
    ComputeScreenScale();
    platform::SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
    LoadSymbolStrip(0);
    target = CreateDibWindow(64, 64, 16, nullptr);
    SetDrawWindow(target);
  }
  void TearDown() override {
    SetDrawWindow(nullptr);
    DeleteDrawWindow(target);
    FreeIconStrips();
    platform::SetResourceDir("");
  }
  // Symbols are compared by this count of nonzero pixels over the whole window, not pixel by
  // pixel.
  int LitPixels() const {
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) n += platform::GetSurfacePixel(target->bitmap, x, y) != 0;
    return n;
  }
  void Clear() {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) platform::SetSurfacePixel(target->bitmap, x, y, 0);
  }
  DrawWindow* target = nullptr;
};

TEST_F(Symbols, KindsWithoutAMarkDrawNothingOthersDraw) {
  struct Case {
    int kind, subtype;
    bool drawn;
  } cases[] = {{14, 0, false}, {27, 13, false}, {16, 0, true}, {40, 0, true}, {-1, 0, true}, {2, 0, true}};
  for (const Case& c : cases) {
    // Without clearing, the previous case's symbol would be counted as lit.
    Clear();
    DrawObjectSymbol(c.kind, c.subtype, 32, 32);
    EXPECT_EQ(LitPixels() > 0, c.drawn) << c.kind << "/" << c.subtype;
  }
}

TEST_F(Symbols, UnknownKindsShareTheGenericSymbol) {
  DrawObjectSymbol(40, 0, 32, 32);
  const int generic = LitPixels();
  Clear();
  DrawObjectSymbol(-1, 0, 32, 32);
  EXPECT_EQ(LitPixels(), generic);
  Clear();
  DrawObjectSymbol(4, 0, 32, 32);  // kind 4 has no symbol of its own either
  EXPECT_EQ(LitPixels(), generic);
}

TEST_F(Symbols, EllipseMirrorsWithTheFlipSigns) {
  // A white foreground makes every outline pixel nonzero.
  SetForeColor(0xFFFFFF);
  DrawRotatedEllipse(32, 32, 20, 8, 30, 1, 1);
  std::vector<uint16_t> right(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) right[y * 64 + x] = platform::GetSurfacePixel(target->bitmap, x, y);
  Clear();
  DrawRotatedEllipse(32, 32, 20, 8, 30, -1, 1);
  // The mirrored outline leans the other way: the upper-right point of the
  // first is lit on the left in the second.
  int mismatched = 0, lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 1; x < 64; ++x) {
      if (right[y * 64 + x] == 0) continue;
      ++lit;
      // Truncation moves mirrored points by at most one pixel.
      const int mx = 64 - x;
      bool near = false;
      for (int d = -1; d <= 1; ++d)
        if (mx + d >= 0 && mx + d < 64 && platform::GetSurfacePixel(target->bitmap, mx + d, y) != 0) near = true;
      mismatched += !near;
    }
  // Requiring over 40 lit pixels keeps an empty first drawing from passing with zero mismatches.
  EXPECT_GT(lit, 40);
  EXPECT_EQ(mismatched, 0);
}

TEST_F(Symbols, CursorStyleNoneHidesOnlyTheCursor) {
  prefs.chartCursorStyle = 2;
  DrawCursorMark(32, 32);
  EXPECT_EQ(LitPixels(), 0);
  // The scope mark still draws under style 2.
  DrawScopeMark(0xFFFFFF, 32, 32);
  EXPECT_GT(LitPixels(), 0);
  Clear();
  prefs.chartCursorStyle = 0;
  DrawCursorMark(32, 32);
  EXPECT_GT(LitPixels(), 0);
}

}  // namespace
