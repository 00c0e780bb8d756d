#include "scope/encoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/angletext.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/serial.h"

int encoderOpen = 0;
int encoderReady = 0;
int encoderSyncAlt = 0;
int encoderSyncAz = 0;
double encoderTargetRa = 0.0;
double encoderTargetDec = kEncoderNoTarget;
double encoderSimSpeed = 0.0;
int encoderSimStepAz = 0, encoderSimStepAlt = 0;
int encoderSimCountAz = 0, encoderSimCountAlt = 0;
int encoderRefreshMs = 600, encoderRefreshIndex = 0;

const int kEncoderRefreshPeriods[kEncoderRefreshRows] = {125, 250, 500, 1000, 2000, 3000, 4000, 5000, 6000};


namespace {

constexpr int kPrefsPage1Form = 1400;
constexpr int kTextReplyBytes = 13;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;

int AzRes() { return std::abs(prefs.encoderStepsAz); }
int AltRes() { return std::abs(prefs.encoderStepsAlt); }

// An optionally signed whole number filling a field (blanks around it allowed).
bool ParseCountField(const uint8_t* p, int n, int* out) {
  int i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  long v = 0;
  int digits = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i, ++digits) v = v * 10 + (p[i] - '0');
  while (i < n && p[i] == ' ') ++i;
  if (digits == 0 || i != n) return false;
  *out = static_cast<int>(negative ? -v : v);
  return true;
}

// r brought into [0, R).
long long Reduce(long long r, long long R) {
  r %= R;
  return r < 0 ? r + R : r;
}

// Encoder counts from the sync point, in [0, R) with R = |steps| (a negative
// step count runs the encoder backwards). false when steps is 0.
bool CountsFromSync(int raw, int steps, int sync, long long* R, long long* r) {
  *R = std::llabs(static_cast<long long>(steps));
  if (*R == 0) return false;
  *r = Reduce((steps < 0 ? *R - raw : static_cast<long long>(raw)) - sync, *R);
  return true;
}

void ClearOutputs(double* az, double* alt, int* rawAz, int* rawAlt) {
  if (az) *az = 0;
  if (alt) *alt = 0;
  if (rawAz) *rawAz = 0;
  if (rawAlt) *rawAlt = 0;
}

int SendText(const char* text) { return WriteSerial(text); }

// Reads the raw counts from the box (or the simulation).
int ReadRawCounts(int* rawAz, int* rawAlt) {
  if (emulationMode) {
    encoderSimCountAz += encoderSimStepAz;
    encoderSimCountAlt += encoderSimStepAlt;
    if (AzRes() > 0 && encoderSimCountAz > AzRes() / 2) encoderSimCountAz -= AzRes();
    if (AltRes() > 0 && encoderSimCountAlt > AltRes() / 2) encoderSimCountAlt -= AltRes();
    *rawAz = encoderSimCountAz;
    *rawAlt = encoderSimCountAlt;
    return 1;
  }
  if (prefs.scopeDrive == 4) {
    if (!SendText("y")) return 0;
    uint8_t reply[4];
    int n = ReadSerial(reply, 4);
    return EncoderParseBinaryReply(reply, n, rawAz, rawAlt);
  }
  if (!SendText("Q")) {
    CloseSerialPort();
    encoderOpen = 0;
    return 0;
  }
  if (prefs.scopeDrive == 16) {
    uint8_t skipped;
    if (ReadSerial(&skipped, 1) != 1) return 0;
  }
  uint8_t reply[kTextReplyBytes];
  int n = ReadSerial(reply, kTextReplyBytes);
  if (n <= 0) return 0;
  std::memcpy(txtBuffer, reply, static_cast<size_t>(n));
  txtBuffer[n] = 0;
  return EncoderParseTextReply(reply, n, rawAz, rawAlt);
}

}  // namespace

void EncoderReset() {
  encoderOpen = encoderReady = 0;
  encoderSyncAlt = encoderSyncAz = 0;
  encoderTargetRa = 0.0;
  encoderTargetDec = kEncoderNoTarget;
  encoderSimSpeed = 0.0;
  encoderSimStepAz = encoderSimStepAlt = 0;
  encoderSimCountAz = encoderSimCountAlt = 0;
  encoderRefreshMs = 600;
  encoderRefreshIndex = 0;
}

