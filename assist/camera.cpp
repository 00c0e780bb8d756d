// The camera log and the exposure sequencer.
#include "assist/camera.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "catalog/bytes.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/text.h"

// Shared record that CameraLogEdit fills; allocated once by CameraLogAlloc and reused until
// CameraLogFree.
CameraLogRecord* cameraLog = nullptr;
CameraSequencer camera;

namespace {

const char kCameraLogFolder[] = "data\\";
const char kCameraLogFile[] = "noctivane_camlog.ppc";
constexpr uint32_t kCameraLogType = DbTypeCode("pl30");

// A non-null fileSlot means the log is open; every accessor below checks it first.
DbSlotPair cameraLogDb;
CameraView view;
// Owned here; SetCameraRelease closes the previous one before replacing it.
std::unique_ptr<CameraRelease> release;

std::string CameraLogPath() {
  return platform::ProgramPath(std::string("usercatalogs\\") + kCameraLogFolder + kCameraLogFile, true);
}

// A camera log file the program can use: type "pl30", records of 360 bytes
// (no size while it has no record).
bool UsableHeader(const std::string& path) {
  std::vector<uint8_t> bytes;
  // Only the first 16 bytes are read; a shorter file counts as unusable.
  if (!platform::ReadWholeFile(path, &bytes, 16) || bytes.size() < 16) return false;
  const DbFileHeader h = DbHeaderFromBytes(bytes.data());
  return h.type == kCameraLogType &&
         (h.recordSize == kCameraLogRecordSize || (h.recordSize == 0 && h.recordCount == 0));
}

// Moves an unusable camera log out of the way, so nothing in it is lost.
void SetAside(const std::string& path) {
  const std::string bad = path + ".bad";
  // The alert is shown only when the move worked; a failed move leaves the file in place, and
  // OpenCameraLog then reports that it could not create the log.
  if (platform::MovePath(path, bad))
    ShowAlert("The camera log could not be read; it is kept as:", platform::Utf8ToCp1252(bad).c_str());
}

bool OpenExisting() {
  if (!DbOpen(&cameraLogDb, kCameraLogType, kCreatorQRW1, kDbWritableCopy, kCameraLogFolder, kCameraLogFile))
    return false;
  // The header is checked after the open, and a bad one is closed again so fileSlot returns to
  // null.
  if (UsableHeader(cameraLogDb.fileSlot->path)) return true;
  DbClose(&cameraLogDb);
  return false;
}

void Status(const char* text, int x) {
  if (view.drawStatus) view.drawStatus(text, x);
}
void ClearStatus() {
  if (view.clearStatus) view.clearStatus();
}
void SetRunning(bool running) {
  if (view.setRunning) view.setRunning(running);
}
// Whole seconds of a span, rounded up.
int Seconds(int64_t ms) { return static_cast<int>((ms + 999) / 1000); }

CameraRelease* Release() { return release.get(); }

}  // namespace

void CameraLogRecordToBytes(const CameraLogRecord& r, uint8_t* out) {
  // Ten 32-bit numbers fill bytes 0..39, the file name starts at 40 and the description at 60;
  // bytes 59 and 359 are forced to zero so each text ends inside its field, and the memset zeroes
  // any padding.
  std::memset(out, 0, kCameraLogRecordSize);
  const int32_t numbers[] = {r.recordIndex, r.year,  r.month,    r.day,   r.hour,
                             r.minute,      r.shots, r.exposure, r.delay, r.iso};
  for (int i = 0; i < 10; ++i) PutI32(out + 4 * i, numbers[i]);
  std::memcpy(out + 40, r.fileName, sizeof r.fileName);
  out[59] = 0;
  std::memcpy(out + 60, r.description, sizeof r.description);
  out[359] = 0;
}

void CameraLogRecordFromBytes(const uint8_t* in, CameraLogRecord* r) {
  int32_t* numbers[] = {&r->recordIndex, &r->year,  &r->month,    &r->day,   &r->hour,
                        &r->minute,      &r->shots, &r->exposure, &r->delay, &r->iso};
  for (int i = 0; i < 10; ++i) *numbers[i] = GetI32(in + 4 * i);
  GetText(r->fileName, in + 40, sizeof r->fileName);
  GetText(r->description, in + 60, sizeof r->description);
}

bool CameraLogAlloc() {
  if (!cameraLog) cameraLog = new (std::nothrow) CameraLogRecord{};
  return cameraLog != nullptr;
}

void CameraLogFree() {
  delete cameraLog;
  cameraLog = nullptr;
}

int OpenCameraLog() {
  // Order: already open, open a usable existing file, else move the unusable one aside, create the
  // folders, create a fresh file and open it.
  if (cameraLogDb.fileSlot) return 1;
  if (OpenExisting()) return 1;
  const std::string path = CameraLogPath();
  if (platform::PathExists(path)) SetAside(path);
  platform::MakeFolders(platform::ProgramPath("usercatalogs\\data", true));
  // A path that still exists here means the move aside failed, so creating is not attempted.
  if (platform::PathExists(path) ||
      DbFileCreate(0, (std::string(kCameraLogFolder) + kCameraLogFile).c_str(), kCreatorQRW1, kCameraLogType) != 0) {
    ShowAlert("Could not create Camera log database", "");
    return 0;
  }
  if (OpenExisting()) return 1;
  ShowAlert("Could not open Camera log database", "");
  return 0;
}

void CloseCameraLog() { DbClose(&cameraLogDb); }

int NumCameraLogs() { return static_cast<int>(DbNumRecords(&cameraLogDb, 1)); }

