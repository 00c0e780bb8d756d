/*
 * Drives a Meade-protocol mount over the serial port: it formats the set-target texts, parses the
 * position replies, connects, reads the position, and slews, syncs, moves or stops the mount. In
 * emulation mode no port is used; each operation acts on meadeEmulated instead, and each
 * MeadeQueryEQ call advances that simulated mount by one step. meadeHighPrecision is set by
 * MeadeConnect and chooses the seconds or tenths form of the set commands in every later goto or
 * sync. txtBuffer is shared scratch for both the command being sent and the reply being parsed, so
 * a reply must be parsed before the next command is formatted.
 */
#include "scope/lx200.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "astro/angletext.h"
#include "scope/dispatch.h"
#include "scope/serial.h"

// Set to 1 by MeadeConnect when the declination probe answers with the 10-byte seconds form.
int meadeHighPrecision = 0;
MeadeEmulatedMount meadeEmulated;

namespace {

// Half a second of right ascension in hours; the declination formatter adds the same value as half
// an arc second in degrees.
constexpr double kHalfSecondHours = 1.0 / 7200.0;
// Half the last unit of the low-precision texts: 3 s of right ascension (a
// tenth of a minute) and half a minute of declination, so that they round.
constexpr double kHalfTenthMinuteHours = 1.0 / 1200.0;
constexpr double kHalfMinuteDegrees = 1.0 / 120.0;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Has no digit check of its own; every caller tests both bytes with IsDigit first.
int Two(const uint8_t* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// Writes a command; a refused write is reported with the command text.
int SendCommand(const char* command) {
  if (WriteSerial(command)) return 1;
  ShowAlert("Fail to send string", command);
  return 0;
}

// Reads one reply of up to maxBytes into txtBuffer, ended by its '#'; returns
// the byte count.
int ReadReply(int maxBytes) {
  // Keeps one byte free so that the terminator written at txtBuffer[n] stays inside the buffer.
  if (maxBytes > static_cast<int>(kTxtBufferSize) - 1) maxBytes = static_cast<int>(kTxtBufferSize) - 1;
  int n = ReadSerialReply(reinterpret_cast<uint8_t*>(txtBuffer), maxBytes, '#');
  txtBuffer[n] = 0;
  return n;
}

// Both position commands of a goto or sync, the Losmandy ":ON#" between them.
int SendPosition(double raHours, double decDeg, bool losmandyOn) {
  uint8_t ack;
  FormatMeadeRaCommand(txtBuffer, static_cast<int>(kTxtBufferSize), raHours, meadeHighPrecision);
  if (!SendCommand(txtBuffer)) return 0;
  ReadSerial(&ack, 1);  // the controller's answer is not examined
  if (losmandyOn && !SendCommand(":ON#")) return 0;
  FormatMeadeDecCommand(txtBuffer, static_cast<int>(kTxtBufferSize), decDeg, meadeHighPrecision);
  if (!SendCommand(txtBuffer)) return 0;
  ReadSerial(&ack, 1);
  return 1;
}

// Each call is one simulation step: a moving axis advances by its rate, and a still axis closes a
// tenth of its gap to the target. Once the gap is within 1/15 h (1°) of right ascension or 1° of
// declination, the axis snaps onto the target. Example: ra 0 and target 2 give 0.2, then 0.38, and
// so on.
void EmulatedRead(double* raHours, double* decDeg) {
  MeadeEmulatedMount& m = meadeEmulated;
  if (m.raRate != 0) {
    m.ra += m.raRate;
  } else {
    double d = m.targetRa - m.ra;
    if (std::fabs(d) > 1.0 / 15.0)
      m.ra += d / 10.0;
    else
      m.ra = m.targetRa;
  }
  // A westward rate can take ra below 0: -0.1 stays -0.1 after fmod and becomes 23.9.
  m.ra = std::fmod(m.ra, 24.0);
  if (m.ra < 0) m.ra += 24.0;
  if (m.decRate != 0) {
    m.dec += m.decRate;
  } else {
    double d = m.targetDec - m.dec;
    if (std::fabs(d) > 1.0)
      m.dec += d / 10.0;
    else
      m.dec = m.targetDec;
  }
  if (m.dec >= 90.0) m.dec = 90.0;
  if (m.dec < -90.0) m.dec = -90.0;
  *raHours = m.ra;
  *decDeg = m.dec;
}

// Setting the target to the current position makes the gap zero, so later reads with zero rates
// leave the mount where it stopped.
void EmulatedHalt() {
  meadeEmulated.targetRa = meadeEmulated.ra;
  meadeEmulated.targetDec = meadeEmulated.dec;
  meadeEmulated.raRate = 0;
  meadeEmulated.decRate = 0;
}

}  // namespace

// ---- reply parsers -----------------------------------------------------------

int ParseMeadeRaReply(const uint8_t* r, int length, double* raHours) {
  if (!r || !raHours) return 0;
  // The seconds form "HH:MM:SS#" is 9 bytes and the tenths form "HH:MM.T#" is 8; any other length
  // or layout is refused before the range check.
  bool high = length == 9 && IsDigit(r[6]) && IsDigit(r[7]) && r[5] == ':' && r[8] == '#';
  bool low = length == 8 && r[5] == '.' && IsDigit(r[6]) && r[7] == '#';
  if (!high && !low) return 0;
  if (!IsDigit(r[0]) || !IsDigit(r[1]) || r[2] != ':' || !IsDigit(r[3]) || !IsDigit(r[4])) return 0;
  if (Two(r) >= 24 || Two(r + 3) >= 60 || (high && Two(r + 6) >= 60)) return 0;
  char text[16];
  std::memcpy(text, r, static_cast<size_t>(length));
  text[length] = 0;
  *raHours = HMSStrToHours(text);
  return 1;
}

int ParseMeadeDecReply(const uint8_t* r, int length, double* decDeg) {
  if (!r || !decDeg) return 0;
  // The seconds form is 10 bytes and the minutes form 7. The separator after the degrees, r[3],
  // may be any non-digit byte other than 0.
  bool high = length == 10 && r[6] == ':' && IsDigit(r[7]) && IsDigit(r[8]) && r[9] == '#';
  bool low = length == 7 && r[6] == '#';
  if (!high && !low) return 0;
  if ((r[0] != '+' && r[0] != '-') || !IsDigit(r[1]) || !IsDigit(r[2]) || IsDigit(r[3]) || r[3] == 0 ||
      !IsDigit(r[4]) || !IsDigit(r[5]))
    return 0;
  int d = Two(r + 1), m = Two(r + 4), s = high ? Two(r + 7) : 0;
  // Exactly 90 degrees is accepted only with zero minutes and seconds.
  if (d > 90 || m >= 60 || s >= 60 || (d == 90 && (m || s))) return 0;
  char text[16];
  std::memcpy(text, r, static_cast<size_t>(length));
  text[length] = 0;
  *decDeg = DMSStrToDeg(text);
  return 1;
}

// ---- command texts -----------------------------------------------------------

void FormatMeadeRaCommand(char* out, int outSize, double raHours, int highPrecision) {
  if (!out || outSize <= 0) return;
  // A non-finite input becomes 0 h, and fmod together with the +24 step brings any hour into [0,
  // 24).
  double x = std::isfinite(raHours) ? std::fmod(raHours, 24.0) : 0.0;
  if (x < 0) x += 24.0;
  // Rounded to the text's last unit, a second or a tenth of a minute: a cut
  // would aim the mount up to a whole unit (90" of arc) short.
  x += highPrecision ? kHalfSecondHours : kHalfTenthMinuteHours;
  if (x >= 24.0) x -= 24.0;  // 23:59:59.9 rounds to 00:00:00, never 24:00:00
  int h = static_cast<int>(x);
  double f = 60.0 * (x - h);
  int m = static_cast<int>(f);
  if (highPrecision) {
    int s = static_cast<int>(60.0 * (f - m));
    std::snprintf(out, static_cast<size_t>(outSize), "#:Sr %02d:%02d:%02d#", h, m, s);
  } else {
    // Example: 5.2583 h (5h15m30s) plus the half unit is 5.2592, so f is 15.55 and the text is
    // "#:Sr 05:15.5#".
    int t = static_cast<int>(10.0 * (f - m));
    std::snprintf(out, static_cast<size_t>(outSize), "#:Sr %02d:%02d.%d#", h, m, t);
  }
}

void FormatMeadeDecCommand(char* out, int outSize, double decDeg, int highPrecision) {
  if (!out || outSize <= 0) return;
  // The sign comes from the input before clamping, and the magnitude is capped at 90 both before
  // and after rounding, so the text never goes past 90 degrees.
  if (!std::isfinite(decDeg)) decDeg = 0;
  char sign = decDeg >= 0 ? '+' : '-';
  double a = std::fabs(decDeg);
  if (a > 90.0) a = 90.0;
  a += highPrecision ? kHalfSecondHours : kHalfMinuteDegrees;  // rounded to the last unit
  if (a > 90.0) a = 90.0;
  int d = static_cast<int>(a);
  double f = 60.0 * (a - d);
  int m = static_cast<int>(f);
  int s = static_cast<int>(60.0 * (f - m));
  if (highPrecision)
    std::snprintf(out, static_cast<size_t>(outSize), ":Sd %c%02d%c%02d:%02d#", sign, d, 0xDF, m, s);
  else
    std::snprintf(out, static_cast<size_t>(outSize), ":Sd %c%02d%c%02d#", sign, d, 0xDF, m);
}

// ---- operations --------------------------------------------------------------

int MeadeConnect() {
  // In emulation mode, or with the port already open, the call succeeds without probing the mount.
  if (emulationMode || IsSerialPortOpen()) return 1;
  if (!OpenSerialPort(prefs.scopePort, 9600)) {
    SayFailedSerialConnection();
    return 0;
  }
  int ok = 0;
  switch (prefs.scopeDrive) {
    case 2:
    case 5:
    case 17:
      // Any reply of 6 bytes or more counts as a mount. A full 10-byte reply means the mount
      // answers in the seconds form.
      if (WriteSerial("#:GD#")) {
        int n = ReadReply(10);
        if (n >= 6) ok = 1;
        if (n == 10) meadeHighPrecision = 1;
      }
      break;
    // These drives are probed with the time-of-day query, and only an exact 9-byte reply is
    // accepted.
    case 6:
    case 7:
      if (WriteSerial("#:GC#")) {
        ShowWaitCursor(1);
        if (ReadReply(9) == 9) ok = 1;
      }
      break;
    default:
      ShowAlert("Seems scope is not Meade !", "");
      break;
  }
  // HideWaitCursor runs on every path, whether or not the wait cursor was shown.
  HideWaitCursor(0);
  if (ok) return 1;
  ShowAlert("Fail to open Meade connection", "");
  // On failure the port is closed, so the next MeadeConnect opens it again.
  SetSerialKeepOpen(0);
  CloseSerialPort();
  return 0;
}

int MeadeDisconnect() {
  if (!emulationMode) CloseSerialPort();
  return 1;
}

// On a failed write or an unparsable reply the call returns 0 and leaves both outputs untouched.
int MeadeQueryEQ(double* raHours, double* decDeg) {
  if (emulationMode) {
    EmulatedRead(raHours, decDeg);
    return 1;
  }
  // Each reply ends at its '#', whichever precision the controller answers in.
  if (!WriteSerial("#:GR#")) return 0;
  int n = ReadReply(10);
  double ra;
  if (!ParseMeadeRaReply(reinterpret_cast<const uint8_t*>(txtBuffer), n, &ra)) return 0;
  if (!WriteSerial(":GD#")) return 0;
  n = ReadReply(10);
  double dec;
  if (!ParseMeadeDecReply(reinterpret_cast<const uint8_t*>(txtBuffer), n, &dec)) return 0;
  *raHours = ra;
  *decDeg = dec;
  return 1;
}

int MeadeGotoEQ(double raHours, double decDeg) {
  if (emulationMode) {
    meadeEmulated.targetRa = raHours;
    meadeEmulated.targetDec = decDeg;
    meadeEmulated.raRate = 0;
    meadeEmulated.decRate = 0;
    return 1;
  }
  // Drive 17 also gets ":ON#" between the right ascension and declination commands.
  if (!SendPosition(raHours, decDeg, prefs.scopeDrive == 17)) return 0;
  if (!SendCommand("#:MS#")) return 0;
  uint8_t answer;
  if (ReadSerial(&answer, 1) != 1) return 0;  // silence: the slew was refused
  // '0' or an error text: either way the controller took the command.
  DrainScopeReply(-1);
  return 1;
}

int MeadeSyncEQ(double raHours, double decDeg) {
  if (emulationMode) {
    // Position and target are set together, so later reads leave the simulated mount still at the
    // synced place.
    meadeEmulated.ra = meadeEmulated.targetRa = raHours;
    meadeEmulated.dec = meadeEmulated.targetDec = decDeg;
    meadeEmulated.raRate = 0;
    meadeEmulated.decRate = 0;
    return 1;
  }
  if (!SendPosition(raHours, decDeg, false)) return 0;
  if (!SendCommand("#:CM#")) return 0;
  DrainScopeReply('#');
  return 1;
}

int MeadeSetSpeed(int speed) {
  static const char* const kCommands[] = {"#:RS#", "#:RM#", "#:RC#", "#:RG#"};
  static const double kEmulatedSpeeds[] = {2.0, 0.5, 0.1, 0.05};
  // An out-of-range speed row returns 1 and changes nothing. The emulated speeds are in degrees
  // per simulated read.
  if (speed < 0 || speed > 3) return 1;
  if (emulationMode) {
    meadeEmulated.speed = kEmulatedSpeeds[speed];
    return 1;
  }
  return WriteSerial(kCommands[speed]);
}

int MeadeMove(int direction) {
  static const char* const kCommands[] = {"#:Mn#", "#:Ms#", "#:Me#", "#:Mw#"};
  if (direction < 0 || direction > 3) return 1;
  if (emulationMode) {
    double v = meadeEmulated.speed;
    switch (direction) {
      case 0: meadeEmulated.decRate = -v; break;
      case 1: meadeEmulated.decRate = v; break;
      // Right ascension is held in hours, so the rate is divided by 15 to move at the same angle:
      // speed 2.0 gives 2/15 h per read.
      case 2: meadeEmulated.raRate = -v / 15.0; break;
      default: meadeEmulated.raRate = v / 15.0; break;
    }
    return 1;
  }
  return WriteSerial(kCommands[direction]);
}

int MeadeStop(int direction) {
  static const char* const kCommands[] = {"#:Qn#", "#:Qs#", "#:Qe#", "#:Qw#"};
  // The emulated mount halts on both axes whatever the direction, even one out of range.
  if (emulationMode) {
    EmulatedHalt();
    return 1;
  }
  if (direction < 0 || direction > 3) return 1;
  return WriteSerial(kCommands[direction]);
}

int MeadeStopAll() {
  if (emulationMode) {
    EmulatedHalt();
    return 1;
  }
  return WriteSerial("#:Q#");
}
