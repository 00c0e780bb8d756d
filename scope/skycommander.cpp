#include "scope/skycommander.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "scope/drivertext.h"
#include "scope/serial.h"

namespace {

constexpr int kReplyMax = 16;
constexpr int kReplyMin = 15;  // 7 characters of right ascension, a separator, 7 of declination

// Thousandths, rounded half up.
long long RoundedThousandths(double value) { return static_cast<long long>(std::floor(value * 1000.0 + 0.5)); }

}  // namespace

int SkyCommanderConnect() { return OpenScopePortWaiting(9600); }

int SkyCommanderDisconnect() {
  CloseSerialPort();
  return 1;
}

int SkyCommanderParseReply(const uint8_t* reply, int length, double* raHours, double* decDeg) {
  if (!reply || length < kReplyMin) return 0;
  if (length > kReplyMax) length = kReplyMax;
  char ra[8], dec[kReplyMax];
  std::memcpy(ra, reply, 7);
  ra[7] = 0;
  // The declination runs to the end of the reply or its line end.
  int n = 0;
  for (int i = 8; i < length && reply[i] != '\r' && reply[i] != '\n'; ++i) dec[n++] = static_cast<char>(reply[i]);
  dec[n] = 0;
  if (n < 7) return 0;
  return ParseDecimalPlace(ra, dec, raHours, decDeg);
}

int SkyCommanderQueryEQ(double* raHours, double* decDeg) {
  std::snprintf(txtBuffer, sizeof txtBuffer, "\r");
  if (!WriteSerial(txtBuffer)) {
    CloseSerialPort();
    return 0;
  }
  uint8_t reply[kReplyMax];
  int n = ReadSerial(reply, kReplyMax);
  if (n <= 0) return 0;
  std::memcpy(txtBuffer, reply, static_cast<size_t>(n));
  txtBuffer[n] = 0;
  return SkyCommanderParseReply(reply, n, raHours, decDeg);
}

void SkyCommanderFormatGoto(char* out, std::size_t outSize, double raHours, double decDeg) {
  if (!out || outSize == 0) return;
  double ra = std::fmod(raHours, 24.0);
  if (!(ra >= 0.0)) ra = (ra < 0.0) ? ra + 24.0 : 0.0;
  long long raK = RoundedThousandths(ra) % 24000;  // 23.9996 h is 00.000
  const char* sign = decDeg >= 0.0 ? " +" : " -";
  double dec = std::fabs(decDeg);
  if (!(dec <= 90.0)) dec = 90.0;
  long long decK = RoundedThousandths(dec);
  std::snprintf(out, outSize, "L0 %02lld.%03lld%s%02lld.%03lld\n", raK / 1000, raK % 1000, sign, decK / 1000,
                decK % 1000);
}

int SkyCommanderGotoEQ(double raHours, double decDeg) {
  SkyCommanderFormatGoto(txtBuffer, sizeof txtBuffer, raHours, decDeg);
  if (!WriteSerial(txtBuffer)) {
    ShowAlert("Fail to send string", txtBuffer);
    return 0;
  }
  uint8_t ack = 0;
  if (ReadSerial(&ack, 1) != 1 || ack != 'A') {
    ShowAlert("Fail to get SkyCommander acknowledgment for RA & Dec set.", nullptr);
    return 0;
  }
  return 1;
}
