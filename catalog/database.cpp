/*
 * Opens the program's databases into global slot pairs and reads and writes their records through
 * the file layer. Every typed accessor copies a record's bytes into a local buffer and decodes
 * them with the record module. For objects, comets and Moon and Mars features, the accessor also
 * refuses a record whose fields are out of range. The Check functions run the one-pass damage
 * check on an open file, so they must follow DbOpen. A reader of a closed database says so once
 * per opening through closedSaid, which opening and DbClose reset.
 */
#include "catalog/database.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "catalog/damage.h"
#include "catalog/objects.h"
#include "catalog/tables.h"

// Each starts with no file; only a successful open sets a slot's fileSlot.
DbSlotPair defaultStarDatabasePtr, starCatalogDatabasePtr, objectDatabasePtr, userObjectDatabasePtr,
    moonDatabasePtr, marsDatabasePtr, dreyerDatabasePtr, cometDatabasePtr, satelliteDatabasePtr,
    objectIndexDatabasePtr, crossRefDatabasePtr, tychoIndexDatabasePtr;

namespace {
// Clears the pair before trying, so a failed open leaves it closed; sayRefusal decides whether a
// refused file is reported here. Returns 1 with fileSlot set, 0 otherwise.
int OpenSlots(DbSlotPair* pair, int mode, const char* folder, const char* name, bool sayRefusal) {
  if (!pair) return 0;
  pair->storeSlot = nullptr;
  pair->fileSlot = nullptr;
  pair->closedSaid = false;
  // The path is built in the shared txtBuffer; a null folder or name counts as empty.
  int n = std::snprintf(txtBuffer, sizeof txtBuffer, "%s%s", folder ? folder : "", name ? name : "");
  if (n < 0 || static_cast<size_t>(n) >= sizeof txtBuffer) return 0;  // a cut path names another file
  DbFileHandle* h = nullptr;
  // Mode 0 asks for the read-only program file; any other mode asks for the user's writable copy.
  if (DbFileOpen(0, txtBuffer, mode == 0 ? kDbReadOnly : kDbWritableCopy, &h) != 0) {
    // A missing file is the user's choice (a catalog not installed); one that
    // is there and refused is said.
    if (sayRefusal) ReportRefusedFile(DbFileLastOpenFailure());
    return 0;
  }
  // True only when the open capped the count, because the header promised more records than the
  // handle lets be read.
  if (h->headerCount > h->recordCount) ReportUnreadRecords(h->path, h->headerCount, h->recordCount);
  pair->fileSlot = h;
  return 1;
}
}  // namespace

// type and creator take no part in the open, here or in DbOpenUnsaid.
int DbOpen(DbSlotPair* pair, uint32_t type, uint32_t creator, int mode, const char* folder, const char* name) {
  return OpenSlots(pair, mode, folder, name, true);
}

int DbOpenUnsaid(DbSlotPair* pair, uint32_t type, uint32_t creator, int mode, const char* folder, const char* name) {
  return OpenSlots(pair, mode, folder, name, false);
}

// Clears the pair too, so the next reader that finds it closed says so once again.
void DbClose(DbSlotPair* pair) {
  if (!pair) return;
  if (pair->fileSlot) DbFileCloseDatabase(pair->fileSlot);
  pair->fileSlot = nullptr;
  pair->storeSlot = nullptr;
  pair->closedSaid = false;
}

uint32_t DbNumRecords(const DbSlotPair* pair, uint32_t multiplier) {
  if (!pair || !pair->fileSlot) return 0;
  // The file count is 16-bit, and the product is taken in 32 bits: 1000 records with multiplier 3
  // give 3000.
  return static_cast<uint32_t>(DbFileNumRecords(pair->fileSlot)) * multiplier;
}

