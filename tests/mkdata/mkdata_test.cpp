#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "state/prefs.h"
#include "catalog/damage.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "satellite/sgp.h"
#include "satellite/tle.h"
#include "tools/mkdata/mkdata.h"
#include "mkdata_real_fixture.h"

namespace fs = std::filesystem;
using namespace mkdata;

TEST(MkdataSources, BscNameFieldGivesFlamsteedGreekAndConstellation) {
  std::string text =
      "# header\n"
      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881\n"
      "-60.8353 14.6600 -0.01 \"   Alp1Cen\" 5459 128620 252838\n"
      " 89.2642  2.5302  2.02 \"  1Alp UMi\"  424   8890    308\n"
      " 10.0000  1.0000  6.50 \"          \"   12      1      0\n"
      "garbage line\n";
  std::vector<BscStar> s = ParseBsc(text);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].hr, 2491);
  EXPECT_EQ(s[0].flamsteed, 9);
  EXPECT_EQ(s[0].greek, 'a');
  EXPECT_EQ(s[0].constellation, "CMa");
  EXPECT_NEAR(s[0].mag, -1.46, 1e-9);
  EXPECT_EQ(s[1].greekIndex, 1);  // alpha-1 Centauri
  EXPECT_EQ(s[1].flamsteed, 0);
  EXPECT_EQ(s[3].greek, 0);
}

TEST(MkdataSources, FigureSegmentsAreUniqueWhateverTheirDirection) {
  auto seg = ParseConstellationFab("Aql 3 1 2 2 1 2 3\nOri 1 3 2\n");
  ASSERT_EQ(seg.size(), 2u);
  EXPECT_EQ(seg[0], std::make_pair(1, 2));
  EXPECT_EQ(seg[1], std::make_pair(2, 3));
}

TEST(MkdataSources, PackingKeepsSignsAndClampsMagnitude) {
  int8_t b[6];
  PackRaDec(23.0 + 59.0 / 60 + 59.4 / 3600, -0.5, b);  // -0 deg 30': every declination byte carries the sign
  EXPECT_EQ(b[0], 23);
  EXPECT_EQ(b[2], 59);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(b[4], -30);
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(PackMagnitude(-1.46), 0);  // brighter than 0: clamped
  EXPECT_EQ(PackMagnitude(5.0), 80);
  EXPECT_EQ(ColourCode(1.85, true), 19);
  EXPECT_EQ(ColourCode(-0.24, true), -2);
  EXPECT_EQ(ColourCode(0.5, false), 0);
}

TEST(MkdataSources, CityDms) {
  EXPECT_NEAR(ParseDms(" 48\xC2\xB0 51' 00\""), 48.85, 1e-9);
  EXPECT_NEAR(ParseDms("-121\xC2\xB0 17' 00\""), -(121 + 17.0 / 60), 1e-9);
  EXPECT_TRUE(std::isnan(ParseDms("n/a")));
}

// gpredict's satellites.dat: the sets that pass the element check are kept in
// file order, the others are counted.
TEST(MkdataSources, GpredictElementSets) {
  const std::string iss1 = "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992";
  const std::string iss2 = "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614";
  const std::string jpss1 = "1 43013U 17073A   18020.90595486 -.00000036  00000-0  37063-5 0  9990";
  const std::string jpss2 = "2 43013  98.7126 321.4710 0000893  65.9680 294.1589 14.19549727  9015";
  std::string bad2 = iss2;
  bad2.back() = '5';  // checksum no longer holds
  const std::string text =
      "\n[25544]\r\nVERSION=1.1\r\nNAME=ISS (ZARYA)\r\nNICKNAME=ISS\r\nTLE1=" + iss1 + "\r\nTLE2=" + iss2 + "\r\n\n"
      "[1]\nNAME=BAD CHECKSUM\nTLE1=" + iss1 + "\nTLE2=" + bad2 + "\n\n"
      "[2]\nNAME=NO SECOND LINE\nTLE1=" + iss1 + "\n\n"
      "[3]\nNAME=\nTLE1=" + iss1 + "\nTLE2=" + iss2 + "\n\n"
      "[4]\nNAME=MIXED\nTLE1=" + iss1 + "\nTLE2=" + jpss2 + "\n\n"   // two satellites' lines
      "[43013]\nNAME=JPSS-1\nTLE1=" + jpss1 + "\nTLE2=" + jpss2;      // no line end at the end
  int refused = -1;
  const std::vector<SatelliteRecord> sats = ParseGpredictSatellites(text, &refused);
  EXPECT_EQ(refused, 4);
  ASSERT_EQ(sats.size(), 2u);
  EXPECT_STREQ(sats[0].nameLine, "ISS (ZARYA)");
  EXPECT_EQ(sats[0].line1, iss1);
  EXPECT_EQ(sats[0].line2, iss2);
  EXPECT_STREQ(sats[1].nameLine, "JPSS-1");
  EXPECT_EQ(ParseGpredictSatellites("no sections here\nNAME=X\n", &refused).size(), 0u);
  EXPECT_EQ(refused, 0);
}

