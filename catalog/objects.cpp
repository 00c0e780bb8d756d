/*
 * Gives record-level access to the files of the deep-sky database: the Messier, Caldwell, Herschel
 * and best-NGC lists as fixed tables of record numbers, and the Dreyer descriptions, cross
 * references, object index and constellation lines as byte layouts decoded into structs and
 * encoded back. Searches in the Dreyer, cross-reference and object-index files are binary searches
 * over sorted records. Reads go through ReadRaw, which hands out the handle's record buffer.
 * Values read from files are checked against ranges: catalog, kind and constellation are replaced
 * by their none values, and damaged index entries are dropped once CheckObjectIndex has marked
 * their record. One constellation line set at a time is loaded into a malloc'd buffer shared
 * through globals.
 */
#include "catalog/objects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "state/alert.h"
#include "astro/constellation.h"
#include "catalog/bytes.h"
#include "catalog/damage.h"
#include "catalog/database.h"
#include "catalog/opendb.h"
#include "catalog/stars.h"
#include "catalog/tables.h"

const char kConstellationFile[] = "noctivane_constellation.ppc";

// Rows of three values: the record's unused field, the first star and the second star. There are
// constellationRowCount rows, and the buffer is freed and rebuilt whenever another set loads.
int32_t (*constellationLinesPtr)[3] = nullptr;
int constellationRowCount = 0;
// -1 means no set is loaded. The next LoadConstellation then reads the file whatever set it asks
// for.
int loadedConstellationSet = -1;

// ---- fixed lists: record numbers of the deep-sky database (both editions) ----------

const int16_t messierRecords[kMessierCount] = {
    266, 1066, 774, 848, 831, 915, 926, 938, 897, 880, 982, 871, 864, 914, 1063, 961, 963, 962, 884, 934, 941,
    975, 930, 959, 53, 979, 1016, 965, 1035, 1069, 89, 88, 119, 154, 290, 267, 282, 263, 1067, 1126, 318, 272,
    276, 392, 199, 360, 357, 383, 651, 328, 766, 1113, 743, 985, 1005, 1000, 987, 676, 687, 693, 612, 882,
    748, 726, 519, 521, 401, 678, 968, 977, 1014, 1043, 1045, 124, 1019, 127, 157, 280, 261, 845, 436, 438,
    769, 625, 628, 631, 657, 661, 669, 674, 667, 900, 364, 708, 482, 484, 509, 589, 600, 614, 790, 825, 116,
    680, 487, 601, 858, 504, 562, 87};

// Entry i is the record number of Caldwell i + 1, read through GetCaldwellRecord just as the
// Messier list is.
const int16_t caldwellRecords[kCaldwellCount] = {
    85, 72, 595, 1052, 1, 947, 351, 115, 1127, 131, 1112, 1039, 112, 143, 1011, 1086, 82, 84, 63, 1048, 645,
    1114, 145, 168, 354, 597, 1031, 137, 740, 1091, 5, 688, 1046, 1042, 732, 670, 1029, 672, 348, 520, 1128,
    1049, 1125, 1100, 771, 311, 1036, 408, 304, 306, 14, 703, 449, 373, 1051, 92, 1009, 339, 466, 568, 569,
    93, 1089, 340, 94, 811, 159, 989, 890, 100, 368, 73, 257, 450, 849, 874, 757, 946, 461, 760, 902, 861,
    736, 777, 28, 911, 167, 820, 843, 420, 503, 485, 994, 713, 841, 375, 537, 684, 1129, 38, 992, 35, 281,
    105, 727, 76, 846, 623, 459};

const int16_t bestNgcRecords[kBestNgcCount] = {
    72, 84, 92, 94, 97, 112, 131, 138, 143, 144, 145, 147, 152, 165, 206, 209, 218, 248, 262, 264, 271, 278,
    279, 289, 295, 306, 311, 338, 348, 351, 361, 363, 380, 394, 402, 416, 424, 441, 443, 449, 456, 466, 480,
    489, 495, 502, 513, 522, 527, 544, 555, 564, 576, 581, 592, 593, 597, 606, 620, 629, 632, 640, 645, 659,
    660, 662, 664, 670, 672, 673, 682, 688, 696, 705, 707, 715, 740, 745, 757, 760, 814, 832, 865, 867, 906,
    922, 932, 936, 947, 954, 967, 984, 1001, 1007, 1008, 1011, 1037, 1038, 1039, 1042, 1044, 1048, 1051, 1053,
    1071, 1081, 1086, 1089, 1091, 1114};