int DbReadRecord(DbSlotPair* pair, uint16_t index, void* dest, uint32_t size) {
  if (!pair || !pair->fileSlot || !dest) return 0;
  uint8_t* rec = nullptr;
  // The file layer refuses an index at or past the record count.
  if (DbFileGetRecord(pair->fileSlot, index, &rec) != 0 || !rec) return 0;
  // The bytes are copied out at once, because rec is the handle's one buffer, which the next read
  // of the file overwrites.
  uint32_t have = pair->fileSlot->recordSize;
  uint32_t n = size < have ? size : have;
  std::memcpy(dest, rec, n);
  // Example: a 60-byte record read into 64 bytes copies 60 and zeroes the last 4; a longer record
  // is cut to size.
  if (n < size) std::memset(static_cast<uint8_t*>(dest) + n, 0, size - n);
  DbReleaseRecord(rec);
  return 1;
}

int DbWriteRecord(DbSlotPair* pair, uint16_t index, const void* data, uint32_t size) {
  // A pair with only a store slot passes this alert but returns 0 below, since writes go only to a
  // file.
  if (!pair || (!pair->fileSlot && !pair->storeSlot)) {
    ShowAlert("Database isn't open!", "");
    return 0;
  }
  DbFileHandle* h = pair->fileSlot;
  if (!h) return 0;
  // Appending first adds a zeroed record at the end and raises the header's count, then writes the
  // data into it.
  if (index == kDbAppend) {
    uint16_t fresh = 0;
    if (!DbFileNewRecord(h, &fresh, size)) return 0;  // nothing is written over an existing record
    index = fresh;
  }
  // The index is not checked against the count here; a size shorter than the record leaves the
  // record's tail as it was.
  int failed = DbFileWriteRecord(h, index, data, size);
  // Releasing does nothing in the file layer, and its result is not used.
  DbFileReleaseRecord(h, index, 1);
  return failed ? 0 : 1;
}

int DbDeleteRecord(DbSlotPair* pair, int index, int count) {
  if (!pair) return 0;
  if (!pair->fileSlot && !pair->storeSlot) {
    ShowAlert("Database isn't open!", "");
    return 0;
  }
  DbFileHandle* h = pair->fileSlot;
  if (!h) return 0;
  int n = DbFileNumRecords(h);
  // An index outside the records is no error: the file stays as it is and 1 is returned.
  if (index >= 0 && index < n && n >= 1) {
    // Removal rewrites the whole file and is refused on a read-only handle.
    if (DbFileRemoveRecord(h, static_cast<uint16_t>(index)) != 0) return 0;
    DbFileMoveRecord(h, static_cast<uint16_t>(index), count);
  }
  return 1;
}

int DbGetVersion(const DbSlotPair* pair, uint16_t* version) {
  // Cleared first, so a closed database reports version 0.
  if (version) *version = 0;
  if (!pair || !pair->fileSlot) return 0;
  uint16_t v = 0;
  // The file's 32-bit version comes back cut to 16 bits.
  DbFileGetInfo(pair->fileSlot, &v, nullptr);
  if (version) *version = v;
  return 1;
}

namespace {
// A reader of a database that is not open says so once; the forms that read
// on every drawing (the chart) then go on without its records instead of
// raising the box again on each one.
bool SayNotOpen(DbSlotPair* pair, const char* text) {
  // An open database is never reported here and goes on to be read.
  if (pair->fileSlot) return false;
  if (!pair->closedSaid) {
    pair->closedSaid = true;
    ShowAlert(text, "");
  }
  return true;
}
}  // namespace

// Counts a store slot as open too, whereas the readers look only at the file slot.
int IsStarCatalogOpen() { return starCatalogDatabasePtr.fileSlot || starCatalogDatabasePtr.storeSlot ? 1 : 0; }

void DbErrorStub() {}

// ---- damaged records ------------------------------------------------------------

namespace {

// Uses the same decode and range test as GetObjectRecord, so a record flagged in the pass is also
// refused when read.
bool ObjectBytesInRange(const uint8_t* bytes) {
  // Every layout has the place, the magnitude and the sizes in its first 40 bytes.
  ObjectRecord rec;
  ObjectRecordFromBytes(bytes, &rec, kObjectStoredSize);
  return ObjectRecordInRange(rec);
}

bool MoonBytesInRange(const uint8_t* bytes) {
  MoonFeatureRecord rec;
  MoonFeatureRecordFromBytes(bytes, &rec);
  return MoonFeatureRecordInRange(rec);
}

bool MarsBytesInRange(const uint8_t* bytes) {
  MarsFeatureRecord rec;
  MarsFeatureRecordFromBytes(bytes, &rec);
  return MarsFeatureRecordInRange(rec);
}

bool CometBytesInRange(const uint8_t* bytes) {
  CometRecord rec;
  CometRecordFromBytes(bytes, &rec);
  return CometRecordInRange(rec);
}

}  // namespace

