// Database slots and record access: every module reaches a database through a
// program-wide slot pair, opened by type code, folder and file name. These
// operations return 1 (or a count) for success and 0 for failure.
#pragma once

#include <cstdint>

#include "catalog/dbfile.h"
#include "catalog/records.h"

struct DbSlotPair {
  void* storeSlot = nullptr;            // a platform record store; never found here
  DbFileHandle* fileSlot = nullptr;     // the open file
  bool closedSaid = false;              // its reader said it is not open (once until it is opened again)
};

constexpr uint16_t kDbAppend = 0xFFFF;

// The long-lived databases.
extern DbSlotPair defaultStarDatabasePtr, starCatalogDatabasePtr, objectDatabasePtr, userObjectDatabasePtr,
    moonDatabasePtr, marsDatabasePtr, dreyerDatabasePtr, cometDatabasePtr, satelliteDatabasePtr,
    objectIndexDatabasePtr, crossRefDatabasePtr, tychoIndexDatabasePtr;

// Joins folder and name and opens the file (mode 0 read only, any other value a
// writable copy). A file that is there but refused (damaged, unreadable, a
// writable copy that cannot be made) is said once per file per run
// (ReportRefusedFile, catalog/damage.h); a missing one is not.
int DbOpen(DbSlotPair* pair, uint32_t type, uint32_t creator, int mode, const char* folder, const char* name);
// DbOpen for a caller that handles a refused file in its own words.
int DbOpenUnsaid(DbSlotPair* pair, uint32_t type, uint32_t creator, int mode, const char* folder, const char* name);
void DbClose(DbSlotPair* pair);
uint32_t DbNumRecords(const DbSlotPair* pair, uint32_t multiplier);
// Copies min(size, record size) bytes of record index and zero-fills the rest
// of the size bytes. 0 without a message when closed or unreadable.
int DbReadRecord(DbSlotPair* pair, uint16_t index, void* dest, uint32_t size);
// Index or kDbAppend. 1 when the data was written; 0 with "Database isn't
// open!" when closed, 0 silently when the append or the write failed.
int DbWriteRecord(DbSlotPair* pair, uint16_t index, const void* data, uint32_t size);
// 1 unless closed ("Database isn't open!") or the removal itself failed.
int DbDeleteRecord(DbSlotPair* pair, int index, int count);
int DbGetVersion(const DbSlotPair* pair, uint16_t* version);
int IsStarCatalogOpen();
void DbErrorStub();

// ---- damaged records ----------------------------------------------------------
// The checks made when a database opens (catalog/damage.h): the deep-sky or
// user objects of pair, the comets, and the Moon and Mars features. Each
// damaged file is reported once per run; its reader leaves the damaged
// records out. -> damaged records.
int CheckObjectDatabase(DbSlotPair* pair);
int CheckCometDatabase();
int CheckFeatureDatabases();

// ---- per-database access ----------------------------------------------------
uint16_t NumComets();
// 0 for a damaged record too (out cleared), which stands for no comet.
int GetCometData(uint16_t index, CometRecord* out);
int WriteCometRecord(uint16_t index, const CometRecord* rec);
int DeleteCometRecord(int index);
// The database becomes `records` in one piece; 0 (nothing changed) when it is
// not open or the new file cannot be written.
int ReplaceCometRecords(const CometRecord* records, size_t count);

uint16_t NumSatellites();
int GetSatelliteRecord(uint16_t index, SatelliteRecord* out);
int WriteSatelliteRecord(uint16_t index, const SatelliteRecord* rec);
int DeleteSatelliteRecord(int index);
// The database becomes `records` in one piece, written beside the old file
// and swapped in; 0 (nothing changed) when it is not open or the new file
// cannot be written.
int ReplaceSatelliteRecords(const SatelliteRecord* records, size_t count);
int SortSatellites();
int16_t CompareNames(const char* a, const char* b);

uint16_t NumObjects();
// 0 for a placeholder or a damaged record: neither stands for an object.
int GetObjectRecord(int index, ObjectRecord* out);

// The user-object layout follows the record size in the header: 60-byte
// records are the old layout (name at 40, no distance), 64-byte the current.
// A damaged record reads as none (0).
uint16_t NumUserObjects();
int GetUserObjectRecord(int index, ObjectRecord* out);
int WriteUserObjectRecord(uint16_t index, const ObjectRecord* rec);
int DeleteUserObjectRecord(int index);

uint16_t NumMoonFeatures();
int GetMoonRecord(int index, MoonFeatureRecord* out);
uint16_t NumMarsRecords();
int GetMarsRecord(int index, MarsFeatureRecord* out);