int IsEncoderDrive() {
  switch (prefs.scopeDrive) {
    case 1: case 3: case 4: case 11: case 12: case 16: case 22: return 1;
    default: return 0;
  }
}

int EncoderParseTextReply(const uint8_t* reply, int length, int* rawAz, int* rawAlt) {
  if (!reply || length != kTextReplyBytes) return 0;
  int az = 0, alt = 0;
  if (!ParseCountField(reply, 6, &az) || !ParseCountField(reply + 7, 6, &alt)) return 0;
  if (rawAz) *rawAz = az;
  if (rawAlt) *rawAlt = alt;
  return 1;
}

int EncoderParseBinaryReply(const uint8_t* reply, int length, int* rawAz, int* rawAlt) {
  if (!reply || length != 4) return 0;
  if (rawAlt) *rawAlt = reply[0] + 256 * reply[1];
  if (rawAz) *rawAz = reply[2] + 256 * reply[3];
  return 1;
}

int EncoderCountsToAltitude(int raw, int steps, int sync, double* alt) {
  long long R = 0, r = 0;
  if (!CountsFromSync(raw, steps, sync, &R, &r)) return 0;
  if (r > R / 2) r -= R;
  *alt = static_cast<double>(r) * 360.0 / static_cast<double>(R);
  return 1;
}

int EncoderCountsToAzimuth(int raw, int steps, int sync, double* az) {
  long long R = 0, r = 0;
  if (!CountsFromSync(raw, steps, sync, &R, &r)) return 0;
  *az = static_cast<double>(r) * 360.0 / static_cast<double>(R);
  return 1;
}

int CheckEncoderStatus() {
  if (emulationMode) return 1;
  switch (prefs.scopeDrive) {
    case 1: case 3: case 11: case 12: case 16: case 22: return 1;
    case 4: {
      if (!SendText("a")) return 0;
      uint8_t b = 0;
      return (ReadSerial(&b, 1) == 1 && b == 'Y') ? 1 : 0;
    }
    default: return 0;
  }
}

int EncoderConnect() {
  if (encoderOpen) return 1;
  if (prefs.encoderStepsAz == 0 || prefs.encoderStepsAlt == 0) {
    ShowAlert("Please check the encoder's resolutions.", "It must not be equal to 0.");
    if (scopeFrame.switchToForm) scopeFrame.switchToForm(kPrefsPage1Form);
    return 0;
  }
  if (emulationMode) {
    encoderOpen = 1;
    return 1;
  }
  ShowWaitCursor(1);
  if (!OpenSerialPort(prefs.scopePort, 9600)) {
    HideWaitCursor(0);
    SayFailedSerialConnection();
    return 0;
  }
  if (encoderReady) {
    encoderOpen = 1;
    HideWaitCursor(0);
    return 1;
  }
  const int azRes = AzRes(), altRes = AltRes();
  char text[48];
  switch (prefs.scopeDrive) {
    case 1:
    case 11:
    case 16:
      encoderReady = 1;
      encoderSyncAlt = encoderSyncAz = 0;
      encoderOpen = 1;
      break;
    case 3: {
      std::snprintf(text, sizeof text, "Z%05d %05d\n", azRes, altRes);
      if (SendText(text)) {
        TaskDelay(static_cast<int>(TicksPerSecond() / 2));
        uint8_t b;
        if (ReadSerial(&b, 1) == 1) {
          encoderOpen = 1;
          encoderReady = CheckEncoderStatus();
          encoderSyncAlt = encoderSyncAz = 0;
        }
      }
      break;
    }
    case 4: {
      const uint8_t init[5] = {'z', static_cast<uint8_t>(altRes & 0xFF), static_cast<uint8_t>((altRes >> 8) & 0xFF),
                               static_cast<uint8_t>(azRes & 0xFF), static_cast<uint8_t>((azRes >> 8) & 0xFF)};
      if (WriteSerial(init, 5)) {
        uint8_t b;
        if (ReadSerial(&b, 1) == 1) {
          encoderOpen = 1;
          encoderReady = 1;
          TaskDelay(static_cast<int>(TicksPerSecond() / 4));
          SendText("A");
          encoderSyncAlt = encoderSyncAz = 0;
        }
      }
      break;
    }
    case 12: {
      std::snprintf(text, sizeof text, "R%05d\t%05d\r", azRes, altRes);
      if (!SendText(text)) {
        ShowAlert("Can't initialize encoder resolution", "");
        break;
      }
      TaskDelay(static_cast<int>(TicksPerSecond()));
      std::snprintf(text, sizeof text, "I%05d\t%05d\r", 0, 0);
      if (SendText(text)) {
        encoderReady = 1;
        encoderOpen = 1;
        encoderSyncAlt = encoderSyncAz = 0;
        HideWaitCursor(0);
        return 1;
      }
      break;
    }
    case 22: {
      std::snprintf(text, sizeof text, "Z\t+%05ld\t+%05ld\n", static_cast<long>(azRes), static_cast<long>(altRes));
      uint8_t b;
      if (SendText(text) && ReadSerial(&b, 1) >= 1) {
        encoderOpen = 1;
        encoderReady = CheckEncoderStatus();
        encoderSyncAlt = encoderSyncAz = 0;
      }
      break;
    }
    default:
      break;
  }
  if (!encoderReady && !encoderOpen) {
    ShowAlert("Fail to open encoder connection", nullptr);
    SetSerialKeepOpen(0);
    CloseSerialPort();
  }
  if (encoderReady) encoderOpen = 1;
  HideWaitCursor(0);
  return encoderOpen;
}

