// The compiled-in vocabularies: catalogs (CatalogId = row of catalogTable),
// object kinds (ObjectKind = row of objectKindTable), the 297 class codes with
// their 8-character texts, and the 70 annual meteor showers.
#pragma once

#include <cstdint>

#include "catalog/records.h"

constexpr int kCatalogCount = 68;
constexpr int kObjectKindCount = 42;
constexpr int kObjectTypeCount = 297;
constexpr int kMeteorShowerCount = 70;

// Catalog rows used by name in code.
enum CatalogId {
  kCatNone = 0, kCatCaldwell = 9, kCatComet = 12, kCatConstellation = 13, kCatHerschel = 25, kCatHip = 26,
  kCatHr = 28, kCatIc = 29, kCatMessier = 40, kCatMeteor = 41, kCatNgc = 42, kCatPlanet = 45,
  kCatBestNgc = 49, kCatSaoDouble = 51, kCatBrightStars = 54, kCatTycho = 60, kCatUser = 63
};

// The places computed for the moment, the Sun's, the Moon's and the planets'
// (kind 27) and the comets' and minor planets', are of date: the chart and
// the lists only turn them to the horizon (the telescope works a body's seen
// place out anew for its slew). Every catalog's place is J2000 and is
// carried to the date.
constexpr bool PlaceIsOfDate(int catalog, int kind) {
  return catalog == kCatPlanet || catalog == kCatComet || kind == 27;
}

// A catalog with no records in the deep-sky database has firstRecord 50000, endRecord 0.
struct CatalogEntry {
  char prefix[13];
  char name[21];
  uint16_t firstRecord;
  uint16_t endRecord;
};
extern CatalogEntry catalogTable[kCatalogCount];

struct ObjectKindEntry {
  int8_t group;  // KindGroup
  char code[7];
  char name[38];
  uint8_t examplePicture;  // Messier number, 0 none
  int16_t enabled;         // passes the current category filter
};
extern ObjectKindEntry objectKindTable[kObjectKindCount];

// KindGroup values.
enum KindGroup {
  kGroupNone = 0, kGroupCluster = 1, kGroupSnr = 2, kGroupGalaxy = 3, kGroupNebula = 4, kGroupStar = 5,
  kGroupMultipleStar = 6, kGroupPlanet = 7, kGroupConstellation = 8, kGroupComet = 9, kGroupSatellite = 10
};

// ObjectCategory values.
enum ObjectCategory {
  kCategoryPlanet = 1, kCategoryMessier = 2, kCategoryCaldwell = 3, kCategoryCluster = 4,
  kCategoryMultipleStar = 5, kCategoryGalaxy = 6, kCategoryHerschel = 7, kCategoryNebula = 8,
  kCategoryBestNgc = 9, kCategorySnr = 10, kCategoryStar = 11, kCategoryComet = 12,
  kCategoryConstellation = 13, kCategoryMeteor = 14, kCategoryUser = 15, kCategoryOther = 99
};

// The category of each tab of the category filter ("All", "Star", "Cluster",
// "Double Star", "Galaxy", "Nebula", "Planet").
extern const int32_t categoryCodes[7];

int32_t CatalogToCategory(const ObjectRecord* object);
int32_t CategoryOfKind(int32_t kind);
int32_t CatalogToListIndex(const ObjectRecord* object);

// A deep-sky database of fewer than 2000 records is the small edition: only IC
// (records 0..71) and NGC (72..1125) keep ranges. Not undone while running.
void ResetCatalogRangesForSmallDatabase(uint32_t recordCount);

// Sets `enabled` of every kind for a category tab 0..6.
void ApplyKindFilter(int tab);

// ---- class codes ------------------------------------------------------------
struct ObjectTypeEntry {
  char text[9];            // exactly 8 characters, blank padded
  uint8_t picture;         // Messier number of an example, 0 none
};
extern const ObjectTypeEntry objectTypeTable[kObjectTypeCount];

// Writes " " into out (when given); for a code 0..296 copies its 8-character
// text instead. Returns the code's example picture (0 for none or out of range).
// out needs 9 bytes.
unsigned ObjTypeToStr(char* out, int code);

// The first class code 1..296 whose text agrees with the field padded with
// blanks in its first 7 characters; 0 when none does.
int ObjTypeFromStr(const char* field);

// The first kind row whose code equals the text exactly; -1 when none does.
int FindKindByCode(const char* code);
// The first catalog row whose prefix equals the text exactly; -1 when none does.
int FindCatalogByPrefix(const char* prefix);

// ---- meteor showers -----------------------------------------------------------
struct MeteorShowerEntry {
  char name[22];
  char code[4];
  int8_t startDay, startMonth, endDay, endMonth;
  int8_t peakDay, peakMonth;  // 0 / 0 when the shower has no listed maximum
  int16_t radiantRa;          // hours x 100
  int16_t radiantDec;         // whole degrees
  uint8_t speed;              // km/s
  int8_t zhr;
  int16_t activityClass;      // 1..4
};
extern const MeteorShowerEntry meteorShowerTable[kMeteorShowerCount];

// The shower's date: its maximum, or its start when it has none.
void MeteorShowerDate(int row, int* day, int* month);
// Active when the day lies between the shower's start and end days, both
// included, counted as days of a common year; a period that runs over the year
// end wraps. False for a row outside the table.
bool MeteorShowerActiveOn(int row, int month, int day);