// One entry per record, of the stored object size; a record shorter than that is not checked at
// all, and the result is 0.
int CheckObjectDatabase(DbSlotPair* pair) {
  if (!pair || !pair->fileSlot) return 0;
  return CheckDamagedRecords(pair->fileSlot, 1, kObjectStoredSize, ObjectBytesInRange, "record", "records");
}

// Each open feature file is checked and reported on its own; the sum adds both files' damaged
// entries, and a closed file adds nothing.
int CheckFeatureDatabases() {
  int damaged = 0;
  if (moonDatabasePtr.fileSlot)
    damaged += CheckDamagedRecords(moonDatabasePtr.fileSlot, 1, kMoonFeatureRecordSize, MoonBytesInRange, "feature",
                                   "features");
  if (marsDatabasePtr.fileSlot)
    damaged += CheckDamagedRecords(marsDatabasePtr.fileSlot, 1, kMarsFeatureRecordSize, MarsBytesInRange, "feature",
                                   "features");
  return damaged;
}

int CheckCometDatabase() {
  if (!cometDatabasePtr.fileSlot) return 0;
  return CheckDamagedRecords(cometDatabasePtr.fileSlot, 1, kCometRecordSize, CometBytesInRange, "record", "records");
}

// ---- comets -------------------------------------------------------------------

uint16_t NumComets() { return static_cast<uint16_t>(DbNumRecords(&cometDatabasePtr, 1)); }

int GetCometData(uint16_t index, CometRecord* out) {
  if (!out) return 0;
  *out = CometRecord{};
  if (!cometDatabasePtr.fileSlot) return 0;
  uint8_t bytes[kCometRecordSize];
  // The index is not checked against NumComets here; the file layer refuses one past the end, and
  // the alert names it.
  if (!DbReadRecord(&cometDatabasePtr, index, bytes, sizeof bytes)) {
    char line[80];
    std::snprintf(line, sizeof line, "GetCometData: Could not retrieve comet record! %d", index);
    ShowAlert(line, "");
    return 0;
  }
  CometRecordFromBytes(bytes, out);
  // A record out of range is cleared and stands for no comet.
  if (!CometRecordInRange(*out)) {
    *out = CometRecord{};
    return 0;
  }
  return 1;
}

int WriteCometRecord(uint16_t index, const CometRecord* rec) {
  if (!rec) return 0;
  // Only kDbAppend may grow the file: an index at or past the count is refused before anything is
  // written.
  if (index != kDbAppend && index >= NumComets()) return 0;  // no record there to overwrite
  uint8_t bytes[kCometRecordSize];
  CometRecordToBytes(*rec, bytes);
  return DbWriteRecord(&cometDatabasePtr, index, bytes, sizeof bytes);
}

int DeleteCometRecord(int index) { return DbDeleteRecord(&cometDatabasePtr, index, 1); }

namespace {
// The whole record list of an open database written to a copy that replaces
// the file. -> 1 when the copy took the file's place.
template <typename Record>
int ReplaceAllRecords(DbFileHandle* h, const Record* records, size_t count, size_t recordSize,
                      void (*toBytes)(const Record&, uint8_t*)) {
  // Refuses more records than 16-bit indexes reach, and a null list with a nonzero count; a count
  // of 0 empties the database.
  if (!h || count > 0xFFFF || (count > 0 && !records)) return 0;
  // Records are laid end to end: 3 records of 40 bytes make 120 bytes, with record i at i * 40.
  std::vector<uint8_t> bytes(count * recordSize);
  for (size_t i = 0; i < count; ++i) toBytes(records[i], bytes.data() + i * recordSize);
  // The file layer refuses a record size other than the file's own, so the list must use the
  // file's layout.
  return DbFileReplaceRecords(h, static_cast<uint32_t>(recordSize), bytes.data(), static_cast<uint32_t>(count)) == 0
             ? 1
             : 0;
}
}  // namespace