// The list has two -1 slots after its kHerschelCount entries. GetHerschelRecord bounds the index
// at kHerschelCount, so those slots are never passed to GetObjectRecord.
const int16_t herschelRecords[kHerschelCount + 2] = {
    72, 78, 80, 83, 84, 87, 90, 92, 93, 94, 96, 98, 106, 107, 110, 112, 113, 114, 115, 117, 118, 119, 121,
    122, 126, 128, 129, 130, 131, 134, 137, 138, 139, 143, 144, 145, 146, 147, 151, 152, 153, 155, 156, 158,
    166, 176, 193, 202, 209, 210, 212, 215, 218, 221, 236, 239, 248, 252, 258, 262, 264, 268, 270, 274, 277,
    278, 279, 286, 287, 289, 291, 293, 294, 295, 297, 300, 301, 306, 308, 312, 313, 316, 317, 322, 324, 326,
    329, 331, 333, 335, 336, 337, 339, 340, 342, 343, 348, 349, 351, 354, 355, 356, 357, 358, 361, 363, 369,
    370, 372, 373, 374, 377, 380, 383, 385, 386, 390, 391, 394, 400, 402, 406, 407, 408, 409, 411, 413, 416,
    418, 424, 428, 429, 431, 432, 433, 438, 441, 443, 449, 453, 454, 455, 456, 457, 458, 460, 463, 464, 466,
    467, 473, 475, 477, 480, 486, 487, 489, 490, 492, 493, 495, 496, 497, 499, 502, 504, 511, 513, 514, 515,
    516, 517, 518, 520, 522, 523, 524, 525, 526, 527, 530, 534, 535, 540, 541, 544, 546, 548, 549, 551, 554,
    555, 556, 557, 558, 560, 561, 562, 563, 564, 565, 566, 567, 568, 570, 572, 575, 576, 577, 581, 583, 584,
    585, 586, 588, 590, 592, 593, 598, 599, 601, 602, 605, 606, 607, 608, 611, 612, 613, 617, 619, 620, 621,
    622, 630, 632, 635, 637, 639, 640, 643, 644, 645, 646, 649, 652, 654, 655, 656, 659, 660, 662, 663, 664,
    665, 666, 667, 668, 670, 672, 675, 680, 681, 686, 688, 689, 691, 695, 696, 697, 698, 699, 700, 703, 704,
    705, 707, 711, 712, 715, 719, 723, 728, 730, 731, 733, 737, 739, 740, 745, 747, 767, 771, 775, 782, 787,
    788, 792, 793, 794, 797, 798, 799, 803, 804, 809, 810, 811, 814, 824, 825, 828, 832, 837, 847, 853, 858,
    865, 870, 873, 875, 886, 887, 888, 891, 893, 901, 903, 904, 906, 913, 918, 920, 922, 923, 934, 935, 936,
    937, 939, 945, 947, 948, 950, 952, 953, 956, 964, 966, 967, 969, 970, 972, 976, 984, 996, 997, 1001, 1003,
    1007, 1010, 1011, 1012, 1013, 1020, 1026, 1029, 1033, 1034, 1036, 1037, 1038, 1039, 1048, 1049, 1050,
    1051, 1057, 1060, 1065, 1070, 1073, 1076, 1081, 1083, 1086, 1090, 1091, 1094, 1098, 1100, 1102, 1108,
    1114, 1115, 1116, 1117, 1121, 1122, 1125, -1, -1};

// ---- values read from files ------------------------------------------------------------

void SanitizeObjectRecord(ObjectRecord* o) {
  if (!o) return;
  // Fields used as table indices get their none values when out of range, instead of carrying file
  // values past their tables.
  if (o->catalog < 0 || o->catalog >= kCatalogCount) o->catalog = kNoCatalog;
  if (o->kind < 0 || o->kind >= kObjectKindCount) o->kind = kNoKind;
  if (o->constellation < 0 || o->constellation >= kConstellationCount) o->constellation = kNoConstellation;
}

