// The program's drawing layer: targets, lines, keyed copies, pictures, the saved screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"

namespace fs = std::filesystem;
using platform::GetSurfacePixel;

namespace {

// Each test starts in day mode at the default display metrics with a fresh colour set. Boxes are
// recorded rather than shown, and the program folder has an img subfolder under a per-process
// directory.
class DrawLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs.nightMode = 0;
    platform::SetDisplayMetrics(platform::DisplayMetrics{});
    ComputeScreenScale();
    CreateColorSet();
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    // One folder per process: ctest runs the tests of this file in parallel.
    folder = (fs::path(NOCT_BINARY_DIR) / "gfx_test_files" / ("home" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
    fs::create_directories(folder + "/img");
    platform::SetProgramFolder(folder);
  }
  void TearDown() override {
    // Unbinds the draw window before freeing the saved screen and the form offscreen, so no freed
    // window stays current.
    SetDrawWindow(nullptr);
    FreeSavedScreen();
    FreeFormOffscreen();
    prefs.nightMode = 0;
    platform::SetProgramFolder("");
    platform::SetDisplayMetrics(platform::DisplayMetrics{});
    ComputeScreenScale();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Renders a target as rows of '#' (the foreground pixel) and '.'.
  static std::vector<std::string> Picture(DrawWindow* w, uint16_t ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < w->height; ++y) {
      std::string r;
      // Compares the exact 16-bit value, so a near colour shows as '.'.
      for (int x = 0; x < w->width; ++x) r += GetSurfacePixel(w->bitmap, x, y) == ink ? '#' : '.';
      rows.push_back(r);
    }
    return rows;
  }
  std::string folder;
};

// All three 5-bit channels set: white in the 15-bit pixel layout.
constexpr uint16_t kWhite = 0x7FFF;

}  // namespace

TEST_F(DrawLayer, LinesOnPixelTargetsKeepBothEndsOthersLeaveTheEndOut) {
  DrawWindow* bits = CreateDibWindow(6, 4, 16, nullptr);
  ASSERT_NE(bits, nullptr);
  ASSERT_NE(bits->bits, nullptr);
  // A 6-pixel row is 12 bytes, already a multiple of 4, so there is no padding. A 3-pixel row is 6
  // bytes and pads to 8.
  EXPECT_EQ(bits->bytesPerRow, 12);
  SetDrawWindow(bits);
  SetForeColor(0xFFFFFF);
  DrawLine(0, 0, 5, 2);
  DrawLine(3, 3, 3, 3);     // a point to itself: one pixel
  // Only x = 0 and 1 fall inside, which gives the "##" at the start of row 3.
  DrawLine(-3, 3, 1, 3);    // partly outside: only the inside points
  DrawLine(5, -1, 5, -9);   // wholly outside: nothing
  EXPECT_EQ(Picture(bits, kWhite), (std::vector<std::string>{"##....",  //
                                                              "..##..",  //
                                                              "....##",  //
                                                              "##.#.."}));
  // Memory row 0 is the bottom image row.
  EXPECT_EQ(bits->bits[0], 0xFF);
  EXPECT_EQ(bits->bits[4], 0x00);
  EXPECT_EQ(bits->bits[12], 0x00);

  // Depth 0 gives a window with no pixel array. The line then goes through the platform, which
  // leaves the end point (5, 2) undrawn, so row 2 is "....#." and not "....##".
  DrawWindow* plain = CreateOffscreenWindow(6, 4, 0, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->bits, nullptr);
  SetDrawWindow(plain);
  SetForeColor(0xFFFFFF);
  DrawLine(0, 0, 5, 2);
  EXPECT_EQ(Picture(plain, kWhite), (std::vector<std::string>{"##....", "..##..", "....#.", "......"}));
  SetDrawWindow(nullptr);
  DeleteDrawWindow(bits);
  DeleteDrawWindow(plain);
}

