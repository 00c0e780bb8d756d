// The planet views' pieces on a headless 240 x 320 screen: the wire-frame
// disk, the sprite frames, the endless map's clamps, the feature rules and
// the pick on a small Mars database, the modes and the night colours.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "astro/deltat.h"
#include "solarsys/saturn_rings.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/saturn_view.h"
#include "solarsys/ui/marsview.h"
#include "solarsys/ui/planetdisk.h"
#include "solarsys/ui/planetview.h"
#include "tests/support/forms/ui_fixture.h"

namespace {

using DiskTest = uitest::OffscreenTest<240, 320>;

uint16_t Pixel(DrawWindow* w, int x, int y) { return platform::GetSurfacePixel(w->bitmap, x, y); }

// Pixels of the area that differ from the background.
int Inked(DrawWindow* w, int x0, int y0, int x1, int y1, uint16_t background) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += Pixel(w, x, y) != background;
  return n;
}

TEST_F(DiskTest, RadiusTextsAndThePoleLineFollowTheDiameterAndTilt) {
  struct Case {
    float tilt, diameter;
    int radius, cy;
    bool texts, poleLine;
  };
  // The globe's centre is the rectangle's, or just low enough for its top to
  // clear the lines of corner texts.
  const Case cases[] = {
      {0.0f, -25.0f, 25, 60, false, false},  // a negative diameter is a radius in pixels
      {0.0f, 0.4f, 36, 63, true, false},     // 24": round(0.4 x 90)
      {5.0f, 0.4f, 36, 63, true, false},     // exactly 5: no pole line
      {5.1f, 0.4f, 36, 76, true, true},      // "North Pole visible."
      {-5.1f, 0.4f, 36, 76, true, true},     // "South Pole visible."
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    SCOPED_TRACE(c.tilt);
    platform::FillSurface(target->bitmap, 0x7FFF);
    // No taller than 120: a plain rectangle, not the rounded one.
    DrawPlanetDisk(0, 0, 240, 120, 0, 0, c.tilt, c.diameter, 0);
    // The dark scheme: white outline on black, through (cx + r, cy).
    EXPECT_EQ(Pixel(target, 120 + c.radius, c.cy), 0x7FFF);
    EXPECT_EQ(Pixel(target, 120 + c.radius + 2, c.cy), 0);
    const int line = static_cast<int>(13 * screenScaleY);
    // The corner texts, left of the disk: a line a text cell (13), so no
    // line covers the descenders of the one above; the pole line is the third.
    EXPECT_EQ(Inked(target, 0, 0, 80, 2 * line, 0) > 0, c.texts);
    EXPECT_EQ(Inked(target, 0, 1 + 2 * line, 80, 1 + 3 * line, 0) > 0, c.poleLine);
  }
}

TEST_F(DiskTest, AtZeroTiltTheParallelsAreLevelAndTheCentralMeridianIsUpright) {
  DrawPlanetDisk(0, 0, 240, 240, 0, 0, 0, -80.0f, 0);
  int x = 0, y = 0, yNorth = 0, ySouth = 0;
  ASSERT_TRUE(PlanetDiskPoint(120, 120, 0, 15, nullptr, &yNorth));
  ASSERT_TRUE(PlanetDiskPoint(120, 120, 0, -15, nullptr, &ySouth));
  EXPECT_NEAR(yNorth - 120, 120 - ySouth, 1);  // level about the centre
  EXPECT_LT(yNorth, 120);                      // north up
  for (int lon = -75; lon <= 75; lon += 15) {
    ASSERT_TRUE(PlanetDiskPoint(120, 120, lon, 15, &x, &y));
    EXPECT_EQ(y, yNorth) << lon;
  }
  for (int lat = -75; lat <= 75; lat += 15) {
    ASSERT_TRUE(PlanetDiskPoint(120, 120, 0, lat, &x, &y));
    EXPECT_NEAR(x, 120, 1) << lat;
    EXPECT_EQ(Pixel(target, x, y), 0x7FFF) << lat;  // drawn
  }
  // A grid point just behind the limb (depth up to 35) still counts, one a
  // degree further does not.
  EXPECT_TRUE(PlanetDiskPoint(120, 120, 90, 0, nullptr, nullptr));
  EXPECT_FALSE(PlanetDiskPoint(120, 120, 91, 0, nullptr, nullptr));
}

