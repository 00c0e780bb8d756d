// Display scale, colour set, night recolouring, system colours and the font set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

namespace fs = std::filesystem;

namespace {

// Resets the cached integer scale to -1 before recomputing, so the values checked afterwards come
// from this ComputeScreenScale call for the new 240 x 320 metrics and not from an earlier case.
void UseDpi(int dpi) {
  platform::SetDisplayMetrics(platform::DisplayMetrics{240, 320, dpi, dpi});
  screenScaleInt = -1;
  ComputeScreenScale();
}

}  // namespace

// The cases show the scale as dpi / 96 on both axes, with the integer scale at twice that: 96
// gives 1.0 and 2, 192 gives 2.0 and 4, 48 gives 0.5 and 1.
TEST(Scale, FromDotsPerInch) {
  struct Case {
    int dpi;
    double scale;
    int scaleInt;
  } cases[] = {{96, 1.0, 2}, {192, 2.0, 4}, {48, 0.5, 1}};
  for (const Case& c : cases) {
    UseDpi(c.dpi);
    EXPECT_EQ(screenScaleX, c.scale);
    EXPECT_EQ(screenScaleY, c.scale);
    EXPECT_EQ(GetScreenScale(), c.scaleInt);
  }
  // Restores 96 dpi because the scale is process-wide state that later tests read.
  UseDpi(96);
}

// Each case gives a night mode and 5-bit r, g, b, and the red level expected after recolouring.
// For example, white comes out as red 15 in mode 1, 20 in mode 2 and 31 in mode 3.
TEST(Night, RecolouringValues) {
  struct Case {
    int mode;
    int r, g, b;
    int red;
  } cases[] = {
      {3, 31, 31, 31, 31}, {1, 31, 31, 31, 15}, {2, 31, 31, 31, 20},
      {3, 31, 0, 0, 20},   // l = 10 < r: (31 + 10) / 2
      {2, 0, 31, 0, 6},    // l = 10: 20 / 3
      {1, 0, 0, 0, 0},
  };
  DrawWindow* w = CreateDibWindow(3, 1, 16, nullptr);  // 3 pixels + 1 padding pixel per row
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    prefs.nightMode = c.mode;
    // Packs the channels as a 15-bit pixel with red in bits 10-14, green in 5-9 and blue in 0-4.
    // For example, 31, 0, 0 gives 0x7C00.
    uint16_t p = static_cast<uint16_t>((c.r << 10) | (c.g << 5) | c.b);
    platform::FillSurface(w->bitmap, p);
    NightRecolor(w);
    // Checks pixel 2, the last real pixel before the row padding, so the recolour must reach the
    // end of the row. The expected value is red << 10, so green and blue must both come out zero.
    EXPECT_EQ(platform::GetSurfacePixel(w->bitmap, 2, 0), c.red << 10) << c.mode << " " << c.r << c.g << c.b;
  }
  for (int mode : {0, 4}) {  // off, or not a night mode: unchanged
    prefs.nightMode = mode;
    platform::FillSurface(w->bitmap, 0x7FFF);
    NightRecolor(w);
    EXPECT_EQ(platform::GetSurfacePixel(w->bitmap, 0, 0), 0x7FFF);
  }
  // Night mode lives in the global prefs, so it is turned off again before the next test.
  prefs.nightMode = 0;
  DeleteDrawWindow(w);
}

