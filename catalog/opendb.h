// Opening the catalog databases: everything once at the first paint of the
// home form, the star catalog and the object index by chart zoom level, the
// user catalog when another one is made current, and the list of catalogs
// offered for searching.
#pragma once

#include <cstdint>

struct NameList64;
struct IntArray;

constexpr int kStarCatalogFileCount = 7;
constexpr int kObjectIndexFileCount = 3;
extern const char* const starCatalogFiles[kStarCatalogFileCount];   // "noctivane_hr.ppc" .. "noctivane_tycho_2500k.ppc"
extern const char* const objectIndexFiles[kObjectIndexFileCount];   // 1k, 2k, 18k

extern const char kDefaultStarFile[];   // "noctivane_default_stars.ppc"
extern const char kObjectFileLarge[];   // "noctivane_obj_18k.ppc"
extern const char kObjectFileSmall[];   // "noctivane_obj_1k.ppc"
extern const char kMoonFile[];          // "noctivane_moon.ppc"
extern const char kMarsFile[];          // "noctivane_mars.ppc"
extern const char kDreyerFile[];        // "noctivane_obj_18k_desc.ppc"
extern const char kCometFile[];         // "noctivane_comet.ppc"
extern const char kSatelliteFile[];     // "noctivane_satellites.ppc"
extern const char kCrossRefFile[];      // "noctivane_obj_cross_ref.ppc"
extern const char kDataFolder[];        // "data\\"

extern int databasesOpen;         // 1 once InitDatabases has run
extern int openStarCatalogZoom;   // zoom level of the last successful open, -1 none
extern int openStarCatalogRow;    // row of starCatalogFiles that is open, -1 none
extern int starsPerRecord;        // 42 or 80 from the record size; 0 with no catalog open
extern uint16_t userObjectDatabaseVersion;

// The rows of the zoom table (0..13; lower levels count as 0, higher as 13).
int StarCatalogRowForZoom(int zoom);
int ObjectIndexRowForZoom(int zoom);

// Opens everything once (reopen: close and open again). Always 1.
int InitDatabases(int reopen);
// 0, or -1 when the default stars, the star catalog, the deep-sky objects or the
// Moon database did not open.
int OpenDatabases();
void CloseAllDatabases();
// 1 when the star catalog of that zoom level (capped by the starCatalog
// preference) is open, else 0.
int OpenStarCatalog(int zoom);
// Reopens the object index of the zoom level; 1 when open.
int OpenObjectIndex(int zoom);
// Reopens the user catalog named by userCatalogName; nonzero when open.
int OpenUserObjects();
// Fills parallel lists of catalog names and CatalogId values; returns their number.
int BuildCatalogList(NameList64* names, IntArray* ids, int withStarCatalogs);