TEST_F(DiskTest, MirrorModeTwoTurnsTheWireFrameAndTheGlobeHalfATurn) {
  int x0 = 0, y0 = 0, x2 = 0, y2 = 0;
  DrawPlanetDisk(0, 0, 240, 240, 0, 0, 30, -80.0f, 0);
  ASSERT_TRUE(PlanetDiskPoint(120, 120, 30, 45, &x0, &y0));
  sphereView.mirrorMode = 2;
  DrawPlanetDisk(0, 0, 240, 240, 0, 0, 30, -80.0f, 0);
  ASSERT_TRUE(PlanetDiskPoint(120, 120, 30, 45, &x2, &y2));
  sphereView.mirrorMode = 0;
  EXPECT_NEAR(x2 - 120, 120 - x0, 1);
  EXPECT_NEAR(y2 - 120, 120 - y0, 1);
  // The moons of the diagram with both flips, as the half turn passes them.
  const platform::ColorRef colours[2] = {0xFF, 0xFF00};
  double x[2], y[2], xf[2], yf[2];
  int v[2], vf[2];
  DrawMarsSatellites(2024, 3, 5, 21, 30, 0, 0, 120, 120, x, y, v, 0, colours, 1, 1);
  DrawMarsSatellites(2024, 3, 5, 21, 30, 0, 0, 120, 120, xf, yf, vf, 0, colours, -1, -1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(xf[k], -x[k]);
    EXPECT_DOUBLE_EQ(yf[k], -y[k]);
    EXPECT_EQ(vf[k], v[k]);
  }
}

// Mars two days after its conjunction with the Sun (2023 November 18) shows
// its whole disk lit, and the phase figures come back rounded.
TEST_F(DiskTest, AFullyLitPlanetIsAWholeLitDisk) {
  platform::FillSurface(target->bitmap, 0);
  int pct = -1, size = -1, elong = -1;
  DrawPlanetPhaseDisk(4, 2023, 11, 20, 0, 0, 43, 43, 120, 160, 0, 0, &pct, &size, &elong);
  EXPECT_EQ(pct, 100);
  EXPECT_NEAR(size, 4, 1);   // about 3.9"
  EXPECT_NEAR(elong, 1, 2);  // a degree or so from the Sun
  for (int dx : {-15, -5, 0, 5, 15}) EXPECT_EQ(Pixel(target, 120 + dx, 160), 0x7FFF) << dx;
  // The first of a month compares with the last day of the month before.
  DrawPlanetPhaseDisk(4, 2023, 12, 1, 0, 0, 43, 43, 120, 160, 0, 0, &pct, nullptr, nullptr);
  EXPECT_EQ(pct, 100);
}

TEST(MarsSprite, AnglesWrapOntoTheTwentyFourFrames) {
  const struct {
    int angle, frame;
  } cases[] = {{0, 0}, {360, 0}, {720, 0}, {-360, 0}, {359, 23}, {-1, 23}, {15, 1}, {-15, 23}, {200, 13}};
  for (const auto& c : cases) EXPECT_EQ(RotatedSpriteFrame(c.angle), c.frame) << c.angle;
}

TEST_F(DiskTest, TheEndlessMapClampsItsOffsetsAndWritesThemBack) {
  const Rectangle r{0, 24, 240, 274};
  struct Case {
    int x, y, wantX, wantY;
  };
  // The map is 640 x 320 at 96 dpi: its left edge at most one picture right
  // of the rectangle, far enough left to keep two and a half pictures in it;
  // its top at most the screen's top, its bottom never above the rectangle's.
  const Case cases[] = {
      {0, 0, 0, -24}, {500, 100, 320, -24}, {-2000, -1000, -560, -46}, {-100, -30, -100, -30},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    DrawMapBitmap(kMarsMapBitmap, &r, &x, &y);
    EXPECT_EQ(x, c.wantX) << c.x;
    EXPECT_EQ(y, c.wantY) << c.y;
  }
  // The rectangle is covered everywhere, also after the widest clamp (a fill
  // colour the map hardly holds stays in almost no pixel).
  int x = -2000, y = -1000;
  platform::FillSurface(target->bitmap, 0x1234);
  DrawMapBitmap(kMarsMapBitmap, &r, &x, &y);
  int left = 0;
  for (int py = 24; py < 298; ++py)
    for (int px = 0; px < 240; ++px) left += Pixel(target, px, py) == 0x1234;
  EXPECT_LT(left, 240 * 274 / 100);
}

