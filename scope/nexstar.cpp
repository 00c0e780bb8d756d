#include "scope/nexstar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "scope/dispatch.h"
#include "scope/serial.h"

int nexstarRate = 9;

namespace {

bool TextDrive(int drive) { return drive == 9 || drive == 10 || drive == 15 || drive == 20; }

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int HexField(const uint8_t* p) {
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    int d = HexValue(p[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

void StorePosition(unsigned raUnits, unsigned decUnits, double* raHours, double* decDeg) {
  *raHours = NexstarUnitsToDeg(raUnits) / 15.0;
  *decDeg = NexstarFoldDeclination(NexstarUnitsToDeg(decUnits));
}

// The "?" exchange of the Nexstar 5&8 before a position command.
int AskReady() {
  uint8_t b;
  return WriteSerial("?") && ReadSerial(&b, 1) == 1;
}

// The 5-byte binary position command of the Nexstar 5&8.
int SendBinaryPosition(double raHours, double decDeg) {
  uint16_t ra = NexstarDegToUnits(raHours * 15.0);
  uint16_t dec = NexstarDegToUnits(decDeg);
  const uint8_t cmd[5] = {'R', static_cast<uint8_t>(ra >> 8), static_cast<uint8_t>(ra & 0xFF),
                          static_cast<uint8_t>(dec >> 8), static_cast<uint8_t>(dec & 0xFF)};
  return WriteSerial(cmd, 5);
}

// "R4000,F8E3"-style text command; the Ultima2000 adds a carriage return.
int SendTextPosition(char letter, double raHours, double decDeg) {
  std::snprintf(txtBuffer, sizeof txtBuffer, "%c%04X,%04X", letter, NexstarDegToUnits(raHours * 15.0),
                NexstarDegToUnits(decDeg));
  if (!WriteSerial(txtBuffer)) return 0;
  if (prefs.scopeDrive == 15 && !WriteSerial("\r")) return 0;
  return 1;
}

// One acknowledgement byte; -1 when none arrived.
int ReadAck() {
  uint8_t b;
  return ReadSerial(&b, 1) == 1 ? b : -1;
}

}  // namespace

uint16_t NexstarDegToUnits(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  unsigned units = static_cast<unsigned>(d * 60.0 * 3.0340740740740744);
  return static_cast<uint16_t>(units & 0xFFFF);
}

double NexstarUnitsToDeg(unsigned units) { return units * 0.32958984375 / 60.0; }

double NexstarFoldDeclination(double d) {
  if (d > 90 && d <= 270) return 180 - d;
  if (d > 270 && d <= 360) return d - 360;
  return d;
}

int ParseNexstarTextReply(const uint8_t* r, int length, double* raHours, double* decDeg) {
  if (!r || !raHours || !decDeg || length != 10 || r[4] != ',' || r[9] != '#') return 0;
  int ra = HexField(r), dec = HexField(r + 5);
  if (ra < 0 || dec < 0) return 0;
  StorePosition(static_cast<unsigned>(ra), static_cast<unsigned>(dec), raHours, decDeg);
  return 1;
}

int ParseNexstarBinaryReply(const uint8_t* r, int length, double* raHours, double* decDeg) {
  if (!r || !raHours || !decDeg || length != 4) return 0;
  StorePosition((r[0] << 8) | r[1], (r[2] << 8) | r[3], raHours, decDeg);
  return 1;
}

int NexstarOpen() {
  if (IsSerialPortOpen()) return 1;
  if (!OpenSerialPort(prefs.scopePort, 9600)) {
    SayFailedSerialConnection();
    return 0;
  }
  uint8_t reply[2] = {0, 0};
  int ok = 0;
  switch (prefs.scopeDrive) {
    case 8:
      ok = WriteSerial("?") && ReadSerial(reply, 1) == 1 && reply[0] == '#';
      break;
    case 9:
    case 10:
    case 20:
      ok = WriteSerial("Kx") && ReadSerial(reply, 2) >= 1 && (reply[0] == 'X' || reply[0] == 'x');
      break;
    case 15:
      ok = SetSerialLineFlags(208) && WriteSerial("Kx") && WriteSerial("\r") && ReadSerial(reply, 2) == 2 &&
           reply[0] == 'x';
      break;
    default:
      ShowAlert("Seems scope is not a NexStar !", "");
      break;
  }
  if (ok) return 1;
  ShowAlert("Fail to open NexStar connection", "");
  SetSerialKeepOpen(0);
  CloseSerialPort();
  return 0;
}

int NexstarClose() {
  CloseSerialPort();
  return 1;
}

int NexstarQueryEQ(double* raHours, double* decDeg) {
  const int drive = prefs.scopeDrive;
  uint8_t reply[10];
  if (drive == 8) {
    if (!AskReady()) return 0;
    if (!WriteSerial("E")) return 0;
    int n = ReadSerial(reply, 4);
    return ParseNexstarBinaryReply(reply, n, raHours, decDeg);
  }
  if (!TextDrive(drive)) return 0;
  if (!WriteSerial("E")) return 0;
  if (drive == 15 && !WriteSerial("\r")) return 0;
  int n = ReadSerialReply(reply, 10, '#');
  return ParseNexstarTextReply(reply, n, raHours, decDeg);
}

int NexstarGotoEQ(double raHours, double decDeg) {
  const int drive = prefs.scopeDrive;
  if (drive == 8) {
    if (!AskReady()) return 0;
    return SendBinaryPosition(raHours, decDeg);
  }
  if (!TextDrive(drive)) return 0;
  if (!SendTextPosition('R', raHours, decDeg)) return 0;
  ReadAck();  // not examined
  return 1;
}

int NexstarSyncEQ(double raHours, double decDeg) {
  const int drive = prefs.scopeDrive;
  int result;
  if (drive == 8) {
    if (!AskReady()) return 0;
    if (!SendBinaryPosition(raHours, decDeg)) return 0;
    result = 1;
  } else if (TextDrive(drive)) {
    if (!SendTextPosition(drive == 15 ? 'F' : 'S', raHours, decDeg)) return 0;
    result = ReadAck() >= 0 ? 1 : 0;
  } else {
    return 0;
  }
  DrainScopeReply(-1);
  return result;
}

int NexstarSetSpeed(int speed) {
  static const int kRates[] = {9, 7, 4, 2};
  if (speed >= 0 && speed <= 3) nexstarRate = kRates[speed];
  return 1;
}

namespace {

// The 8-byte pass-through command of drives 10 and 20: motor 17 moves the
// declination (altitude) axis, 16 the right-ascension (azimuth) axis; 36 and 37
// are the positive and negative fixed-rate slews.
int SendPassThrough(int motor, int slew, int rate) {
  const uint8_t cmd[8] = {'P', 2, static_cast<uint8_t>(motor), static_cast<uint8_t>(slew),
                          static_cast<uint8_t>(rate), 0, 0, 0};
  return WriteSerial(cmd, 8);
}

// The old GT's motor command: axis byte, then the rate v in three bytes.
int SendOldGt(bool decAxis, int code, bool withRate) {
  unsigned v = withRate ? static_cast<unsigned>(nexstarRate * 100000 / 9) : 0;
  uint8_t h = static_cast<uint8_t>(v / 65536), m = static_cast<uint8_t>((v / 256) % 256),
          l = static_cast<uint8_t>(v % 256);
  uint8_t cmd[8];
  if (decAxis) {
    const uint8_t c[8] = {6, 0, 0, 0, static_cast<uint8_t>(code), h, m, l};
    std::copy(c, c + 8, cmd);
  } else {
    const uint8_t c[8] = {static_cast<uint8_t>(code), h, m, l, 26, 0, 0, 0};
    std::copy(c, c + 8, cmd);
  }
  return WriteSerial(cmd, 8);
}

}  // namespace

int NexstarMove(int direction) {
  const int drive = prefs.scopeDrive;
  if (direction < 0 || direction > 3) return 1;
  if (drive == 10 || drive == 20) {
    static const int kMotor[] = {17, 17, 16, 16};
    static const int kSlew[] = {36, 37, 37, 36};
    if (!SendPassThrough(kMotor[direction], kSlew[direction], nexstarRate)) return 0;
    ReadAck();  // a missing acknowledgement of a move is not reported
    return 1;
  }
  if (drive == 9) {
    switch (direction) {
      case 0: return SendOldGt(true, 26, true);
      case 1: return SendOldGt(true, 27, true);
      case 2: return SendOldGt(false, 7, true);
      default: return SendOldGt(false, 6, true);
    }
  }
  return 1;
}

int NexstarStop(int direction) {
  const int drive = prefs.scopeDrive;
  if (drive == 10 || drive == 20) {
    if (direction < 0 || direction > 3) return 1;
    if (!SendPassThrough(direction <= 1 ? 17 : 16, 36, 0)) return 0;
    if (ReadAck() != '#' && drive != 20) ShowAlert("No acknowledgment from telescope in StopSlew.", "");
    return 1;
  }
  if (drive == 9) return SendOldGt(true, 26, false);
  return 1;
}

int NexstarStopAll() {
  const int drive = prefs.scopeDrive;
  if (drive == 9) {
    const uint8_t cmd[2] = {5, 25};
    return WriteSerial(cmd, 2);
  }
  if (drive == 10 || drive == 15 || drive == 20) {
    if (!WriteSerial("M")) return 0;
    if (ReadAck() != '#' && drive != 20) ShowAlert("No acknowledgment from telescope in Stop Goto.", "");
    return 1;
  }
  return 1;
}
