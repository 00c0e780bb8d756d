// The camera control's core: the camera log (a record database of the
// exposure settings the user keeps) and the exposure sequencer that holds a
// camera's release cable on a serial port for each shot of a series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One saved series, 360 bytes little-endian.
struct CameraLogRecord {
  int32_t recordIndex = 0;  // 0   position it was read from
  int32_t year = 0;         // 4   the program's date and time when saved
  int32_t month = 0;        // 8
  int32_t day = 0;          // 12
  int32_t hour = 0;         // 16
  int32_t minute = 0;       // 20
  int32_t shots = 0;        // 24
  int32_t exposure = 0;     // 28 seconds
  int32_t delay = 0;        // 32 seconds
  int32_t iso = 0;          // 36 row of the ISO popup, 0 "100" .. 5 "3200"
  char fileName[20] = {};   // 40
  char description[300] = {};  // 60
};
constexpr std::size_t kCameraLogRecordSize = 360;
void CameraLogRecordToBytes(const CameraLogRecord& rec, uint8_t* out);
void CameraLogRecordFromBytes(const uint8_t* in, CameraLogRecord* rec);

// ---- the camera log ---------------------------------------------------------------
// The edit buffer, made by the camera form's first paint and kept afterwards.
extern CameraLogRecord* cameraLog;
bool CameraLogAlloc();
void CameraLogFree();

// Opens "noctivane_camlog.ppc" (usercatalogs\data\): 1 open. A file of
// another type or record size is set aside as ".bad" and a new empty log made.
int OpenCameraLog();
void CloseCameraLog();
int NumCameraLogs();  // 0 when not open
// Reads record index into cameraLog: 1 read.
int CameraLogEdit(int index);
// Writes data as record index; -1 appends.
void CameraLogUpdate(int index, const CameraLogRecord* data);
// Removes record index; an index outside the records changes nothing.
void CameraLogDel(int index);

// ---- the release ------------------------------------------------------------------
// The lines of the release cable. The program's start-up installs the one on
// the camera port (the camera form's module); tests may put a fake in its place.
class CameraRelease {
 public:
  virtual ~CameraRelease() = default;
  // Opens the port (9600 baud, 8N1, lines off) and lets it settle: true when
  // open. Failures say why.
  virtual bool Open(int portIndex) = 0;
  // Holds the shutter: DTR on, RTS on handshake, CTS output flow, 8 bits.
  virtual bool Hold() = 0;
  // Drops DTR and RTS.
  virtual void Drop() = 0;
  virtual void Close() = 0;
};
// The release the sequencer uses; without one no shot starts.
void SetCameraRelease(std::unique_ptr<CameraRelease> release);

// ---- the sequencer ----------------------------------------------------------------
// What the sequencer shows on the camera form.
struct CameraView {
  void (*setRunning)(bool running) = nullptr;  // Stop alone, or the idle buttons
  void (*clearStatus)() = nullptr;
  void (*drawStatus)(const char* text, int designX) = nullptr;  // at (designX, 7)
  void (*keepAwake)() = nullptr;
};
void SetCameraView(const CameraView& view);

struct CameraSequencer {
  uint64_t now = 0;        // ms at the last tick
  uint64_t shotEnd = 0;    // ms
  uint64_t nextStart = 0;  // start of this shot while exposing, of the next one while waiting
  int exposureSec = 0;
  int delaySec = 0;
  int shotsTotal = 0;
  int shotsLeft = 0;
  bool exposing = false;
  bool seriesRunning = false;
  bool startTried = false;     // the scheduled start was attempted
  bool doneShown = false;      // "All done" waits to be cleared
};
extern CameraSequencer camera;

// Sets up a series of shots (each exposureSec long, delaySec apart).
void CameraSetSeries(int shots, int exposureSec, int delaySec);
// Starts one shot: 1 started, 0 not.
int CameraShotStart();
// Ends the current shot (and the series with the last one).
void CameraShotStop();
// One step of the series, on every 500 ms tick of the camera form.
void CameraTimerTick();
