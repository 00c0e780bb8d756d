// A chart drawn from small catalogs: one program folder per test process
// holding the default stars, a packed Hipparcos star catalog, a deep-sky
// object database and its object indexes, all around Leo, and a chart target
// (2024-03-20 22:30 at 50 N 10 W) with those databases open. The known stars
// and objects carry their published J2000 places; StarPixel and
// FixturePixel say independently where a place must land on the chart drawn
// last.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../catalog/catalog_db_fixture.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/precnut.h"
#include "catalog/database.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/catalogplot.h"
#include "chart/draworder.h"
#include "chart/fields.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "chart_fixture.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"

namespace charttest {

// A star of the fixture catalogs: Hipparcos number, J2000 place (hours,
// degrees), V magnitude; hr is its HR number when it is a default star.
struct FixtureStar {
  const char* name;
  uint32_t hip;
  int hr;
  double ra, dec, mag;
  const char* constellation;
  char greek;
  uint8_t flamsteed;
};

// Published J2000 places (Hipparcos); the two "Test" stars are made up to sit
// either side of the 7.0 star limit the fixture sets for zoom level 5.
inline const std::vector<FixtureStar>& FixtureStars() {
  static const std::vector<FixtureStar> stars = {
      {"Regulus", 49669, 3982, 10.139531, 11.967208, 1.35, "Leo", 'a', 32},
      {"Algieba", 50583, 4057, 10.332875, 19.841500, 2.08, "Leo", 'g', 41},
      {"Zosma", 54872, 4357, 11.235139, 20.523722, 2.56, "Leo", 'd', 68},
      {"Denebola", 57632, 4534, 11.817661, 14.572056, 2.14, "Leo", 'b', 94},
      {"Dubhe", 54061, 4301, 11.062131, 61.751028, 1.79, "UMa", 'a', 50},
      {"Betelgeuse", 27989, 2061, 5.919529, 7.407064, 0.45, "Ori", 'a', 58},
      {"Procyon", 37279, 2943, 7.655033, 5.225000, 0.37, "CMi", 'a', 10},
      {"Pollux", 37826, 2990, 7.755264, 28.026194, 1.14, "Gem", 'b', 78},
      {"Arcturus", 69673, 5340, 14.261020, 19.182417, -0.05, "Boo", 'a', 16},
      {"Vega", 91262, 7001, 18.615649, 38.783689, 0.03, "Lyr", 'a', 3},
      {"Fomalhaut", 113368, 8728, 22.960847, -29.622250, 1.16, "PsA", 'a', 24},
      {"Test 6.9", 900001, 0, 9.800000, 16.000000, 6.9, "Leo", 0, 0},
      {"Test 8.0", 900002, 0, 9.900000, 13.500000, 8.0, "Leo", 0, 0},
  };
  return stars;
}

inline const FixtureStar* FindFixtureStar(const char* name) {
  for (const FixtureStar& s : FixtureStars())
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

// A deep-sky object of the fixture: catalog, number, kind, J2000 place,
// magnitude, sizes in arcminutes.
struct FixtureObject {
  const char* name;
  int catalog, number, kind;
  double ra, dec, mag, size1, size2;
};

constexpr int kFixtureGalaxyKind = 16;
constexpr int kFixtureOpenClusterKind = 6;

// Published J2000 places; the record number of each in the deep-sky database
// is its position in this list.
inline const std::vector<FixtureObject>& FixtureObjects() {
  static const std::vector<FixtureObject> objects = {
      {"M44", kCatMessier, 44, kFixtureOpenClusterKind, 8.673333, 19.666667, 3.7, 95, 95},
      {"M67", kCatMessier, 67, kFixtureOpenClusterKind, 8.855000, 11.800000, 6.1, 30, 30},
      {"M66", kCatMessier, 66, kFixtureGalaxyKind, 11.337500, 12.991667, 8.9, 9.1, 4.2},
      {"M65", kCatMessier, 65, kFixtureGalaxyKind, 11.315556, 13.092222, 9.3, 8.7, 2.2},
      {"NGC2903", kCatNgc, 2903, kFixtureGalaxyKind, 9.536111, 21.500833, 9.0, 12.6, 6.0},
  };
  return objects;
}

inline int FixtureObjectRecord(const char* name) {
  const auto& objects = FixtureObjects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (std::strcmp(objects[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

// The star catalog row the fixture installs (noctivane_hip_16k.ppc); with the
// starCatalog preference capped at it every zoom level from 5 up uses it.
constexpr int kFixtureStarRow = 1;

namespace detail {

inline int16_t ConstellationRow(const char* abbreviation) {
  for (int i = 0; i < kConstellationCount; ++i)
    if (std::strncmp(constellationTable[i].abbr, abbreviation, 3) == 0) return static_cast<int16_t>(i);
  return -1;
}

inline uint8_t Mag16(double mag) {
  const long v = std::lround(mag * 16.0);
  return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

// The packed stars in file order: faint fillers every quarter degree give the
// declination search the density of a real catalog and lie far beyond every
// zoom level's limit; the fixture stars sit among them by declination.
inline std::vector<PackedStar> CatalogStars() {
  std::vector<PackedStar> stars;
  for (int q = -359; q <= 359; ++q) stars.push_back(MakeStar(800000 + static_cast<uint32_t>(q + 400), 0.0, q / 4.0, 240, 0));
  for (const FixtureStar& s : FixtureStars()) stars.push_back(MakeStar(s.hip, s.ra, s.dec, Mag16(s.mag), 2));
  std::stable_sort(stars.begin(), stars.end(), [](const PackedStar& a, const PackedStar& b) {
    const long ka = a.decDegrees * 3600L + a.decMinutes * 60L + a.decSeconds;
    const long kb = b.decDegrees * 3600L + b.decMinutes * 60L + b.decSeconds;
    return ka < kb;
  });
  return stars;
}

// The default stars sorted by HR number, padded to the full 1646 records with
// stars near the south pole, which never rise at the fixture's site.
inline std::vector<DefaultStarRecord> DefaultStarRecords() {
  std::vector<DefaultStarRecord> recs;
  for (const FixtureStar& s : FixtureStars()) {
    if (s.hr == 0) continue;
    DefaultStarRecord r;
    r.hr = static_cast<int16_t>(s.hr);
    r.constellation = ConstellationRow(s.constellation);
    r.ra = static_cast<float>(s.ra);
    r.dec = static_cast<float>(s.dec);
    r.magnitude = static_cast<int16_t>(std::lround(s.mag * 16.0));
    r.colour = 2;
    r.flamsteed = s.flamsteed;
    r.greek = s.greek;
    recs.push_back(r);
  }
  std::sort(recs.begin(), recs.end(), [](const DefaultStarRecord& a, const DefaultStarRecord& b) { return a.hr < b.hr; });
  for (int hr = 9200; recs.size() < static_cast<size_t>(kDefaultStarCount); ++hr) {
    DefaultStarRecord r;
    r.hr = static_cast<int16_t>(hr);
    r.ra = static_cast<float>(hr % 24);
    r.dec = -89.0f;
    r.magnitude = 96;
    recs.push_back(r);
  }
  return recs;
}

inline int DefaultStarSlot(int hr) {
  const auto recs = DefaultStarRecords();
  for (size_t i = 0; i < recs.size(); ++i)
    if (recs[i].hr == hr) return static_cast<int>(i);
  return -1;
}

inline std::vector<uint8_t> DefaultStars() {
  const std::vector<DefaultStarRecord> recs = DefaultStarRecords();
  return DbImage(0, DbTypeCode("pl01"), kBrightStarSize, static_cast<uint32_t>(recs.size()),
                 [&](uint32_t i, uint8_t* p) { DefaultStarRecordToBytes(recs[i], p); });
}

// The classic figure of Leo's sickle and hindquarters.
inline std::vector<uint8_t> ConstellationLines() {
  const int lines[][2] = {{3982, 4057}, {4057, 4357}, {4357, 4534}, {4534, 3982}};
  const uint32_t count = sizeof lines / sizeof lines[0];
  return DbImage(0, DbTypeCode("pl64"), kConstellationLineSize, count, [&](uint32_t i, uint8_t* p) {
    ConstellationLineRecord rec;
    rec.firstStar = static_cast<int16_t>(DefaultStarSlot(lines[i][0]));
    rec.secondStar = static_cast<int16_t>(DefaultStarSlot(lines[i][1]));
    ConstellationLineToBytes(rec, p);
  });
}

inline std::vector<uint8_t> ObjectDatabase() {
  const auto& objects = FixtureObjects();
  return DbImage(26, DbTypeCode("pl00"), kObjectStoredSize, static_cast<uint32_t>(objects.size()),
                 [&](uint32_t i, uint8_t* p) {
                   const FixtureObject& o = objects[i];
                   ObjectRecord r;
                   r.catalog = o.catalog;
                   r.number = o.number;
                   r.kind = o.kind;
                   r.constellation = ConstellationRow(o.dec > 15.0 && o.ra < 9.0 ? "Cnc" : "Leo");
                   r.ra = static_cast<float>(o.ra);
                   r.dec = static_cast<float>(o.dec);
                   r.magnitude = static_cast<float>(o.mag);
                   r.size1 = static_cast<float>(o.size1);
                   r.size2 = static_cast<float>(o.size2);
                   ObjectRecordToBytes(r, p, kObjectStoredSize);
                 });
}

// Index entries sorted by declination, 15 to a record; fillers of magnitude
// 3200 every degree fill the records and sit beyond every limit.
inline std::vector<uint8_t> ObjectIndex() {
  std::vector<ObjectIndexEntry> entries;
  for (int d = -89; d <= 89; ++d) {
    ObjectIndexEntry e;
    e.dec = static_cast<FixAngle>(d * degToFix);
    e.magnitude = 32000;
    entries.push_back(e);
  }
  const auto& objects = FixtureObjects();
  for (size_t i = 0; i < objects.size(); ++i) {
    ObjectIndexEntry e;
    e.number = objects[i].number;
    e.catalog = static_cast<int16_t>(objects[i].catalog);
    e.recordNumber = static_cast<int16_t>(i);
    e.ra = static_cast<FixAngle>(objects[i].ra * hourToFix);
    e.dec = static_cast<FixAngle>(objects[i].dec * degToFix);
    e.kind = static_cast<uint16_t>(objects[i].kind);
    e.magnitude = static_cast<int16_t>(std::lround(objects[i].mag * 10.0));
    entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ObjectIndexEntry& a, const ObjectIndexEntry& b) { return a.dec < b.dec; });
  while (entries.size() % kObjectIndexEntries != 0) {
    ObjectIndexEntry e;
    e.dec = entries.back().dec;
    e.magnitude = 32000;
    entries.push_back(e);
  }
  const uint32_t records = static_cast<uint32_t>(entries.size() / kObjectIndexEntries);
  return DbImage(0, DbTypeCode("pl90"), kObjectIndexRecordSize, records, [&](uint32_t r, uint8_t* p) {
    ObjectIndexRecord rec;
    for (int i = 0; i < kObjectIndexEntries; ++i) rec.entries[i] = entries[r * kObjectIndexEntries + i];
    ObjectIndexRecordToBytes(rec, p);
  });
}

}  // namespace detail

// The program folder with the fixture databases, made once per test process
// and removed when it ends.
inline const std::string& ChartCatalogFolder() {
  static TempFolder folder;
  static const bool written = [] {
    const std::string data = folder / "data";
    WriteBytes(data + "/" + kDefaultStarFile, detail::DefaultStars());
    WriteBytes(data + "/" + starCatalogFiles[kFixtureStarRow], StarCatalogImage(detail::CatalogStars(), 42));
    WriteBytes(data + "/" + kConstellationFile, detail::ConstellationLines());
    WriteBytes(data + "/" + kObjectFileLarge, detail::ObjectDatabase());
    const std::vector<uint8_t> index = detail::ObjectIndex();
    for (const char* file : objectIndexFiles) WriteBytes(data + "/" + file, index);
    return true;
  }();
  (void)written;
  return folder.path;
}

// The chart target with the fixture databases open: star limit 7.0 and
// object limit 9.0 at zoom level 5, catalog stars and index objects on, no
// labels; the list holds one entry (kind "constellation", which draws no
// symbol) that centres the chart.
class ChartCatalogTest : public ChartTargetTest {
 protected:
  PrefsBlock savedPrefs;
  CatalogEntry savedCatalogs[kCatalogCount];
  ObjectKindEntry savedKinds[kObjectKindCount];

  void SetUp() override {
    ChartTargetTest::SetUp();
    savedPrefs = prefs;
    std::copy(std::begin(catalogTable), std::end(catalogTable), savedCatalogs);
    std::copy(std::begin(objectKindTable), std::end(objectKindTable), savedKinds);
    platform::SetProgramFolder(ChartCatalogFolder());
    ForgetDatabases();
    prefs.starCatalog = kFixtureStarRow;
    prefs.chartStarsMode = 0;
    prefs.chartObjDrilldown = 1;
    prefs.chartObjNames = 0;
    prefs.chartFloatMath = 0;
    prefs.chartRedrawMode = 0;
    std::fill(std::begin(prefs.zoomView), std::end(prefs.zoomView), 0);
    prefs.zoomStarLimit[0] = 3;    // zoom level 5: 7.0
    prefs.zoomObjectLimit[5] = 3;  // zoom level 5: 9.0
    ASSERT_EQ(OpenDatabases(), -1);  // no Moon database: the one complaint, and a silent one
    databasesOpen = 1;
    ApplyKindFilter(0);
    ASSERT_TRUE(platform::RecordedBoxes().empty()) << platform::RecordedBoxes()[0].text;
  }
  void TearDown() override {
    ForgetDatabases();
    prefs = savedPrefs;
    std::copy(std::begin(savedCatalogs), std::end(savedCatalogs), catalogTable);
    std::copy(std::begin(savedKinds), std::end(savedKinds), objectKindTable);
    platform::SetProgramFolder("");
    ChartTargetTest::TearDown();
  }
 public:
  // The databases are opened once a run: a start after this opens them again.
  static void ForgetDatabases() {
    FreeConstellationBuffer();
    loadedConstellationSet = -1;
    CloseAllDatabases();
    databasesOpen = 0;
    starsPerRecord = 0;
    defaultStarsLoaded = 0;
    brightStarNameCount = -1;
  }

 protected:
  // Adds a list entry; returns its list position.
  int AddEntry(const char* label, int catalog, int number, int kind, double ra, double dec, int magnitude10) {
    SelectionRecord& rec = selectionPtr[selectionRecordCount];
    rec = SelectionRecord{};
    std::snprintf(rec.label, sizeof rec.label, "%s", label);
    rec.catalog = static_cast<int16_t>(catalog);
    rec.number = number;
    rec.kind = static_cast<int16_t>(kind);
    rec.ra = static_cast<float>(ra);
    rec.dec = static_cast<float>(dec);
    rec.magnitude = magnitude10;
    selectionListIndexPtr[selectionRecordCount] = selectionRecordCount;
    selectionListCount = ++selectionRecordCount;
    chartListProjected = 0;
    return selectionRecordCount - 1;
  }

  // Draws the chart of a type at a zoom level centred on the list entry at
  // position `centre` (the zoom switch opens that level's catalog and index).
  void DrawChart(int type, int zoom, int centre) {
    prefs.chartType = type;
    SetChartZoom(zoom);
    currentSelection = centre;
    chartTimeValid = chartListProjected = 0;
    DrawSkyChart();
  }

  // Where a J2000 place must land on the chart drawn last, worked out from
  // the place itself: altitude and azimuth of the place of date by the
  // spherical formulas for the Sky Map and the Horizon View, the place of date
  // in the horizontal frame for the Whole and Visible Sky, and the J2000
  // direction for the Equatorial
  // Sky. false when the place lies behind the sky field or below the horizon
  // where the chart type leaves those out.
  static bool StarPixel(double raHours, double decDeg, double* x, double* y) {
    constexpr double kDeg = M_PI / 180.0;
    const int type = prefs.chartType;
    const double lat = currentLocation.latitude;
    if (type == chartSkyMap || type == chartHorizonView) {
      double ra = raHours, dec = decDeg;
      PrecessNutateRADec(DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond,
                                      currentLocation.gmtOffset),
                         &ra, &dec);
      const double alt = AltitudeFromEQ(chartLst, ra, dec, lat) * kDeg;
      const double az = AzimuthFromEQ(chartLst, ra, dec, lat) * kDeg;
      if (alt < 0) return false;
      double X, Y;
      if (type == chartSkyMap) {
        // The map turns by whole degrees of its view angle.
        const double rho = static_cast<int>(chartRotation) * kDeg;
        const double r = std::tan((M_PI / 2 - alt) / 2);
        X = r * std::sin(az - rho);
        Y = r * std::cos(az - rho);
      } else {
        X = az * 0.8952465548;  // one plane unit is 64 degrees
        Y = alt * 0.8952465548;
      }
      // One plane unit is 64 pixels at a Q16 scale of 1.0.
      *x = chartCentreX - X * chartScaleX / 1024.0;
      *y = chartCentreY - Y * chartScaleY / 1024.0;
      if (type == chartHorizonView) {
        const double wrap = std::abs(chartScaleX / 16777216.0 * 360 * 256);
        if (*x < 1) *x += wrap;
        else if (*x > chartWidth) *x -= wrap;
      }
      return true;
    }
    double vx, vy, vz;
    if (type == chartEquatorialSky) {
      vx = std::cos(decDeg * kDeg) * std::sin(raHours * 15 * kDeg);
      vy = std::cos(decDeg * kDeg) * std::cos(raHours * 15 * kDeg);
      vz = std::sin(decDeg * kDeg);
    } else {
      double ra = raHours, dec = decDeg;
      PrecessNutateRADec(DateTimeToJD(curYear, curMonth, curDay, curHour, curMinute, curSecond,
                                      currentLocation.gmtOffset),
                         &ra, &dec);
      const double alt = AltitudeFromEQ(chartLst, ra, dec, lat) * kDeg;
      const double az = AzimuthFromEQ(chartLst, ra, dec, lat) * kDeg;
      // Horizontal axes: toward the west point, the north point, the zenith.
      vx = -std::cos(alt) * std::sin(az);
      vy = std::cos(alt) * std::cos(az);
      vz = std::sin(alt);
      if (type == chartVisibleSky && vz < 0) return false;
    }
    const double L = static_cast<FixAngle>(chartFieldLon * degToFix) / 16777216.0;
    const double B = static_cast<FixAngle>(chartFieldLat * degToFix) / 16777216.0;
    const double X = vx * std::cos(L) - vy * std::sin(L);
    const double u = vx * std::sin(L) + vy * std::cos(L);
    const double depth = u * std::cos(B) + vz * std::sin(B);
    const double Y = vz * std::cos(B) - u * std::sin(B);
    if (depth <= 0) return false;
    *x = fieldCentreX - X * fieldScaleX;
    *y = fieldCentreY - Y * fieldScaleY;
    return true;
  }

  // The index of a fixture star in the star catalog (record x stars per
  // record + slot), -1 for a number the catalog does not hold.
  static int CatalogIndexOf(uint32_t hip) {
    const std::vector<PackedStar> stars = detail::CatalogStars();
    for (size_t i = 0; i < stars.size(); ++i)
      if (stars[i].id == hip) return static_cast<int>(i);
    return -1;
  }

  // The hit-buffer entry of the catalog star with that Hipparcos number, -1
  // when it was not recorded.
  static int StarMarkOf(uint32_t hip) {
    for (int i = 0; i < CountStarMarks(); ++i) {
      UnpackedStar u;
      if (GetStarByIndex(GetStarMark(i).star, &u) == hip) return i;
    }
    return -1;
  }
  // The hit-buffer entry of the fixture object with that deep-sky record, -1
  // when it was not recorded.
  static int ObjectMarkOf(int record) {
    for (int i = 0; i < CountObjectMarks(); ++i)
      if (GetObjectMark(i).record == record) return i;
    return -1;
  }

  uint16_t Pixel(int x, int y) const { return platform::GetSurfacePixel(target->bitmap, x, y); }
};

}  // namespace charttest