TEST(MkdataSources, EyepieceColumnsAndCommittedList) {
  auto e = ParseEyepieceList(
      "Tele Vue                 TV  Nagler 13mm T6                    13    82\n# comment\nbad line\n");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_STREQ(e[0].brandName, "Tele Vue");
  EXPECT_STREQ(e[0].brandCode, "TV");
  EXPECT_STREQ(e[0].eyepieceName, "Nagler 13mm T6");
  EXPECT_FLOAT_EQ(e[0].focalLength, 13);
  EXPECT_FLOAT_EQ(e[0].apparentField, 82);
  std::string text, err;
  ASSERT_TRUE(ReadText(std::string(NOCT_SOURCE_DIR) + "/data/eyepieces.txt", &text, &err));
  EXPECT_GE(ParseEyepieceList(text).size(), 20u);
}

TEST(MkdataSources, ScriptNumberLists) {
  struct Case {
    const char* text;
    const char* name;
    std::vector<int> numbers;  // empty: refused
  };
  const Case cases[] = {
      {"var h4000 = [1];\nvar h400 = [   40,  129,\n  136 ];\n", "h400", {40, 129, 136}},
      {"var objlist = [891, 7662, \n\t       185\n\t      ];", "objlist", {891, 7662, 185}},
      {"var objlist = [891, \"M31\"];", "objlist", {}},     // not a number
      {"var objlist = [891, 7662", "objlist", {}},         // cut short
      {"var objlist = [];", "objlist", {}},                // empty
      {"var objlist = [1234567];", "objlist", {}},         // no catalog number
      {"var list = 5;", "list", {}},                       // no array
      {"var other = [1, 2];", "objlist", {}},              // missing
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    std::string error;
    EXPECT_EQ(ParseScriptNumbers(c.text, c.name, &got, &error), !c.numbers.empty()) << c.text;
    EXPECT_EQ(got, c.numbers) << c.text;
    if (c.numbers.empty()) {
      EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
  }
}

TEST(MkdataFeatures, MoonNearSideMappingAndMarsRuns) {
  std::vector<PlanetFeature> f = {
      {"Moon", "Copernicus", "crater", 9.62, 339.92, 96.07},
      {"Moon", "Far Crater", "crater", 0, 180, 200},        // far side: left out
      {"Moon", "Mare Moscoviense", "mare", 27.28, 148.12, 276},  // every mare is kept
      {"Mars", "Olympus Mons", "mons", 18.65, 226.2, 648},
      {"Mars", "Gale", "crater", -5.37, 137.81, 154.73},
  };
  auto moon = SelectMoonFeatures(f);
  ASSERT_EQ(moon.size(), 2u);
  EXPECT_STREQ(moon[0].name, "Copernicus");
  EXPECT_EQ(moon[0].type, 2);
  EXPECT_NEAR(moon[0].latitude, -9.62, 1e-4);  // stored south positive
  // x = (1 + sin lon cos lat) 480 with lon = -20.08: about 321.
  EXPECT_NEAR(moon[0].mapX, 480 * (1 + std::sin(-20.08 * M_PI / 180) * std::cos(9.62 * M_PI / 180)), 1.0);
  auto mars = SelectMarsFeatures(f, "#Landing Sites\n 22.27  47.97  \"Viking 1 Lander\"\n");
  ASSERT_EQ(mars.size(), 3u);
  EXPECT_EQ(mars[0].kind, 1);
  EXPECT_EQ(mars[1].kind, 2);
  EXPECT_EQ(mars[2].kind, 5);
  EXPECT_NEAR(mars[2].longitude, -47.97, 1e-4);  // west positive in the markers
  EXPECT_NEAR(mars[0].mapX, (226.2 - 360 + 180) / 360 * 640, 1.0);
}

TEST(MkdataFeatures, MissingSourceNamesThePackageAndLeavesNoFolder) {
  fs::path dir = fs::temp_directory_path() / ("mkdata_missing_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  SourcePaths src;
  src.root = (dir / "root").string();
  src.npmModules = (dir / "npm").string();
  src.debRoot = (dir / "deb").string();
  std::string error;
  EXPECT_FALSE(BuildDataFolder(src, (dir / "data").string(), "nowhere.txt", &error));
  EXPECT_NE(error.find("xplanet"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "data"));
  fs::remove_all(dir);
}

// ---- the real packages: one build shared by the checks below ----

TEST_F(MkdataReal, CountsOfEveryFile) {
  EXPECT_EQ(Count("noctivane_default_stars.ppc"), 1646u);
  EXPECT_EQ(Count("noctivane_obj_1k.ppc"), 1130u);
  EXPECT_EQ(Count("noctivane_obj_18k.ppc"), 19402u);
  uint32_t hr = Count("noctivane_hr.ppc") * 42;
  EXPECT_TRUE(hr >= 9101 && hr <= 9199) << hr;
  uint32_t hip = Count("noctivane_hip_110k.ppc") * 42;
  EXPECT_TRUE(hip >= 118001 && hip <= 119999) << hip;
  EXPECT_EQ(Count("noctivane_hip_16k.ppc"), 381u);  // 16000 stars at 42 per record
  // The classic and Rey rows hold 647 and 867 lines; the figures give about that many.
  EXPECT_LE(Count("noctivane_constellation.ppc"), 647u + 867u);
  EXPECT_GE(Count("noctivane_constellation.ppc"), 1500u);
  EXPECT_GT(Count("noctivane_moon.ppc"), 1000u);
  EXPECT_LE(Count("noctivane_moon.ppc"), 1794u);
  EXPECT_GT(Count("noctivane_mars.ppc"), 100u);
  EXPECT_GT(Count("noctivane_location.ppc"), 3000u);
  EXPECT_GT(Count("noctivane_comet.ppc"), 1000u);
  EXPECT_EQ(Count("noctivane_satellites.ppc"), 979u);  // every set of gpredict's satellites.dat
  EXPECT_GE(Count("noctivane_eyepiece.ppc"), 20u);
  EXPECT_GT(Count("noctivane_obj_cross_ref.ppc"), 1000u);
  EXPECT_GT(Count("noctivane_obj_18k_idx.ppc"), 500u);
  // 1,871,011 Tycho-2 stars at 80 to a record; the brightest 390,000 at 42.
  EXPECT_EQ(Count("noctivane_tycho_2500k.ppc"), (1871011u + 79) / 80);
  EXPECT_EQ(Count("noctivane_tycho_390k.ppc"), (390000u + 41) / 42);
  EXPECT_FALSE(fs::exists(home + "/data/noctivane_tycho_idx.ppc"));  // no Tycho numbers, no region index
}

TEST_F(MkdataReal, MapsAndObjectPicturesBesideTheData) {
  int maps = 0;
  for (const MapSource& m : SphereMapSources()) {
    bool there = fs::exists(home + "/maps/" + m.name + "_map.jpg");
    EXPECT_EQ(there, m.name != "venus ground") << m.name;  // no package has a Venus radar map
    maps += there;
  }
  EXPECT_EQ(maps, 32);
  auto count = [](const std::string& dir) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) n += e.path().extension() == ".jpg";
    return n;
  };
  EXPECT_GE(count(home + "/img/messier"), 100);
  EXPECT_GE(count(home + "/img/ngc"), 400);
  EXPECT_GE(count(home + "/img/ic"), 30);
  EXPECT_GE(count(home + "/img/misc"), 30);
  EXPECT_TRUE(fs::exists(home + "/img/ngc/ngc224.jpg"));  // M31's picture under its NGC name
  // The program's loader reads them: cylindrical maps twice as wide as high,
  // the ring map square with black (the skipped key) at column 2 of the bottom row.
  platform::Surface* moon = platform::LoadPicture(home + "/maps/moon_map.jpg");
  ASSERT_NE(moon, nullptr);
  EXPECT_EQ(moon->width, kMaxMapWidth);
  EXPECT_EQ(moon->height, kMaxMapWidth / 2);
  platform::DestroySurface(moon);
  platform::Surface* ring = platform::LoadPicture(home + "/maps/saturn_ring_map.jpg");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->width, ring->height);
  EXPECT_EQ(platform::GetSurfacePixel(ring, 2, ring->height - 1), 0);
  platform::DestroySurface(ring);
}

