// Globes from cylindrical maps: loading, orientation, visibility, hole
// filling, rings, mirrors and the Earth halves.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/fs/fs.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "solarsys/sphere.h"

namespace {

constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kWhite = 0x7FFF, kSphereGrey = 0x4210;

// A picture of w x h pixels, colour(x, y) in image coordinates, written as PNG.
template <typename F>
void WritePicture(const std::string& path, int w, int h, F colour) {
  platform::Surface* s = platform::CreateSurface(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) platform::SetSurfacePixel(s, x, y, colour(x, y));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(platform::WritePng(s, path));
  platform::DestroySurface(s);
}

// Regions by longitude (east positive) and latitude: the north cap blue, the
// south cap grey, longitude 0 red, 90 E green, 90 W white, the rest grey.
uint16_t OrientationColour(int x, int y, int w, int h) {
  double lon = -180.0 + 360.0 * (x + 0.5) / w, lat = 90.0 - 180.0 * (y + 0.5) / h;
  if (lat > 60) return kBlue;
  if (lat < -60) return kSphereGrey;
  if (lon > -30 && lon < 30) return kRed;
  if (lon > 60 && lon < 120) return kGreen;
  if (lon > -120 && lon < -60) return kWhite;
  return kSphereGrey;
}

class SphereTest : public ::testing::Test {
 protected:
  std::string dir;
  platform::Surface* screen = nullptr;
  platform::Dc* dc = nullptr;

  void SetUp() override {
    char tmpl[] = "/tmp/noct-sphere-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::SetProgramFolder(dir);
    platform::SetResourceDir(dir + "/res");
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    WritePicture(dir + "/maps/mars_map.jpg", 512, 256, [](int x, int y) { return OrientationColour(x, y, 512, 256); });
    screen = platform::CreateSurface(200, 200, true);
    dc = platform::CreateDc(screen);
    FreeSphereMap();
    sphereView.mirrorMode = 0;
  }
  void TearDown() override {
    FreeSphereMap();
    sphereView.mirrorMode = 0;
    platform::DeleteDc(dc);
    platform::DestroySurface(screen);
    platform::SetResourceDir("");
    platform::SetProgramFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  uint16_t At(int x, int y) const { return platform::GetSurfacePixel(screen, x, y); }
  size_t Alerts() const { return platform::RecordedBoxes().size(); }
};

TEST_F(SphereTest, LoadsOnceFreesAndReloadsAndOnlyFreesForIdsAboveTheGlobeMaps) {
  EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 0, 0, 0, 50, 1.0f), 1);
  platform::Surface* loaded = sphereMap.mapWindow;
  ASSERT_NE(loaded, nullptr);
  // The file gone: the id in memory is drawn again without reading it.
  std::filesystem::remove(dir + "/maps/mars_map.jpg");
  EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 30, 0, 0, 50, 1.0f), 1);
  EXPECT_EQ(sphereMap.mapWindow, loaded);
  EXPECT_EQ(Alerts(), 0u);
  // Freed, the next draw reads the file again and finds none: one alert,
  // then silence for that id.
  FreeSphereMap();
  EXPECT_EQ(sphereMap.mapId, -1);
  EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 0, 0, 0, 50, 1.0f), 0);
  EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 10, 0, 0, 50, 1.0f), 0);
  ASSERT_EQ(Alerts(), 1u);
  EXPECT_NE(platform::RecordedBoxes()[0].text.find("Can't allocate DrawMapOnSphere"), std::string::npos);
  // Ids of the ring maps and beyond only free what is loaded.
  WritePicture(dir + "/maps/mars_map.jpg", 128, 64, [](int x, int y) { return OrientationColour(x, y, 128, 64); });
  FreeSphereMap();
  ASSERT_EQ(LoadSphereMap(kMapMars), 1);
  for (int id : {32, 40, -1}) {
    EXPECT_EQ(LoadSphereMap(id), 0);
    EXPECT_EQ(sphereMap.mapWindow, nullptr);
    EXPECT_EQ(sphereMap.mapId, -1);
  }
}

