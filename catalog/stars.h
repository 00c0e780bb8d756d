// Star catalogs and star lookups: the packed stars of the star catalogs and
// their unpacking into fixed-point angles, the declination search, the
// lookups by index, Tycho identifier and Hipparcos or HR number, the default
// (bright) stars held in brightStarList and the bright-star names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "astro/fixtrig.h"
#include "catalog/dbfile.h"

// ---- packed catalog stars ------------------------------------------------------

// One star of a star catalog, 12 bytes on disk.
struct PackedStar {
  uint32_t id = 0;          // 0  HR, Hipparcos or Tycho identifier (region x 100000 + star)
  int8_t raHours = 0;       // 4
  int8_t raMinutes = 0;     // 5
  int8_t raSeconds = 0;     // 6
  int8_t decDegrees = 0;    // 7  the three declination bytes carry its sign
  int8_t decMinutes = 0;    // 8
  int8_t decSeconds = 0;    // 9
  uint8_t magnitude = 0;    // 10 magnitude x 16
  int8_t colour = 0;        // 11 colour code
};
constexpr size_t kPackedStarSize = 12;
constexpr int kMaxStarsPerRecord = 80;

void PackedStarFromBytes(const uint8_t* in, PackedStar* out);
void PackedStarToBytes(const PackedStar& star, uint8_t* out);
// Right ascension 0h..23h59m59s, declination fields within a minute or a
// degree and the whole within -90..+90 degrees. The magnitude byte cannot be
// out of range.
bool PackedStarInRange(const PackedStar& star);

// A star unpacked to fixed point (16 bytes in the original layout).
struct UnpackedStar {
  uint16_t id = 0;          // low 16 bits of the identifier
  uint16_t reserved = 0;    // never written by the unpackers
  FixAngle ra = 0;          // radians x 2^24
  FixAngle dec = 0;
  uint16_t magnitude = 0;   // magnitude x 16
  int16_t colour = 0;
};

// Right ascension and declination of the packed bytes as FixAngle values:
// each byte b contributes floor(b x K / 128) with K one unit in 2^31 x radians.
FixAngle UnpackStarRa(int8_t hours, int8_t minutes, int8_t seconds);
FixAngle UnpackStarDec(int8_t degrees, int8_t minutes, int8_t seconds);
void UnpackStar(const PackedStar& packed, UnpackedStar* out);

// Checks the open star catalog for stars out of range (catalog/damage.h):
// once per file and run, reported as "<file> is damaged: N stars skipped.".
// Opening a catalog does it; the readers do it for a catalog opened otherwise.
void CheckStarCatalog();
// The damage check of another star catalog file than the open one, made
// ahead of its use and said nothing of: opening it later costs one stat.
void PrecheckStarCatalog(DbFileHandle* h);

// Reads star-catalog record `record` into stars (room for kMaxStarsPerRecord).
// Returns the number of stars read: starsPerRecord, fewer when damaged stars
// were left out (the others move up in their order, so a star's number
// record x starsPerRecord + slot is the same for every reader); -1 when the
// catalog is closed or the record cannot be read.
int ReadStarRecord(int record, PackedStar* stars);

// Stars in the open catalog: record count x starsPerRecord; 0 when none is open.
int32_t NumStars();
// Star n of the catalog. Returns its 32-bit identifier; 0 when the catalog is
// closed ("Database Hipparcos isn't open!") or the record cannot be read.
uint32_t GetStarByIndex(uint32_t n, UnpackedStar* out);
// Binary search on the first star of each record. The stars at dec lie in the
// returned record or the one before it. -1 when no catalog is open, dec is
// outside -90..+90 or a record cannot be read.
int FindStarRecordByDec(float dec);
// The search keeps the first stars' declinations of the open catalog; the
// openers of the star catalog call this whenever they open or close one.
void ForgetStarCatalogKeys();
// ---- the open catalog by right-ascension zones ---------------------------------------

constexpr int kRaMinuteZones = 1440;  // one zone per minute of right ascension
// The stars of records first .. end - 1 whose minute of right ascension
// (raHours x 60 + raMinutes) is set in minutes[kRaMinuteZones], as star
// numbers (record x starsPerRecord + slot, as GetStarByIndex takes them) in
// ascending order; the stars of the other minutes are not looked at. On first
// use after the catalog is opened, each band of records is indexed by minute
// and the file is mapped once. False when no catalog is open.
bool StarNumbersInZones(int first, int end, const uint8_t* minutes, std::vector<uint32_t>* out);
// Stars sorted into zones so far in the run (each band counts once, when it
// is first indexed): what the zoom steps and redraws have cost in indexing.
extern long long starsIndexedByZone;
// The memory the kept zone indexes take, in bytes (the mapped files not
// counted: they are the system's file cache).
size_t KeptStarZoneBytes();
// Drops every kept zone index and mapping (a new run, in tests and benchmarks).
void ForgetStarZones();
// The packed star of number n (as ReadStarRecord gives it), from the mapped
// file; false when there is no such star.
bool PackedStarByNumber(uint32_t n, PackedStar* out);

