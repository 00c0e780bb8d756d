// The object family's records and lookups: the fixed Messier, Caldwell,
// Herschel 400 and best-NGC lists, Dreyer descriptions, cross references, the
// chart's object index, Mars feature runs and the constellation figure lines.
// GetObjectRecord, GetUserObjectRecord, GetMoonRecord and GetMarsRecord are in
// catalog/database.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "astro/fixtrig.h"
#include "catalog/records.h"

// ---- values read from files --------------------------------------------------------

// The "none" values that out-of-range indexes read from a file become.
constexpr int32_t kNoCatalog = 0;        // catalogTable row 0
constexpr int32_t kNoKind = 0;           // objectKindTable row 0
constexpr int32_t kNoConstellation = -1; // no constellationTable row

// Catalog, kind and constellation outside their tables become the none values.
void SanitizeObjectRecord(ObjectRecord* object);
// The shipped deep-sky database fills unused record ranges with empty records
// (no name, position 0, 0); they stand for no object.
bool IsPlaceholderObject(const ObjectRecord& object);
// The smallest size in arcminutes an object may have, 0 standing for none:
// 0.06", what a 2 m mirror resolves. Nothing seen at an eyepiece is smaller
// (the shipped catalogs' smallest is 1.2"); a smaller number comes from a
// damaged record or a slip of the keys, and asks the visibility model for
// magnifications beyond any eyepiece.
constexpr double kObjectSizeFloorArcmin = 0.001;
// The fields of a deep-sky or user object that no sanitising can mend:
// right ascension 0..24 hours (24 excluded), declination -90..+90 degrees,
// magnitude -30..100 (99.9 stands for an unknown one), sizes that are
// numbers and not between 0 and the floor. A record outside them is damaged
// and stands for no object.
bool ObjectRecordInRange(const ObjectRecord& object);

// ---- fixed lists ---------------------------------------------------------------------

constexpr int kMessierCount = 110;
constexpr int kCaldwellCount = 109;
constexpr int kBestNgcCount = 110;
constexpr int kHerschelCount = 400;
extern const int16_t messierRecords[kMessierCount];    // entry i is M(i + 1)
extern const int16_t caldwellRecords[kCaldwellCount];  // entry i is C(i + 1)
extern const int16_t bestNgcRecords[kBestNgcCount];
extern const int16_t herschelRecords[kHerschelCount + 2];  // ascending, then two -1

// GetObjectRecord of the list's record number; 0 for an index outside the list.
int GetMessierRecord(int index, ObjectRecord* out);
int GetCaldwellRecord(int index, ObjectRecord* out);
int GetHerschelRecord(int index, ObjectRecord* out);
int GetBestNgcRecord(int index, ObjectRecord* out);

// ---- Dreyer descriptions ("pl10") ------------------------------------------------------

constexpr size_t kDreyerTextSize = 50;  // 49 characters and the NUL
struct DreyerRecord {
  int32_t catalog = 0;           // 0
  int32_t number = 0;            // 4
  char text[kDreyerTextSize] = {};  // 8, to the end of the record
};
// `size` is the file's record size (at least 8).
void DreyerRecordFromBytes(const uint8_t* in, size_t size, DreyerRecord* out);
void DreyerRecordToBytes(const DreyerRecord& rec, uint8_t* out, size_t size);

// Copies the description code text (at most 49 characters) into out, which
// holds kDreyerTextSize bytes. 1 found / 0 (text empty).
int GetDreyerDesc(int32_t catalog, int32_t number, char* out);

// ---- cross references ("pl80") -----------------------------------------------------------

constexpr size_t kCrossRefNameMax = 64;
struct CrossRefRecord {
  int16_t catalog = 0;           // 0
  int16_t catalogs[3] = {};      // 2, 4, 6: further catalogs, 0 or negative none
  int32_t number = 0;            // 8
  int32_t numbers[3] = {};       // 12, 16, 20
  char name[kCrossRefNameMax] = {};  // 24, to the end of the record, with one trailing character
};
void CrossRefRecordFromBytes(const uint8_t* in, size_t size, CrossRefRecord* out);
void CrossRefRecordToBytes(const CrossRefRecord& rec, uint8_t* out, size_t size);