TEST_F(SphereTest, AZeroByteOrOversizedMapAlertsOnceAndDrawsNothing) {
  for (int variant = 0; variant < 2; ++variant) {
    FreeSphereMap();
    platform::ClearRecordedBoxes();
    if (variant == 0) {
      std::filesystem::resize_file(dir + "/maps/mars_map.jpg", 0);
    } else {
      WritePicture(dir + "/maps/mars_map.jpg", 4100, 8, [](int, int) { return kRed; });
    }
    platform::FillSurface(screen, 0);
    EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 0, 0, 0, 50, 1.0f), 0);
    EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 5, 0, 0, 50, 1.0f), 0);
    EXPECT_EQ(Alerts(), 1u) << variant;
    EXPECT_EQ(At(100, 100), 0) << variant;
  }
}

// Where the coloured regions land for each orientation and mirror.
TEST_F(SphereTest, OrientationsAndMirrorsPlaceTheRegions) {
  struct Case {
    const char* what;
    float meridian, axis, tilt;
    int mirror;
    uint16_t centre, right, left, top, bottom;
  };
  // The disk's centre is (100, 99): the offscreen's middle row lies one
  // above its copy's centre.
  const Case cases[] = {
      {"all 0: longitude 0 faces, east right, north up", 0, 0, 0, 0, kRed, kGreen, kWhite, kBlue, kSphereGrey},
      {"meridian 90: 90 W faces", 90, 0, 0, 0, kWhite, kRed, kSphereGrey, kBlue, kSphereGrey},
      {"tilt 90: the north pole in the centre", 0, 0, 90, 0, kBlue, kGreen, kWhite, kSphereGrey, kRed},
      {"axis 90: north to the right, east down", 0, 90, 0, 0, kRed, kBlue, kSphereGrey, kWhite, kGreen},
      {"mirror 1: top to bottom", 0, 0, 0, 1, kRed, kGreen, kWhite, kSphereGrey, kBlue},
      {"mirror 2: half turn", 0, 0, 0, 2, kRed, kWhite, kGreen, kSphereGrey, kBlue},
      {"mirror 3: left to right", 0, 0, 0, 3, kRed, kWhite, kGreen, kBlue, kSphereGrey},
  };
  for (const Case& c : cases) {
    platform::FillSurface(screen, 0);
    sphereView.mirrorMode = static_cast<int16_t>(c.mirror);
    ASSERT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, c.meridian, c.axis, c.tilt, 50, 1.0f), 1) << c.what;
    EXPECT_EQ(At(100, 99), c.centre) << c.what;
    EXPECT_EQ(At(145, 99), c.right) << c.what;
    EXPECT_EQ(At(55, 99), c.left) << c.what;
    EXPECT_EQ(At(100, 99 - 46), c.top) << c.what;
    EXPECT_EQ(At(100, 99 + 46), c.bottom) << c.what;
    EXPECT_EQ(At(100, 48), 0) << c.what;  // outside the disk
  }
}

TEST_F(SphereTest, PointsOnTheLimbAreVisibleAndTheFarSideIsNot) {
  ASSERT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, 0, 0, 0, 50, 1.0f), 1);
  int x = -7, y = -7;
  // The centre of the disk, and 90 W on the limb (depth 0: still seen).
  ASSERT_EQ(SpherePointToScreen(&x, &y, 100, 100, 0, 0), 1);
  EXPECT_NEAR(x, 100, 1);
  EXPECT_NEAR(y, 100, 1);
  ASSERT_EQ(SpherePointToScreen(&x, &y, 100, 100, 90, 0), 1);
  EXPECT_NEAR(x, 100 - 49, 1);
  ASSERT_EQ(SpherePointToScreen(&x, &y, 100, 100, 0, 60), 1);
  EXPECT_LT(y, 100 - 40);  // north is up
  x = y = -7;
  EXPECT_EQ(SpherePointToScreen(&x, &y, 100, 100, 180, 0), 0);
  EXPECT_EQ(SpherePointToScreen(&x, &y, 100, 100, 120, -20), 0);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
}

TEST(SphereHoles, AZeroPixelIsFilledFromFiveNeighboursNotFour) {
  // 3 x 3: the centre is the only interior pixel.
  for (int neighbours : {4, 5, 8}) {
    uint16_t px[9] = {};
    const int ring[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int i = 0; i < neighbours; ++i) px[ring[i]] = static_cast<uint16_t>(i % 2 ? (10 << 10) : (20 << 10) | 6);
    FillSphereHoles(px, 3, 3, 3);
    if (neighbours == 4) {
      EXPECT_EQ(px[4], 0);
    } else {
      int n = neighbours, reds = 0, blues = 0;
      for (int i = 0; i < n; ++i) {
        reds += i % 2 ? 10 : 20;
        blues += i % 2 ? 0 : 6;
      }
      EXPECT_EQ(px[4], static_cast<uint16_t>(((reds / n) << 10) | (blues / n))) << neighbours;
    }
  }
}