int EncoderDisconnect() {
  encoderOpen = 0;
  if (emulationMode) return 0;
  CloseSerialPort();
  return 1;
}

int QueryEncoderPosition(double* az, double* alt, int* rawAz, int* rawAlt) {
  ClearOutputs(az, alt, rawAz, rawAlt);
  if (!encoderOpen) {
    ShowAlert("Connection not open!", "");
    return 0;
  }
  if (!CheckEncoderStatus()) {
    ShowAlert("Bad encoder status", "");
    if (!emulationMode) CloseSerialPort();
    encoderOpen = 0;
    return 0;
  }
  int countAz = 0, countAlt = 0;
  if (!ReadRawCounts(&countAz, &countAlt)) return 0;
  double a = 0, h = 0;
  if (!EncoderCountsToAltitude(countAlt, prefs.encoderStepsAlt, encoderSyncAlt, &h)) {
    ShowAlert("Bad Alt encoder resolution", "Please check.");
    EncoderDisconnect();
    return 0;
  }
  if (!EncoderCountsToAzimuth(countAz, prefs.encoderStepsAz, encoderSyncAz, &a)) {
    ShowAlert("Bad Azt encoder resolution", "Please check.");
    EncoderDisconnect();
    return 0;
  }
  if (az) *az = a;
  if (alt) *alt = h;
  if (rawAz) *rawAz = countAz;
  if (rawAlt) *rawAlt = countAlt;
  return 1;
}

int QueryEncoderPositionHours(double* az, double* alt, int* rawAz, int* rawAlt) {
  int ok = QueryEncoderPosition(az, alt, rawAz, rawAlt);
  if (ok && az) *az /= 15.0;
  return ok;
}

int EncoderSyncOffsets(double* az, double* alt) {
  if (encoderSyncAlt != 0 || encoderSyncAz != 0) return 1;
  if (!az || !alt || !EncoderConnect()) return 0;
  double azM = 0, altM = 0;
  int ok = QueryEncoderPosition(&azM, &altM, nullptr, nullptr);
  if (ok) {
    encoderSyncAlt = static_cast<int>((altM - *alt) * AltRes() / 360.0);
    encoderSyncAz = static_cast<int>((azM - *az) * AzRes() / 360.0);
    prefs.encoderOffsetAlt = encoderSyncAlt;
    prefs.encoderOffsetAz = encoderSyncAz;
  }
  if (!emulationMode) CloseSerialPort();
  encoderOpen = 0;
  return ok;
}

