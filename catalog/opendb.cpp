#include "catalog/opendb.h"

#include <cstdio>
#include <string>

#include "state/alert.h"
#include "state/arrays.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/services.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"

const char* const starCatalogFiles[kStarCatalogFileCount] = {
    "noctivane_hr.ppc",        "noctivane_hip_16k.ppc",    "noctivane_hip_32k.ppc",     "noctivane_hip_64k.ppc",
    "noctivane_hip_110k.ppc",  "noctivane_tycho_390k.ppc", "noctivane_tycho_2500k.ppc",
};
const char* const objectIndexFiles[kObjectIndexFileCount] = {
    "noctivane_obj_1k_idx.ppc", "noctivane_obj_2k_idx.ppc", "noctivane_obj_18k_idx.ppc"};

const char kDefaultStarFile[] = "noctivane_default_stars.ppc";
const char kObjectFileLarge[] = "noctivane_obj_18k.ppc";
const char kObjectFileSmall[] = "noctivane_obj_1k.ppc";
const char kMoonFile[] = "noctivane_moon.ppc";
const char kMarsFile[] = "noctivane_mars.ppc";
const char kDreyerFile[] = "noctivane_obj_18k_desc.ppc";
const char kCometFile[] = "noctivane_comet.ppc";
const char kSatelliteFile[] = "noctivane_satellites.ppc";
const char kCrossRefFile[] = "noctivane_obj_cross_ref.ppc";
const char kDataFolder[] = "data\\";

int databasesOpen = 0;
int openStarCatalogZoom = -1;
int openStarCatalogRow = -1;
int starsPerRecord = 0;
uint16_t userObjectDatabaseVersion = 0;

namespace {

// The missing star catalogs already named in a box since the databases were
// opened: the chart asks for its catalog at every field it draws, and one
// box each time would flood the user (and, boxes waiting on boxes, the stack).
bool starCatalogMissingSaid[kStarCatalogFileCount] = {};

constexpr int kZoomLevels = 14;
// Per zoom level 0..13: the star catalog row and the object index row.
constexpr int kStarRowOfZoom[kZoomLevels] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
constexpr int kIndexRowOfZoom[kZoomLevels] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2};

int ClampZoom(int zoom) { return zoom < 0 ? 0 : (zoom >= kZoomLevels ? kZoomLevels - 1 : zoom); }

// The starCatalog preference as a row cap 0..6.
int StarCatalogCap() {
  int cap = prefs.starCatalog;
  return cap < 0 ? 0 : (cap > kStarCatalogFileCount - 1 ? kStarCatalogFileCount - 1 : cap);
}

// Stars per record follow the record size: 42 stars of 12 bytes, or 80.
// A file with any other record size is no star catalog and is closed again.
bool TakeStarsPerRecord() {
  DbFileHandle* h = starCatalogDatabasePtr.fileSlot;
  int per = 0;
  if (h && h->recordSize == 42 * kPackedStarSize) per = 42;
  if (h && h->recordSize == 80 * kPackedStarSize) per = 80;
  if (per == 0) {
    DbClose(&starCatalogDatabasePtr);
    starsPerRecord = 0;
    openStarCatalogRow = -1;
    return false;
  }
  starsPerRecord = per;
  return true;
}

bool OpenStarCatalogRow(int row) {
  ForgetStarCatalogKeys();
  if (!DbOpen(&starCatalogDatabasePtr, DbTypeCode("pl02"), kCreatorQRW1, kDbReadOnly, kDataFolder,
              starCatalogFiles[row]))
    return false;
  openStarCatalogRow = row;
  if (!TakeStarsPerRecord()) return false;
  CheckStarCatalog();
  return true;
}

// The user catalog is one file name under usercatalogs\; a name that is not a
// plain file name is not opened.
bool OpenUserCatalogFile() {
  const char* name = prefs.userCatalogName;
  std::string safe = platform::SafePathComponent(name);
  if (safe.empty() || safe != name) return false;
  if (!DbOpen(&userObjectDatabasePtr, DbTypeCode("pl13"), kCreatorQRW1, kDbWritableCopy, "", name)) return false;
  CheckObjectDatabase(&userObjectDatabasePtr);
  return true;
}

void ReadUserObjectVersion() {
  uint16_t v = 0;
  DbGetVersion(&userObjectDatabasePtr, &v);
  userObjectDatabaseVersion = v;
}

// Whether the last open failed on a file that is there but was refused (a
// pipe, damaged, unreadable): DbOpen has said it with its reason, and it is
// not asked for again as a missing file.
bool LastOpenRefusedAFile() {
  const DbOpenProblem problem = DbFileLastOpenFailure().kind;
  return problem != DbOpenProblem::None && problem != DbOpenProblem::Missing;
}

bool IndexFileOpens(const char* name, const char (&typeCode)[5]) {
  DbSlotPair pair;
  if (!DbOpen(&pair, DbTypeCode(typeCode), kCreatorQRW1, kDbReadOnly, kDataFolder, name)) return false;
  DbClose(&pair);
  return true;
}

}  // namespace