int ReplaceCometRecords(const CometRecord* records, size_t count) {
  return ReplaceAllRecords(cometDatabasePtr.fileSlot, records, count, kCometRecordSize, CometRecordToBytes);
}

// ---- satellites -----------------------------------------------------------------

uint16_t NumSatellites() { return static_cast<uint16_t>(DbNumRecords(&satelliteDatabasePtr, 1)); }

int GetSatelliteRecord(uint16_t index, SatelliteRecord* out) {
  if (!out) return 0;
  // A closed database is said once per opening, not on each call.
  if (SayNotOpen(&satelliteDatabasePtr, "Satellite database isn't open!")) return 0;
  uint8_t bytes[kSatelliteRecordSize];
  // Any read failure, a bad index among them, raises an alert on every call.
  if (!DbReadRecord(&satelliteDatabasePtr, index, bytes, sizeof bytes)) {
    ShowAlert("Could not retrieve satellite record!", "");
    return 0;
  }
  // Satellite records get no range test, so whatever bytes the file holds are decoded.
  SatelliteRecordFromBytes(bytes, out);
  return 1;
}

int WriteSatelliteRecord(uint16_t index, const SatelliteRecord* rec) {
  if (!rec) return 0;
  uint8_t bytes[kSatelliteRecordSize];
  SatelliteRecordToBytes(*rec, bytes);
  return DbWriteRecord(&satelliteDatabasePtr, index, bytes, sizeof bytes);
}

int DeleteSatelliteRecord(int index) { return DbDeleteRecord(&satelliteDatabasePtr, index, 1); }

int ReplaceSatelliteRecords(const SatelliteRecord* records, size_t count) {
  return ReplaceAllRecords(satelliteDatabasePtr.fileSlot, records, count, kSatelliteRecordSize,
                           SatelliteRecordToBytes);
}

int SortSatellites() {
  // The records keep the order in which they were written.
  if (!satelliteDatabasePtr.fileSlot) return 0;
  // Sorting does nothing in the file layer; an open file always gets 1.
  DbMemSortStub();
  return 1;
}

// A byte comparison by strcmp, so case counts: "B" sorts before "a".
int16_t CompareNames(const char* a, const char* b) { return static_cast<int16_t>(std::strcmp(a, b)); }

// ---- deep-sky objects -------------------------------------------------------------

uint16_t NumObjects() { return static_cast<uint16_t>(DbNumRecords(&objectDatabasePtr, 1)); }

int GetObjectRecord(int index, ObjectRecord* out) {
  if (!out) return 0;
  if (SayNotOpen(&objectDatabasePtr, "Object database isn't open!")) return 0;
  // Checked against the count before reading, so a bad index returns 0 with no alert.
  if (index < 0 || index >= NumObjects()) return 0;
  uint8_t bytes[kObjectStoredSize];
  if (!DbReadRecord(&objectDatabasePtr, static_cast<uint16_t>(index), bytes, sizeof bytes)) {
    ShowAlert("Could not retrieve object record!", "");
    return 0;
  }
  ObjectRecordFromBytes(bytes, out, kObjectStoredSize);
  // The name is left empty whatever the stored bytes hold.
  out->name[0] = '\0';
  SanitizeObjectRecord(out);
  // The filler records of a catalog's range and damaged records stand for no object.
  if (IsPlaceholderObject(*out) || !ObjectRecordInRange(*out)) return 0;
  return 1;
}

// ---- user objects -------------------------------------------------------------------

uint16_t NumUserObjects() { return static_cast<uint16_t>(DbNumRecords(&userObjectDatabasePtr, 1)); }

