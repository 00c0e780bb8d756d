/*
 * Tests how the catalog databases are opened from files the CatalogTest fixture writes under its
 * home. It covers which star catalog and object index row a zoom chooses, and how the star-catalog
 * preference caps that row. It also covers when an open catalog is reused, and how missing,
 * refused and outdated files are reported. Finally it covers how the opened databases shape the
 * catalog list and the user catalog. Boxes() returns the messages raised since its last call, so
 * each check reads them right after the calls that raised them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "state/arrays.h"
#include "catalog/database.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog_db_fixture.h"

namespace {

class OpenDbTest : public CatalogTest {
 protected:
  // One-record star catalogs for every row; the first star's id tells the row.
  void WriteAllStarCatalogs() {
    // Row r's single star has id r + 1, so the id read after an open tells which row's file was
    // chosen.
    for (int row = 0; row < kStarCatalogFileCount; ++row)
      Write(std::string("data/") + starCatalogFiles[row], StarCatalogImage({MakeStar(row + 1, 1, 1)}, 42));
  }
  // Reads star 0 of whatever catalog is open; the fixture's ids make this the row plus one.
  uint32_t OpenRowId() {
    UnpackedStar u;
    return GetStarByIndex(0, &u);
  }
  // Writes count records of 44 bytes under the given version; record i is an NGC object numbered
  // i.
  void WriteObjects(const char* file, uint32_t version, uint32_t count) {
    Write(std::string("data/") + file, DbImage(version, DbTypeCode("pl00"), 44, count, [](uint32_t i, uint8_t* p) {
            ObjectRecord o;
            o.catalog = kCatNgc;
            o.number = int32_t(i);
            o.ra = 1.0f;
            ObjectRecordToBytes(o, p, kObjectStoredSize);
          }));
  }
  // The files InitDatabases reports about, in good order.
  void WriteRequiredDatabases() {
    // These versions count as current: default stars 0, the 18k objects 26 with 3000 records, and
    // moon 24. No message is raised for them in later tests.
    Write("data/noctivane_default_stars.ppc", DbImage(0, DbTypeCode("pl01"), 44, 1, nullptr));
    WriteObjects("noctivane_obj_18k.ppc", 26, 3000);
    Write("data/noctivane_moon.ppc", DbImage(24, DbTypeCode("pl08"), 44, 2, nullptr));
  }
};

TEST_F(OpenDbTest, ZoomLevelsChooseCatalogAndIndexRows) {
  // Zooms 0 to 4 share row 0. The row then grows by one per zoom and stays at 6 from zoom 10.
  const int starRows[14] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
  const int indexRows[14] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2};
  for (int z = 0; z < 14; ++z) {
    EXPECT_EQ(StarCatalogRowForZoom(z), starRows[z]) << z;
    EXPECT_EQ(ObjectIndexRowForZoom(z), indexRows[z]) << z;
  }
  EXPECT_STREQ(starCatalogFiles[3], "noctivane_hip_64k.ppc");
  EXPECT_STREQ(objectIndexFiles[2], "noctivane_obj_18k_idx.ppc");

  // The preference caps the row: starCatalog 3 at zoom 9 opens hip_64k; zoom
  // 2 opens the HR catalog whatever the cap.
  WriteAllStarCatalogs();
  struct Case {
    int cap, zoom;
    uint32_t wantRowId;
  } cases[] = {{3, 9, 4}, {6, 9, 6}, {6, 12, 7}, {1, 12, 2}, {1, 2, 1}, {4, 2, 1}, {6, 2, 1}};
  for (const Case& c : cases) {
    prefs.starCatalog = c.cap;
    ASSERT_EQ(OpenStarCatalog(c.zoom), 1) << c.cap << " " << c.zoom;
    EXPECT_EQ(OpenRowId(), c.wantRowId) << c.cap << " " << c.zoom;
  }
  prefs.starCatalog = 0;
  // A preference of 0 asks for no file, so nothing is opened and nothing is reported.
  EXPECT_EQ(OpenStarCatalog(9), 0);
  EXPECT_EQ(IsStarCatalogOpen(), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenDbTest, StarCatalogIsReusedWhileTheSameFileIsAsked) {
  WriteAllStarCatalogs();
  prefs.starCatalog = 3;
  ASSERT_EQ(OpenStarCatalog(9), 1);
  // The file is deleted while open, so the successes that follow can only come from the catalog
  // already held.
  std::remove((home / "data/noctivane_hip_64k.ppc").c_str());
  EXPECT_EQ(OpenStarCatalog(9), 1);  // not opened again
  // Zoom 7 maps to row 3 under cap 3, the row already open.
  EXPECT_EQ(OpenStarCatalog(7), 1);  // the same file for zoom 7
  CloseAllDatabases();
  // After closing, the deleted file has to be opened for real. That fails and resets the zoom and
  // stars-per-record state.
  EXPECT_EQ(OpenStarCatalog(9), 0);
  EXPECT_EQ(openStarCatalogZoom, -1);
  EXPECT_EQ(starsPerRecord, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please install noctivane_hip_64k.ppc in Noctivane data sub directory.\n"});
}

// The chart asks for its star catalog at every field it draws: a missing
// one is named once until the databases are closed and opened again, not
// once a field.
TEST_F(OpenDbTest, AMissingStarCatalogIsNamedOnceUntilTheDatabasesAreOpenedAgain) {
  prefs.starCatalog = 3;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(OpenStarCatalog(9), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please install noctivane_hip_64k.ppc in Noctivane data sub directory.\n"});
  CloseAllDatabases();
  // Closing forgets the missing file, so the next two tries name it once more, but only once.
  EXPECT_EQ(OpenStarCatalog(9), 0);
  EXPECT_EQ(OpenStarCatalog(9), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please install noctivane_hip_64k.ppc in Noctivane data sub directory.\n"});
}

// A star catalog that is there but cannot be used is said once, with its
// reason, and not asked for again as if it were missing.
TEST_F(OpenDbTest, AStarCatalogThatIsThereButRefusedIsSaidOnceWithItsReason) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string said;
  } cases[] = {
      {"a pipe",
       [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "noctivane_hr.ppc can't be opened: it is not a regular file (a device or a pipe).\nThe file was not opened."},
      {"an empty file", [this](const std::string&) { Write("data/noctivane_hr.ppc", {}); },
       "noctivane_hr.ppc is damaged: it is empty or shorter than its header.\nThe file was not opened."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets earlier refusals and closes everything so each case's file is judged afresh.
    ForgetDamagedFiles();
    CloseAllDatabases();
    const std::string path = home / "data/noctivane_hr.ppc";
    std::remove(path.c_str());
    c.make(path);
    prefs.starCatalog = 3;
    // Zoom 2 opens the HR row whatever the cap. Three tries give one message, and it states the
    // reason rather than asking for an install.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(OpenStarCatalog(2), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.said});
  }
}

// The same for the files the databases' opening asks for: a pipe in place of
// the default stars or of the large object database is said with its reason,
// not asked to be installed.
TEST_F(OpenDbTest, ARequiredDatabaseThatIsThereButRefusedIsNotAskedForAsMissing) {
  for (const char* file : {"noctivane_default_stars.ppc", "noctivane_obj_18k.ppc"}) {
    SCOPED_TRACE(file);
    ForgetDamagedFiles();
    WriteRequiredDatabases();
    const std::string path = home / (std::string("data/") + file);
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The refusal must be reported once with its cause, and no file may be asked for as missing.
    InitDatabases(1);
    const std::vector<std::string> said = Boxes();
    EXPECT_EQ(std::count(said.begin(), said.end(),
                         std::string(file) +
                             " can't be opened: it is not a regular file (a device or a pipe).\nThe file was not opened."),
              1);
    for (const std::string& box : said) EXPECT_EQ(box.find("Please install"), std::string::npos) << box;
    // Removes the pipe before the next file is tried.
    std::remove(path.c_str());
  }
}

TEST_F(OpenDbTest, LiftedCapDoesNotLeaveTheLargerCatalogBehind) {
  WriteAllStarCatalogs();
  prefs.starCatalog = 2;
  ASSERT_EQ(OpenStarCatalog(8), 1);
  // Cap 2 at zoom 8 is row 2, id 3. Raising the cap to 6 opens row 4, and restoring it must go
  // back to row 2 rather than keep the larger file.
  EXPECT_EQ(OpenRowId(), 3u);
  // A lookup lifts the cap for one open, then puts it back.
  prefs.starCatalog = 6;
  ASSERT_EQ(OpenStarCatalog(8), 1);
  EXPECT_EQ(OpenRowId(), 5u);
  prefs.starCatalog = 2;
  ASSERT_EQ(OpenStarCatalog(8), 1);
  EXPECT_EQ(OpenRowId(), 3u);
}

TEST_F(OpenDbTest, StarsPerRecordComeFromTheRecordSize) {
  prefs.starCatalog = 6;
  struct Case {
    uint32_t recordSize, records;
    int open, perRecord;
  } cases[] = {{504, 3, 1, 42}, {960, 3, 1, 80}, {504, 1, 1, 42}, {100, 3, 0, 0}};
  for (const Case& c : cases) {
    Write("data/noctivane_hr.ppc", DbImage(0, DbTypeCode("pl02"), c.recordSize, c.records, nullptr));
    // Closing first makes each case read its newly written file instead of reusing the one already
    // open.
    CloseAllDatabases();
    EXPECT_EQ(OpenStarCatalog(0), c.open) << c.recordSize;
    EXPECT_EQ(starsPerRecord, c.perRecord) << c.recordSize;
    // For example, 42 stars × 3 records = 126, and 0 when the open failed.
    EXPECT_EQ(NumStars(), int32_t(c.perRecord * c.records * c.open)) << c.recordSize;
  }
  // Takes the messages left by the refused size without checking them.
  Boxes();
}

TEST_F(OpenDbTest, InitDatabasesReportsMissingAndOldFiles) {
  prefs.starCatalog = 4;
  prefs.chartStarsMode = 2;
  // With no files the call still returns 1 and marks the databases open. It reports the missing
  // star and object files and the object version.
  EXPECT_EQ(InitDatabases(0), 1);
  EXPECT_EQ(databasesOpen, 1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{
                "Could not open star database\nPlease install noctivane_default_stars.ppc into data sub directory.\n",
                "Could not open object database\n\nPlease install either:\nnoctivane_obj_1k.ppc or,\nnoctivane_obj_18k.ppc "
                "into data sub directory.\n",
                "You did not install the last version of noctivane_obj_18k.ppc or noctivane_obj_1k.ppc into data sub "
                "directory.\n"}));
  // The missing star catalog falls back to none.
  EXPECT_EQ(prefs.starCatalog, 0);
  EXPECT_EQ(prefs.chartStarsMode, 0);
  EXPECT_EQ(InitDatabases(0), 1);  // once only
  EXPECT_TRUE(Boxes().empty());

  // Old versions are reported, the databases stay open and are used.
  WriteRequiredDatabases();
  // Only the 1k object file is present, at version 25, and the moon file is at version 23. Both
  // are reported as old, yet the counts below show they are still used.
  WriteObjects("noctivane_obj_1k.ppc", 25, 1200);
  std::remove((home / "data/noctivane_obj_18k.ppc").c_str());
  Write("data/noctivane_moon.ppc", DbImage(23, DbTypeCode("pl08"), 44, 2, nullptr));
  // Row 4's file is present, so preference 4 is kept and its star, id 9, is the one that opens.
  Write("data/noctivane_hip_110k.ppc", StarCatalogImage({MakeStar(9, 1, 1)}, 42));
  prefs.starCatalog = 4;
  EXPECT_EQ(InitDatabases(1), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"You did not install the last version of noctivane_obj_18k.ppc or "
                                               "noctivane_obj_1k.ppc into data sub directory.\n",
                                               "You did not install the last version of noctivane_moon.ppc\n"}));
  EXPECT_EQ(NumObjects(), 1200);
  EXPECT_EQ(NumMoonFeatures(), 1);
  EXPECT_EQ(prefs.starCatalog, 4);
  EXPECT_EQ(starsPerRecord, 42);
  EXPECT_EQ(OpenRowId(), 9u);
}

TEST_F(OpenDbTest, SmallObjectDatabaseResetsTheCatalogRanges) {
  struct Case {
    uint32_t count;
    bool reset;
  } cases[] = {{1999, true}, {2000, false}};
  for (const Case& c : cases) {
    WriteRequiredDatabases();
    WriteObjects("noctivane_obj_18k.ppc", 26, c.count);
    // Restores the catalog ranges before each case so that one case's reset can't carry into the
    // next.
    std::copy(std::begin(savedCatalogs), std::end(savedCatalogs), catalogTable);
    InitDatabases(1);
    // 1999 records reset the ranges, while 2000 keep the saved values.
    EXPECT_EQ(catalogTable[kCatNgc].firstRecord, c.reset ? 72 : savedCatalogs[kCatNgc].firstRecord) << c.count;
    EXPECT_EQ(catalogTable[1].endRecord, c.reset ? 0 : savedCatalogs[1].endRecord) << c.count;
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(OpenDbTest, CatalogListFollowsTheDatabases) {
  WriteRequiredDatabases();
  WriteObjects("noctivane_obj_18k.ppc", 26, 1500);
  // The HR catalog and its index are installed.
  std::vector<PackedStar> hr(42 * 217);
  Write("data/noctivane_hr.ppc", StarCatalogImage(hr, 42));
  Write("data/noctivane_hr_idx.ppc", DbImage(0, DbTypeCode("pl66"), 84, 1, nullptr));
  prefs.starCatalog = 0;
  InitDatabases(1);
  // Returns the listed ids and checks that the first name is the first id's catalog name.
  auto list = [](int withStars) {
    NameList64 names;
    IntArray ids;
    int n = BuildCatalogList(&names, &ids, withStars);
    std::vector<int> v(ids.items, ids.items + n);
    EXPECT_STREQ(names.items[0], catalogTable[v[0]].name);
    return v;
  };
  EXPECT_EQ(list(0), (std::vector<int>{9, 13, 25, 40, 45, 49, 54}));
  prefs.starCatalog = 6;
  EXPECT_EQ(list(0), (std::vector<int>{9, 13, 25, 40, 45, 49, 54}));
  // With stars asked for under preference 6, row 28 joins the list. The two larger catalogs are
  // not installed and are each named once.
  EXPECT_EQ(list(1), (std::vector<int>{9, 13, 25, 28, 40, 45, 49, 54}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Please install noctivane_hip_110k.ppc in Noctivane data sub directory.\n",
                         "Please install noctivane_tycho_2500k.ppc in Noctivane data sub directory.\n"}));

  // Comets and user objects once they have records; the large database lists
  // every row, special rows only when they hold.
  Write("data/noctivane_comet.ppc", DbImage(24, DbTypeCode("pl11"), 128, 1, nullptr));
  Write("usercatalogs/noctivane_user_catalog.pdb", DbImage(26, DbTypeCode("pl13"), 64, 1, nullptr));
  std::snprintf(prefs.userCatalogName, sizeof prefs.userCatalogName, "noctivane_user_catalog.pdb");
  prefs.starCatalog = 0;
  InitDatabases(1);
  // The comet row 12 and the user row 63 appear once their files hold a record.
  EXPECT_EQ(list(0), (std::vector<int>{9, 12, 13, 25, 40, 45, 49, 54, 63}));
  WriteObjects("noctivane_obj_18k.ppc", 26, 2001);
  InitDatabases(1);
  std::vector<int> large = list(0);
  EXPECT_EQ(large.size(), size_t(67 - 3));  // rows 1..67 without HIP, HR and Tycho
  for (int row : {kCatComet, kCatUser}) EXPECT_NE(std::find(large.begin(), large.end(), row), large.end());
  for (int row : {kCatHip, kCatHr, kCatTycho}) EXPECT_EQ(std::find(large.begin(), large.end(), row), large.end());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenDbTest, UserCatalogIsOneFileUnderUserCatalogs) {
  Write("usercatalogs/mine.pdb", DbImage(24, DbTypeCode("pl13"), 60, 2, nullptr));
  std::snprintf(prefs.userCatalogName, sizeof prefs.userCatalogName, "mine.pdb");
  // The name is looked up under usercatalogs/; the version and record count come from the written
  // image.
  EXPECT_NE(OpenUserObjects(), 0);
  EXPECT_EQ(userObjectDatabaseVersion, 24);
  EXPECT_EQ(NumUserObjects(), 2);
  // A name that leaves the folder is not opened.
  Write("outside.pdb", DbImage(26, DbTypeCode("pl13"), 64, 1, nullptr));
  std::snprintf(prefs.userCatalogName, sizeof prefs.userCatalogName, "../outside.pdb");
  // A name that climbs out of usercatalogs/ is refused, and the refusal clears the version and
  // count left by the previous open.
  EXPECT_EQ(OpenUserObjects(), 0);
  EXPECT_EQ(userObjectDatabaseVersion, 0);
  EXPECT_EQ(NumUserObjects(), 0);
}

}  // namespace
