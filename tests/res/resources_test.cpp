// The generated bitmap resources: every id the program loads exists with its
// stated size, cell layout and key colour; the pictures carry what their
// drawings rely on; the generator is deterministic. Also writes a contact
// sheet of every picture on white, black, dark blue and in night red.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "tests/support/screens/reference.h"

namespace {

using platform::Surface;

struct Expected {
  int id = 0, width = 0, height = 0;
  char key = '-';
};

std::vector<Expected> ReadIdList() {
  std::vector<Expected> out;
  std::ifstream in(std::string(NOCT_TEST_DIR) + "/bitmap_ids.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Expected e;
    if (s >> e.id >> e.width >> e.height >> e.key) out.push_back(e);
  }
  return out;
}

std::string ResDir() { return std::string(NOCT_BINARY_DIR) + "/res"; }

struct SurfacePtr {
  Surface* s = nullptr;
  explicit SurfacePtr(Surface* p) : s(p) {}
  ~SurfacePtr() { platform::DestroySurface(s); }
  Surface* operator->() const { return s; }
  Surface* get() const { return s; }
};

class Resources : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetResourceDir(ResDir()); }
  void TearDown() override { platform::SetResourceDir(""); }
};

constexpr uint16_t kWhite = 0x7FFF;

// Pixels of a cell that differ from the key.
int InkCount(const Surface* s, int x0, int y0, int w, int h, uint16_t key) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += platform::GetSurfacePixel(s, x, y) != key;
  return n;
}

bool IsReddish(uint16_t p) {
  const platform::ColorRef c = platform::PixelToColorRef(p);
  return platform::ColorRefRed(c) > 150 && platform::ColorRefRed(c) > platform::ColorRefGreen(c) + 60;
}

TEST_F(Resources, EveryNamedIdLoadsWithItsSizeAndKey) {
  const std::vector<Expected> ids = ReadIdList();
  ASSERT_GT(ids.size(), 250u);
  for (const Expected& e : ids) {
    SCOPED_TRACE("bitmap " + std::to_string(e.id));
    SurfacePtr s(platform::LoadBitmapResource(e.id));
    ASSERT_NE(s.get(), nullptr);
    if (e.width) {
      EXPECT_EQ(s->width, e.width);
    }
    if (e.height) {
      EXPECT_EQ(s->height, e.height);
    }
    if (e.key != '-') {
      EXPECT_EQ(platform::GetSurfacePixel(s.get(), 0, 0), e.key == 'W' ? kWhite : 0);
    }
    // Nothing is blank: every picture has some ink besides its corner colour.
    EXPECT_GT(InkCount(s.get(), 0, 0, s->width, s->height, platform::GetSurfacePixel(s.get(), 0, 0)), 0);
  }
}

TEST_F(Resources, StripsHaveTheirCellLayout) {
  struct Strip {
    int id, cell, minCells;
  };
  for (const Strip& st : {Strip{3999, 18, 13}, Strip{4111, 29, 13}}) {
    SurfacePtr s(platform::LoadBitmapResource(st.id));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->width % st.cell, 0) << st.id;
    EXPECT_GE(s->width / st.cell, st.minCells) << st.id;
    // Every icon the charts draw (Sun .. Earth, comet 11, minor planet 12) has ink.
    for (int i = 0; i < st.minCells; ++i) EXPECT_GT(InkCount(s.get(), i * st.cell, 0, st.cell, st.cell, 0), 4) << st.id << " cell " << i;
  }
  // Object symbols: 21 x 21 cells, rows 0..2, the indexes used by the charts (1..7).
  for (int id : {4109, 4110}) {
    SurfacePtr s(platform::LoadBitmapResource(id));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->width % 21, 0);
    EXPECT_EQ(s->height, 63);
    const uint16_t key = id == 4109 ? kWhite : 0;
    for (int row = 1; row <= 2; ++row)
      for (int col = 1; col <= 7; ++col) EXPECT_GT(InkCount(s.get(), col * 21, row * 21, 21, 21, key), 3) << id;
  }
  // Star sprites: column 0 is the largest disc, column 12 still visible; the
  // last 4 pixel columns belong to no cell and are the key.
  for (int id : {4103, 4104, 4105, 4106}) {
    SurfacePtr s(platform::LoadBitmapResource(id));
    ASSERT_NE(s.get(), nullptr);
    const uint16_t key = (id == 4103 || id == 4106) ? kWhite : 0;
    EXPECT_EQ(InkCount(s.get(), 169, 0, 4, 91, key), 0) << id;
    for (int row = 0; row < 7; ++row) {
      const int big = InkCount(s.get(), 0, row * 13, 13, 13, key);
      const int small = InkCount(s.get(), 12 * 13, row * 13, 13, 13, key);
      EXPECT_GT(big, 4 * small) << id << " row " << row;
      EXPECT_GT(small, 0) << id << " row " << row;
      // Nothing bleeds into the neighbouring cell: a cell's border row is clean.
      EXPECT_EQ(InkCount(s.get(), 0, row * 13, 13 * 13, 1, key), 0) << id << " row " << row;
    }
  }
}