TEST(Night, ColourSetAndRedLevels) {
  prefs.nightMode = 0;
  // In day mode the set is white background, black text and white selection text on a blue
  // selection background, with the red level at full 255.
  CreateColorSet();
  EXPECT_EQ(GetBackColor(), 0xFFFFFFu);
  EXPECT_EQ(GetForeColor(), 0u);
  EXPECT_EQ(GetSelBackColor(), platform::MakeColorRef(62, 65, 200));
  EXPECT_EQ(GetSelTextColor(), 0xFFFFFFu);
  EXPECT_EQ(GetNightRedLevel(), 255);
  prefs.nightMode = 2;
  CreateColorSet();
  EXPECT_EQ(GetBackColor(), 0u);
  // Mode 2 draws dark-red text on black. The selection brush shares the foreground value 140, and
  // the selection text becomes black.
  EXPECT_EQ(GetForeColor(), 140u);
  EXPECT_EQ(GetSelBackBrush()->color, 140u);
  EXPECT_EQ(GetSelTextColor(), 0u);
  // An unknown mode gives the full red level, the same as night mode off. The level is read here
  // without rebuilding the colour set.
  prefs.nightMode = 9;
  EXPECT_EQ(GetNightRedLevel(), 255);
  prefs.nightMode = 0;
  DeleteColorSet();
  // DeleteColorSet leaves the brush pointer null. GetBackBrush then builds the set again instead
  // of returning null.
  EXPECT_EQ(colorSet.backBrush, nullptr);
  EXPECT_NE(GetBackBrush(), nullptr);  // made again on demand
}

TEST(Night, SystemColoursSavedOnceAndRestoredExactly) {
  platform::ResetSysColors();
  // Clears the saved flag so that the first SetNightSystemColors call saves the current device
  // colours.
  sysColorSavedValid = 0;
  // Snapshots all 29 system colour entries so the restore can be checked entry by entry.
  platform::ColorRef device[29];
  for (int i = 0; i < 29; ++i) device[i] = platform::GetSysColor(i);

  prefs.nightMode = 3;
  SetNightSystemColors(3);
  EXPECT_EQ(platform::GetSysColor(platform::kColorMenu), 25u);  // (3 + 2) x 5
  EXPECT_EQ(platform::GetSysColor(platform::kColorBtnFace), 204u);
  EXPECT_EQ(platform::GetSysColor(platform::kColorWindowText), 204u);
  EXPECT_EQ(platform::GetSysColor(platform::kColorWindow), 1u);
  EXPECT_EQ(GetBackColor(), 0u);

  prefs.nightMode = 1;
  SetNightSystemColors(1);  // a second application does not save the night colours
  // The menu colour follows the same rule as in mode 3: (1 + 2) x 5 = 15.
  EXPECT_EQ(platform::GetSysColor(platform::kColorMenu), 15u);
  EXPECT_EQ(platform::GetSysColor(platform::kColorHighlight), 102u);

  prefs.nightMode = 0;
  SetNightSystemColors(0);
  // Every entry returns to the device colours saved before mode 3, not to the mode 3 colours.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(platform::GetSysColor(i), device[i]) << i;
  EXPECT_EQ(GetBackColor(), 0xFFFFFFu);

  // Nothing saved: turning night mode off changes nothing.
  sysColorSavedValid = 0;
  const int idx[1] = {platform::kColorWindow};
  const platform::ColorRef col[1] = {0x123456};
  // Puts an arbitrary value into the window colour, so any restore with nothing saved would show
  // as a change.
  platform::SetSysColors(1, idx, col);
  SetNightSystemColors(0);
  EXPECT_EQ(platform::GetSysColor(platform::kColorWindow), 0x123456u);
  platform::ResetSysColors();
}