// A record with an empty name and a place of exactly 0h, 0° is a slot that holds no object.
bool IsPlaceholderObject(const ObjectRecord& o) { return o.name[0] == '\0' && o.ra == 0.0f && o.dec == 0.0f; }

namespace {
// A size of zero, a negative size and any size at or above kObjectSizeFloorArcmin pass. A positive
// size below the floor fails, and so do infinities and NaN.
bool SizeInRange(float size) { return std::isfinite(size) && !(size > 0.0f && size < kObjectSizeFloorArcmin); }
}  // namespace

bool ObjectRecordInRange(const ObjectRecord& o) {
  // Comparisons with a value that is no number fail.
  return o.ra >= 0.0f && o.ra < 24.0f && o.dec >= -90.0f && o.dec <= 90.0f && o.magnitude >= -30.0f &&
         o.magnitude <= 100.0f && SizeInRange(o.size1) && SizeInRange(o.size2);
}

namespace {

int GetListRecord(const int16_t* list, int count, int index, ObjectRecord* out) {
  // An out-of-range index returns 0 before the list is read.
  if (index < 0 || index >= count) return 0;
  return GetObjectRecord(list[index], out);
}

// Reads record index of an open pair into its handle's buffer; the record
// size is the file's own.
const uint8_t* ReadRaw(DbSlotPair* pair, int index) {
  DbFileHandle* h = pair->fileSlot;
  // Gives null for a closed file, an index outside the file or a nonzero status from
  // DbFileGetRecord.
  if (!h || index < 0 || index >= DbFileNumRecords(h)) return nullptr;
  uint8_t* rec = nullptr;
  if (DbFileGetRecord(h, static_cast<uint16_t>(index), &rec) != 0) return nullptr;
  return rec;
}

// A text field of `width` bytes, cut to room - 1 characters and terminated.
void CopyField(char* dst, size_t room, const uint8_t* p, size_t width) {
  size_t n = 0;
  while (n < width && n + 1 < room && p[n] != 0) ++n;
  if (n == width && n > 0) --n;  // a field without its NUL ends one byte early
  std::memcpy(dst, p, n);
  dst[n] = '\0';
}

}  // namespace

int GetMessierRecord(int index, ObjectRecord* out) { return GetListRecord(messierRecords, kMessierCount, index, out); }
int GetCaldwellRecord(int index, ObjectRecord* out) {
  return GetListRecord(caldwellRecords, kCaldwellCount, index, out);
}
int GetHerschelRecord(int index, ObjectRecord* out) {
  return GetListRecord(herschelRecords, kHerschelCount, index, out);
}
int GetBestNgcRecord(int index, ObjectRecord* out) { return GetListRecord(bestNgcRecords, kBestNgcCount, index, out); }

// ---- Dreyer descriptions ----------------------------------------------------------------

void DreyerRecordFromBytes(const uint8_t* in, size_t size, DreyerRecord* out) {
  *out = DreyerRecord{};
  if (size < 8) return;
  out->catalog = GetI32(in);
  out->number = GetI32(in + 4);
  if (size > 8) CopyField(out->text, sizeof out->text, in + 8, size - 8);
}

void DreyerRecordToBytes(const DreyerRecord& rec, uint8_t* out, size_t size) {
  std::memset(out, 0, size);
  if (size < 8) return;
  PutI32(out, rec.catalog);
  PutI32(out + 4, rec.number);
  size_t n = strnlen(rec.text, sizeof rec.text);
  // At least one zero byte is kept at the end of the record: with a size of 40, at most 31
  // characters of text are written and byte 39 stays 0.
  if (n > size - 9) n = size > 9 ? size - 9 : 0;
  std::memcpy(out + 8, rec.text, n);
}