TEST_F(MkdataReal, TychoCatalogOpensAtEightyStarsSortedByDeclination) {
  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  ASSERT_EQ(OpenDatabases(), 0);
  prefs.starCatalog = 6;
  ASSERT_EQ(OpenStarCatalog(11), 1);
  EXPECT_EQ(starsPerRecord, 80);
  EXPECT_GT(NumStars(), 1500000);
  // Betelgeuse (05h55m10s, +07 24' 25"), in Tycho-2 with VT about 0.7: the
  // declination search lands at or just after its record.
  int rec = FindStarRecordByDec(7.4069f);
  ASSERT_GT(rec, 0);
  bool found = false;
  for (int r = rec - 1; r <= rec + 1 && !found; ++r)
    for (int k = 0; k < 80 && !found; ++k) {
      UnpackedStar s{};
      GetStarByIndex(static_cast<uint32_t>(r * 80 + k), &s);
      // Packing keeps whole seconds: 2 arcsec covers it.
      found = std::fabs(s.ra / hourToFix - (5 + 55 / 60.0 + 10.3 / 3600)) < 2.0 / 3600 &&
              std::fabs(s.dec / degToFix - (7 + 24 / 60.0 + 25.0 / 3600)) < 2.0 / 3600 && s.magnitude < 16;
    }
  EXPECT_TRUE(found);
  CloseAllDatabases();
}