TEST_F(DrawLayer, BindingAWindowLeavesNoForegroundColour) {
  platform::Surface* screen = platform::CreateSurface(10, 8, false);
  platform::Dc* dc = platform::CreateDc(screen);
  int owner = 0;
  // The owner is only an address that identifies the binding. Binding twice with the same owner
  // replaces the record.
  SetDrawWindowDC(&owner, dc);
  SetForeColor(0x0000FF);
  // SetForeColor returns the colour it replaces.
  EXPECT_EQ(SetForeColor(0x00FF00), 0x0000FFu);
  // A non-zero font id is planted to show that rebinding resets it to 0.
  currentFontId = 3;
  SetDrawWindowDC(&owner, dc);  // the second binding frees the first record
  EXPECT_EQ(forePixel15, -1);
  EXPECT_EQ(foreColorRef, kNoColor);
  EXPECT_EQ(forePen, nullptr);
  EXPECT_EQ(currentFontId, 0);
  EXPECT_EQ(drawClientRect.right, 10);
  EXPECT_EQ(drawClientRect.bottom, 8);
  EXPECT_EQ(GetDrawWindow()->bits, nullptr);
  // With no pen the previous colour reported is the background colour.
  EXPECT_EQ(SetForeColor(0xFF0000), GetBackColor());
  DrawPixel(2, 2);
  // DrawPixel writes the new foreground converted by ColorRefToPixel.
  EXPECT_EQ(GetSurfacePixel(screen, 2, 2), platform::ColorRefToPixel(0xFF0000));
  ReleaseDrawWindow();
  EXPECT_EQ(GetDrawWindow(), nullptr);
  platform::DeleteDc(dc);
  platform::DestroySurface(screen);
}

TEST_F(DrawLayer, CopyTransparent16KeysAndCutsAtTheEdges) {
  DrawWindow* src = CreateDibWindow(3, 2, 16, nullptr);
  DrawWindow* dst = CreateDibWindow(4, 3, 16, nullptr);
  ASSERT_TRUE(src && dst);
  // Source rows: {1, key, 2} / {3, 4, key}; key = the transparent colour.
  src->transparentColour = platform::MakeColorRef(255, 0, 255);
  // The key is compared as a 16-bit pixel, so it is derived from the colour ref the same way the
  // copy does.
  uint16_t key = platform::ColorRefToPixel(src->transparentColour);
  uint16_t pixels[2][3] = {{1, key, 2}, {3, 4, key}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) platform::SetSurfacePixel(src->bitmap, x, y, pixels[y][x]);
  auto dstRows = [&]() {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < 3; ++y) {
      std::vector<int> r;
      for (int x = 0; x < 4; ++x) r.push_back(GetSurfacePixel(dst->bitmap, x, y));
      rows.push_back(r);
    }
    return rows;
  };
  using Rows = std::vector<std::vector<int>>;
  struct Case {
    const char* what;
    Rectangle srcRect;
    int x, y;
    Rows expected;
  } cases[] = {
      {"y = 0 writes the top row", {0, 0, 3, 2}, 0, 0, {{1, 9, 2, 9}, {3, 4, 9, 9}, {9, 9, 9, 9}}},
      {"cut at the right and bottom edges", {0, 0, 3, 2}, 2, 2, {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 1, 9}}},
      {"part of the source", {1, 1, 2, 1}, 0, 1, {{9, 9, 9, 9}, {4, 9, 9, 9}, {9, 9, 9, 9}}},
      {"negative x copies nothing", {0, 0, 3, 2}, -1, 0, {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}},
      {"source rectangle past the source is cut", {2, 1, 5, 5}, 0, 0, {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}},
      {"x at the right edge copies nothing", {0, 0, 3, 2}, 4, 0, {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}},
  };
  // Filling with 9 makes every pixel the copy skipped show up as 9.
  for (const Case& c : cases) {
    platform::FillSurface(dst->bitmap, 9);
    CopyTransparent16(src, dst, &c.srcRect, c.x, c.y);
    EXPECT_EQ(dstRows(), c.expected) << c.what;
  }
  // Without pixel access on one side the platform's keyed copy gives the same picture.
  DrawWindow* plain = CreateOffscreenWindow(4, 3, 0, nullptr);
  platform::FillSurface(plain->bitmap, 9);
  Rectangle all{0, 0, 3, 2};
  CopyTransparent16(src, plain, &all, 0, 0);
  // The keyed pixel at (1, 0) keeps the 9, while (1, 1) receives 4, the same as the pixel-array
  // path.
  EXPECT_EQ(GetSurfacePixel(plain->bitmap, 1, 0), 9);
  EXPECT_EQ(GetSurfacePixel(plain->bitmap, 1, 1), 4);
  DeleteDrawWindow(plain);
  DeleteDrawWindow(src);
  DeleteDrawWindow(dst);
}