int GetDreyerDesc(int32_t catalog, int32_t number, char* out) {
  if (!out) return 0;
  out[0] = '\0';
  DbFileHandle* h = dreyerDatabasePtr.fileSlot;
  if (!h || h->recordSize < 8) return 0;
  int count = DbFileNumRecords(h);
  // Record 0 is never compared, so a file of one record holds nothing to find.
  if (count <= 1) return 0;
  int low = 1, high = count - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    const uint8_t* rec = ReadRaw(&dreyerDatabasePtr, mid);
    if (!rec) {
      ShowAlert("Error during Dreyer description search", "");
      return 0;
    }
    DreyerRecord d;
    DreyerRecordFromBytes(rec, h->recordSize, &d);
    // The file must be sorted by catalog, then by number. Example: when the target is catalog 2,
    // number 50, a record of catalog 2, number 70 moves high below mid.
    int cmp = d.catalog != catalog ? (d.catalog > catalog ? 1 : -1) : d.number != number ? (d.number > number ? 1 : -1) : 0;
    if (cmp == 0) {
      // out must hold kDreyerTextSize bytes.
      std::snprintf(out, kDreyerTextSize, "%s", d.text);
      return 1;
    }
    if (cmp > 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return 0;
}

// ---- cross references ---------------------------------------------------------------------

void CrossRefRecordFromBytes(const uint8_t* in, size_t size, CrossRefRecord* out) {
  *out = CrossRefRecord{};
  // Layout: catalog as int16 at 0, the three other catalogs as int16 at 2, 4 and 6, number as
  // int32 at 8, the three other numbers as int32 at 12, 16 and 20, and the name from byte 24.
  if (size < 24) return;
  out->catalog = GetI16(in);
  for (int i = 0; i < 3; ++i) {
    out->catalogs[i] = GetI16(in + 2 + 2 * i);
    out->numbers[i] = GetI32(in + 12 + 4 * i);
  }
  out->number = GetI32(in + 8);
  if (size > 24) CopyField(out->name, sizeof out->name, in + 24, size - 24);
}

void CrossRefRecordToBytes(const CrossRefRecord& rec, uint8_t* out, size_t size) {
  std::memset(out, 0, size);
  if (size < 24) return;
  PutI16(out, rec.catalog);
  for (int i = 0; i < 3; ++i) {
    PutI16(out + 2 + 2 * i, rec.catalogs[i]);
    PutI32(out + 12 + 4 * i, rec.numbers[i]);
  }
  PutI32(out + 8, rec.number);
  size_t n = strnlen(rec.name, sizeof rec.name);
  // As for Dreyer records, one zero byte is kept at the end of the record.
  if (n > size - 25) n = size > 25 ? size - 25 : 0;
  std::memcpy(out + 24, rec.name, n);
}

int CrossRefSearch(int32_t catalog, int32_t number, int16_t* catalogs, int32_t* numbers, int wanted, char* name,
                   int length) {
  if (name && length > 0) name[0] = '\0';
  DbFileHandle* h = crossRefDatabasePtr.fileSlot;
  if (!h || h->recordSize < 24) return 0;
  int count = DbFileNumRecords(h);
  if (count <= 1) return 0;
  // The catalog is compared at the 16-bit width of the stored field.
  const int16_t key = static_cast<int16_t>(catalog);
  // The chart looks names up for every bright star it draws: the table is
  // searched in memory where it could be read whole.
  const uint8_t* table = DbFileAllRecords(h);
  auto compare = [&](const uint8_t* raw) {
    const int16_t c = GetI16(raw);
    const int32_t n = GetI32(raw + 8);
    return c != key ? (c > key ? 1 : -1) : n != number ? (n > number ? 1 : -1) : 0;
  };
  // Unlike the Dreyer search, record 0 takes part.
  int low = 0, high = count - 1;
  CrossRefRecord rec;
  bool found = false;
  while (low <= high) {
    int mid = (low + high) / 2;
    const uint8_t* raw =
        table != nullptr ? table + static_cast<size_t>(mid) * h->recordSize : ReadRaw(&crossRefDatabasePtr, mid);
    if (!raw) {
      ShowAlert("Error during Cross Ref search", "");
      return 0;
    }
    const int cmp = compare(raw);
    if (cmp == 0) {
      CrossRefRecordFromBytes(raw, h->recordSize, &rec);
      found = true;
      break;
    }
    if (cmp > 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  if (!found) return 0;
  int result = 0;
  // Example: a stored "Alpha X" (7 characters) with length 15 copies 6 characters, "Alpha ", and
  // the blank loop then trims it to "Alpha". With length 4, only "Alp" remains.
  if (name && length > 0 && rec.name[0] != '\0') {
    // The stored names carry one trailing character, which is dropped.
    size_t n = std::strlen(rec.name);
    if (n > static_cast<size_t>(length)) n = static_cast<size_t>(length);
    std::memcpy(name, rec.name, n - 1);
    name[n - 1] = '\0';
    // A name cut to the record's room can end in a blank.
    while (n > 1 && name[n - 2] == ' ') name[--n - 1] = '\0';
    result = 1;
  }
  // The result is 1 whenever both arrays are given, even if every slot was skipped. Skipped slots
  // keep the caller's values, so the callers in this program zero their arrays first.
  if (catalogs && numbers) {
    for (int i = 0; i < 3 && i < wanted; ++i) {
      int16_t c = rec.catalogs[i];
      if (c <= 0 || c >= kCatalogCount) continue;  // none, or no catalog of the table
      catalogs[i] = c;
      numbers[i] = rec.numbers[i];
    }
    result = 1;
  }
  return result;
}

// ---- object index --------------------------------------------------------------------------

namespace {

constexpr size_t kObjectIndexEntrySize = 20;
// The index stores places truncated from hours and degrees: a few units of
// slack at the ends of the ranges.
constexpr FixAngle kFixSlack = 16;

// Layout of a 20-byte entry: number as int32, catalog as int16, record number as int16, ra and dec
// as int32, kind as uint16 and magnitude as int16.
void ObjectIndexEntryFromBytes(const uint8_t* p, ObjectIndexEntry* out) {
  ObjectIndexEntry& e = *out;
  e.number = GetI32(p);
  e.catalog = GetI16(p + 4);
  e.recordNumber = GetI16(p + 6);
  e.ra = GetI32(p + 8);
  e.dec = GetI32(p + 12);
  e.kind = GetU16(p + 16);
  e.magnitude = GetI16(p + 18);
  if (e.catalog < 0 || e.catalog >= kCatalogCount) e.catalog = static_cast<int16_t>(kNoCatalog);
  // kind is unsigned, so only its upper bound needs a check.
  if (e.kind >= kObjectKindCount) e.kind = static_cast<uint16_t>(kNoKind);
}

// Adapts the struct check to the raw-entry callback that CheckDamagedRecords takes.
bool ObjectIndexEntryBytesInRange(const uint8_t* p) {
  ObjectIndexEntry e;
  ObjectIndexEntryFromBytes(p, &e);
  return ObjectIndexEntryInRange(e);
}

}  // namespace

void ObjectIndexRecordFromBytes(const uint8_t* in, ObjectIndexRecord* out) {
  for (int i = 0; i < kObjectIndexEntries; ++i) ObjectIndexEntryFromBytes(in + kObjectIndexEntrySize * i, &out->entries[i]);
  // Every slot is decoded. ReadObjectIndexRecord lowers count when it drops damaged entries.
  out->count = kObjectIndexEntries;
}

bool ObjectIndexEntryInRange(const ObjectIndexEntry& e) {
  // Only the place and a lower magnitude bound are checked, so an entry with a wrong number or
  // kind still counts as usable.
  return e.ra >= 0 && e.ra <= kFixFullTurn + kFixSlack && e.dec >= -kFixHalfPi - kFixSlack &&
         e.dec <= kFixHalfPi + kFixSlack && e.magnitude >= -300;
}

void ObjectIndexRecordToBytes(const ObjectIndexRecord& rec, uint8_t* out) {
  for (int i = 0; i < kObjectIndexEntries; ++i) {
    uint8_t* p = out + 20 * i;
    const ObjectIndexEntry& e = rec.entries[i];
    PutI32(p, e.number);
    PutI16(p + 4, e.catalog);
    PutI16(p + 6, e.recordNumber);
    PutI32(p + 8, e.ra);
    PutI32(p + 12, e.dec);
    PutU16(p + 16, e.kind);
    PutI16(p + 18, e.magnitude);
  }
}

void CheckObjectIndex() {
  DbFileHandle* h = objectIndexDatabasePtr.fileSlot;
  if (!h || h->recordSize < kObjectIndexRecordSize) return;
  // The per-entry check goes to the shared damage checker. A missing file or short records are
  // skipped, so no record gets marked.
  CheckDamagedRecords(h, kObjectIndexEntries, kObjectIndexEntrySize, ObjectIndexEntryBytesInRange, "entry",
                      "entries");
}

int ReadObjectIndexRecord(int record, ObjectIndexRecord* out) {
  DbFileHandle* h = objectIndexDatabasePtr.fileSlot;
  if (!out || !h || h->recordSize < kObjectIndexRecordSize) return 0;
  // The check runs once per file before its first read, so RecordDamaged already has an answer for
  // this record.
  if (!h->damageChecked) CheckObjectIndex();
  const uint8_t* raw = ReadRaw(&objectIndexDatabasePtr, record);
  if (!raw) return 0;
  ObjectIndexRecordFromBytes(raw, out);
  // Only a record the check marked has entries to leave out.
  if (RecordDamaged(h, record)) {
    int n = 0;
    // Compaction keeps the usable entries in their order. count can reach 0 when a whole record is
    // damaged.
    for (int i = 0; i < kObjectIndexEntries; ++i)
      if (ObjectIndexEntryInRange(out->entries[i])) out->entries[n++] = out->entries[i];
    out->count = n;
  }
  return 1;
}

namespace {

// The declination of a record whose first entry is damaged: its first usable
// entry's, else the last usable one of a record before it, else the south pole.
FixAngle UsableFirstIndexDec(int record) {
  ObjectIndexRecord rec;
  // The walk goes backwards and includes record 0, which the declination search itself never
  // probes.
  for (int r = record; r >= 0; --r) {
    if (!ReadObjectIndexRecord(r, &rec) || rec.count == 0) continue;
    return rec.entries[r == record ? 0 : rec.count - 1].dec;
  }
  return -kFixHalfPi;
}

}  // namespace

// Records are ordered by the declination of their first entry, and records 1..count-1 are
// searched. When the range empties, the last probed record is returned, which can be the one just
// above or just below the record whose span holds dec. A file of one record gives 0.
int FindObjectIndexByDec(FixAngle dec) {
  DbFileHandle* h = objectIndexDatabasePtr.fileSlot;
  if (!h) return -1;
  int count = DbFileNumRecords(h);
  if (count <= 1) return 0;
  int low = 1, high = count - 1;
  for (;;) {
    int mid = (low + high) / 2;
    const uint8_t* raw = h->recordSize >= kObjectIndexRecordSize ? ReadRaw(&objectIndexDatabasePtr, mid) : nullptr;
    if (!raw) {
      char line[64];
      std::snprintf(line, sizeof line, "Can't find Object record number %d", mid);
      ShowAlert(line, "");
      return -1;
    }
    ObjectIndexEntry entry;
    ObjectIndexEntryFromBytes(raw, &entry);
    // A damaged first entry takes its declination from UsableFirstIndexDec, so the ordering test
    // still has a value.
    const FixAngle first = ObjectIndexEntryInRange(entry) ? entry.dec : UsableFirstIndexDec(mid);
    if (dec == first) return mid;
    if (dec < first)
      high = mid - 1;
    else
      low = mid + 1;
    if (low > high) return mid;
  }
}

// ---- Mars features ---------------------------------------------------------------------------

int FindMarsFeatureRun(int kind, int* first, int* count) {
  // A kind of -1 gives the whole table: first 0, count total, result 0. A kind with no record also
  // leaves first 0 and count total, but the result is -1.
  int total = NumMarsRecords();
  int start = 0, run = total;
  int result = -1;
  if (kind == -1) {
    result = 0;
  } else {
    MarsFeatureRecord rec;
    int i = 0;
    for (; i < total; ++i)
      if (GetMarsRecord(i, &rec) && rec.kind == kind) break;
    if (i < total) {
      start = i;
      run = 0;
      // Only consecutive records are counted. The run ends at the first record of another kind or
      // the first unreadable one, so records of the kind placed later are not included.
      while (i < total && GetMarsRecord(i, &rec) && rec.kind == kind) {
        ++run;
        ++i;
      }
      result = start;
    }
  }
  if (first) *first = start;
  if (count) *count = run;
  return result;
}

// ---- constellation lines -----------------------------------------------------------------------

void ConstellationLineFromBytes(const uint8_t* in, ConstellationLineRecord* out) {
  // Layout: four int16 values, for set, unused, first star and second star.
  out->set = GetI16(in);
  out->unused = GetI16(in + 2);
  out->firstStar = GetI16(in + 4);
  out->secondStar = GetI16(in + 6);
}

void ConstellationLineToBytes(const ConstellationLineRecord& rec, uint8_t* out) {
  PutI16(out, rec.set);
  PutI16(out + 2, rec.unused);
  PutI16(out + 4, rec.firstStar);
  PutI16(out + 6, rec.secondStar);
}

int LoadConstellation(int set) {
  // Asking again for the loaded set only reports whether rows are present; the file is not read.
  if (set == loadedConstellationSet) return constellationRowCount > 0 ? 1 : 0;
  if (set != 0 && set != 1) return 0;
  // The set is recorded before the file is opened, so a failed load of that set returns 0 from the
  // cache until FreeConstellationBuffer resets it.
  loadedConstellationSet = set;
  // The old buffer is freed before the read, so row pointers taken from an earlier load must not
  // be kept across a load of another set.
  std::free(constellationLinesPtr);
  constellationLinesPtr = nullptr;
  constellationRowCount = 0;

  DbSlotPair pair;
  if (!DbOpen(&pair, DbTypeCode("pl64"), kCreatorQRW1, kDbReadOnly, kDataFolder, kConstellationFile)) {
    ShowAlert("Could not find noctivane_constellation.ppc", "Please verify your configuration.");
    return 0;
  }
  // The lines of the set, as many as the file holds (bounded); a line of no
  // set or whose stars are not in the default-star list is damaged.
  std::vector<ConstellationLineRecord> lines;
  int count = static_cast<int>(DbNumRecords(&pair, 1));
  int damaged = 0;
  // Lines beyond kMaxConstellationRows are not read. Lines of the other set are validated but
  // dropped.
  for (int i = 0; i < count && static_cast<int>(lines.size()) < kMaxConstellationRows; ++i) {
    uint8_t bytes[kConstellationLineSize];
    if (!DbReadRecord(&pair, static_cast<uint16_t>(i), bytes, sizeof bytes)) continue;
    ConstellationLineRecord rec;
    ConstellationLineFromBytes(bytes, &rec);
    // A line naming a set other than 0 or 1, or a star outside the default-star list, counts as
    // damaged and is skipped.
    if ((rec.set != 0 && rec.set != 1) || rec.firstStar < 0 || rec.firstStar >= kDefaultStarCount ||
        rec.secondStar < 0 || rec.secondStar >= kDefaultStarCount) {
      ++damaged;
      continue;
    }
    if (rec.set == set) lines.push_back(rec);
  }
  // The path is copied before DbClose, because the report needs it after the file is closed.
  const std::string path = pair.fileSlot->path;
  DbClose(&pair);
  ReportDamagedFile(path, damaged, "line", "lines");
  if (lines.empty()) return 0;
  constellationLinesPtr = static_cast<int32_t(*)[3]>(std::calloc(lines.size(), sizeof(int32_t[3])));
  if (!constellationLinesPtr) {
    ShowAlert("Can't allocate constellation buffer", "");
    return 0;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // The unused field is carried into the first column of each row.
    constellationLinesPtr[i][0] = lines[i].unused;
    constellationLinesPtr[i][1] = lines[i].firstStar;
    constellationLinesPtr[i][2] = lines[i].secondStar;
  }
  constellationRowCount = static_cast<int>(lines.size());
  return 1;
}

void FreeConstellationBuffer() {
  std::free(constellationLinesPtr);
  constellationLinesPtr = nullptr;
  constellationRowCount = 0;
  // Resetting the set to -1 makes the next load read the file again, even for the set that was
  // loaded.
  loadedConstellationSet = -1;  // the next load reads the file again
}