TEST_F(Resources, MoonPhasesWaxAndWane) {
  // Lit pixels: 6050 new rising to 6057 full, falling to 6063; 6064 full, 6065 new.
  for (int base : {6050, 6080}) {
    std::vector<int> lit;
    for (int i = 0; i < 16; ++i) {
      SurfacePtr s(platform::LoadBitmapResource(base + i));
      ASSERT_NE(s.get(), nullptr);
      int n = 0;
      for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
          n += platform::ColorRefRed(platform::PixelToColorRef(platform::GetSurfacePixel(s.get(), x, y))) > 150;
      lit.push_back(n);
    }
    for (int i = 0; i < 7; ++i) EXPECT_LT(lit[i], lit[i + 1]) << base + i;
    for (int i = 7; i < 13; ++i) EXPECT_GT(lit[i], lit[i + 1]) << base + i;
    EXPECT_EQ(lit[14], lit[7]);
    EXPECT_EQ(lit[15], lit[0]);
    EXPECT_EQ(lit[0], 0);
  }
}

TEST_F(Resources, JupiterSpotCrossesInFramesZeroToTwentyTwo) {
  for (int id : {1870, 1897}) {
    SurfacePtr s(platform::LoadBitmapResource(id));
    ASSERT_NE(s.get(), nullptr);
    const int w = s->width / 29;
    std::vector<int> spotX;
    for (int f = 0; f < 29; ++f) {
      int count = 0, sumX = 0;
      for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < w; ++x)
          if (IsReddish(platform::GetSurfacePixel(s.get(), f * w + x, y))) {
            ++count;
            sumX += x;
          }
      if (f <= 22) {
        // Near the limbs the foreshortened spot may blend away on the small strip.
        if (f >= 2 && f <= 20) {
          EXPECT_GT(count, 0) << id << " frame " << f;
        }
        spotX.push_back(count ? sumX / count : -1);
      } else {
        EXPECT_EQ(count, 0) << id << " frame " << f;
      }
    }
    // It moves steadily one way across the face.
    int last = -1;
    for (int x : spotX)
      if (x >= 0) {
        EXPECT_GE(x, last) << id;
        last = x;
      }
  }
}

// The Moon pictures are made from the real map: maria, where the Moon database
// places them (x = (1 + sin lon cos lat) r, y = (1 - sin lat) r on a disc of
// radius r), are darker than the highlands around Tycho, on the lit Moon and
// on the nine tiles of the Moon map. Mare Humorum's mirror image east of the
// central meridian is highland, so a map turned east for west fails too.
TEST_F(Resources, MoonMariaAreDarkerThanTheHighlandsAroundTycho) {
  constexpr double kDeg = 3.14159265358979 / 180;
  SurfacePtr lit(platform::LoadBitmapResource(3993));
  ASSERT_NE(lit.get(), nullptr);
  std::vector<std::unique_ptr<SurfacePtr>> tiles;
  for (int id = 6025; id <= 6033; ++id) {
    tiles.push_back(std::make_unique<SurfacePtr>(platform::LoadBitmapResource(id)));
    ASSERT_NE(tiles.back()->get(), nullptr) << id;
  }
  auto grey = [](const Surface* s, int x, int y) {
    const platform::ColorRef c = platform::PixelToColorRef(platform::GetSurfacePixel(s, x, y));
    return (platform::ColorRefRed(c) + platform::ColorRefGreen(c) + platform::ColorRefBlue(c)) / 3.0;
  };
  // Mean grey within `degrees` of a place, on a disc of radius r (the
  // 240-pixel picture, or the 960-pixel map read through its tiles).
  auto meanGrey = [&](double lat, double lon, double degrees, bool onTiles) {
    const double r = onTiles ? 480 : 120;
    double sum = 0;
    int n = 0;
    for (double dLat = -degrees; dLat <= degrees; dLat += degrees / 4)
      for (double dLon = -degrees; dLon <= degrees; dLon += degrees / 4) {
        const double la = (lat + dLat) * kDeg, lo = (lon + dLon / std::cos(lat * kDeg)) * kDeg;
        const int x = static_cast<int>((1 + std::sin(lo) * std::cos(la)) * r);
        const int y = static_cast<int>((1 - std::sin(la)) * r);
        if (!onTiles) {
          sum += grey(lit.get(), x, y);
        } else {
          sum += grey(tiles[static_cast<size_t>(y / 320 * 3 + x / 320)]->get(), x % 320, y % 320);
        }
        ++n;
      }
    return sum / n;
  };
  struct Place {
    const char* name;
    double lat, lon, degrees;
  };
  const Place maria[] = {{"Mare Crisium", 17.0, 59.1, 3},     {"Mare Imbrium", 32.8, -15.6, 5},
                         {"Mare Serenitatis", 28.0, 17.5, 4}, {"Mare Humorum", -24.4, -38.6, 2.5},
                         {"Oceanus Procellarum", 20.7, -57.4, 4}};
  const Place highlands = {"around Tycho", -43.3, -11.2, 8};
  for (bool onTiles : {false, true}) {
    const double bright = meanGrey(highlands.lat, highlands.lon, highlands.degrees, onTiles);
    for (const Place& m : maria)
      EXPECT_LT(meanGrey(m.lat, m.lon, m.degrees, onTiles), 0.6 * bright) << m.name << (onTiles ? " (tiles)" : "");
    EXPECT_GT(meanGrey(-24.4, 38.6, 2.5, onTiles), 0.7 * bright) << "east of the meridian opposite Mare Humorum";
  }
}

