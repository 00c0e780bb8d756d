#include "scope/takahashi.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/angletext.h"
#include "astro/sidereal.h"
#include "scope/serial.h"

double takahashiLst = 0;
uint8_t takahashiInitDone = 0;
uint8_t takahashiPierSide = 0;
int takahashiZenithAnswer = -1;
int takahashiSlowSet = 0;
int takahashiSettleMaxQueries = 120;
uint32_t takahashiSettleMaxMs = 60000;

namespace {

constexpr int kPositionReplyMax = 17;
constexpr int kPositionReplyMin = 14;

int Send(const char* text) {
  std::snprintf(txtBuffer, sizeof txtBuffer, "%s", text);
  return WriteSerial(txtBuffer);
}

double WrapHours(double hours) {
  double h = std::fmod(hours, 24.0);
  if (!(h >= 0.0)) h = (h < 0.0) ? h + 24.0 : 0.0;
  return h;
}

// Degrees, minutes and tenths of a minute of an absolute angle.
void DegMinTenths(double value, int* d, int* m, int* t) {
  double v = std::fabs(value);
  if (!(v <= 90.0)) v = 90.0;
  int s = 0;
  DegToDms(v, d, m, &s);
  *t = s * 10 / 60;
}

bool Digits(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

int Two(const uint8_t* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

int WriteLatitude() {
  TakahashiFormatLatitude(txtBuffer, sizeof txtBuffer, currentLocation.latitude);
  return WriteSerial(txtBuffer);
}

int WriteTarget(char command, double raHours, double decDeg) {
  TakahashiFormatTarget(txtBuffer, sizeof txtBuffer, command, raHours, decDeg);
  return WriteSerial(txtBuffer);
}

}  // namespace

void TakahashiReset() {
  takahashiLst = 0;
  takahashiInitDone = 0;
  takahashiPierSide = 0;
  takahashiZenithAnswer = -1;
  takahashiSlowSet = 0;
}

void TakahashiFormatLatitude(char* out, std::size_t outSize, double latitudeDeg) {
  int d, m, t;
  DegMinTenths(latitudeDeg, &d, &m, &t);
  std::snprintf(out, outSize, "I%c%02d%02d%01d\r\n", latitudeDeg >= 0.0 ? '+' : '-', d, m, t);
}

void TakahashiFormatTime(char* out, std::size_t outSize, char command, double hours) {
  int h, m, s;
  DegToDms(WrapHours(hours), &h, &m, &s);
  if (h >= 24) h -= 24;
  std::snprintf(out, outSize, "%c%02d%02d%02d\r\n", command, h, m, s);
}

void TakahashiFormatTarget(char* out, std::size_t outSize, char command, double raHours, double decDeg) {
  int h, m, s;
  DegToDms(WrapHours(raHours), &h, &m, &s);
  if (h >= 24) h -= 24;
  if (decDeg == 0.0) {
    std::snprintf(out, outSize, "%c%02d%02d%02d 00000\r\n", command, h, m, s);
    return;
  }
  int d, dm, t;
  DegMinTenths(decDeg, &d, &dm, &t);
  std::snprintf(out, outSize, "%c%02d%02d%02d%c%02d%02d%01d\r\n", command, h, m, s, decDeg > 0.0 ? '+' : '-', d,
                dm, t);
}

int TakahashiParsePosition(const uint8_t* reply, int length, double* raHours, double* decDeg, uint8_t* pierSide) {
  if (!reply || length < kPositionReplyMin) return 0;
  const uint8_t sign = reply[7];
  if (!Digits(reply + 1, 6) || !Digits(reply + 8, 5)) return 0;
  if (sign != '+' && sign != '-' && sign != ' ') return 0;
  if (Two(reply + 1) > 23 || Two(reply + 3) > 59 || Two(reply + 5) > 59) return 0;
  if (Two(reply + 8) > 90 || Two(reply + 10) > 59) return 0;
  char text[24];
  std::snprintf(text, sizeof text, "%c%c:%c%c:%c%c", reply[1], reply[2], reply[3], reply[4], reply[5], reply[6]);
  double ra = HMSStrToHours(text);
  std::snprintf(text, sizeof text, "%s%c%c:%c%c:%02d", sign == '-' ? "-" : "", reply[8], reply[9], reply[10],
                reply[11], (reply[12] - '0') * 6);
  double dec = DMSStrToDeg(text);
  if (raHours) *raHours = ra;
  if (decDeg) *decDeg = dec;
  if (pierSide) *pierSide = reply[13];
  return 1;
}

int TakahashiSetLst(double lstHours) {
  takahashiLst = lstHours;
  return 1;
}

int TakahashiSendLst() {
  int y, mo, d, h, mi, s;
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
  takahashiLst = LocalSiderealTime(y, mo, d, h, mi, s, currentLocation.longitude, currentLocation.gmtOffset);
  TakahashiFormatTime(txtBuffer, sizeof txtBuffer, 'T', takahashiLst);
  return WriteSerial(txtBuffer);
}

int TakahashiConnect() {
  if (IsSerialPortOpen()) return 1;
  if (!OpenSerialPort(prefs.scopePort, 19200)) {
    SayFailedSerialConnection();
    return 0;
  }
  if (prefs.scopePort == 1 && !SetSerialLineFlags(246)) {
    ShowAlert("Fail to set Takahashi serial port parameters", nullptr);
    return 0;
  }
  bool present = false;
  if (Send("v\r\n")) {
    uint8_t reply[30];
    int n = ReadSerial(reply, sizeof reply);
    present = n > 10 && reply[0] == 'v';
    if (!takahashiInitDone) {
      TakahashiSendLst();
      WriteLatitude();
      if (takahashiZenithAnswer == -1)
        takahashiZenithAnswer = AskYesNo(
                                    "Please, point your telescope to zenith and press Yes if it is placed at the "
                                    "East side, else press No.",
                                    nullptr)
                                    ? 1
                                    : 0;
      TakahashiZenithFlip(takahashiZenithAnswer == 0 ? 'E' : 'W');
      takahashiInitDone = 1;
    }
  }
  if (present) return 1;
  ShowAlert("Fail to open Takahashi connection.", nullptr);
  SetSerialKeepOpen(0);
  CloseSerialPort();
  return 0;
}

int TakahashiDisconnect() {
  CloseSerialPort();
  return 1;
}

int TakahashiZenithFlip(char side) {
  if (!TakahashiSendLst() || !Send("Z\r\n")) return 0;
  // The controller reports 'F' until the mount has settled; wait for it
  // within a bound of queries and time.
  const uint32_t start = GetTicks();
  int queries = 0;
  do {
    double ra, dec;
    if (!TakahashiQueryEQ(&ra, &dec)) return 0;
    if (++queries >= takahashiSettleMaxQueries || GetTicks() - start > takahashiSettleMaxMs) {
      if (takahashiPierSide == 'F') {
        ShowAlert("Takahashi\nThe mount did not settle at the zenith.", nullptr);
        return 0;
      }
    }
  } while (takahashiPierSide == 'F');
  if (takahashiPierSide != static_cast<uint8_t>(side) && !Send("PT\r,\n")) return 0;
  if (!TakahashiSendLst()) return 0;
  return Send("Z\r\n");
}

int TakahashiQueryEQ(double* raHours, double* decDeg) {
  if (raHours) *raHours = 0;
  if (decDeg) *decDeg = 0;
  if (!Send("E\r\n")) return 0;
  uint8_t reply[kPositionReplyMax];
  int n = ReadSerial(reply, kPositionReplyMax);
  if (n <= 0) return 0;
  std::memcpy(txtBuffer, reply, static_cast<size_t>(n));
  txtBuffer[n] = 0;
  return TakahashiParsePosition(reply, n, raHours, decDeg, &takahashiPierSide);
}

namespace {

// The first two steps of goto and sync: the latitude once, the sidereal time.
int SendSiteAndTime() {
  if (!takahashiInitDone) {
    if (!WriteLatitude()) return 0;
    takahashiInitDone = 1;
  }
  TakahashiFormatTime(txtBuffer, sizeof txtBuffer, 'T', takahashiLst);
  return WriteSerial(txtBuffer);
}

// The 4-byte answer to a goto or sync; its byte 1, or -1 when it is missing.
int ReadAnswer() {
  uint8_t reply[4];
  int n = ReadSerial(reply, 4);
  if (n < 4) {
    ShowAlert("No response from Takahashi", nullptr);
    return -1;
  }
  return reply[1];
}

}  // namespace

int TakahashiGotoEQ(double raHours, double decDeg) {
  if (!SendSiteAndTime() || !WriteTarget('P', raHours, decDeg)) return 0;
  int code = ReadAnswer();
  switch (code) {
    case -1: return 0;
    case '1': Send("PS\r\n"); break;
    case '2': ShowAlert("Takahashi\nWrong ra in Goto.", nullptr); break;
    case '3': ShowAlert("Takahashi\nWrong dec in Goto.", nullptr); break;
    case '4': ShowAlert("Takahashi\nToo many digits in Goto.", nullptr); break;
    default: break;
  }
  return 1;
}

int TakahashiSyncEQ(double raHours, double decDeg) {
  if (!SendSiteAndTime() || !WriteTarget('D', raHours, decDeg)) return 0;
  int code = ReadAnswer();
  switch (code) {
    case -1: return 0;
    case '2': ShowAlert("Takahashi\nWrong ra in Sync.", nullptr); break;
    case '3': ShowAlert("Takahashi\nWrong dec in Sync.", nullptr); break;
    case '4': ShowAlert("Takahashi\nToo many digits in Sync.", nullptr); break;
    default: break;
  }
  return 1;
}

int TakahashiSetSpeed(int speed) {
  if (speed == 3) {
    takahashiSlowSet = 1;
    return 1;
  }
  takahashiSlowSet = 0;
  return (speed >= 0 && speed <= 2) ? 1 : 0;
}

int TakahashiMove(int direction) {
  static const char* const kFast[4] = {"MI\r\n", "MQ\r\n", "MC\r\n", "ME\r\n"};
  static const char* const kSlow[4] = {"MH\r\n", "MP\r\n", "MB\r\n", "MD\r\n"};
  if (direction < 0 || direction > 3) return 0;
  return Send(takahashiSlowSet ? kSlow[direction] : kFast[direction]);
}

int TakahashiStop(int) {
  Send("M@\r\n");
  return 0;
}

int TakahashiStopAll() {
  if (!Send("PS\r\n") || !Send("s\r\n")) return 0;
  FlushSerialInput();
  return 1;
}