// Looks the object up by catalog and number. With a name buffer (length bytes)
// the proper name is copied into it (empty when there is none); with both
// lists the further identifiers at positions 1..wanted that exist are stored
// (the other positions are left as they were). 1 when a name was copied or
// the lists were served for a found object, else 0.
int CrossRefSearch(int32_t catalog, int32_t number, int16_t* catalogs, int32_t* numbers, int wanted, char* name,
                   int length);

// ---- object index ("pl90") -----------------------------------------------------------------

struct ObjectIndexEntry {
  int32_t number = 0;         // 0  number in its catalog
  int16_t catalog = 0;        // 4  CatalogId (0 when out of range)
  int16_t recordNumber = 0;   // 6  record of the deep-sky database
  FixAngle ra = 0;            // 8
  FixAngle dec = 0;           // 12
  uint16_t kind = 0;          // 16 ObjectKind (0 when out of range)
  int16_t magnitude = 0;      // 18 magnitude x 10
};
constexpr int kObjectIndexEntries = 15;
constexpr size_t kObjectIndexRecordSize = 300;
struct ObjectIndexRecord {
  ObjectIndexEntry entries[kObjectIndexEntries];
  int count = kObjectIndexEntries;  // entries in use: damaged ones are left out by the reader
};
void ObjectIndexRecordFromBytes(const uint8_t* in, ObjectIndexRecord* out);
void ObjectIndexRecordToBytes(const ObjectIndexRecord& rec, uint8_t* out);
// Right ascension within one turn, declination within -90..+90 degrees, a
// magnitude not brighter than -30 (a fainter one only keeps the entry off
// every chart, as the index's fillers are kept).
bool ObjectIndexEntryInRange(const ObjectIndexEntry& entry);

// Checks the open object index for entries out of range (catalog/damage.h):
// once per file and run, reported as "<file> is damaged: N entries skipped.".
// Opening an index does it; the reader does it for an index opened otherwise.
void CheckObjectIndex();
// Record `record` of the open object index, the damaged entries left out (the
// others move up, out->count says how many are left); 1 / 0.
int ReadObjectIndexRecord(int record, ObjectIndexRecord* out);
// Binary search by the declination of each record's first entry (record 0 is
// not searched; a damaged first entry gives way to the first usable one); the
// entries at dec lie in the result or the record before.
// -1 when the index is closed or unreadable.
int FindObjectIndexByDec(FixAngle dec);

// ---- Mars features ------------------------------------------------------------------------

enum MarsFeatureKind {
  kMarsCavus = 0, kMarsMons = 1, kMarsCrater = 2, kMarsPlanitia = 3, kMarsPlanum = 4, kMarsLanding = 5,
  kMarsCatena = 6, kMarsChasma = 7, kMarsRupes = 8, kMarsTerra = 9
};
// First record of the run of that kind and its length; -1 when there is none
// (first 0, count the total). Kind -1 gives first 0 and every record.
int FindMarsFeatureRun(int kind, int* first, int* count);

// ---- constellation lines ("pl64") -------------------------------------------------------------

struct ConstellationLineRecord {
  int16_t set = 0;       // 0 classic figures, 1 Rey figures
  int16_t unused = 0;
  int16_t firstStar = 0;   // entries of brightStarList
  int16_t secondStar = 0;
};
constexpr size_t kConstellationLineSize = 8;
void ConstellationLineFromBytes(const uint8_t* in, ConstellationLineRecord* out);
void ConstellationLineToBytes(const ConstellationLineRecord& rec, uint8_t* out);

constexpr int kMaxConstellationRows = 4096;
extern const char kConstellationFile[];  // "noctivane_constellation.ppc"
// Rows {unused value, first star, second star} of the loaded set.
extern int32_t (*constellationLinesPtr)[3];
extern int constellationRowCount;
extern int loadedConstellationSet;  // -1 none

// Loads the lines of set 0 or 1 (once; the same set again does nothing).
// Lines of no set 0 or 1 or whose stars lie outside the default-star list are
// damaged: left out, and the file reported once.
int LoadConstellation(int set);
void FreeConstellationBuffer();