TEST_F(DrawLayer, StretchMirrorAndOverlayCopies) {
  DrawWindow* src = CreateDibWindow(4, 4, 16, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) platform::SetSurfacePixel(src->bitmap, x, y, static_cast<uint16_t>(10 * y + x + 1));
  DrawWindow* dst = CreateDibWindow(4, 4, 16, nullptr);
  // Zoom 2: the centred 2 x 2 part fills the 4 x 4 area.
  Rectangle all{0, 0, 4, 4};
  StretchRectangle(src, dst, &all, 0, 0, 0, 2.0f);
  // With zoom 2 the centre part spans source pixels 1 to 2, so the destination corners hold 12 and
  // 23.
  EXPECT_EQ(GetSurfacePixel(dst->bitmap, 0, 0), 12);
  EXPECT_EQ(GetSurfacePixel(dst->bitmap, 3, 3), 23);
  StretchRectangle(src, dst, &all, 0, 0, 0, 0.0f);  // no zoom factor: nothing, no division by zero

  // Overlay mode leaves the transparent colour out.
  src->transparentColour = platform::PixelToColorRef(1);
  platform::FillSurface(dst->bitmap, 0);
  CopyRectangle(src, dst, &all, 0, 0, copyModeOverlay);
  EXPECT_EQ(GetSurfacePixel(dst->bitmap, 0, 0), 0);
  EXPECT_EQ(GetSurfacePixel(dst->bitmap, 1, 0), 2);
  CopyRectangle(src, dst, &all, 0, 0, 0);
  EXPECT_EQ(GetSurfacePixel(dst->bitmap, 0, 0), 1);

  // Flipping both axes maps (x, y) to (3 - x, 3 - y): m(0, 0) = src(3, 3) = 34, m(3, 0) = src(0,
  // 3) = 31 and m(3, 3) = src(0, 0) = 1.
  DrawWindow* m = MirrorBitmapWindow(src, 1, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetSurfacePixel(m->bitmap, 0, 0), 34);
  EXPECT_EQ(GetSurfacePixel(m->bitmap, 3, 0), 31);
  EXPECT_EQ(GetSurfacePixel(m->bitmap, 3, 3), 1);
  EXPECT_EQ(MirrorBitmapWindow(nullptr, 1, 0), nullptr);
  DeleteDrawWindow(m);
  DeleteDrawWindow(dst);
}

TEST_F(DrawLayer, FittedPicturesShrinkButNeverGrow) {
  platform::Surface* pic = platform::CreateSurface(40, 20, true);
  platform::FillSurface(pic, kWhite);
  // A 40 x 20 all-white picture, so its drawn area is the white bounding box.
  ASSERT_TRUE(platform::WritePng(pic, folder + "/img/m42.png"));
  platform::DestroySurface(pic);
  DrawWindow* screen = CreateDibWindow(100, 100, 16, nullptr);
  SetDrawWindow(screen);
  auto inkBox = [&]() {
    // The box starts inverted, so the first white pixel sets every edge. If no pixel is white, it
    // stays {1000, 1000, -1, -1}.
    platform::Rect box{1000, 1000, -1, -1};
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (GetSurfacePixel(screen->bitmap, x, y) == kWhite) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  };
  struct Case {
    int x, y, w, h;
    platform::Rect expected;
  } cases[] = {
      {0, 0, 100, 100, {30, 40, 70, 60}},  // larger box: own size, centred
      {10, 10, 20, 50, {10, 30, 30, 40}},  // narrow box: f = 0.5
      {0, 0, 100, 10, {40, 0, 60, 10}},    // low box: f = 0.5
      {0, 0, 41, 21, {0, 0, 40, 20}},      // one pixel larger: (1 / 2.0) truncated
  };
  for (const Case& c : cases) {
    platform::FillSurface(screen->bitmap, 0);
    // The name uses a backslash, but the failure message below shows "img/none.jpg", so the
    // separator is turned into '/' before the lookup.
    EXPECT_EQ(DrawBitmapFileFitted("img\\m42.png", c.x, c.y, c.w, c.h), 1);
    platform::Rect box = inkBox();
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.right, c.expected.right);
    EXPECT_EQ(box.bottom, c.expected.bottom);
  }
  EXPECT_EQ(DrawBitmapFileFitted("img\\none.jpg", 0, 0, 10, 10), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text.rfind("Can't find", 0), 0u);
  EXPECT_NE(platform::RecordedBoxes()[0].text.find("img/none.jpg"), std::string::npos);
  SetDrawWindow(nullptr);
  DeleteDrawWindow(screen);
}