int StarCatalogRowForZoom(int zoom) { return kStarRowOfZoom[ClampZoom(zoom)]; }
int ObjectIndexRowForZoom(int zoom) { return kIndexRowOfZoom[ClampZoom(zoom)]; }

int InitDatabases(int reopen) {
  if (!databasesOpen) {
    OpenDatabases();
  } else if (reopen) {
    CloseAllDatabases();
    OpenDatabases();
  }
  databasesOpen = 1;
  return 1;
}

int OpenDatabases() {
  int result = 0;
  DbSlotPair* pairs[] = {&defaultStarDatabasePtr, &starCatalogDatabasePtr, &objectDatabasePtr, &userObjectDatabasePtr,
                         &moonDatabasePtr,        &marsDatabasePtr,        &dreyerDatabasePtr, &cometDatabasePtr,
                         &satelliteDatabasePtr,   &objectIndexDatabasePtr, &crossRefDatabasePtr};
  // A file a drawing opened since the last close (a redraw during the stop)
  // is closed, not forgotten.
  for (DbSlotPair* p : pairs) DbClose(p);

  if (!DbOpen(&defaultStarDatabasePtr, DbTypeCode("pl01"), kCreatorQRW1, kDbReadOnly, kDataFolder,
              kDefaultStarFile)) {
    if (!LastOpenRefusedAFile())
      ShowAlert("Could not open star database\nPlease install noctivane_default_stars.ppc into data sub directory.", "");
    result = -1;
  }
  if (selectionServices.clearStarHitBuffer) selectionServices.clearStarHitBuffer();

  openStarCatalogRow = -1;
  int cap = StarCatalogCap();
  if (cap != 0) {
    if (!OpenStarCatalogRow(cap)) result = -1;
  }
  if (starCatalogDatabasePtr.fileSlot) {
    // The other catalogs the zoom levels open (those up to the chosen one)
    // are checked for damage now, once for the run, so that a zoom step into
    // one only opens it: the check reads the whole file (5 MB for the
    // 390000 stars of level 9). What it finds is said when the level opens it.
    for (int row = 0; row < cap; ++row) {
      DbSlotPair pair;
      if (!DbOpenUnsaid(&pair, DbTypeCode("pl02"), kCreatorQRW1, kDbReadOnly, kDataFolder, starCatalogFiles[row]))
        continue;
      PrecheckStarCatalog(pair.fileSlot);
      DbClose(&pair);
    }
  } else {
    prefs.starCatalog = 0;
    prefs.chartStarsMode = 0;
    starsPerRecord = 0;
    openStarCatalogRow = -1;
  }

  const bool largeOpened =
      DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, kDbReadOnly, kDataFolder, kObjectFileLarge) != 0;
  const bool largeRefused = !largeOpened && LastOpenRefusedAFile();
  if (!largeOpened &&
      !DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, kDbReadOnly, kDataFolder, kObjectFileSmall)) {
    if (!largeRefused && !LastOpenRefusedAFile())
      ShowAlert(
          "Could not open object database\n\nPlease install either:\nnoctivane_obj_1k.ppc or,\nnoctivane_obj_18k.ppc "
          "into data sub directory.",
          "");
    result = -1;
  }
  uint16_t version = 0;
  DbGetVersion(&objectDatabasePtr, &version);
  if (version != 26)
    ShowAlert(
        "You did not install the last version of noctivane_obj_18k.ppc or noctivane_obj_1k.ppc into data sub "
        "directory.",
        "");
  if (objectDatabasePtr.fileSlot) ResetCatalogRangesForSmallDatabase(NumObjects());
  CheckObjectDatabase(&objectDatabasePtr);

  if (!DbOpen(&moonDatabasePtr, DbTypeCode("pl08"), kCreatorQRW1, kDbReadOnly, kDataFolder, kMoonFile)) {
    result = -1;
  } else {
    DbGetVersion(&moonDatabasePtr, &version);
    if (version != 24) ShowAlert("You did not install the last version of noctivane_moon.ppc", "");
  }

  DbOpen(&marsDatabasePtr, DbTypeCode("pl09"), kCreatorQRW1, kDbReadOnly, kDataFolder, kMarsFile);
  CheckFeatureDatabases();
  DbOpen(&dreyerDatabasePtr, DbTypeCode("pl10"), kCreatorQRW1, kDbReadOnly, kDataFolder, kDreyerFile);
  DbOpen(&cometDatabasePtr, DbTypeCode("pl11"), kCreatorQRW1, kDbWritableCopy, kDataFolder, kCometFile);
  CheckCometDatabase();
  DbOpen(&satelliteDatabasePtr, DbTypeCode("pl12"), kCreatorQRW1, kDbWritableCopy, kDataFolder, kSatelliteFile);
  DbOpen(&objectIndexDatabasePtr, DbTypeCode("pl90"), kCreatorQRW1, kDbReadOnly, kDataFolder, objectIndexFiles[0]);
  CheckObjectIndex();
  DbOpen(&crossRefDatabasePtr, DbTypeCode("pl80"), kCreatorQRW1, kDbReadOnly, kDataFolder, kCrossRefFile);

  DbClose(&userObjectDatabasePtr);
  OpenUserCatalogFile();
  ReadUserObjectVersion();
  return result;
}