// The range checks of the readers hold for every record the build writes:
// every star catalog and object index the zoom levels open, the deep-sky
// objects, the comets, the default stars and both figure sets.
TEST_F(MkdataReal, NoRecordOfTheBuiltFilesIsDamaged) {
  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  platform::ClearRecordedBoxes();
  ForgetDamagedFiles();
  ASSERT_EQ(OpenDatabases(), 0);
  prefs.starCatalog = 6;
  for (int zoom = 0; zoom < 14; ++zoom) {
    ASSERT_EQ(OpenStarCatalog(zoom), 1) << zoom;
    ASSERT_EQ(OpenObjectIndex(zoom), 1) << zoom;
  }
  defaultStarsLoaded = 0;
  LoadDefaultStars(0);
  for (int set = 0; set < 2; ++set) {
    FreeConstellationBuffer();
    ASSERT_EQ(LoadConstellation(set), 1);
  }
  int hidden = 0;
  for (int i = 0; i < kDefaultStarCount; ++i) hidden += brightStarList[i].hidden < 0;
  EXPECT_EQ(hidden, 0);
  for (const platform::RecordedBox& box : platform::RecordedBoxes()) ADD_FAILURE() << box.text;
  FreeConstellationBuffer();
  CloseAllDatabases();
}

TEST_F(MkdataReal, ProgramReadersSeeTheAnchorsStarsAndNames) {
  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  ASSERT_EQ(OpenDatabases(), 0);
  ObjectRecord o;
  ASSERT_EQ(GetMessierRecord(30, &o), 1);  // M31 = NGC 224 at record 89
  EXPECT_EQ(o.catalog, 42);
  EXPECT_EQ(o.number, 224);
  // 00h42m44s, +41 16': OpenNGC's J2000 place; 1 arcmin covers catalogue rounding.
  EXPECT_NEAR(o.ra, 0 + 42 / 60.0 + 44 / 3600.0, 1.0 / 60);
  EXPECT_NEAR(o.dec, 41 + 16 / 60.0, 1.0 / 60);
  struct Anchor { const int16_t* list; int index; int catalog; int number; };
  const Anchor anchors[] = {{messierRecords, 0, 42, 1952}, {messierRecords, 39, 40, 40}, {messierRecords, 24, 29, 4725},
                            {caldwellRecords, 8, 9, 9},    {caldwellRecords, 40, 9, 41}, {caldwellRecords, 98, 9, 99},
                            {caldwellRecords, 4, 29, 342}, {messierRecords, 1, 42, 7089}};
  for (const Anchor& a : anchors) {
    ASSERT_EQ(GetObjectRecord(a.list[a.index], &o), 1);
    EXPECT_EQ(o.catalog, a.catalog) << a.list[a.index];
    EXPECT_EQ(o.number, a.number) << a.list[a.index];
  }
  for (int m = 0; m < kMessierCount; ++m) {
    ASSERT_EQ(GetMessierRecord(m, &o), 1);
    EXPECT_FALSE(IsPlaceholderObject(o)) << "M" << m + 1;
  }
  for (int i = 0; i < kHerschelCount; ++i) {
    ASSERT_EQ(GetHerschelRecord(i, &o), 1);
    EXPECT_FALSE(IsPlaceholderObject(o)) << herschelRecords[i];
  }
  // Sirius and Polaris among the default stars, with their names.
  LoadDefaultStars(0);
  auto named = [](int hr) {
    BrightStarNameRecord r;
    return FindBrightStarName(hr, &r) >= 0 ? std::string(r.name) : std::string();
  };
  EXPECT_EQ(named(2491), "Sirius");
  EXPECT_EQ(named(424), "Polaris");
  bool sirius = false;
  for (int i = 0; i < kDefaultStarCount; ++i) sirius |= brightStarList[i].hr == 2491 && brightStarList[i].greek == 'a';
  EXPECT_TRUE(sirius);
  // Every figure line joins two default stars.
  for (int set = 0; set < 2; ++set) {
    ASSERT_EQ(LoadConstellation(set), 1);
    for (int r = 0; r < constellationRowCount; ++r) {
      EXPECT_GE(constellationLinesPtr[r][1], 0);
      EXPECT_LT(constellationLinesPtr[r][1], kDefaultStarCount);
      EXPECT_NE(constellationLinesPtr[r][1], constellationLinesPtr[r][2]) << "set " << set << " row " << r;
    }
  }
  // HIP and HR lookups through the indexes.
  prefs.starCatalog = 6;
  ASSERT_EQ(OpenStarCatalog(8), 1);
  BrightStar s;
  ASSERT_GE(GetHipStar(32349, &s), 0);  // Sirius
  EXPECT_EQ(s.hr, 32349);
  CloseAllDatabases();
}

