#include "catalog/eyepieces.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/getters.h"
#include "catalog/opendb.h"
#include "platform/fs/fs.h"

DbSlotPair eyepieceDatabasePtr;
const char kEyepieceFile[] = "noctivane_eyepiece.ppc";

namespace {

// The per-call readers use a pair of their own, so an eyepiece file the import
// holds open in eyepieceDatabasePtr is never dropped by a reader.
bool OpenLiveDatabase(DbSlotPair* pair) {
  return DbOpen(pair, DbTypeCode("pl62"), kCreatorQRW1, kDbWritableCopy, kDataFolder, kEyepieceFile) != 0;
}

bool ReadEyepiece(DbSlotPair* pair, int index, EyepieceRecord* rec) {
  if (index < 0 || index >= static_cast<int>(DbNumRecords(pair, 1))) return false;
  uint8_t bytes[kEyepieceRecordSize];
  if (!DbReadRecord(pair, static_cast<uint16_t>(index), bytes, sizeof bytes)) return false;
  EyepieceRecordFromBytes(bytes, rec);
  return true;
}

void WriteNone(char* label) {
  if (label) std::memcpy(label, "None", 5);
}

}  // namespace

int OpenEyepieceFile(const char* name) {
  if (!name || !name[0]) return -1;
  // The name comes from the user: it must be one plain file name.
  if (platform::SafePathComponent(name) != name) return 0;
  return DbOpen(&eyepieceDatabasePtr, DbTypeCode("pl62"), kCreatorQRW1, kDbWritableCopy, "", name);
}

void CloseEyepieceFile() { DbClose(&eyepieceDatabasePtr); }

uint16_t NumEyepieceRecords() { return static_cast<uint16_t>(DbNumRecords(&eyepieceDatabasePtr, 1)); }

int DeleteEyepieceRecord(int index) { return DbDeleteRecord(&eyepieceDatabasePtr, index, 1); }

int WriteEyepieceRecord(uint16_t index, const EyepieceRecord* rec) {
  if (!rec) return 0;
  uint8_t bytes[kEyepieceRecordSize];
  EyepieceRecordToBytes(*rec, bytes);
  return DbWriteRecord(&eyepieceDatabasePtr, index, bytes, sizeof bytes);
}

int CountEyepieces() {
  DbSlotPair pair;
  if (!OpenLiveDatabase(&pair)) return 0;
  int n = static_cast<int>(static_cast<uint16_t>(DbNumRecords(&pair, 1)));
  DbClose(&pair);
  return n;
}

void FormatEyepieceLabel(const EyepieceRecord& rec, char* label, int length) {
  if (!label || length <= 0) return;
  std::snprintf(label, static_cast<size_t>(length), "%s-%s", rec.brandCode, rec.eyepieceName);
}

int GetEyepiece(int index, float* apparentField, float* focalLength, char* label, int length) {
  WriteNone(label);
  DbSlotPair pair;
  if (!OpenLiveDatabase(&pair)) return 0;
  EyepieceRecord rec;
  bool found = ReadEyepiece(&pair, index, &rec);
  DbClose(&pair);
  if (!found) return 0;
  FormatEyepieceLabel(rec, label, length);
  if (apparentField) *apparentField = rec.apparentField;
  if (focalLength) *focalLength = rec.focalLength;
  return 1;
}

int FindEyepieceForMagnification(int magnification, float* apparentField, float* focalLength, char* label,
                                 int length) {
  if (magnification == 0) return 0;
  WriteNone(label);
  DbSlotPair pair;
  if (!OpenLiveDatabase(&pair)) return 0;
  double scopeFocal = static_cast<double>(static_cast<float>(GetFocalLengthMm()));
  int best = 0;
  double bestDifference = 2000000.0;
  EyepieceRecord rec;
  for (int i = static_cast<int>(DbNumRecords(&pair, 1)) - 1; i >= 0; --i) {
    if (!ReadEyepiece(&pair, i, &rec)) continue;
    // Not an eyepiece: no focal length (0, negative or no number).
    if (!(rec.focalLength > 0.0f) || !std::isfinite(rec.focalLength)) continue;
    float power = static_cast<float>(scopeFocal) / rec.focalLength;
    // The difference counts in whole magnifications, truncated toward zero.
    double difference = std::trunc(std::fabs(static_cast<double>(power) - magnification));
    if (difference < bestDifference) {
      best = i;
      bestDifference = difference;
    } else if (difference == bestDifference && rec.apparentField > 0.0f) {
      best = i;
    }
  }
  bool found = ReadEyepiece(&pair, best, &rec);
  DbClose(&pair);
  if (!found) return 0;
  if (label) FormatEyepieceLabel(rec, label, length);
  if (apparentField) *apparentField = rec.apparentField;
  if (focalLength) *focalLength = rec.focalLength;
  return 1;
}