void CloseAllDatabases() {
  databasesOpen = 0;  // the next InitDatabases opens them again
  for (bool& said : starCatalogMissingSaid) said = false;
  ForgetStarCatalogKeys();
  openStarCatalogZoom = -1;
  openStarCatalogRow = -1;
  DbClose(&defaultStarDatabasePtr);
  DbClose(&starCatalogDatabasePtr);
  DbClose(&objectDatabasePtr);
  DbClose(&objectIndexDatabasePtr);
  DbClose(&userObjectDatabasePtr);
  DbClose(&crossRefDatabasePtr);
  DbClose(&moonDatabasePtr);
  DbClose(&marsDatabasePtr);
  DbClose(&dreyerDatabasePtr);
  DbClose(&cometDatabasePtr);
  DbClose(&satelliteDatabasePtr);
  // The next InitDatabases opens them again.
  databasesOpen = 0;
}

int OpenStarCatalog(int zoom) {
  int cap = StarCatalogCap();
  if (cap == 0) {
    // No star catalog is used: one left open by a lifted cap goes too.
    if (starCatalogDatabasePtr.fileSlot) {
      DbClose(&starCatalogDatabasePtr);
      openStarCatalogZoom = -1;
      openStarCatalogRow = -1;
      starsPerRecord = 0;
    }
    return 0;
  }
  int row = StarCatalogRowForZoom(zoom);
  if (row > cap) row = cap;
  // The open file is what counts: a lifted cap or another zoom level of the
  // same row reuses it, a different row reopens.
  if (row == openStarCatalogRow && starCatalogDatabasePtr.fileSlot) {
    openStarCatalogZoom = zoom;
    return 1;
  }
  openStarCatalogZoom = zoom;
  DbClose(&starCatalogDatabasePtr);
  openStarCatalogRow = -1;
  if (!OpenStarCatalogRow(row)) {
    if (LastOpenRefusedAFile()) starCatalogMissingSaid[row] = true;
    if (!starCatalogMissingSaid[row]) {
      starCatalogMissingSaid[row] = true;
      char line[160];
      std::snprintf(line, sizeof line, "Please install %s in Noctivane data sub directory.", starCatalogFiles[row]);
      ShowAlert(line, "");
    }
    openStarCatalogZoom = -1;
    openStarCatalogRow = -1;
    starsPerRecord = 0;
    return 0;
  }
  return 1;
}

int OpenObjectIndex(int zoom) {
  DbClose(&objectIndexDatabasePtr);
  if (!DbOpen(&objectIndexDatabasePtr, DbTypeCode("pl90"), kCreatorQRW1, kDbReadOnly, kDataFolder,
              objectIndexFiles[ObjectIndexRowForZoom(zoom)]))
    return 0;
  CheckObjectIndex();
  return 1;
}

int OpenUserObjects() {
  DbClose(&userObjectDatabasePtr);
  int open = OpenUserCatalogFile() ? 1 : 0;
  ReadUserObjectVersion();
  return open;
}

int BuildCatalogList(NameList64* names, IntArray* ids, int withStarCatalogs) {
  bool hip = false, hr = false, tycho = false;
  if (withStarCatalogs) {
    hip = OpenStarCatalog(8) && NumStars() > 118000 && NumStars() < 130000 && IndexFileOpens(kHipIndexFile, "pl61");
    hr = OpenStarCatalog(0) && NumStars() > 9000 && NumStars() < 10000 && IndexFileOpens(kHrIndexFile, "pl66");
    tycho = OpenStarCatalog(11) && NumStars() > 1500000 && IndexFileOpens(kTychoIndexFile, "pl60");
  }
  bool comets = NumComets() > 0;
  bool user = NumUserObjects() > 0;
  auto offered = [&](int row) {
    switch (row) {
      case kCatComet: return comets;
      case kCatHip: return hip;
      case kCatHr: return hr;
      case kCatTycho: return tycho;
      case kCatUser: return user;
      default: return true;
    }
  };
  int n = 0;
  auto add = [&](int row) {
    if (!offered(row)) return;
    if (names) NameListPut(names, n, catalogTable[row].name);
    if (ids) {
      int32_t* slot = IntArrayAt(ids, n);
      if (slot) *slot = row;
    }
    ++n;
  };
  if (NumObjects() > 2000) {
    for (int row = 1; row < kCatalogCount; ++row) add(row);
  } else {
    const int small[] = {kCatCaldwell, kCatComet,      kCatConstellation, kCatHerschel, kCatHip, kCatHr,
                         kCatMessier,  kCatPlanet,     kCatBestNgc,       kCatBrightStars, kCatTycho, kCatUser};
    for (int row : small) add(row);
  }
  return n;
}