// Each test gets a fresh per-process program folder and no on-screen boxes. TearDown releases the
// fonts and the bound draw window before destroying their context and surface, then returns to 96
// dpi.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    // One folder per process: ctest runs the tests of this file in parallel.
    folder = (fs::path(NOCT_BINARY_DIR) / "gfx_test_files" / ("fonthome" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::SetProgramFolder(folder);
  }
  void TearDown() override {
    ReleaseFonts();
    ReleaseDrawWindow();
    platform::DeleteDc(dc);
    platform::DestroySurface(screen);
    dc = nullptr;
    screen = nullptr;
    platform::SetProgramFolder("");
    UseDpi(96);
    // Uses the error_code overload so that a failed removal does not throw out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Sets the scale first, so the fonts built on first use match the dpi. It then binds a 50 x 50
  // screen context with no owner.
  void Bind(int dpi) {
    UseDpi(dpi);
    screen = platform::CreateSurface(50, 50, false);
    dc = platform::CreateDc(screen);
    SetDrawWindowDC(nullptr, dc);
  }
  static int Height(platform::Font* f) { return platform::GetFontDesc(f).height; }
  std::string folder;
  platform::Surface* screen = nullptr;
  platform::Dc* dc = nullptr;
};

TEST_F(Fonts, HeightsAtBothScaleClasses) {
  struct Case {
    int dpi;
    int h, std, small;
  } cases[] = {{96, 13, 12, 10}, {192, 26, 23, 19}};
  for (const Case& c : cases) {
    Bind(c.dpi);
    // SetDrawFont returns the previous font id, which is still 0 on the first selection.
    EXPECT_EQ(SetDrawFont(fontBold), 0);
    EXPECT_EQ(GetCurrentFontId(), fontBold);
    EXPECT_EQ(Height(boldFont), c.h);
    EXPECT_EQ(platform::GetFontDesc(boldFont).weight, 700);
    EXPECT_EQ(Height(stdFont), c.std);
    EXPECT_EQ(Height(mediumFont), c.std);
    EXPECT_EQ(Height(mediumBoldFont), c.std);
    EXPECT_EQ(Height(smallFont), c.small);
    EXPECT_EQ(Height(smallBoldFont), c.small);
    EXPECT_EQ(Height(symbolStdFont), c.h);
    EXPECT_EQ(Height(symbolSmallFont), c.small);
    EXPECT_EQ(platform::GetFontDesc(symbolStdFont).charset, platform::FontCharset::Symbol);
    EXPECT_EQ(dc->font, boldFont);
    // The bound context really uses the bold font: its text metrics report the bold height.
    EXPECT_EQ(platform::GetTextMetrics(dc).height, c.h);
    // Without font/symbol.ttf the symbol fonts use DejaVu Sans, without a complaint.
    EXPECT_TRUE(platform::RecordedBoxes().empty());
    // Rebuilds the fixture between cases so the next dpi starts with no fonts and a new folder.
    // The fixture's own TearDown still runs after the last case.
    TearDown();
    SetUp();
  }
}

TEST_F(Fonts, OutOfRangeIdAndSymbolFileInTheProgramFolder) {
  fs::create_directories(folder + "/font");
  // Puts a real TrueType file at font/symbol.ttf, so SymbolFontPath resolves to the program
  // folder.
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/font/symbol.ttf");
  EXPECT_EQ(SymbolFontPath(), folder + "/font/symbol.ttf");
  Bind(96);
  SetDrawFont(fontSmall);
  // Id 8 is out of range. The call returns the current id, fontSmall, resets the current id to 0
  // and leaves the context's font as it was.
  EXPECT_EQ(SetDrawFont(8), fontSmall);
  EXPECT_EQ(GetCurrentFontId(), 0);
  EXPECT_EQ(dc->font, smallFont);  // the context keeps its font
  // -1 is also rejected, and it returns 0 because the previous call already set the current id to
  // 0.
  EXPECT_EQ(SetDrawFont(-1), 0);
  // With symbol.ttf present, the symbol font is a separate font from the standard one.
  EXPECT_NE(symbolStdFont, stdFont);
  EXPECT_EQ(SetDrawFont(fontSymbolStd), 0);
  EXPECT_EQ(dc->font, symbolStdFont);

  // After an unclean end the file is still registered: it is removed and added again.
  EXPECT_EQ(AddFontFile(folder + "/font/symbol.ttf"), 1);
  // Adding the same file twice still returns 1 and shows no box.
  EXPECT_EQ(AddFontFile(folder + "/font/symbol.ttf"), 1);
  EXPECT_TRUE(platform::RecordedBoxes().empty());

  // A missing file returns 0 and shows exactly one box asking for the font sub directory.
  EXPECT_EQ(AddFontFile(folder + "/font/none.ttf"), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text,
            "Can't find font resource. Please check font sub directory exist and is not empty.");
  {
    // Writes bytes that exist as a file but are not a font, so it takes a different failure path
    // from the missing file.
    std::FILE* f = std::fopen((folder + "/font/bad.ttf").c_str(), "wb");
    std::fputs("not a font", f);
    std::fclose(f);
  }
  EXPECT_EQ(AddFontFile(folder + "/font/bad.ttf"), 0);
  EXPECT_EQ(platform::RecordedBoxes().back().text, "Can't add font resource.");
}