int SetEncoderSync(int alt, int az) {
  encoderSyncAlt = alt;
  encoderSyncAz = az;
  encoderReady = 1;
  return 1;
}

void ClearEncoderSync() {
  encoderReady = 0;
  encoderSyncAlt = 0;
  encoderSyncAz = 0;
}

void SetEncoderTarget(double raHours, double decDeg) {
  encoderTargetRa = raHours;
  encoderTargetDec = decDeg;
}

int SetEncoderTargetRedraw(double raHours, double decDeg) {
  SetEncoderTarget(raHours, decDeg);
  OpenScopeControl(1);
  return 1;
}

int EncoderSimReset() {
  if (!emulationMode) return 0;
  encoderSimSpeed = 0.05;
  encoderSimStepAz = encoderSimStepAlt = 0;
  return 1;
}

int EncoderSimMove(int direction) {
  if (!emulationMode) return 0;
  switch (direction) {
    case 0: encoderSimStepAlt = static_cast<int>(AltRes() * encoderSimSpeed / 360.0); break;
    case 1: encoderSimStepAlt = -static_cast<int>(AltRes() * encoderSimSpeed / 360.0); break;
    case 2: encoderSimStepAz = static_cast<int>(AzRes() * encoderSimSpeed / 360.0); break;
    case 3: encoderSimStepAz = -static_cast<int>(AzRes() * encoderSimSpeed / 360.0); break;
    default: break;
  }
  return 1;
}

int EncoderSimStop() {
  if (emulationMode) {
    encoderSimSpeed = 0.0;
    encoderSimStepAz = encoderSimStepAlt = 0;
  }
  return 0;
}

int SetEncoderRefreshRow(int row) {
  if (row >= 0 && row < kEncoderRefreshRows) {
    encoderRefreshIndex = row;
    encoderRefreshMs = kEncoderRefreshPeriods[row];
  }
  return encoderRefreshMs;
}

int EncoderInfoCompute(EncoderInfo* info) {
  if (!info) return 0;
  *info = EncoderInfo{};
  if (!EncoderConnect()) return 0;
  GetLocalDateTime(nullptr, nullptr, nullptr, &info->hour, &info->minute, &info->second);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", info->hour, info->minute, info->second);
  info->clockDeg = HMSStrToDeg(text);
  if (!QueryEncoderPosition(&info->az, &info->alt, &info->rawAz, &info->rawAlt)) return 1;
  info->positionValid = 1;
  if (!IsAligned() || encoderTargetDec == kEncoderNoTarget) return 1;

  AlignStar star;
  star.time = info->clockDeg;
  star.ra = encoderTargetRa * 15.0;
  star.dec = encoderTargetDec;
  SkyToScope(&star);
  double a1 = star.modelAxis1, a2 = star.modelAxis2;
  if (prefs.alignMethod == 0) {
    if (prefs.mountType != 0) a1 = kTwoPi - a1;
    CorrectMountErrors(&a2, &a1);
    if (prefs.mountType != 0) a1 = kTwoPi - a1;
  }
  info->targetValid = 1;
  info->targetAz = a1 * kRadToDeg;
  info->targetAlt = a2 * kRadToDeg;
  double d1 = info->az - info->targetAz;
  if (std::fabs(d1) > 180.0) d1 += d1 > 0 ? -360.0 : 360.0;
  info->deltaAz = d1;
  info->deltaAlt = info->alt - info->targetAlt;

  if (emulationMode) {
    // The simulated box drifts a quarter of the way to the target at each
    // reading (counts run the other way on an axis with a negative resolution).
    const int sAz = prefs.encoderStepsAz < 0 ? -1 : 1, sAlt = prefs.encoderStepsAlt < 0 ? -1 : 1;
    encoderSimStepAz = -sAz * static_cast<int>(info->deltaAz * AzRes() / 360.0 / 4.0);
    encoderSimStepAlt = -sAlt * static_cast<int>(info->deltaAlt * AltRes() / 360.0 / 4.0);
  }
  return 1;
}
