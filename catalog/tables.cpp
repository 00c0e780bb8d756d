/*
 * Maps object records and kinds to filter categories and list positions, and looks up entries in
 * the compiled-in catalog, kind, class-code and meteor-shower tables. CatalogToCategory and
 * CatalogToListIndex work from a record's catalog. CategoryOfKind works from its kind's group.
 * ApplyKindFilter combines CategoryOfKind with categoryCodes to write each kind's enabled flag,
 * which is shared state. ResetCatalogRangesForSmallDatabase rewrites catalogTable's record ranges
 * in place, so any range read before it runs is the unchanged one. The meteor functions turn table
 * dates into days of a common year to test whether a shower is active.
 */
#include "catalog/tables.h"

#include <cstring>

// Indexed by filter tab: Star is 11, Cluster 4, Double Star 5, Galaxy 6, Nebula 8 and Planet 1.
// Tab 0 holds 0, which ApplyKindFilter never compares against, because tab 0 enables every kind.
const int32_t categoryCodes[7] = {0, 11, 4, 5, 6, 8, 1};

// A null record or an unlisted catalog gives kCategoryOther (99). Messier, Caldwell, Herschel,
// comets, constellations, meteors and user objects get categories here that CategoryOfKind never
// yields.
int32_t CatalogToCategory(const ObjectRecord* object) {
  if (!object) return kCategoryOther;
  switch (object->catalog) {
    case kCatPlanet: return kCategoryPlanet;
    case kCatMessier: return kCategoryMessier;
    case kCatCaldwell: return kCategoryCaldwell;
    case kCatHerschel: return kCategoryHerschel;
    case kCatBestNgc: return kCategoryBestNgc;
    case kCatBrightStars: return kCategoryStar;
    case kCatComet: return kCategoryComet;
    case kCatConstellation: return kCategoryConstellation;
    case kCatMeteor: return kCategoryMeteor;
    case kCatUser: return kCategoryUser;
    default: return kCategoryOther;
  }
}

// Kinds outside 0..41 give kCategoryOther. So do groups with no category of their own (none,
// constellation, comet, satellite).
int32_t CategoryOfKind(int32_t kind) {
  if (kind < 0 || kind >= kObjectKindCount) return kCategoryOther;
  switch (objectKindTable[kind].group) {
    case kGroupCluster: return kCategoryCluster;
    case kGroupSnr: return kCategorySnr;
    case kGroupGalaxy: return kCategoryGalaxy;
    case kGroupNebula: return kCategoryNebula;
    case kGroupStar: return kCategoryStar;
    case kGroupMultipleStar: return kCategoryMultipleStar;
    case kGroupPlanet: return kCategoryPlanet;
    default: return kCategoryOther;
  }
}

// Each named catalog gets a fixed position from 0 to 9. A null record and every other catalog
// share position 10.
int32_t CatalogToListIndex(const ObjectRecord* object) {
  if (!object) return 10;
  switch (object->catalog) {
    case kCatBrightStars: return 0;
    case kCatCaldwell: return 1;
    case kCatComet: return 2;
    case kCatConstellation: return 3;
    case kCatHerschel: return 4;
    case kCatMessier: return 5;
    case kCatMeteor: return 6;
    case kCatPlanet: return 7;
    case kCatBestNgc: return 8;
    case kCatUser: return 9;
    default: return 10;
  }
}

// Databases of 2000 records or more are left alone.
void ResetCatalogRangesForSmallDatabase(uint32_t recordCount) {
  if (recordCount >= 2000) return;
  // Every catalog is first marked empty (50000 / 0). Only IC and NGC then get ranges. endRecord is
  // one past the last record, so NGC covers records 72 to 1125.
  for (CatalogEntry& c : catalogTable) {
    c.firstRecord = 50000;
    c.endRecord = 0;
  }
  catalogTable[kCatIc].firstRecord = 0;
  catalogTable[kCatIc].endRecord = 72;
  catalogTable[kCatNgc].firstRecord = 72;
  catalogTable[kCatNgc].endRecord = 1126;
}

// Tabs outside 1..6, tab 0 included, enable every kind. For tab 2 (code 4, kCategoryCluster), only
// kinds whose group is kGroupCluster stay enabled.
void ApplyKindFilter(int tab) {
  for (int row = 0; row < kObjectKindCount; ++row) {
    if (tab <= 0 || tab > 6)
      objectKindTable[row].enabled = 1;
    else
      objectKindTable[row].enabled = CategoryOfKind(row) == categoryCodes[tab] ? 1 : 0;
  }
}

// out gets a one-blank string first, so it holds text even when the code is out of range. For a
// valid code, all 9 bytes of the entry's text field are copied over it.
unsigned ObjTypeToStr(char* out, int code) {
  if (out) std::strcpy(out, " ");
  if (code < 0 || code >= kObjectTypeCount) return 0;
  if (out) std::memcpy(out, objectTypeTable[code].text, 9);
  return objectTypeTable[code].picture;
}

// The field is laid over 8 blanks, and only its first 7 characters are compared, so longer fields
// are cut. For example, "AB" matches an entry whose text starts "AB" and five blanks. Code 0 is
// never matched and also serves as the not-found result.
int ObjTypeFromStr(const char* field) {
  if (!field) return 0;
  char padded[8];
  std::memset(padded, ' ', sizeof padded);
  for (size_t i = 0; i < 7 && field[i]; ++i) padded[i] = field[i];
  for (int code = 1; code < kObjectTypeCount; ++code)
    if (std::memcmp(objectTypeTable[code].text, padded, 7) == 0) return code;
  return 0;
}

int FindKindByCode(const char* code) {
  if (!code) return -1;
  for (int row = 0; row < kObjectKindCount; ++row)
    if (std::strcmp(objectKindTable[row].code, code) == 0) return row;
  return -1;
}

int FindCatalogByPrefix(const char* prefix) {
  if (!prefix) return -1;
  for (int row = 0; row < kCatalogCount; ++row)
    if (std::strcmp(catalogTable[row].prefix, prefix) == 0) return row;
  return -1;
}

// Out-of-range rows write 0 to both outputs. A nonzero peakDay selects peakMonth too, so the day
// and month always come from the same pair.
void MeteorShowerDate(int row, int* day, int* month) {
  if (row < 0 || row >= kMeteorShowerCount) {
    *day = *month = 0;
    return;
  }
  const MeteorShowerEntry& m = meteorShowerTable[row];
  *day = m.peakDay ? m.peakDay : m.startDay;
  *month = m.peakDay ? m.peakMonth : m.startMonth;
}

namespace {
// Day of a common year, 1..365; months outside 1..12 are clamped.
int CommonDayOfYear(int month, int day) {
  // These are the days before each month's first day in a common year. The day itself is not
  // range-checked: March 1 gives 59 + 1 = 60, and so does February 29.
  static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  return kBefore[month - 1] + day;
}
}  // namespace

bool MeteorShowerActiveOn(int row, int month, int day) {
  if (row < 0 || row >= kMeteorShowerCount) return false;
  const MeteorShowerEntry& m = meteorShowerTable[row];
  const int start = CommonDayOfYear(m.startMonth, m.startDay);
  const int end = CommonDayOfYear(m.endMonth, m.endDay);
  const int d = CommonDayOfYear(month, day);
  // When start is after end, the period runs over the new year. For example, start December 28
  // (334 + 28 = 362) and end January 12 (12) accept day 365 and day 5 but reject day 100.
  if (start <= end) return d >= start && d <= end;
  return d >= start || d <= end;
}
