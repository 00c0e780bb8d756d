// Record database files (".ppc"): a 16-byte little-endian header
// {version, type, record count, record size} followed by fixed-size records.
// The file operations return 0 for success and 1 for failure; the query and
// append operations return the handle's record buffer or nullptr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t kDbHeaderSize = 16;
// The program counts and indexes records in 16 bits: the most records of a
// database it reads. A header that counts more is read up to this many.
constexpr uint32_t kDbMaxReadableRecords = 0xFFFF;
// The largest record any database of the program uses is far below this.
constexpr uint32_t kDbMaxRecordSize = 65536;

// Four characters as one number, first character most significant:
// DbTypeCode("pl13") == 0x706C3133.
constexpr uint32_t DbTypeCode(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}
constexpr uint32_t kCreatorQRW1 = DbTypeCode("QRW1");

struct DbFileHeader {
  uint32_t version = 0;
  uint32_t type = 0;
  uint32_t recordCount = 0;
  uint32_t recordSize = 0;
};

void DbHeaderToBytes(const DbFileHeader& h, uint8_t out[16]);
DbFileHeader DbHeaderFromBytes(const uint8_t in[16]);

enum DbOpenMode { kDbReadOnly = 0, kDbWritableCopy = 1 };

struct DbFileHandle {
  uint32_t version = 0;
  uint32_t recordSize = 0;
  uint32_t recordCount = 0;   // at most kDbMaxReadableRecords
  uint32_t headerCount = 0;   // what the header says when the file was opened
  uint8_t* recordBuffer = nullptr;  // recordSize bytes, valid until the next operation
  FILE* file = nullptr;
  std::string path;   // the real path of the open file
  bool writable = false;
  long long filePos = -1;  // where the stream stands after a read, -1 unknown
  // Set by a reader's check of the file (catalog/damage.h): one flag per
  // record, 1 when it holds an entry out of range; empty when none does.
  std::vector<uint8_t> damagedRecords;
  bool damageChecked = false;
  // Every record of a read-only file, read once by DbFileAllRecords for the
  // readers that search it on every redraw.
  std::vector<uint8_t> allRecords;
  bool allRecordsRead = false;
};

// Opens program folder + path (mode 0, read only) or program folder +
// "usercatalogs\" + path (mode 1; copied there from program folder + path on
// first use). The header is checked: a record size of 0 only with no records,
// at most kDbMaxRecordSize, and 16 + count x size within the file. A header
// counting more than kDbMaxReadableRecords gives a handle of that many
// records that is not writable (headerCount keeps the header's count).
// DbFileLastOpenFailure tells why an open failed.
int DbFileOpen(int card, const char* path, int mode, DbFileHandle** out);

// Why the last DbFileOpen failed (kind None after a success).
enum class DbOpenProblem {
  None,
  Missing,      // no such file (nor, for a writable copy, its original)
  Unreadable,   // there, but it cannot be opened (error: errno)
  NotRegular,   // a device, a pipe or a socket where the file should be
  CopyFailed,   // the writable copy could not be made (error: errno)
  Empty,        // shorter than its header
  BadHeader,    // a record size out of range, or records of size 0
  Cut,          // the header promises more records than the file holds
};
struct DbOpenFailure {
  DbOpenProblem kind = DbOpenProblem::None;
  std::string path;  // the file that failed (the copy's path for CopyFailed)
  int error = 0;
  uint32_t promised = 0, held = 0;  // Cut: records in the header and in the file
};
const DbOpenFailure& DbFileLastOpenFailure();

// Creates program folder + "usercatalogs\" + name with an empty header
// {0, type, 0, 0}, replacing any existing file.
int DbFileCreate(int card, const char* name, uint32_t creator, uint32_t type);

int DbFileGetRecord(DbFileHandle* h, uint16_t index, uint8_t** record);
uint8_t* DbFileQueryRecord(DbFileHandle* h, uint16_t index);
uint8_t* DbFileQueryRecordCopy(DbFileHandle* h, uint16_t index);
// Appends one zeroed record; its index goes to *index.
uint8_t* DbFileNewRecord(DbFileHandle* h, uint16_t* index, uint32_t recordSize);
int DbFileWriteRecord(DbFileHandle* h, uint16_t index, const void* data, uint32_t length);
// Removes one record: the records behind it move down, the last slot is zeroed
// and the count lowered. The new contents replace the file as a whole, so a
// failure leaves the old file intact.
int DbFileRemoveRecord(DbFileHandle* h, uint16_t index);
// Replaces every record by count records of recordSize bytes (the handle's
// size, or any size for a file without records; the header's version and
// type kept): the new file is written beside the old one and
// renamed over it, so a failure leaves the old file intact.
int DbFileReplaceRecords(DbFileHandle* h, uint32_t recordSize, const uint8_t* records, uint32_t count);
uint16_t DbFileNumRecords(const DbFileHandle* h);
// The records of a read-only file, count x size bytes, read on the first call
// and kept with the handle; null for a writable file, one of more than
// kDbMaxWholeFile bytes or one that could not be read.
constexpr size_t kDbMaxWholeFile = 4u << 20;
const uint8_t* DbFileAllRecords(DbFileHandle* h);
uint16_t DbFileNumRecordsOf(const DbFileHandle* h, int ignored);
int DbFileGetInfo(const DbFileHandle* h, uint16_t* version, uint16_t* count);
int DbFileClose(DbFileHandle* h);
int DbFileCloseDatabase(DbFileHandle* h);

// Entry points kept where a platform record store would act; they change nothing.
void DbReleaseRecord(const void* record);
int DbFileReleaseRecord(DbFileHandle* h, uint16_t index, int dirty);
int DbFileMoveRecord(DbFileHandle* h, uint16_t index, int count);
int DbFileGetLastError();
int DbFileFindRecordStub(int* card, int32_t* id);
void* DbMemOpenStub(uint32_t type, uint32_t creator, int mode);
int DbMemOpenInfoStub();
int DbMemDatabaseInfoStub();
int DbMemSortStub();