TEST_F(DrawLayer, ResourceBitmapsScaledKeyedAndMissing) {
  // A 2 x 2 picture whose top-left colour is the key.
  platform::Surface* pic = platform::CreateSurface(2, 2, true);
  platform::SetSurfacePixel(pic, 0, 0, 0x001F);
  platform::SetSurfacePixel(pic, 1, 0, kWhite);
  platform::SetSurfacePixel(pic, 0, 1, kWhite);
  platform::SetSurfacePixel(pic, 1, 1, 0x03E0);
  ASSERT_TRUE(platform::WritePng(pic, folder + "/6050.png"));
  platform::DestroySurface(pic);
  // Resource id 6050 is looked up in this folder, where 6050.png was written.
  platform::SetResourceDir(folder);
  DrawWindow* screen = CreateDibWindow(8, 8, 16, nullptr);
  SetDrawWindow(screen);
  platform::FillSurface(screen->bitmap, 7);

  // At scale 2 each source pixel covers 2 x 2 screen pixels. The blue key pixel at the top left is
  // skipped, so (1, 1) keeps 7. (4, 4) lies outside the 4 x 4 result.
  DrawResBitmapScaled(6050, 0, 0, 2.0);
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 1, 1), 7);  // key left out
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 2, 0), kWhite);
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 3, 3), 0x03E0);
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 4, 4), 7);

  // The opaque draw returns 1 and paints the key colour too.
  EXPECT_EQ(DrawResBitmap(6050, 4, 4), 1);  // scale 1.0, opaque
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 4, 4), 0x001F);
  // This call returns 0 and still draws: the key at (6, 0) is left out and white lands at (7, 0).
  EXPECT_EQ(DrawResBitmapTransparent(6050, 6, 0), 0);
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 6, 0), 7);
  EXPECT_EQ(GetSurfacePixel(screen->bitmap, 7, 0), kWhite);

  // Keeps a copy of the screen to show that a missing id changes nothing, even though
  // DrawResBitmap still returns 1.
  std::vector<uint16_t> before = screen->bitmap->memory;
  EXPECT_EQ(DrawResBitmap(9999, 0, 0), 1);  // missing: nothing drawn
  EXPECT_EQ(LoadBitmapWindow16(9999), nullptr);
  EXPECT_EQ(screen->bitmap->memory, before);

  prefs.nightMode = 3;  // loaded pictures turn red in night mode
  DrawWindow* night = LoadBitmapWindow16(6050);
  ASSERT_NE(night, nullptr);
  // White source pixel (1, 0) comes out as red 31 with no green or blue, matching white in mode 3
  // of the recolouring test.
  EXPECT_EQ(GetSurfacePixel(night->bitmap, 1, 0), 31 << 10);
  DeleteDrawWindow(night);
  SetDrawWindow(nullptr);
  DeleteDrawWindow(screen);
  platform::SetResourceDir("");
}