// One record per object: the UGC galaxies that are Messier or NGC galaxies
// are kept under those (the cross reference leads from the UGC number to
// them), and no two records of the large edition lie within an arcminute of
// each other with the same kind unless one catalog lists them as two objects
// (OpenNGC for NGC and IC, or both numbers of one catalog). Records 0..1129,
// which both editions share, repeat their NGC and IC objects by design.
TEST_F(MkdataReal, OneRecordPerObject) {
  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  ASSERT_EQ(OpenDatabases(), 0);
  const int ugc = FindCatalogByPrefix("UGC");
  ObjectRecord o, m;
  const struct {
    int ugc, messier, ngc;
  } known[] = {{5318, 81, 3031}, {5322, 82, 3034}, {6225, 108, 3556}, {6937, 109, 3992}, {4966, 0, 2841}, {4821, 0, 2768}};
  for (const auto& k : known) {
    SCOPED_TRACE("UGC" + std::to_string(k.ugc));
    ASSERT_GE(FindDeepSkyRecord(ugc, k.ugc, &o), 0);
    EXPECT_EQ(o.catalog, kCatNgc);
    EXPECT_EQ(o.number, k.ngc);
    if (k.messier) {
      ASSERT_EQ(GetMessierRecord(k.messier - 1, &m), 1);
      EXPECT_EQ(m.catalog, kCatNgc);
      EXPECT_EQ(m.number, k.ngc);
    }
    int16_t cats[3] = {};
    int32_t nums[3] = {};
    ASSERT_EQ(CrossRefSearch(kCatNgc, k.ngc, cats, nums, 3, nullptr, 0), 1);
    bool listed = false;
    for (int i = 0; i < 3; ++i) listed |= cats[i] == ugc && nums[i] == k.ugc;
    EXPECT_TRUE(listed);  // the NGC galaxy names its UGC number
  }
  struct Kept {
    int record, catalog, number, kind;
    double ra, dec;
  };
  std::map<int, std::vector<Kept>> bands;
  const int records = static_cast<int>(NumObjects());
  ASSERT_EQ(records, 19402);
  for (int r = 0; r < records; ++r) {
    if (!GetObjectRecord(r, &o) || IsPlaceholderObject(o) || o.number == 0) continue;
    EXPECT_FALSE(o.catalog == ugc && (o.number == 5318 || o.number == 6225)) << r;
    bands[static_cast<int>(std::floor(o.dec))].push_back({r, o.catalog, o.number, o.kind, o.ra, o.dec});
  }
  int twins = 0;
  for (const auto& [band, list] : bands)
    for (const Kept& a : list)
      for (int b2 = band; b2 <= band + 1; ++b2) {
        auto it = bands.find(b2);
        if (it == bands.end()) continue;
        for (const Kept& b : it->second) {
          if (b.record <= a.record && b2 == band) continue;
          if (a.kind != b.kind || a.catalog == b.catalog) continue;
          if ((a.catalog == kCatNgc || a.catalog == kCatIc) && (b.catalog == kCatNgc || b.catalog == kCatIc)) continue;
          double dra = std::fabs(a.ra - b.ra) * 15.0;
          if (dra > 180) dra = 360 - dra;
          const double dx = dra * std::cos(a.dec * M_PI / 180), dy = a.dec - b.dec;
          if (dx * dx + dy * dy > 1.0 / 3600) continue;
          if (++twins <= 10)
            ADD_FAILURE() << "records " << a.record << " (" << catalogTable[a.catalog].prefix << a.number << ") and "
                          << b.record << " (" << catalogTable[b.catalog].prefix << b.number << ") are one object";
        }
      }
  EXPECT_EQ(twins, 0);
  CloseAllDatabases();
}