// A ring picture that covers the whole square (the key pixel aside): the ring
// plane passes through the globe's centre, in front of it.
TEST_F(SphereTest, ABrightRingReplacesTheGlobeAndADimOneTintsIt) {
  WritePicture(dir + "/maps/saturn_map.jpg", 64, 32, [](int, int) { return kSphereGrey; });
  const uint16_t grey = kSphereGrey;
  struct Case {
    uint16_t ring, expected;
  };
  const int gr = (grey >> 10) & 31;
  auto mix = [](int g, int r) { return (g * (255 - r) + r * r) / 255; };
  const Case cases[] = {
      {static_cast<uint16_t>(10 << 10), static_cast<uint16_t>(10 << 10)},
      {static_cast<uint16_t>((9 << 10) | (9 << 5) | 9),
       static_cast<uint16_t>((mix(gr, 9) << 10) | (mix(gr, 9) << 5) | mix(gr, 9))},
  };
  for (const Case& c : cases) {
    // Image row 31 is memory row 0: its column 2 is the key.
    WritePicture(dir + "/maps/saturn_ring_map.jpg", 40, 40,
                 [&](int x, int y) { return x == 2 && y == 39 ? uint16_t(0) : c.ring; });
    FreeSphereMap();
    platform::FillSurface(screen, 0);
    ASSERT_EQ(DrawRingedSphereMap(dc, kMapSaturn, kMapSaturnRing, 100, 100, 0, 0, 20, 20, 1.0f), 1);
    EXPECT_EQ(At(100, 100), c.expected);
  }
  // A missing ring map: one alert, then the globe alone at every draw.
  std::filesystem::remove(dir + "/maps/saturn_ring_map.jpg");
  FreeSphereMap();
  platform::ClearRecordedBoxes();
  for (int i = 0; i < 2; ++i) {
    platform::FillSurface(screen, 0);
    ASSERT_EQ(DrawRingedSphereMap(dc, kMapSaturn, kMapSaturnRing, 100, 100, 0, 0, 20, 20, 1.0f), 1);
    EXPECT_EQ(At(100, 100), grey);
  }
  EXPECT_EQ(Alerts(), 1u);
  // An unknown ring id: the globe alone.
  platform::FillSurface(screen, 0);
  ASSERT_EQ(DrawRingedSphereMap(dc, kMapSaturn, 7, 100, 100, 0, 0, 20, 20, 1.0f), 1);
  EXPECT_EQ(At(100, 100), grey);
  EXPECT_EQ(sphereMap.ringId, -1);
}

TEST_F(SphereTest, TheEarthHalvesTakeTheirRadiusFromTheMapWhenNoPixelIsSkipped) {
  WritePicture(dir + "/res/900.png", 460, 460, [](int, int) { return kGreen; });
  WritePicture(dir + "/res/901.png", 460, 460, [](int, int) { return kBlue; });
  EXPECT_EQ(DrawMapOnSphere(dc, 900, 902, 100, 100, 1, 0, 0, 0, 30, -1, 0), 1);
  EXPECT_EQ(sphereView.radius, 111);
  EXPECT_EQ(DrawMapOnSphere(dc, 900, 902, 100, 100, 0, 0, 0, 0, 30, -1, 0), 1);
  EXPECT_EQ(sphereView.radius, 96);
  // With a skip colour the radius is the caller's, and the skipped pixels
  // leave the disk colour.
  platform::FillSurface(screen, 0);
  EXPECT_EQ(DrawMapOnSphere(dc, 900, 902, 100, 100, 1, 0, 0, 0, 30, kBlue, platform::MakeColorRef(255, 0, 0)), 1);
  EXPECT_EQ(sphereView.radius, 30);
  EXPECT_EQ(At(110, 100), kRed);  // the east half, all skipped
  EXPECT_EQ(At(90, 100), kGreen);
  EXPECT_EQ(Alerts(), 0u);
  // No west half: the alert and 0.
  EXPECT_EQ(DrawMapOnSphere(dc, 950, 902, 100, 100, 1, 0, 0, 0, 30, -1, 0), 0);
  EXPECT_EQ(Alerts(), 1u);
}

}  // namespace