int CameraLogEdit(int index) {
  if (!cameraLogDb.fileSlot) {
    ShowAlert("CameraLogEdit Camera database not open", "");
    return 0;
  }
  if (!CameraLogAlloc()) return 0;
  *cameraLog = CameraLogRecord{};
  if (index < 0 || index >= NumCameraLogs()) return 0;
  uint8_t bytes[kCameraLogRecordSize];
  if (!DbReadRecord(&cameraLogDb, static_cast<uint16_t>(index), bytes, sizeof bytes)) {
    // A failed read closes the log, so later calls report it as not open until OpenCameraLog runs
    // again.
    CloseCameraLog();
    return 0;
  }
  CameraLogRecordFromBytes(bytes, cameraLog);
  // The record's stored index is replaced by its position in the file.
  cameraLog->recordIndex = index;
  return 1;
}

void CameraLogUpdate(int index, const CameraLogRecord* data) {
  if (!cameraLogDb.fileSlot) {
    ShowAlert("CameraLogUpdate Camera database not open", "");
    return;
  }
  // -1 appends; an index equal to the record count is rejected rather than appended.
  if (!data || index < -1 || index >= NumCameraLogs()) return;
  uint8_t bytes[kCameraLogRecordSize];
  CameraLogRecordToBytes(*data, bytes);
  const uint16_t at = index == -1 ? kDbAppend : static_cast<uint16_t>(index);
  if (!DbWriteRecord(&cameraLogDb, at, bytes, sizeof bytes)) CloseCameraLog();
}

void CameraLogDel(int index) {
  if (!cameraLogDb.fileSlot) {
    ShowAlert("CameraLogDel Camera database not open", "");
    return;
  }
  // An out-of-range index is ignored without an alert.
  if (index >= 0 && index < NumCameraLogs()) DbDeleteRecord(&cameraLogDb, index, 1);
}

void SetCameraRelease(std::unique_ptr<CameraRelease> r) {
  if (release) release->Close();
  release = std::move(r);
}

void SetCameraView(const CameraView& v) { view = v; }

void CameraSetSeries(int shots, int exposureSec, int delaySec) {
  // Only sets the series up; CameraShotStart begins it.
  camera.shotsLeft = camera.shotsTotal = shots;
  camera.exposureSec = exposureSec;
  camera.delaySec = delaySec;
}

int CameraShotStart() {
  if (camera.shotsLeft < 1) return 0;
  CameraRelease* r = Release();
  // Without a release, or when its port cannot be opened or held, the call returns 0 and changes
  // no state.
  if (!r || !r->Open(prefs.cameraPort) || !r->Hold()) return 0;
  SetRunning(true);
  ClearStatus();
  char text[40];
  // With 5 shots total and 5 left this shows "Shot 1/5".
  std::snprintf(text, sizeof text, "Shot %d/%d", camera.shotsTotal - camera.shotsLeft + 1, camera.shotsTotal);
  Status(text, 110);
  camera.seriesRunning = true;
  camera.exposing = true;
  camera.doneShown = false;
  // The clock again: the port's settle is not part of the exposure.
  const uint64_t now = platform::MonotonicMs();
  // A negative exposure counts as 0, so the shot ends on the next tick.
  camera.shotEnd = now + static_cast<uint64_t>(camera.exposureSec > 0 ? camera.exposureSec : 0) * 1000;
  camera.nextStart = now;
  platform::PlayNamedSound("startTimer");
  return 1;
}

void CameraShotStop() {
  // shotsLeft is decremented before the release is dropped and closed, and the series ends when it
  // reaches 0.
  camera.shotsLeft -= 1;
  if (camera.shotsLeft < 1) {
    camera.seriesRunning = false;
    SetRunning(false);
  }
  if (CameraRelease* r = Release()) {
    r->Drop();
    r->Close();
  }
  camera.exposing = false;
  platform::PlayNamedSound("stopTimer");
}

void CameraTimerTick() {
  const uint64_t now = platform::MonotonicMs();
  // Measured against the current shotEnd, so after the last shot it keeps growing negative until
  // the texts are cleared.
  const int64_t remaining = static_cast<int64_t>(camera.shotEnd) - static_cast<int64_t>(now);
  camera.now = now;
  if (camera.exposing) {
    if (view.keepAwake) view.keepAwake();
    if (now >= camera.shotEnd) {
      CameraShotStop();
      if (camera.shotsLeft < 1) {
        ClearStatus();
        Status("All done", 110);
        camera.doneShown = true;
      } else {
        // With a 10 s delay the next start is 10000 ms ahead, and the following ticks show "Wait
        // 10s" counting down.
        camera.nextStart = now + static_cast<uint64_t>(camera.delaySec > 0 ? camera.delaySec : 0) * 1000;
        camera.startTried = false;
      }
    }
  }
  // Because CameraShotStart sets nextStart to now, a delay of 0 starts the next shot in the same
  // tick that ended the previous one.
  if (!camera.exposing && camera.seriesRunning) {
    if (now >= camera.nextStart) {
      // One attempt for each scheduled start: a failed one leaves the series waiting.
      if (!camera.startTried) {
        camera.startTried = true;
        CameraShotStart();
      }
    } else {
      ClearStatus();
      char text[40];
      std::snprintf(text, sizeof text, "Wait %ds", Seconds(static_cast<int64_t>(camera.nextStart - now)));
      Status(text, 110);
    }
  }
  if (remaining >= 0 && camera.exposing) {
    char text[40];
    std::snprintf(text, sizeof text, "%ds ", Seconds(remaining));
    Status(text, 165);
  } else if (!camera.seriesRunning && camera.doneShown && remaining <= -2000) {
    // The last texts go two seconds after the last shot ended.
    ClearStatus();
    camera.doneShown = false;
  }
}
