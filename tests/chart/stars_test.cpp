/*
 * Checks how stars are drawn from a sprite strip: the column chosen from zoom level and magnitude,
 * the row chosen from colour class, and which strip variant gets loaded. The fixture zeroes night
 * mode, chart background and star colour, and frees any loaded strip before and after each test.
 * The loaded strip and its id are shared global state that stays fixed until it is freed.
 */
#include <gtest/gtest.h>

#include <string>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "chart/stars.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"

namespace {

class Stars : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs.nightMode = 0;
    prefs.chartBackground = 0;
    prefs.starColor = 0;
    platform::SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
    FreeStarSprites();
  }
  void TearDown() override {
    FreeStarSprites();
    SetDrawWindow(nullptr);
    prefs.nightMode = 0;
    prefs.chartBackground = 0;
    platform::SetResourceDir("");
  }
};

TEST_F(Stars, ColumnFollowsZoomAndMagnitudeAndIsClamped) {
  struct Case {
    int night, zoom, magnitude, column;
  } cases[] = {
      {0, 12, -1, 0},  // day base 0, -1 clamped to the largest disk
      {0, 0, 9, 12},   // day base 8 + 9 clamped to the faintest
      {0, 5, 2, 8},    // 6 + 2
      {1, 5, 2, 7},    // night base 5 + 2
      {1, 13, 0, 0},   // night base -1 clamped
  };
  for (const Case& c : cases) {
    prefs.nightMode = c.night;
    EXPECT_EQ(StarSpriteColumn(c.zoom, c.magnitude), c.column) << c.zoom << " " << c.magnitude;
  }
}

TEST_F(Stars, RowByColourClassAndAlwaysTwoAtNight) {
  // Classes pair with rows by index: -4 gives row 0, -3 to -1 give row 1, 0 to 2 give row 2, and
  // so on up to 14 and above at row 6.
  const int classes[] = {-4, -3, -1, 0, 2, 3, 5, 6, 7, 8, 13, 14, 40};
  const int rows[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
  for (size_t i = 0; i < std::size(classes); ++i) EXPECT_EQ(StarSpriteRow(classes[i]), rows[i]) << classes[i];
  prefs.nightMode = 2;
  for (int c : classes) EXPECT_EQ(StarSpriteRow(c), 2);
}

TEST_F(Stars, SpriteVariantIsFixedUntilFreed) {
  DrawWindow* target = CreateDibWindow(40, 40, 16, nullptr);
  ASSERT_NE(target, nullptr);
  // The first DrawStar loads the strip, so this assertion fails here when the resource folder has
  // no sprites.
  DrawStar(target, 12, -1, 0, 20, 20);
  ASSERT_NE(starSpriteBitmap, nullptr) << "star sprite resources missing";
  EXPECT_EQ(starSpriteBitmapId, 4104);
  // A bright star at a high zoom level leaves a disk on the black target.
  EXPECT_NE(platform::GetSurfacePixel(target->bitmap, 20, 20), 0);

  prefs.chartBackground = 2;
  DrawStar(target, 12, 0, 0, 10, 10);
  EXPECT_EQ(starSpriteBitmapId, 4104);  // still the black-keyed strip
  FreeStarSprites();
  EXPECT_EQ(starSpriteBitmap, nullptr);
  // After freeing, the next draw chooses a variant again, this time under chart background 2.
  DrawStar(target, 12, 0, 0, 10, 10);
  EXPECT_EQ(starSpriteBitmapId, 4103);
  // StarSpriteVariant is asked directly from prefs, with no draw in between.
  prefs.starColor = 1;
  EXPECT_EQ(StarSpriteVariant(), 4106);
  prefs.nightMode = 1;
  EXPECT_EQ(StarSpriteVariant(), 4105);
  DeleteDrawWindow(target);
}

}  // namespace