TEST_F(DrawLayer, SavedScreenFollowsTheClientSize) {
  platform::Surface* screen = platform::CreateSurface(30, 40, false);
  platform::Dc* dc = platform::CreateDc(screen);
  int owner = 0;
  SetDrawWindowDC(&owner, dc);
  platform::SetSurfacePixel(screen, 5, 5, 0x1234);
  // SaveScreen copies the bound client area, 30 x 40, into offscreenSaved.
  SaveScreen();
  ASSERT_NE(offscreenSaved, nullptr);
  EXPECT_EQ(offscreenSaved->width, 30);
  EXPECT_EQ(GetSurfacePixel(offscreenSaved->bitmap, 5, 5), 0x1234);
  DrawWindow* first = offscreenSaved;

  // Paint over, then restore all but the bottom 10 rows.
  platform::FillSurface(screen, 5);
  // With a height of 40, rows 0 to 29 are restored; row 29 gets back the saved 0, and row 30 keeps
  // the painted 5.
  RestoreSavedScreen(10);
  EXPECT_EQ(GetSurfacePixel(screen, 5, 5), 0x1234);
  EXPECT_EQ(GetSurfacePixel(screen, 0, 29), 0);
  EXPECT_EQ(GetSurfacePixel(screen, 0, 30), 5);

  // Same size: the image is reused; a new client size makes a new one.
  SaveScreen();
  EXPECT_EQ(offscreenSaved, first);
  // A context over a 40 x 30 area stands for a rotated client, so the next save must allocate a
  // new image.
  platform::Dc* rotated = platform::CreateDcForArea(screen, 0, 0, 40, 30);
  SetDrawWindowDC(&owner, rotated);
  SaveScreen();
  ASSERT_NE(offscreenSaved, nullptr);
  EXPECT_EQ(offscreenSaved->width, 40);
  EXPECT_EQ(offscreenSaved->height, 30);

  FreeSavedScreen();
  EXPECT_EQ(offscreenSaved, nullptr);
  RestoreSavedScreen(0);  // nothing saved: nothing happens
  ReleaseDrawWindow();
  platform::DeleteDc(rotated);
  platform::DeleteDc(dc);
  platform::DestroySurface(screen);
}

TEST_F(DrawLayer, FormOffscreenDrawsThenCopiesBack) {
  platform::Surface* screen = platform::CreateSurface(20, 20, false);
  platform::Dc* dc = platform::CreateDc(screen);
  int owner = 0;
  SetDrawWindowDC(&owner, dc);
  DrawWindow* window = GetDrawWindow();
  BeginFormOffscreen(0);  // first use clears
  ASSERT_NE(formOffscreen, nullptr);
  EXPECT_EQ(GetDrawWindow(), formOffscreen);
  // The first use clears the offscreen to white.
  EXPECT_EQ(GetSurfacePixel(formOffscreen->bitmap, 3, 3), kWhite);
  SetForeColor(0);
  DrawLine(0, 0, 19, 19);
  EXPECT_EQ(GetSurfacePixel(screen, 10, 10), 0);
  // The screen still holds its first pixels, because the line went into the offscreen.
  EXPECT_EQ(GetSurfacePixel(screen, 10, 11), 0);
  EndFormOffscreen();
  EXPECT_EQ(GetDrawWindow(), window);
  // The copy-back puts the offscreen's white background over the screen off the line, and (19,
  // 19), the line's end, is black.
  EXPECT_EQ(GetSurfacePixel(screen, 19, 19), 0);
  EXPECT_EQ(GetSurfacePixel(screen, 10, 11), kWhite);
  ReleaseDrawWindow();
  platform::DeleteDc(dc);
  platform::DestroySurface(screen);
}