TEST_F(Resources, SaturnRingsOpenFromEdgeOn) {
  SurfacePtr s(platform::LoadBitmapResource(6008));
  ASSERT_NE(s.get(), nullptr);
  for (int row = 0; row < 2; ++row) {
    int previous = 0;
    for (int col = 0; col < 10; ++col) {
      const int ink = InkCount(s.get(), col * 32, row * 15, 32, 15, 0);
      EXPECT_GE(ink, previous) << "row " << row << " column " << col;
      previous = ink;
    }
    EXPECT_GT(InkCount(s.get(), 9 * 32, row * 15, 32, 15, 0), 2 * InkCount(s.get(), 0, row * 15, 32, 15, 0) / 1);
  }
}

TEST_F(Resources, LandMaskIsOneBitAndPutsLandWhereItIs) {
  SurfacePtr west(platform::LoadBitmapResource(6015));
  SurfacePtr east(platform::LoadBitmapResource(6016));
  ASSERT_NE(west.get(), nullptr);
  ASSERT_NE(east.get(), nullptr);
  long land = 0, total = 0;
  for (Surface* s : {west.get(), east.get()})
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) {
        const uint16_t p = platform::GetSurfacePixel(s, x, y);
        ASSERT_TRUE(p == 0 || p == kWhite);
        land += p == kWhite;
        ++total;
      }
  // About 29 % of the Earth is land; on this map the polar land is stretched.
  EXPECT_GT(land * 100 / total, 25);
  EXPECT_LT(land * 100 / total, 45);
  // The map rule: L (west positive) at x = (180 - L) x 6.708333, B at y = (90 - B) x 6.705556.
  struct Place {
    const char* name;
    double westLon, lat;
    bool isLand;
  };
  const Place places[] = {{"Sahara", -10, 23, true},      {"Kansas", 98, 38, true},  {"Amazon", 60, -5, true},
                          {"Siberia", -100, 62, true},    {"Australia", -134, -25, true},
                          {"Pacific", 150, 0, false},     {"Atlantic", 35, 30, false}, {"Indian Ocean", -80, -25, false},
                          {"Gulf of Guinea", 0, -1, false}};
  for (const Place& p : places) {
    const int mapX = static_cast<int>((180 - p.westLon) * 6.708333);
    const int mapY = static_cast<int>((90 - p.lat) * 6.705556);
    const Surface* s = mapX < 1207 ? west.get() : east.get();
    const uint16_t px = platform::GetSurfacePixel(s, mapX < 1207 ? mapX : mapX - 1207, mapY);
    EXPECT_EQ(px == kWhite, p.isLand) << p.name;
  }
}

TEST_F(Resources, GeneratorIsDeterministic) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("mkres_test_" + std::to_string(::getpid()));
  const std::string ids = "120,1897,3993,4103,4109,6008,6015,6027,6080";
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    const fs::path out = dir / std::to_string(run);
    fs::create_directories(out);
    const std::string cmd = std::string(NOCT_MKRES) + " --out " + out.string() + " --only " + ids;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    runs.push_back(out.string());
  }
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::stringstream list(ids);
  std::string id;
  while (std::getline(list, id, ',')) {
    const std::string a = bytes(runs[0] + "/" + id + ".png"), b = bytes(runs[1] + "/" + id + ".png");
    EXPECT_FALSE(a.empty()) << id;
    EXPECT_EQ(a, b) << id;
    // The build's copy came from the same code.
    EXPECT_EQ(a, bytes(ResDir() + "/" + id + ".png")) << id;
  }
  fs::remove_all(dir);
}