int GetUserObjectRecord(int index, ObjectRecord* out) {
  if (!out) return 0;
  if (SayNotOpen(&userObjectDatabasePtr, "User Object database isn't open!")) return 0;
  if (index < 0 || index >= NumUserObjects()) return 0;
  uint32_t size = userObjectDatabasePtr.fileSlot->recordSize;
  // The record size says which layout the file holds, whatever its version.
  size_t layout = size == kUserObjectOldSize ? kUserObjectOldSize : kObjectRecordSize;
  // Sized for the current layout: DbReadRecord zero-fills the tail of a record read from an old
  // 60-byte file.
  uint8_t bytes[kObjectRecordSize];
  if (!DbReadRecord(&userObjectDatabasePtr, static_cast<uint16_t>(index), bytes, sizeof bytes)) {
    ShowAlert("Could not retrieve user object record!", "");
    return 0;
  }
  *out = ObjectRecord{};
  ObjectRecordFromBytes(bytes, out, layout);
  // A blank name is built from the catalog's prefix and the number, and only for a catalog inside
  // the table; number 31, for example, gives the prefix followed by 31.
  if ((out->name[0] == '\0' || out->name[0] == ' ') && out->catalog >= 0 && out->catalog < kCatalogCount)
    std::snprintf(out->name, sizeof out->name, "%s%ld", catalogTable[out->catalog].prefix,
                  static_cast<long>(out->number));
  SanitizeObjectRecord(out);  // after the name: a catalog beyond the table names nothing
  return ObjectRecordInRange(*out) ? 1 : 0;
}

int WriteUserObjectRecord(uint16_t index, const ObjectRecord* rec) {
  if (!rec) return 0;
  // An old-layout database gets old-layout records, so every record of a file
  // keeps the one layout its header names.
  size_t layout = kObjectRecordSize;
  if (userObjectDatabasePtr.fileSlot && userObjectDatabasePtr.fileSlot->recordSize == kUserObjectOldSize)
    layout = kUserObjectOldSize;
  uint8_t bytes[kObjectRecordSize];
  ObjectRecordToBytes(*rec, bytes, layout);
  // Only the layout's bytes are written, so an old-layout file gets 60-byte records.
  return DbWriteRecord(&userObjectDatabasePtr, index, bytes, static_cast<uint32_t>(layout));
}

int DeleteUserObjectRecord(int index) { return DbDeleteRecord(&userObjectDatabasePtr, index, 1); }

// ---- Moon and Mars features -------------------------------------------------------

uint16_t NumMoonFeatures() { return static_cast<uint16_t>(DbNumRecords(&moonDatabasePtr, 1) / 2); }

int GetMoonRecord(int index, MoonFeatureRecord* out) {
  if (!out) return 0;
  if (SayNotOpen(&moonDatabasePtr, "Moon Database isn't open!")) return 0;
  // The index is bounded by a fixed limit, not by the record count; an index past the count fails
  // in the read with an alert.
  if (index < 0 || index > 1794) return 0;
  uint8_t bytes[kMoonFeatureRecordSize];
  if (!DbReadRecord(&moonDatabasePtr, static_cast<uint16_t>(index), bytes, sizeof bytes)) {
    ShowAlert("Could not retrieve moon record!", "");
    return 0;
  }
  MoonFeatureRecordFromBytes(bytes, out);
  if (!MoonFeatureRecordInRange(*out)) {
    *out = MoonFeatureRecord{};
    return 0;
  }
  return 1;
}

uint16_t NumMarsRecords() { return static_cast<uint16_t>(DbNumRecords(&marsDatabasePtr, 1)); }

int GetMarsRecord(int index, MarsFeatureRecord* out) {
  if (!out) return 0;
  if (SayNotOpen(&marsDatabasePtr, "Mars Database isn't open!")) return 0;
  // Checked against the record count, so a bad index is refused without an alert.
  if (index < 0 || index >= NumMarsRecords()) return 0;
  uint8_t bytes[kMarsFeatureRecordSize];
  if (!DbReadRecord(&marsDatabasePtr, static_cast<uint16_t>(index), bytes, sizeof bytes)) {
    ShowAlert("Could not retrieve mars record!", "");
    return 0;
  }
  MarsFeatureRecordFromBytes(bytes, out);
  if (!MarsFeatureRecordInRange(*out)) {
    *out = MarsFeatureRecord{};
    return 0;
  }
  return 1;
}
