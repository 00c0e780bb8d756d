// Star log database of the N-star working set.

#include "scope/starlog.h"

#include <cstdio>
#include <string>

#include "state/alert.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "platform/fs/fs.h"
#include "scope/align.h"

DbSlotPair starLogDatabasePtr;

namespace {

// The log's place in the program folder (the writable copy).
std::string StarLogRealPath() {
  return platform::ProgramPath(std::string("usercatalogs\\") + kStarLogFolder + kStarLogFileName, true);
}

// A star log has type "pl32" and 2560-byte records (0 while it is still empty).
bool IsStarLogFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t bytes[kDbHeaderSize];
  const bool read = std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
  std::fclose(f);
  if (!read) return false;
  const DbFileHeader h = DbHeaderFromBytes(bytes);
  return h.type == kStarLogType && (h.recordSize == kStarLogRecordSize || (h.recordSize == 0 && h.recordCount == 0));
}

int OpenSlots() {
  // A log that cannot be opened is set aside with its own message.
  return DbOpenUnsaid(&starLogDatabasePtr, kStarLogType, kCreatorQRW1, kDbWritableCopy, kStarLogFolder,
                      kStarLogFileName);
}

// Moves a file that is not a star log out of the way, so that creating a new
// log loses nothing. False when it cannot be moved.
bool SetAside(const std::string& path) {
  const std::string aside = path + ".bad";
  platform::RemoveFile(aside);
  if (std::rename(path.c_str(), aside.c_str()) != 0) return false;
  ShowAlert("Star log database is not valid.", "It is kept as noctivane_starlog.ppc.bad; a new one is created.");
  return true;
}

}  // namespace

void StarLogClose() { DbClose(&starLogDatabasePtr); }

int StarLogIsOpen() { return starLogDatabasePtr.fileSlot != nullptr; }

int StarLogOpen() {
  StarLogClose();
  const std::string path = StarLogRealPath();
  if (OpenSlots()) {
    if (IsStarLogFile(starLogDatabasePtr.fileSlot->path)) return 1;
    StarLogClose();
  }
  // Anything left at the log's place could not be opened as a star log.
  if (!path.empty() && platform::FileExists(path) && !SetAside(path)) {
    DbErrorStub();
    ShowAlert("Could not create Star log database", "");
    return 0;
  }
  const std::string relative = std::string(kStarLogFolder) + kStarLogFileName;
  if (DbFileCreate(0, relative.c_str(), kCreatorQRW1, kStarLogType) != 0) {
    DbErrorStub();
    ShowAlert("Could not create Star log database", "");
    return 0;
  }
  if (OpenSlots()) return 1;
  DbFileGetLastError();
  DbErrorStub();
  ShowAlert("Could not open Star log database", "");
  return 0;
}

int StarLogNbList() {
  if (starLogDatabasePtr.fileSlot == nullptr) {
    ShowAlert("StarLogNbList Star database not open", "");
    return 0;
  }
  return DbFileNumRecordsOf(starLogDatabasePtr.fileSlot, 2);
}

int StarLogLoad(int index) {
  DbFileHandle* h = starLogDatabasePtr.fileSlot;
  if (h == nullptr) return 0;
  uint8_t* record = nullptr;
  if (index < 0 || index >= DbFileNumRecords(h) || h->recordSize != kStarLogRecordSize ||
      DbFileGetRecord(h, static_cast<uint16_t>(index), &record) != 0 || record == nullptr ||
      alignStarListPtr == nullptr) {
    StarLogClose();
    return 0;
  }
  for (int i = 0; i < kAlignStarMax; i++) alignStarListPtr[i] = AlignStarFromBytes(record + kAlignStarBytes * i);
  int count = 0;
  while (count < kAlignStarMax && alignStarListPtr[count].siderealTime != 0.0) count++;
  alignStarCount = count;
  return 1;
}

void StarLogUpdate(int index, AlignStar* stars) {
  DbFileHandle* h = starLogDatabasePtr.fileSlot;
  if (h == nullptr) {
    ShowAlert("StarLogUpdate Star database not open", "");
    return;
  }
  if (stars == nullptr) return;
  const int from = alignStarCount < 0 ? 0 : alignStarCount;
  for (int i = from; i < kAlignStarMax; i++) stars[i].siderealTime = 0.0;

  uint16_t at = 0;
  uint8_t* record = nullptr;
  if (index == -1) {
    record = DbFileNewRecord(h, &at, kStarLogRecordSize);
  } else if (index >= 0 && index < DbFileNumRecords(h)) {
    at = static_cast<uint16_t>(index);
    if (DbFileGetRecord(h, at, &record) != 0) record = nullptr;
  }
  if (record == nullptr || h->recordSize != kStarLogRecordSize) {
    StarLogClose();
    return;
  }
  uint8_t bytes[kStarLogRecordSize];
  for (int i = 0; i < kAlignStarMax; i++) AlignStarToBytes(stars[i], bytes + kAlignStarBytes * i);
  if (DbFileWriteRecord(h, at, bytes, sizeof bytes) != 0) ShowAlert("Could not write Star log database", "");
  DbFileReleaseRecord(h, at, 1);
}

void StarLogStoreCurrent() {
  if (!StarLogOpen()) return;
  const int n = StarLogNbList();
  StarLogUpdate(n == 0 ? -1 : 0, alignStarListPtr);
  StarLogClose();
}