TEST_F(Resources, GeneratorRejectsBadArguments) {
  const std::string tool = NOCT_MKRES;
  EXPECT_NE(std::system((tool + " > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " --out /tmp --only 99999 > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " --out /tmp --only 12x > /dev/null 2>&1").c_str()), 0);
  // A missing Earth picture fails the maps with a message, not with blank maps.
  EXPECT_NE(std::system((tool + " --out /tmp --earth /nonexistent.jpg --only 6010 > /dev/null 2>&1").c_str()), 0);
  // So does a missing surface map folder the Moon, Mars, Jupiter and Saturn.
  for (const char* id : {"3993", "6012", "1897", "6008"})
    EXPECT_NE(std::system((tool + " --out /tmp --textures /nonexistent --only " + id + " > /dev/null 2>&1").c_str()), 0) << id;
}

// ---- contact sheet ---------------------------------------------------------------

// The night-mode look used for review: brightness as red.
uint16_t NightPixel(uint16_t p) {
  const platform::ColorRef c = platform::PixelToColorRef(p);
  const int l = (platform::ColorRefRed(c) * 30 + platform::ColorRefGreen(c) * 59 + platform::ColorRefBlue(c) * 11) / 100;
  return platform::ColorRefToPixel(platform::MakeColorRef(l, 0, 0));
}

TEST_F(Resources, WritesContactSheet) {
  namespace fs = std::filesystem;
  const std::vector<Expected> ids = ReadIdList();
  const int cellW = 4 * 66 + 6, cellH = 84, columns = 6;
  const int rows = static_cast<int>((ids.size() + columns - 1) / columns);
  SurfacePtr sheet(platform::CreateSurface(columns * cellW, rows * cellH, true));
  ASSERT_NE(sheet.get(), nullptr);
  platform::FillSurface(sheet.get(), platform::ColorRefToPixel(platform::MakeColorRef(200, 200, 200)));
  platform::Dc* dc = platform::CreateDc(sheet.get());
  platform::SetBkMode(dc, platform::BkMode::Transparent);
  const uint16_t backgrounds[4] = {kWhite, 0, platform::ColorRefToPixel(platform::MakeColorRef(21, 21, 70)), 0};
  for (size_t n = 0; n < ids.size(); ++n) {
    const int cx = static_cast<int>(n % columns) * cellW, cy = static_cast<int>(n / columns) * cellH;
    SurfacePtr pic(platform::LoadBitmapResource(ids[n].id));
    char label[48];
    std::snprintf(label, sizeof label, "%d  %dx%d", ids[n].id, pic.get() ? pic->width : 0, pic.get() ? pic->height : 0);
    platform::SetTextColor(dc, 0);
    platform::TextOut(dc, cx + 4, cy + 2, label, static_cast<int>(std::string(label).size()));
    if (!pic.get()) continue;
    // Large pictures shrink to fit 64 x 64 (nearest neighbour); small ones grow by whole steps up to 4.
    const int big = std::max(pic->width, pic->height);
    const double scale = big > 64 ? 64.0 / big : std::min(4, 64 / big);
    const uint16_t key = platform::GetSurfacePixel(pic.get(), 0, 0);
    const bool keyed = ids[n].key != '-' || big <= 64;
    for (int panel = 0; panel < 4; ++panel) {
      const int px = cx + 4 + panel * 66, py = cy + 18;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const int sx = static_cast<int>(x / scale), sy = static_cast<int>(y / scale);
          uint16_t out = backgrounds[panel];
          if (sx < pic->width && sy < pic->height) {
            const uint16_t p = platform::GetSurfacePixel(pic.get(), sx, sy);
            if (!(keyed && p == key)) out = panel == 3 ? NightPixel(p) : p;
          }
          platform::SetSurfacePixel(sheet.get(), px + x, py + y, out);
        }
    }
  }
  platform::DeleteDc(dc);
  const fs::path dir = fs::path(NOCT_BINARY_DIR) / "screens";
  fs::create_directories(dir);
  const std::string path = (dir / "resources_contact_sheet.png").string();
  EXPECT_TRUE(platform::WritePng(sheet.get(), path));
  formtest::MatchesReference(path, sheet.get());
}

}  // namespace