// Visual magnitudes, not the blue ones (M84 had 12.1, M81 7.9): the
// published V of M84 is 9.1, of M81 6.9.
TEST_F(MkdataReal, DeepSkyMagnitudesAreVisual) {
  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  ASSERT_EQ(OpenDatabases(), 0);
  ObjectRecord o;
  ASSERT_EQ(GetMessierRecord(83, &o), 1);
  EXPECT_NEAR(o.magnitude, 9.1, 0.2);
  ASSERT_EQ(GetMessierRecord(80, &o), 1);
  EXPECT_NEAR(o.magnitude, 6.9, 0.2);
  CloseAllDatabases();
}

// The Herschel 400 and best-of-NGC records hold the objects of the
// stellarium-data scripts, in NGC order (the order of the record numbers).
TEST_F(MkdataReal, ObservingListsHoldTheScriptsObjects) {
  std::vector<int> herschel, best;
  std::string text, error;
  ASSERT_TRUE(ReadText("/usr/share/stellarium/scripts/common_objects.inc", &text, &error)) << error;
  ASSERT_TRUE(ParseScriptNumbers(text, "h400", &herschel, &error)) << error;
  ASSERT_TRUE(ReadText("/usr/share/stellarium/scripts/best_ngc.ssc", &text, &error)) << error;
  ASSERT_TRUE(ParseScriptNumbers(text, "objlist", &best, &error)) << error;
  ASSERT_EQ(herschel.size(), 400u);
  EXPECT_EQ(herschel.front(), 40);
  EXPECT_EQ(herschel.back(), 7814);
  ASSERT_EQ(best.size(), 111u);  // the script's own count: the 110 and NGC 7789
  EXPECT_EQ(best.front(), 891);
  EXPECT_EQ(best.back(), 6940);

  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  ASSERT_EQ(OpenDatabases(), 0);
  ObjectRecord o;
  auto ngcOf = [&](int (*get)(int, ObjectRecord*), int index) {
    if (get(index, &o) != 1 || o.catalog != kCatNgc) return -1;
    return static_cast<int>(o.number);
  };
  // First and last, record 98 (the Small Magellanic Cloud before), the Double
  // Cluster (C14 and the next record), and the pairs whose other member the
  // Messier and Caldwell records hold (M76 = NGC 650, C60 = NGC 4038).
  const std::pair<int, int> herschelSample[] = {{0, 40},   {11, 288},   {33, 869},  {34, 884},
                                                {25, 651}, {203, 4038}, {250, 4494}, {399, 7814}};
  for (auto [index, ngc] : herschelSample) EXPECT_EQ(ngcOf(GetHerschelRecord, index), ngc) << "H" << index + 1;
  const std::pair<int, int> bestSample[] = {{0, 40}, {8, 869}, {9, 884}, {1, 185}, {109, 7662}};
  for (auto [index, ngc] : bestSample) EXPECT_EQ(ngcOf(GetBestNgcRecord, index), ngc) << "best " << index + 1;

  std::set<int> scriptHerschel(herschel.begin(), herschel.end()), scriptBest(best.begin(), best.end());
  scriptHerschel.erase(650), scriptHerschel.insert(651);
  scriptHerschel.erase(4039), scriptHerschel.insert(4038);
  scriptBest.erase(7789);
  std::set<int> builtHerschel, builtBest;
  int last = 0;
  for (int i = 0; i < kHerschelCount; ++i) {
    const int n = ngcOf(GetHerschelRecord, i);
    EXPECT_GT(n, last) << "H" << i + 1;
    builtHerschel.insert(last = n);
  }
  for (int i = 0; i < kBestNgcCount; ++i) builtBest.insert(ngcOf(GetBestNgcRecord, i));
  EXPECT_EQ(builtHerschel, scriptHerschel);
  EXPECT_EQ(builtBest, scriptBest);
  CloseAllDatabases();
}