MarsFeatureRecord Feature(const char* name, int kind, int x, int y, int size, float lat = 0, float lon = 0) {
  MarsFeatureRecord r;
  std::strncpy(r.name, name, sizeof r.name);
  r.kind = static_cast<int16_t>(kind);
  r.mapX = static_cast<int16_t>(x);
  r.mapY = static_cast<int16_t>(y);
  r.size = static_cast<int16_t>(size);
  r.latitude = lat;
  r.longitude = lon;
  return r;
}

TEST(MarsFeatures, OnlyLargePlainsAndLandsAreNamedAndPictureKeysStayFileNames) {
  const struct {
    MarsFeatureRecord f;
    bool named;
    const char* key;
  } cases[] = {
      {Feature("Utopia Planitia", kMarsPlanitia, 0, 0, 3300), true, "planitia_Utopia"},
      {Feature("Small Planitia", kMarsPlanitia, 0, 0, 999), false, "planitia_Small"},
      {Feature("Lunae Planum", kMarsPlanum, 0, 0, 1000), true, "planum_Lunae"},
      {Feature("Aonia Terra", kMarsTerra, 0, 0, 500), true, "terra_Aonia"},
      {Feature("Olympus Mons", kMarsMons, 0, 0, 600), false, "mons_Olympus"},
      {Feature("../etc Crater", kMarsCrater, 0, 0, 10), false, nullptr},
      {Feature("a/b", kMarsCrater, 0, 0, 10), false, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarsFeatureNamedOnMap(c.f), c.named) << c.f.name;
    char key[48] = "";
    EXPECT_EQ(MarsFeaturePictureKey(c.f, key, sizeof key), c.key != nullptr) << c.f.name;
    if (c.key) {
      EXPECT_STREQ(key, c.key);
    }
  }
  // A name that fills all 20 bytes is cut there.
  MarsFeatureRecord full;
  std::memset(full.name, 'A', sizeof full.name);
  char name[21];
  MarsFeatureName(full, name);
  EXPECT_EQ(std::strlen(name), 20u);
}

// A small Mars database in a program folder of the test's own.
class MarsDbTest : public uitest::UiTest {
 protected:
  std::string dir;
  void SetUp() override {
    UiTest::SetUp();
    char tmpl[] = "/tmp/noct-marsdb-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::SetProgramFolder(dir);
  }
  void TearDown() override {
    DbClose(&marsDatabasePtr);
    platform::SetProgramFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    UiTest::TearDown();
  }
  void Write(const std::vector<MarsFeatureRecord>& records) {
    std::vector<uint8_t> bytes(16 + records.size() * kMarsFeatureRecordSize);
    DbHeaderToBytes({0, DbTypeCode("pl09"), static_cast<uint32_t>(records.size()), kMarsFeatureRecordSize},
                    bytes.data());
    for (size_t i = 0; i < records.size(); ++i)
      MarsFeatureRecordToBytes(records[i], bytes.data() + 16 + i * kMarsFeatureRecordSize);
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/noctivane_mars.ppc", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(DbOpen(&marsDatabasePtr, DbTypeCode("pl09"), kCreatorQRW1, kDbReadOnly, "data\\", "noctivane_mars.ppc"));
  }
};