TEST_F(DrawLayer, PrimitivesAndHelpers) {
  DrawWindow* w = CreateDibWindow(8, 8, 16, nullptr);
  SetDrawWindow(w);
  // BlendPixel with black at alpha 100 keeps 155/255 of each channel.
  platform::FillSurface(w->bitmap, kWhite);
  BlendPixel(1, 1, 0, 100);
  // 31 x 155 / 255 = 18.8, truncated to 18 in each channel.
  EXPECT_EQ(GetSurfacePixel(w->bitmap, 1, 1), (18 << 10) | (18 << 5) | 18);
  prefs.nightMode = 1;
  BlendPixel(2, 2, 0, 100);
  // In night mode 1 only the red channel keeps the blended 18; green and blue are zero.
  EXPECT_EQ(GetSurfacePixel(w->bitmap, 2, 2), 18 << 10);
  prefs.nightMode = 0;
  BlendPixel(99, 1, 0, 100);  // outside: nothing

  // A rounded fill keeps its corners; corner 0 fills the whole rectangle.
  platform::FillSurface(w->bitmap, 0);
  SetForeColor(0xFFFFFF);
  Rectangle r{1, 1, 6, 6};
  // With corner 2 the corner pixel (1, 1) stays unfilled while the middle is filled.
  FillRectangle(&r, 2);
  EXPECT_EQ(GetSurfacePixel(w->bitmap, 1, 1), 0);
  EXPECT_EQ(GetSurfacePixel(w->bitmap, 3, 3), kWhite);
  FillRectangle(&r, 0);
  EXPECT_EQ(GetSurfacePixel(w->bitmap, 1, 1), kWhite);
  // The fill covers x and y 1 to 6 only, so (7, 7) keeps 0.
  EXPECT_EQ(GetSurfacePixel(w->bitmap, 7, 7), 0);

  // The frame closes on itself through the platform lines.
  platform::FillSurface(w->bitmap, 0);
  Rectangle f{0, 0, 3, 2};
  // The frame reaches x + width and y + height inclusive: width 3 lights columns 0 to 3, and
  // height 2 lights rows 0 to 2.
  DrawRectangleFrame(0, &f);
  EXPECT_EQ(Picture(w, kWhite)[0], "####....");
  EXPECT_EQ(Picture(w, kWhite)[1], "#..#....");
  EXPECT_EQ(Picture(w, kWhite)[2], "####....");

  RgbColor rgb{0, 1, 2, 3};
  // The three fields after the first become the low, middle and high bytes: 1, 2, 3 give 0x030201.
  EXPECT_EQ(RgbToColorRef(&rgb), 0x030201u);
  platform::Rect wr{5, 6, 15, 26};
  Rectangle out{};
  // Width and height are right minus left and bottom minus top: 15 - 5 = 10 and 26 - 6 = 20.
  RectFromWinRect(&wr, &out);
  EXPECT_EQ(out.width, 10);
  EXPECT_EQ(out.height, 20);
  int dx = 0, dy = 0;
  EXPECT_EQ(GetLayoutDelta(nullptr, 240, 320, &dx, &dy), 0);
  // For 320 x 240 the call returns 1 with dx = 320 - 240 = 80 and dy = 240 - 320 = -80.
  EXPECT_EQ(GetLayoutDelta(nullptr, 320, 240, &dx, &dy), 1);
  EXPECT_EQ(dx, 80);
  EXPECT_EQ(dy, -80);
  // CharsWidth measures only the first 2 characters and leaves them in drawCharsText.
  EXPECT_EQ(CharsWidth("Vega", 2), platform::GetTextExtent(w->dc, "Ve", 2).cx);
  EXPECT_EQ(drawCharsText, "Ve");
  SetDrawWindow(nullptr);
  DeleteDrawWindow(w);
  // A null window is accepted.
  DeleteDrawWindow(nullptr);
}

TEST_F(DrawLayer, ErasingBandsFollowsTheScale) {
  platform::SetDisplayMetrics(platform::DisplayMetrics{480, 640, 192, 192});
  ComputeScreenScale();
  platform::Surface* screen = platform::CreateSurface(10, 100, false);
  platform::Dc* dc = platform::CreateDc(screen);
  struct Case {
    void (*erase)(platform::Dc*);
    int firstErased, lastErased;
  } cases[] = {{EraseBelowTitle, 48, 99}, {EraseBottomBand, 56, 99}, {EraseControl, 0, 99}};
  for (const Case& c : cases) {
    platform::FillSurface(screen, 3);
    c.erase(dc);
    for (int y = 0; y < 100; ++y) {
      bool erased = y >= c.firstErased && y <= c.lastErased;
      // ASSERT stops at the first wrong row instead of reporting up to a hundred.
      ASSERT_EQ(GetSurfacePixel(screen, 4, y), erased ? kWhite : 3) << c.firstErased << " row " << y;
    }
  }
  platform::DeleteDc(dc);
  platform::DestroySurface(screen);
}