// The shipped satellites are gpredict's element sets of January 2018, by
// name; the ISS is among them and its elements read back.
TEST_F(MkdataReal, SatelliteElementSetsOfGpredict) {
  platform::SetBoxEcho(false);
  platform::SetProgramFolder(home);
  ASSERT_EQ(OpenDatabases(), 0);
  ASSERT_EQ(NumSatellites(), 979);
  int iss = -1;
  SatelliteRecord r, previous;
  for (int i = 0; i < NumSatellites(); ++i) {
    ASSERT_EQ(GetSatelliteRecord(static_cast<uint16_t>(i), &r), 1);
    if (i > 0) {
      EXPECT_LE(std::strcmp(previous.nameLine, r.nameLine), 0) << r.nameLine;
    }
    if (std::strcmp(r.nameLine, "ISS (ZARYA)") == 0) iss = i;
    previous = r;
  }
  ASSERT_GE(iss, 0);
  // Every set has a position at its epoch, the 151 sets of 225 minutes or
  // more (GPS, Galileo, GLONASS, geostationary, Molniya) a day later too (two
  // low Iridium sets re-entering in January 2018 have none by then).
  int deep = 0;
  for (int i = 0; i < NumSatellites(); ++i) {
    ASSERT_EQ(GetSatelliteRecord(static_cast<uint16_t>(i), &r), 1);
    SCOPED_TRACE(r.nameLine);
    SatElements e{};
    ConvertTLEToElements(&r, &e);
    deep += e.deepSpace;
    for (double minutes : {0.0, 1440.0}) {
      if (minutes > 0.0 && !e.deepSpace) continue;
      SatVector p{}, v{};
      EXPECT_EQ(PropagateSGP4(minutes, &p, &v, &e), kSatOk);
    }
  }
  EXPECT_EQ(deep, 151);
  ASSERT_EQ(GetSatelliteRecord(static_cast<uint16_t>(iss), &r), 1);
  ASSERT_EQ(CheckTLELines(r.line1, r.line2), 1);
  SatElements e{};
  ConvertTLEToElements(&r, &e);
  EXPECT_NEAR(e.inclination / DegToRad(1.0), 51.6424, 1e-4);
  EXPECT_NEAR(e.epochJd, 2458139.39808844, 1e-6);  // 2018 January 20.898 UT
  EXPECT_NEAR(e.periodMin, 1440.0 / 15.5419008, 0.1);
  CloseAllDatabases();
}