// Lowest and highest declination of a Tycho region, from the Tycho index.
int GetTychoIndexRecord(int region, float* lowest, float* highest);
// The Tycho star with identifier region x 100000 + star. 1 found / 0.
int GetTychoStar(uint32_t id, UnpackedStar* out);

// ---- default (bright) stars --------------------------------------------------------

constexpr int kDefaultStarCount = 1646;
constexpr int kBrightStarListSize = 1648;
constexpr size_t kBrightStarSize = 44;

// A default star as the database stores it (44 bytes; bytes 20..43 are zero).
struct DefaultStarRecord {
  int16_t hr = 0;             // 0  HR number; the file is sorted by it
  int16_t constellation = 0;  // 2  row of constellationTable
  float ra = 0;               // 4  hours
  float dec = 0;              // 8  degrees
  int16_t magnitude = 0;      // 12 magnitude x 16
  int16_t colour = 0;         // 14 colour code
  uint8_t flamsteed = 0;      // 16 Flamsteed number, 0 none
  char greek = 0;             // 17 Greek letter as a symbol-font code ('a' alpha ...), 0 none
  uint8_t greekIndex = 0;     // 18 the 1 of alpha-1, 0 none
  uint8_t spare = 0;          // 19
};
void DefaultStarRecordFromBytes(const uint8_t* in, DefaultStarRecord* out);
void DefaultStarRecordToBytes(const DefaultStarRecord& star, uint8_t* out);
// Right ascension 0..24 hours (24 excluded), declination -90..+90 degrees,
// magnitude -30..+30; no value that is no number.
bool DefaultStarInRange(const DefaultStarRecord& star);

// A bright star in memory: an entry of brightStarList, or a star returned by
// GetHipStar (whose first fields are those of an UnpackedStar).
struct BrightStar {
  int16_t hr = 0;             // HR number (low 16 bits of the identifier for catalog stars)
  int16_t constellation = 0;  // row of constellationTable, -1 none
  FixAngle ra = 0;
  FixAngle dec = 0;
  int16_t magnitude = 0;      // magnitude x 16
  int16_t colour = 0;
  uint8_t flamsteed = 0;
  char greek = 0;
  uint8_t greekIndex = 0;
  uint8_t spare = 0;
  int32_t projected[3] = {};  // written by the chart's projection
  int32_t screenX = 0, screenY = 0;
  int32_t hidden = 0;         // set by the chart; negative: the slot holds no star
};

// The default stars, sorted by HR number; filled once by LoadDefaultStars.
// Slots that hold no star have hidden = -1.
extern BrightStar brightStarList[kBrightStarListSize];
extern int defaultStarsLoaded;

// Default star i (0..1645) as stored. 0 above 1645 or with the database closed
// (silently); "Could not retrieve star record!" / "recId %d" on a failed read.
int GetDefaultStar(int index, DefaultStarRecord* out);
// Loads the default stars into brightStarList once per run; later calls do
// nothing. A star out of range holds no slot (hidden -1, its HR number kept
// for the order), and the file is reported once as damaged. Always 1.
int LoadDefaultStars(int showBusy);

// The star Hipparcos or HR number `number` of the open catalog (Hipparcos with
// 118001..119999 stars open, HR with 9101..9199). Returns the star-catalog
// record searched (the output is filled only when the star was in it), 0 when
// no catalog is open, -1 for a number outside 1..121000, another catalog size,
// a missing index or an index entry that names no record.
int GetHipStar(int32_t number, BrightStar* out);

// ---- bright-star names ---------------------------------------------------------------

struct BrightStarNameRecord {
  char name[18] = {};   // 0 NUL-terminated
  int16_t index = -1;   // 18 entry of brightStarList, -1 none
};
constexpr size_t kBrightStarNameSize = 20;
void BrightStarNameRecordFromBytes(const uint8_t* in, BrightStarNameRecord* out);
void BrightStarNameRecordToBytes(const BrightStarNameRecord& rec, uint8_t* out);

extern int brightStarNameCount;  // N, -1 until first asked

// N: half the records of the name database (names by name, then by HR).
int NumBrightStarNames();
int GetBrightStarName(int index, BrightStarNameRecord* out);
// Index of a record holding the star's name (in the name-sorted half when
// found there), -1 when the star has none.
int FindBrightStarName(int hr, BrightStarNameRecord* out);

// ---- labels ----------------------------------------------------------------------------

// "TYC%u-%u-1" of region (id / 100000) and star (id % 100000): TYC1234-567-1.
void FormatTychoLabel(char* out, size_t size, uint32_t id);
// The name of a Tycho star without a Tycho number (identifier 0): the Tycho
// catalogs built from a source that has none.
extern const char kTychoStarName[];  // "Tycho star"

// File names of the per-call star databases.
extern const char kTychoIndexFile[];     // "noctivane_tycho_idx.ppc"
extern const char kHipIndexFile[];       // "noctivane_hip_110k_idx.ppc"
extern const char kHrIndexFile[];        // "noctivane_hr_idx.ppc"
extern const char kBrightStarNameFile[]; // "noctivane_brightstar.ppc"