TEST_F(MarsDbTest, ATapPicksTheNearestFeatureWrappingAtTheMapsEdgeAndTheFirstOnTies) {
  Write({Feature("West Crater", kMarsCrater, 10, 100, 20), Feature("East Crater", kMarsCrater, 600, 100, 20),
         Feature("Left Mons", kMarsMons, 290, 50, 20), Feature("Right Mons", kMarsMons, 310, 50, 20)});
  marsMapOffsetX = 0;
  marsMapOffsetY = 0;
  const int top = static_cast<int>(24 * screenScaleY);
  // Map (300, 50): the two mountains lie 10 away each; the first stored wins.
  EXPECT_EQ(MarsMapPick(300, 50 + top), 2);
  // Just beside the right edge of the map picture: its left edge again.
  EXPECT_EQ(MarsMapPick(645, 100 + top), 0);
  // Scrolled: the map's x 600 under the tap.
  marsMapOffsetX = -500;
  EXPECT_EQ(MarsMapPick(100, 100 + top), 1);
  marsMapOffsetX = 0;
}

// The ring page's label gives the tilt with the face the Earth sees: against
// PyEphem's earth_tilt (make_saturn_tilt.py); the compact theory of the page
// keeps within 0.1 deg of it. In December 2026 the Earth is 6.1 deg south of
// the rings (an unsigned "Tilt 6.0" was read as either face).
TEST(SaturnTilt, TheLabelNamesTheFaceSeen) {
  const struct {
    int year, month, day;
    double tilt;
    const char* face;
  } cases[] = {
      {2026, 12, 13, -6.1033, "S face"},
      {2017, 10, 16, 26.9633, "N face"},
      {2032, 6, 1, -26.8996, "S face"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    SaturnRingScene scene;
    SaturnRingsAt(c.year, c.month, c.day, 0, 0, 0, DeltaT(c.year, c.month, c.day), &scene);
    char text[32];
    SaturnTiltText(text, sizeof text, scene.tilt);
    double shown = -1.0;
    char face[16] = "";
    ASSERT_EQ(std::sscanf(text, "Tilt %lf\xB0 %15[^\n]", &shown, face), 2) << text;
    EXPECT_NEAR(shown, std::fabs(c.tilt), 0.15) << text;  // and the tenth it is rounded to
    EXPECT_STREQ(face, c.face);
  }
  char text[32];
  SaturnTiltText(text, sizeof text, 0.04);
  EXPECT_STREQ(text, "Tilt 0.0\xB0 edge-on");
  SaturnTiltText(text, sizeof text, -16.44);
  EXPECT_STREQ(text, "Tilt 16.4\xB0 S face");
}

TEST(PlanetViewModes, TheSelectFunctionsSetTheStartPage) {
  planetViewMode = kViewJupiter;
  planetViewPage = 2;
  SelectMarsView();
  EXPECT_EQ(planetViewPage, 1);  // "View"
  planetViewPage = 2;
  SelectMarsView();  // already Mars: unchanged
  EXPECT_EQ(planetViewPage, 2);
  planetStripSpan = 2;
  SelectPhaseView();
  EXPECT_EQ(planetViewMode, kViewPhases);
  EXPECT_EQ(planetViewPage, 0);  // "Mercury"
  EXPECT_EQ(planetStripSpan, 0);  // "1"
  SelectSaturnView();
  planetViewPage = 1;
  SelectJupiterView();
  EXPECT_EQ(planetViewMode, kViewJupiter);
  EXPECT_EQ(planetViewPage, 0);
}

TEST(PlanetViewColours, NightMoonColoursAreRedLevelsSevenApartAndNeverZero) {
  const int saved = prefs.nightMode;
  for (int mode = 1; mode <= 3; ++mode) {
    prefs.nightMode = mode;
    SetPlanetMapColors();
    const int L = GetNightRedLevel();
    for (int i = 0; i < 5; ++i) {
      const int red = (L + 249 * i) % 256;
      EXPECT_EQ(moonColors[i], red == 0 ? 1u : platform::MakeColorRef(red, 0, 0)) << mode << " " << i;
    }
    EXPECT_EQ(planetTextColor, platform::MakeColorRef(L - L / 4, 0, 0));
  }
  prefs.nightMode = 0;
  SetPlanetMapColors();
  EXPECT_EQ(moonColors[2], planetHighlightColor);
  int out[5];
  GetPlanetMapColors(out);
  EXPECT_EQ(out[1], static_cast<int>(platform::MakeColorRef(0, 40, 220)));
  prefs.nightMode = saved;
}

}  // namespace
